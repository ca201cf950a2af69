/*
 * Runs a repeatable search over the list of the window w_mepa and moves that list's current row to
 * the hit. The inputs remember their text on getting the focus and set i_bz when it has changed;
 * cb_1_clicked() reads i_bz to choose between a fresh search that includes the current row and one
 * that goes on past it. ll_found_row carries the position from one search to the next and starts
 * at the row last clicked in w_mepa. After a search i_bz is 0 again, so pressing the button once
 * more continues.
 */
#include "records/w_find.h"

#include "records/list_tools.h"
#include "runtime/dw/datawindow.h"
#include "runtime/text/gbk.h"

namespace tovu {

w_find::w_find(Application& app) : Window(app, "w_find", WindowKind::Response)
{
    setTitle("定位查找");
    setGeometry(1422, 208, 1911, 576);
    setBackColor(rgb(192, 192, 192));
    ddlb_r.selectItem(2);  // "向后"
    st_1.setEnabled(false);
    st_2.setEnabled(false);
    st_3.setEnabled(false);

    ddlb_c.setSorted(true);  // its items show in GBK order
    ddlb_c.getfocus = [this] { is_text_ddlb_c = ddlb_c.text(); };
    ddlb_r.getfocus = [this] { is_text_ddlb_r = ddlb_r.text(); };
    sle_1.getfocus = [this] { is_text_sle_1 = sle_1.text(); };
    ddlb_c.selectionchanged = [this](int) {
        inputModified(ddlb_c, is_text_ddlb_c);
        // The column is kept as a number in text form, which cb_1_clicked() converts with
        // std::stoi, so it must stay numeric.
        if (ddlb_c.text() == "地方登记号") ddlb_c_cow = "2";
        else if (ddlb_c.text() == "成果名称") ddlb_c_cow = "3";
        else if (ddlb_c.text() == "第一完成单位名称") ddlb_c_cow = "4";
    };
    ddlb_r.selectionchanged = [this](int) { inputModified(ddlb_r, is_text_ddlb_r); };
    sle_1.modified = [this] { inputModified(sle_1, is_text_sle_1); };
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_2.clicked = [this] { this->app().close(*this); };
    cb_1.setDefault(true);  // Enter in the search text finds the next row
    cb_2.setCancel(true);
    cb_3.clicked = [this] { cb_3_clicked(); };
    setLayout(row({column({row({"st_1", "ddlb_c"}), row({"st_2", "sle_1"}), row({"st_3", "ddlb_r"})}),
                   group("gb_1", {column({"cb_1", "cb_2", "cb_3"})})}));
}

void w_find::open()
{
    ddlb_c.setItems({"成果名称", "地方登记号", "第一完成单位名称"});
    // Item 2 of the sorted list is "地方登记号", whose column is the "2" set below; the two must agree,
    // or the first search would look in another column than the one shown.
    ddlb_c.selectItem(2);
    Window* mepa = records::requireOpener(*this, "w_mepa");
    if (!mepa) {
        app().close(*this);
        return;
    }
    const std::string click = records::openerText(mepa, "sle_clickrow");
    // An empty or non-numeric text gives 0, which cb_1_clicked() treats as row 1.
    ll_found_row = Value(click).toLong().value_or(0);
    i_bz = 0;
    ddlb_c_cow = "2";
    sle_1.setFocus();
}

void w_find::inputModified(const Control& c, const std::string& remembered)
{
    // Sets the flag but does not clear it, so a change in one input is not lost when another one
    // is left unchanged.
    if (c.text() != remembered) i_bz = 1;
}

void w_find::cb_1_clicked()
{
    Window* mepa = records::requireOpener(*this, "w_mepa");
    auto* list = records::openerControl<dw::DataWindow>(mepa, "dw_mepa");
    if (!list) return;
    auto* total = dynamic_cast<const MepaRecordTotal*>(mepa);
    // The total can be larger than the number of rows the list holds so far; the difference is
    // what makes the search page on.
    const long rec_count = total ? total->recordTotal() : list->rowCount();

    // The text is matched in code, so no character of it can change the search.
    const int column = std::stoi(ddlb_c_cow);
    const std::string wanted = text::lower(sle_1.text());
    auto matches = [&](const dw::RowView& r) {
        const Value& v = r[column];
        // A null value matches nothing.
        return !v.isNull() && text::pos(text::lower(v.str()), wanted) > 0;
    };
    auto findRows = [&](long from, long to) { return list->store().find(matches, from, to); };
    // Pages on while nothing is found and the list holds another number of
    // rows than the total; a page that shows nothing new ends it.
    auto pageOn = [&](long found) {
        while (found == 0 && rec_count != list->rowCount()) {
            const long first = list->firstRowOnPage(), rows = list->rowCount();
            list->scrollNextPage();
            if (list->firstRowOnPage() == first && list->rowCount() == rows) break;
            found = findRows(list->firstRowOnPage(), list->rowCount());
        }
        return found;
    };
    auto onward = [&](long cur) -> long {
        // There is no row after the last one, so the repeated search ends here.
        if (cur == rec_count) return 0;
        if (cur == list->rowCount()) list->scrollNextPage();
        return pageOn(findRows(cur + 1, list->rowCount()));
    };

    const long cur_row = ll_found_row == 0 ? 1 : ll_found_row;
    if (i_bz == 1) list->selectRow(cur_row, false);
    const std::string direction = ddlb_r.text();
    long found = 0;
    // From row 7, a fresh search forward starts at 7 and a repeated one at 8; backward they start
    // at 7 and 6, running down to row 1. From the top, a fresh search starts at 1, and a repeated
    // one goes on after the last hit just as forward does.
    if (direction == "向后")
        found = i_bz == 1 ? pageOn(findRows(cur_row, list->rowCount())) : onward(cur_row);
    else if (direction == "向前")
        found = i_bz == 1 ? findRows(cur_row, 1) : (cur_row == 1 ? 0 : findRows(cur_row - 1, 1));
    else if (direction == "从头找")
        found = i_bz == 1 ? pageOn(findRows(1, list->rowCount())) : onward(cur_row);
    ll_found_row = found;

    auto counter = [&](long row) {
        // This sle_1 is the counter field of w_mepa, not the search text of this dialog. Its
        // format must match what w_mepa::counterRow() reads.
        if (auto* sle = records::openerControl<SingleLineEdit>(mepa, "sle_1"))
            sle->setText(" 当前记录: " + std::to_string(row) + "/" + std::to_string(rec_count));
    };
    if (found > 0) {
        list->scrollToRow(found);
        list->setRow(found);
        list->selectRow(0, false);
        list->selectRow(found, true);
        counter(found);
    } else {
        // i_bz still tells which search failed: 0 means a repeated one ran out of hits, 1 that a
        // fresh one found none.
        if (i_bz == 0)
            messageBox("已到最后一条记录", "当前查找已到最后一条");
        else
            messageBox("记录未找到", "没有找到满足条件的记录", Icon::Exclamation);
        list->selectRow(0, false);
        list->scrollToRow(cur_row);
        list->setRow(cur_row);
        list->selectRow(cur_row, true);
        // Goes back to the starting row in place of the 0 stored above, so the next search does
        // not jump to row 1.
        ll_found_row = cur_row;
        counter(cur_row);
    }
    i_bz = 0;
}

void w_find::cb_3_clicked()
{
    records::openHelp(app(), "w_find");
    i_bz = 0;  // coming back to the dialog counts as its activation
}

} // namespace tovu
