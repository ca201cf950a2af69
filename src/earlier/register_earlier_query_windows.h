#pragma once

namespace tovu {

class Application;

// The earlier query windows and their data objects.
void registerEarlierQueryWindows(Application& app);

} // namespace tovu
