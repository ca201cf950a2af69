// The main windows of the record maintenance, by class name.
#pragma once

namespace tovu {

class Application;

// Registers w_mepa so that the host's launcher can open it by name.
void registerMainWindows(Application& app);

} // namespace tovu
