// Registers the print windows, so that the main window opens them by class
// name.
#pragma once

namespace tovu {

class Application;

void registerPrintWindows(Application& app);

} // namespace tovu
