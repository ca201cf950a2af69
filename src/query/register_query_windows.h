// Registers the query window and its dialogs by class name.
#pragma once

namespace tovu {

class Application;
void registerQueryWindows(Application& app);

} // namespace tovu
