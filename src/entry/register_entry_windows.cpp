/*
 * Gives the application two entry form classes under their names, before the main window asks for
 * them.
 */
#include "entry/register_entry_windows.h"

#include "entry/w_single_input.h"
#include "entry/w_single_input_jdzs.h"

namespace tovu {

void registerEntryWindows(Application& app)
{
    app.registerWindowClass<w_single_input>("w_single_input");
    app.registerWindowClass<w_single_input_jdzs>("w_single_input_jdzs");
}

} // namespace tovu
