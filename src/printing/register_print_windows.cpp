/*
 * Ties each class name to its C++ window type; this must run before either is opened by name.
 */
#include "printing/register_print_windows.h"

#include "printing/w_tovu_print.h"
#include "printing/w_tovu_printzs.h"

namespace tovu {

void registerPrintWindows(Application& app)
{
    app.registerWindowClass<w_tovu_print>("w_tovu_print");
    app.registerWindowClass<w_tovu_printzs>("w_tovu_printzs");
}

} // namespace tovu
