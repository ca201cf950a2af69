/*
 * Turns a parameter string into a list of code values, keeps track of which rows the clerk has
 * selected, and hands the chosen ones to the cross-tabulation window. open() picks the list and
 * its order; the mouse handlers then share lastclickedrow, the anchor for Shift, and
 * ib_action_on_buttonup, which carries a postponed click from button down to button up.
 * cb_ok_clicked() uses the row filter to reduce the list to the selection before it counts, sorts
 * and copies.
 */
#include "query/w_select_bl.h"

#include "query/crosstab.h"
#include "query/w_query_tj.h"

namespace tovu {

w_select_bl::w_select_bl(Application& app) : Window(app, "w_select_bl", WindowKind::Response)
{
    setTitle("统计报表宾栏选择：");
    setGeometry(0, 0, 1800, 1700);
    st_2.setFont({"", 9, true});
    for (StaticText* t : {&st_6, &st_1}) t->setTextColor(rgb(255, 0, 0));
    dw_2.setVisible(false);
    dw_1.clicked = [this] { dw_1_clicked(dw_1.clickedRow()); };
    dw_1.lbuttonup = [this](int, int) { ue_lbuttonup(); };
    cb_none.clicked = [this] { dw_1.selectRow(0, false); };
    cb_all.clicked = [this] { dw_1.selectRow(0, true); };
    cb_ok.clicked = [this] { cb_ok_clicked(); };
    setLayout(column({"st_2", "dw_1", "st_6", row({"st_1", "cb_none", "cb_all", "cb_ok"}), "dw_2"}));
}

// The parameter reads as text, "/", column, "&", code list. For "x/item_2&d_tjcdxx" the slash is
// at 1 and the ampersand at 8, so the column is the 6 characters "item_2" and the list "d_tjcdxx".
// With a mark missing or in the wrong order the column is empty.
void w_select_bl::open()
{
    const std::string entry = app().message.StringParm;
    const auto slash = entry.find('/');
    const auto amp = entry.find('&');
    const std::string column =
        slash == std::string::npos || amp == std::string::npos || amp < slash ? std::string()
                                                                               : entry.substr(slash + 1, amp - slash - 1);
    const std::string codeList = amp == std::string::npos ? std::string() : entry.substr(amp + 1);
    Transaction* t = app().sqlca.get();
    dw_1.setDataObject(codeList);
    dw_1.setTransObject(t);
    auto* owner = app().find<w_query_tj>("w_query_tj");
    if (codeList == "d_cdxx_sort") {
        if (owner) owner->dw_bl.store().reset();
    } else if (codeList == "d_cdxx_dqdm") {
        dw_2.setTransObject(t);
        retrieveCodeList(dw_1.store(), column, false, &dw_2.store());
        dw_1.store().setSort("xxdm A");
        dw_1.store().sort();
    } else {
        retrieveCodeList(dw_1.store(), column, true);
    }
    // Rows a layout brings along are not the clerk's choice.
    dw_1.selectRow(0, false);
    lastclickedrow = 0;
    ib_action_on_buttonup = false;
}

// Runs from the anchor towards the clicked row in either direction: anchor 5 and click 2 select 5,
// 4, 3, 2. The test follows the selection, so anchor and click on one row select that row.
int w_select_bl::wf_shift_highlight(long clicked, dw::DataWindow& list, long anchor)
{
    list.setRedraw(false);
    list.selectRow(0, false);
    if (anchor != 0) {
        const long step = anchor > clicked ? -1 : 1;
        for (long r = anchor;; r += step) {
            list.selectRow(r, true);
            if (r == clicked) break;
        }
    }
    list.setRedraw(true);
    return 1;
}

void w_select_bl::dw_1_clicked(long row)
{
    if (row <= 0) return;
    if (app().keyDown(Key::Shift)) {
        // The anchor is not moved, so a further Shift-click spans from the same row again.
        wf_shift_highlight(row, dw_1, lastclickedrow);
        return;
    }
    // A press on a selected row changes nothing yet; ue_lbuttonup() decides on release whether to
    // drop this row or keep it alone.
    if (dw_1.isSelected(row)) {
        lastclickedrow = row;
        ib_action_on_buttonup = true;
        return;
    }
    lastclickedrow = row;
    if (!app().keyDown(Key::Control)) dw_1.selectRow(0, false);
    dw_1.selectRow(row, true);
}

void w_select_bl::ue_lbuttonup()
{
    if (!ib_action_on_buttonup) return;
    ib_action_on_buttonup = false;
    if (app().keyDown(Key::Control)) {
        dw_1.selectRow(lastclickedrow, false);
        // The row just deselected no longer serves as anchor; 0 means none.
        lastclickedrow = 0;
    } else {
        dw_1.selectRow(0, false);
        dw_1.selectRow(lastclickedrow, true);
    }
}

void w_select_bl::sortList()
{
    dw_1.store().setSort(dw_1.store().dataObjectName() == "d_tjcdxx" ? "xh A" : "xxdm A");
    dw_1.store().sort();
}

void w_select_bl::cb_ok_clicked()
{
    dw::DataStore& list = dw_1.store();
    list.setFilter([](const dw::RowView& r) { return r.selected(); });
    list.filter();
    // Nothing selected leaves an empty list, so the filter is lifted and all rows count as chosen.
    // The limit then applies to the whole list: 20 rows pass, 21 are refused.
    if (list.rowCount() == 0) {
        list.setFilter("");
        list.filter();
    }
    if (list.rowCount() > kMaxValues) {
        messageBox("系统提示", "所选择的宾栏项目超过了20个，不能继续！", Icon::Exclamation);
        list.setFilter("");
        list.filter();
        sortList();
        return;
    }
    // Sorted before the copy, so that the rows arrive in code order and not in the order filtering
    // left them.
    sortList();
    if (auto* owner = app().find<w_query_tj>("w_query_tj"); owner && list.rowCount() > 0)
        list.rowsCopy(1, list.rowCount(), dw::Buffer::Primary, owner->dw_bl.store(), 1, dw::Buffer::Primary);
    app().close(*this);
}

} // namespace tovu
