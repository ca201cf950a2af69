// Registers the overview form with the application, so that the main window
// opens it by class name.
#pragma once

#include "runtime/app/application.h"

namespace tovu {

void registerOverviewWindows(Application& app);

} // namespace tovu
