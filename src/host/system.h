// Registers the window classes of the system, so that windows can be
// opened by class name (the launcher's buttons, scripts' Open by name).
#pragma once

namespace tovu {

class Application;

void registerSystemWindows(Application& app);

} // namespace tovu
