// Registers the shared dialogs and popups by class name, so that windows can
// be opened by name at run time.
#pragma once

namespace tovu {
class Application;

void registerSharedWindows(Application& app);

} // namespace tovu
