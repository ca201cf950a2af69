#include "host/system.h"

#include "host/launcher.h"
#include "runtime/app/application.h"

namespace tovu {

void registerSystemWindows(Application& app)
{
    app.registerWindowClass<w_launcher>("w_launcher");
    // The system's own windows register here as their groups provide them
    // (registerSharedWindows, registerMainWindows, ...).
}

} // namespace tovu
