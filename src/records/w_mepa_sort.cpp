/*
 * Fills a pick list with five sortable fields, lets a chooser move rows into a second list, and
 * turns that second list into one sort string. The answer goes back through closeWithReturn to the
 * window that asked, which passes it on to setSort.
 */
#include "records/w_mepa_sort.h"

namespace tovu {

w_mepa_sort::w_mepa_sort(Application& app) : w_mepa_sort(app, "w_mepa_sort") {}

w_mepa_sort::w_mepa_sort(Application& app, const char* className) : Window(app, className, WindowKind::Response)
{
    setTitle("选择排序项目");
    setCloseBox(false);
    setGeometry(343, 328, 2235, 1152);
    setBackColor(rgb(192, 192, 192));
    gb_4.setTextColor(rgb(0, 0, 255));
    st_6.setTextColor(rgb(255, 0, 0));
    cb_1.setFont({"Arial", 9, true});
    cb_2.setFont({"Arial", 9, true});
    st_6.setEnabled(false);
    dw_1_bf.setVisible(false);
    cb_3.clicked = [this] { chooser.restart(); };
    cb_1.clicked = [this] { cb_1_clicked(); };
    // cb_sort_clicked in w_mepa takes "0" as no choice and leaves the list's order alone.
    cb_2.clicked = [this] { this->app().closeWithReturn(*this, "0"); };
    cb_2.setCancel(true);
    setLayout(column({group("gb_4", {row({"dw_1", "cb_3", "dw_selected"})}), row({"st_6", "cb_1", "cb_2"}), "dw_1_bf"}));
}

void w_mepa_sort::open()
{
    dw_1.store().reset();
    // Only the display object goes, and only here: the loop below still fills col_sort, and
    // dw_selected keeps its own.
    dw_1.modify("destroy col_sort");
    dw_selected.store().reset();
    // Each inserted before the first, so the list reads top to bottom in
    // the reverse of this order.
    const char* items[][2] = {{"是否已上报", "item_sjdc"}, {"成果第一完成单位", "item_9"}, {"成果名称", "item_3"},
                              {"地方部门登记号", "item_120"}, {"单位代码", "item_dqdm"}};
    for (const auto& it : items) {
        dw_1.store().insertRow(1);
        dw_1.store().setItem(1, "col_dispname", Value(it[0]));
        dw_1.store().setItem(1, "col_name", Value(it[1]));
        dw_1.store().setItem(1, "col_sort", Value("A"));
    }
    // Must follow the loop, so that the backup is taken from the filled list.
    chooser.takeBackup();
}

void w_mepa_sort::cb_1_clicked()
{
    if (dw_selected.rowCount() == 0) {
        messageBox("错误!", "请选择要排序的项目! ");
        return;
    }
    app().setPointer(Pointer::HourGlass);
    std::string criteria;
    for (long r = 1; r <= dw_selected.rowCount(); ++r) {
        if (r > 1) criteria += ", ";
        // Row order is sort priority: rows item_dqdm/A and item_3/D give "item_dqdm A, item_3 D".
        criteria += dw_selected.store().getItem(r, "col_name").str() + " " +
                    dw_selected.store().getItem(r, "col_sort").str();
    }
    app().closeWithReturn(*this, criteria);
}

} // namespace tovu
