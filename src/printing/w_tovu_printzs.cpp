/*
 * Supplies the certificate's pages to the shared paged window and rewrites stored titles on pages
 * 9 and 10 as their rows arrive.
 */
#include "printing/w_tovu_printzs.h"

#include "printing/check_marks.h"

namespace tovu {

w_tovu_printzs::w_tovu_printzs(Application& app)
    : PagedPrintWindow(app, {"w_tovu_printzs", "打印科技成果鉴定证书", false})
{
    dw_1.retrieverow = [this](long row) {
        const std::string page = dw_1.store().dataObjectName();
        if (page == "d_jdzs_pr9") printing::rewriteTitle(dw_1.store(), row, "item_183");
        if (page == "d_jdzs_pr10") printing::rewriteTitle(dw_1.store(), row, "item_198");
        return 0L;
    };
    layOut({}, {});
}

std::string w_tovu_printzs::pageObject(int page) const
{
    // Page 1 may become "d_jdzs_pr1_jcll"; page 2 is "d_jdzs_pr2" whatever the category.
    return "d_jdzs_pr" + std::to_string(page) + (page == 1 ? jcll : "");
}

} // namespace tovu
