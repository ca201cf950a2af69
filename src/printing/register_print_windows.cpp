#include "printing/register_print_windows.h"

#include "printing/w_tovu_print.h"

namespace tovu {

void registerPrintWindows(Application& app)
{
    app.registerWindowClass<w_tovu_print>("w_tovu_print");
}

} // namespace tovu
