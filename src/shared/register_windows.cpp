#include "shared/register_windows.h"

#include "shared/w_print_page.h"
#include "shared/w_prompt.h"
#include "shared/w_saveas.h"

namespace tovu {

void registerSharedWindows(Application& app)
{
    app.registerWindowClass<w_print_page>("w_print_page");
    app.registerWindowClass<w_saveas>("w_saveas");
    app.registerWindowClass<w_prompt>("w_prompt");
    app.registerWindowClass<w_save_prompt>("w_save_prompt");
}

} // namespace tovu
