// Registers the print windows of the registration form and the certificate,
// so that the main window opens them by class name.
#pragma once

namespace tovu {

class Application;

void registerPrintWindows(Application& app);

} // namespace tovu
