// Registers the host's windows by class name.
#pragma once

namespace tovu {
class Application;

void registerHostWindows(Application& app);

} // namespace tovu
