#include "query/register_query_windows.h"

#include "query/w_achievesum.h"
#include "query/w_cancel_button.h"
#include "query/w_djhmax_qr.h"
#include "query/w_query.h"
#include "query/w_query_detail.h"
#include "query/w_query_detail_1.h"
#include "runtime/app/application.h"

namespace tovu {

void registerQueryWindows(Application& app)
{
    app.registerWindowClass<w_query>("w_query");
    app.registerWindowClass<w_cancel_button>("w_cancel_button");
    app.registerWindowClass<w_query_detail>("w_query_detail");
    app.registerWindowClass<w_query_detail_1>("w_query_detail_1");
    app.registerWindowClass<w_djhmax_qr>("w_djhmax_qr");
    app.registerWindowClass<w_achievesum>("w_achievesum");
}

} // namespace tovu
