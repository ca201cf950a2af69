#include "query/w_selitem_sort.h"

#include "query/w_query.h"
#include "runtime/text/gbk.h"

namespace tovu {

w_selitem_sort::w_selitem_sort(Application& app) : Window(app, "w_selitem_sort", WindowKind::Response)
{
    setTitle("选择排序项目");
    setCloseBox(false);
    setGeometry(343, 328, 2249, 1416);
    setBackColor(rgb(192, 192, 192));
    gb_4.setTextColor(rgb(0, 0, 255));
    st_6.setTextColor(rgb(255, 0, 0));
    st_6.setEnabled(false);
    cb_1.setFont({"Arial", 9, true});
    cb_2.setFont({"Arial", 9, true});
    dw_1_bf.setVisible(false);
    cb_3.clicked = [this] { chooser.restart(); };
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_2.clicked = [this] { this->app().closeWithReturn(*this, "0"); };
    cb_2.setCancel(true);
    setLayout(column({group("gb_4", {row({"dw_1", "cb_3", "dw_selected"})}), row({"st_6", "cb_1", "cb_2"}), "dw_1_bf"}));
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
            const auto slash = item.find('/');
            if (slash == std::string::npos) continue;
            const std::string name = item.substr(slash + 1);
            if (q->dw_1.store().columnNumber(name) == 0) continue;
            const long row = dw_1.store().insertRow(0);
            dw_1.store().setItem(row, "col_name", Value(name));
            dw_1.store().setItem(row, "col_dispname", Value(text::trim(item.substr(0, slash))));
            dw_1.store().setItem(row, "col_sort", Value("A"));
        }
    }
    chooser.takeBackup();
}

void w_selitem_sort::cb_1_clicked()
{
    if (dw_selected.rowCount() == 0) {
        messageBox("错误!", "请选择要排序的项目! ");
        return;
    }
    app().setPointer(Pointer::HourGlass);
    std::string columns;
    for (long r = 1; r <= dw_selected.rowCount(); ++r) {
        if (!columns.empty()) columns += ", ";
        columns += dw_selected.store().getItem(r, "col_name").str() + " " +
                   dw_selected.store().getItem(r, "col_sort").str();
    }
    app().closeWithReturn(*this, columns);
}

} // namespace tovu
