// Registers the window classes of the record list tools and the data
// clean-up by name, so that the host and the launcher can open them.
#pragma once

namespace tovu {

class Application;

void registerListToolWindows(Application& app);

} // namespace tovu
