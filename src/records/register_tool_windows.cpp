/*
 * Fills the application's table of window classes with the list tool windows, one string per
 * class. Opening goes by that string: w_mepa, for example, asks for "w_find" by name, and its
 * ask() opens nothing when the name is not registered.
 */
#include "records/register_tool_windows.h"

#include "records/w_find.h"
#include "records/w_jsxh_prompt.h"
#include "records/w_mepa_sort.h"
#include "records/w_show_shjg.h"
#include "records/w_sjzl.h"
#include "records/w_year_prompts.h"
#include "records/w_zscqqk.h"

namespace tovu {

void registerListToolWindows(Application& app)
{
    app.registerWindowClass<w_lr_year_lb>("w_lr_year_lb");
    app.registerWindowClass<w_lr_year>("w_lr_year");
    app.registerWindowClass<w_sjdr_upyear>("w_sjdr_upyear");
    app.registerWindowClass<w_lr_cglb>("w_lr_cglb");
    app.registerWindowClass<w_jsxh_prompt>("w_jsxh_prompt");
    app.registerWindowClass<w_sjzl>("w_sjzl");
    app.registerWindowClass<w_show_shjg>("w_show_shjg");
    app.registerWindowClass<w_find>("w_find");
    app.registerWindowClass<w_mepa_sort>("w_mepa_sort");
    app.registerWindowClass<w_zscqqk>("w_zscqqk");
}

} // namespace tovu
