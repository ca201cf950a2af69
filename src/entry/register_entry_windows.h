// Registers the entry windows of subsystems 4 to 9 that this program has, so
// that the main window opens them by class name.
#pragma once

namespace tovu {

class Application;

void registerEntryWindows(Application& app);

} // namespace tovu
