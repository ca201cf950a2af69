/*
 * Ties the string "w_mepa" to the class it opens.
 */
#include "records/register_main_windows.h"

#include "records/w_mepa.h"

namespace tovu {

void registerMainWindows(Application& app) { app.registerWindowClass<w_mepa>("w_mepa"); }

} // namespace tovu
