// The query window's result list: retrieval with the abort popup, the
// record counter, the restore action, paging, ticking and the detail view.
#include <algorithm>

#include "query/w_cancel_button.h"
#include "query/w_query.h"
#include "runtime/db/transaction.h"
#include "shared/structures.h"

namespace tovu {

std::string w_query::counterText(long row, long count)
{
    return " 当前记录: " + std::to_string(row) + "/" + std::to_string(count);
}

std::string w_query::yearOf(dw::DataWindow& picker) const
{
    return picker.store().getItem(1, 1).str();
}

long w_query::user_locrec()
{
    CommandButton* const resultButtons[] = {&cb_query, &cb_tj, &cb_pr, &cb_saveas, &cb_sort, &cb_selefd, &cb_gbtxt};
    if (rec_count < 1) {
        sle_1.setText(" 当前记录: 0/0 ");
        cur_row = 0;
        for (CommandButton* b : resultButtons) b->setEnabled(false);
        return 0;
    }
    // A list with rows always has a current row: the first one when none is.
    if (dw_1.getRow() < 1 && dw_1.rowCount() > 0) dw_1.setRow(1);
    cur_row = dw_1.getRow();
    sle_1.setText(counterText(cur_row, rec_count));
    dw_1.setFocus();
    dw_1.selectRow(0, false);
    dw_1.selectRow(cur_row, true);
    for (CommandButton* b : resultButtons) b->setEnabled(true);
    return 0;
}

void w_query::cb_find_clicked()
{
    // 1 - 3.
    const std::string from = yearOf(dw_yy), to = yearOf(dw_yy1);
    rec_count = 0;
    if (from > to) {
        messageBox("选择错误!", "起始年不能大于终止年！");
        return;
    }
    // 4. Only the category list decides the category (l_cglb).
    const bool all = l_cglb == " ";
    const char* object = all ? "d_tovu_all_new" : "d_tovu_all";
    dw_8.setDataObject(object);
    dw_1.setDataObject(object);
    dw_1.setTransObject(app().sqlca.get());
    std::vector<Value> args{Value(from + "000000"), Value(to + "999999")};
    if (!all) args.emplace_back(l_cglb);
    // The filter of the last query goes first: rows it would hide are listed
    // and ticked like the others.
    dw_1.store().setFilter("");
    dw_1.store().filter();
    aborted_ = false;
    ticked_ = 0;
    const long rows = dw_1.retrieve(args);
    // A retrieval that failed before its end event still ends here.
    endRetrieval();
    std::string failure;
    if (rows < 0) {
        failure = dw_1.store().sqlErrText();
        app().sqlca->rollback();
    }
    // 6, then 5: every row the restored list shows is ticked (the rows
    // retrieved were as they came).
    cb_reset_clicked();
    if (ticked_ != dw_1.rowCount()) tickAll("1");
    // 7.
    dw_2.setTransObject(app().sqlca.get());
    ddlb_colname.reset();
    fillFieldList(ddlb_colname, dw_2);
    ddlb_colname.selectItem(1);
    ddlb_colname_selectionchanged();
    // 8. A 查找 that failed can be done again at once.
    cb_find.setEnabled(rows < 0);
    if (rows < 0)
        messageBox("检索失败", "查询结果未能检索：" + failure, Icon::StopSign);
    else if (aborted_)
        messageBox("提示", "检索已中止，列表中是中止前已检索到的" + std::to_string(rows) + "条记录。");
}

void w_query::cb_reset_clicked()
{
    dw_1.store().setFilter("");
    dw_1.store().filter();
    // The list has no jlh, so the order the clerk last chose stays; without
    // one the list goes back to the order of its retrieval, the key's, which
    // also puts the rows a filter hid back in their places.
    if (dw_1.store().setSort("jlh A") != 1 && dw_1.store().sortText().empty())
        dw_1.store().setSort("item_4 A, item_dqdm A");
    dw_1.store().sort();
    rec_count = dw_1.rowCount();
    mle_1.setText("");
    post_event("user_locrec");
}

void w_query::yearChanged()
{
    dw_1.store().reset();
    rec_count = 0;
    trigger_event("user_locrec");
    cb_find.setEnabled(true);
}

// --- the retrieval protocol ---

void w_query::retrievestart()
{
    app().ib_cancelbut_open = true;
    setEnabled(false);
    retrieving_ = true;
    tickColumn_ = dw_1.store().columnNumber("item_sjdr");
    cancel_ = app().open<w_cancel_button>();
}

long w_query::retrieverow(long row)
{
    // The row's tick, one label and one flag: a row ticked as it comes
    // spares the pass over the whole list once it is in (cb_find). The list
    // lets the person act between rows (the popup's Enter or Esc) a few
    // times a second on its own.
    if (tickColumn_ > 0 && dw_1.store().setItem(row, tickColumn_, Value(std::string("1"))) == 1) ++ticked_;
    if (cancel_ && cancel_->isOpen()) cancel_->st_count.setText(std::to_string(dw_1.rowCount()));
    if (!app().ib_cancelbut_open) {
        aborted_ = true;
        return 1;
    }
    return 0;
}

void w_query::retrieveend()
{
    if (app().ib_cancelbut_open) app().ib_cancelbut_open = false;
    endRetrieval();
}

void w_query::endRetrieval()
{
    app().ib_cancelbut_open = false;
    if (cancel_) {
        if (app().findWindow("w_cancel_button") == cancel_) app().close(*cancel_);
        cancel_ = nullptr;
    }
    if (retrieving_) {
        retrieving_ = false;
        setEnabled(true);
    }
}

// --- browsing ---

void w_query::highlight(long row)
{
    dw_1.setRow(row);
    dw_1.selectRow(0, false);
    dw_1.selectRow(row, true);
}

void w_query::setBackwardPair(bool on)
{
    cb_top.setEnabled(on);
    cb_prior.setEnabled(on);
}

void w_query::setForwardPair(bool on)
{
    cb_next.setEnabled(on);
    cb_bott.setEnabled(on);
}

void w_query::cb_top_clicked()
{
    dw_1.scrollToRow(1);
    highlight(1);
    sle_1.setText(" 当前记录: 1/" + std::to_string(rec_count));
    setBackwardPair(false);
    setForwardPair(true);
}

void w_query::cb_prior_clicked()
{
    const long n = dw_1.scrollPriorPage();
    if (n <= 1) setBackwardPair(false);
    highlight(n);
    sle_1.setText(counterText(n, rec_count));
    setForwardPair(true);
}

void w_query::cb_next_clicked()
{
    const long top = dw_1.scrollNextPage();
    const long last = dw_1.lastRowOnPage();
    if (last == dw_1.rowCount()) setForwardPair(false);
    const long n = nextPageSelectsTop_ ? top : last;
    highlight(n);
    sle_1.setText(counterText(n, rec_count));
    setBackwardPair(true);
}

void w_query::cb_bott_clicked()
{
    long kept = 0;
    for (;;) {
        const long top = dw_1.scrollNextPage();
        if (top == kept || top <= 0) break;
        kept = top;
    }
    // The list's own count: rows may have left it since rec_count was set.
    const long last = dw_1.rowCount();
    highlight(last);
    sle_1.setText(counterText(last, last));
    setForwardPair(false);
    setBackwardPair(true);
}

void w_query::dw_1_clicked()
{
    const long r = dw_1.clickedRow();
    if (r <= 0) return;
    dw_1.selectRow(0, false);
    dw_1.selectRow(r, true);
    cur_row = r;
    sle_1.setText(counterText(r, rec_count));
}

void w_query::dw_1_doubleclicked()
{
    if (app().findWindow("w_cancel_button")) return;
    const long r = dw_1.clickedRow();
    if (r <= 0) return;
    auto text = [&](const char* col) { return dw_1.store().getItem(r, col).str(); };
    str_parm parm;
    parm.s_item_4 = text("item_4");
    parm.s_item_dqdm = text("item_dqdm");
    parm.s_item_3 = text("item_3");
    parm.s_title = text("item_cglb");
    // The category of the opened record is the detail view's, not the next
    // search's: l_cglb stays as the category list set it.
    if (!app().hasWindowClass("w_query_detail")) {
        messageBox("提示", "此功能在本程序中尚未提供！");
        return;
    }
    app().openByNameWithParm("w_query_detail", parm);
}

void w_query::tickAll(const char* tick)
{
    const long rows = dw_1.rowCount();
    const Value ticked{std::string(tick)};
    for (long r = 1; r <= rows; ++r) dw_1.store().setItem(r, "item_sjdr", ticked);
}


} // namespace tovu
