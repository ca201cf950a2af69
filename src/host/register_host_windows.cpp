/*
 * Makes the host's windows and its help function known to the Application, so that code holding
 * just a class name can open them; it must run before such an opening.
 */
#include "host/register_host_windows.h"

#include "host/help.h"
#include "host/host_windows.h"

namespace tovu {

void registerHostWindows(Application& app)
{
    app.f_open_title = [](Application& a, const std::string& key) { return f_open_title(a, key); };
    app.registerWindowClass<w_help>("w_help");
    app.registerWindowClass<w_selectunit>("w_selectunit");
    app.registerWindowClass<w_sjdr_copy>("w_sjdr_copy");
    app.registerWindowClass<w_cgzs_print>("w_cgzs_print");
    app.registerWindowClass<w_item4>("w_item4");
    app.registerWindowClass<w_query_sjdc>("w_query_sjdc");
}

} // namespace tovu
