/*
 * Supplies the registration form's pages to the shared paged window and ticks answers row by row
 * through markRow() while dw_1 retrieves.
 */
#include "printing/w_tovu_print.h"

#include "printing/check_marks.h"
#include "printing/word_export.h"
#include "runtime/files/path.h"
#include "shared/install.h"

namespace tovu {

w_tovu_print::w_tovu_print(Application& app)
    : PagedPrintWindow(app, {"w_tovu_print", "打印科技成果登记表", true}),
      templateFolder(files::appPath(defaultDataDir(), "templates"))
{
    st_4.setTextColor(rgb(255, 0, 0));
    st_4.setFont(Font{"", 0, true});
    dw_2.setVisible(false);
    dw_1.retrieverow = [this](long row) {
        printing::markRow(dw_1.store(), dw_1.store().dataObjectName(), row);
        return 0L;
    };
    cb_word.clicked = [this] { printing::runWordExport(*this); };
    layOut({"cb_word"}, {"st_4", "dw_2"});
}

int w_tovu_print::pageCount() const { return jcll.empty() ? 8 : 7; }

std::string w_tovu_print::pageObject(int page) const
{
    if (page == 1) return "d_djbnew_pr1";
    // Page 3 is "d_djbnew_pr3" with an empty jcll and "d_djbnew_pr3_jcll" otherwise. The cover
    // never takes the suffix, so on a blank form fillBlank() has to hand it the category.
    return "d_djbnew_pr" + std::to_string(page) + jcll;
}

void w_tovu_print::fillBlank(int page)
{
    // The blank cover shows the form number and category line of the category.
    if (page == 1) dw_1.store().setItem(1, "item_cglb", Value(cglb));
}

} // namespace tovu
