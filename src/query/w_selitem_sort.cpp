#include "query/w_selitem_sort.h"

#include "query/w_query.h"

namespace tovu {

w_selitem_sort::w_selitem_sort(Application& app) : w_mepa_sort(app, "w_selitem_sort")
{
    setGeometry(343, 328, 2249, 1416);
    chooser.setDragIcons("row.ico", "c:\\tovu6.0\\rows.ico");
}

void w_selitem_sort::open()
{
    dw_1.store().reset();
    dw_1.modify("destroy col_sort");
    dw_selected.store().reset();
    // Every field of the query's list, the last one too; a field the result
    // list has no column for (the research period's start and end month)
    // cannot be sorted by and is not offered.
    if (auto* q = w_query::openedBy(app())) {
        for (int n = 1; n <= q->ddlb_colname.totalItems(); ++n) {
            const std::string item = q->ddlb_colname.itemText(n);
            const std::string name = w_query::fieldName(item);
            if (name.empty() || q->dw_1.store().columnNumber(name) == 0) continue;
            const long row = dw_1.store().insertRow(0);
            dw_1.store().setItem(row, "col_name", Value(name));
            dw_1.store().setItem(row, "col_dispname", Value(w_query::fieldCaption(item)));
            dw_1.store().setItem(row, "col_sort", Value("A"));
        }
    }
    chooser.takeBackup();
}

} // namespace tovu
