/*
 * Ties each of the module's window classes to a name in the registry of the Application passed in,
 * so that a string can stand for a type. The one function does nothing but these calls and opens
 * no window itself.
 */
#include "query/register_query_windows.h"

#include "query/w_achievesum.h"
#include "query/w_cancel_button.h"
#include "query/w_dde_excel_filename1.h"
#include "query/w_djhmax_qr.h"
#include "query/w_gen_gbtxtnew.h"
#include "query/w_query.h"
#include "query/w_query_detail.h"
#include "query/w_query_detail_1.h"
#include "query/w_query_tj.h"
#include "query/w_sele_gbitem.h"
#include "query/w_select_bl.h"
#include "query/w_selitem_saveas.h"
#include "query/w_selitem_sort.h"
#include "runtime/app/application.h"

namespace tovu {

void registerQueryWindows(Application& app)
{
    // The template argument is checked by the compiler but the string is not: a misspelled name
    // would still build. Here and in the calls below both are spelled alike.
    app.registerWindowClass<w_query>("w_query");
    app.registerWindowClass<w_cancel_button>("w_cancel_button");
    app.registerWindowClass<w_sele_gbitem>("w_sele_gbitem");
    app.registerWindowClass<w_gen_gbtxtnew>("w_gen_gbtxtnew");
    app.registerWindowClass<w_selitem_sort>("w_selitem_sort");
    app.registerWindowClass<w_selitem_saveas>("w_selitem_saveas");
    app.registerWindowClass<w_query_detail>("w_query_detail");
    app.registerWindowClass<w_query_detail_1>("w_query_detail_1");
    app.registerWindowClass<w_djhmax_qr>("w_djhmax_qr");
    app.registerWindowClass<w_achievesum>("w_achievesum");
    app.registerWindowClass<w_query_tj>("w_query_tj");
    app.registerWindowClass<w_select_bl>("w_select_bl");
    app.registerWindowClass<w_dde_excel_filename1>("w_dde_excel_filename1");
}

} // namespace tovu
