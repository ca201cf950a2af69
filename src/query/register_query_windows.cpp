#include "query/register_query_windows.h"

#include "query/w_cancel_button.h"
#include "query/w_query.h"
#include "runtime/app/application.h"

namespace tovu {

void registerQueryWindows(Application& app)
{
    app.registerWindowClass<w_query>("w_query");
    app.registerWindowClass<w_cancel_button>("w_cancel_button");
}

} // namespace tovu
