// Registers the statistics report windows by class name.
#pragma once

namespace tovu {

class Application;
void registerStatisticsWindows(Application& app);

} // namespace tovu
