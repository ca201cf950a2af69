// Registers the earlier windows with the application.
#pragma once

#include "runtime/app/application.h"

namespace tovu {
void registerEarlierWindows(Application& app);
}
