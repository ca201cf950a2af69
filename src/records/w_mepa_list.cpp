// Year and category of the list, deleting a record, moving a record to
// another year or category, paging and sorting.
#include "records/w_mepa.h"
#include "runtime/db/transaction.h"
#include "runtime/text/gbk.h"

namespace tovu {

namespace {
constexpr Color kBlack = rgb(0, 0, 0);
constexpr const char* kChildTables[] = {"cgwcdw", "cgwcr", "jdwyhmd", "zlqk"};

// A failure message with the database's reason on its next line, when there is one.
std::string withReason(const char* what, const std::string& reason)
{
    return reason.empty() ? std::string(what) : what + ("\n" + reason);
}
} // namespace

// ---------------------------------------------------------------------------
// Year and category of the list

bool w_mepa::editingRefused(const std::string& wording)
{
    if (l_tag > 0) {
        messageBox("系统提示", "当前记录已经修改，请先存盘！");
        return true;
    }
    if (modified_table != " ") {
        messageBox("系统提示", "第" + std::to_string(modified_row) + "条" + modified_table + "尚未输入！" + wording);
        return true;
    }
    return false;
}

void w_mepa::showSectionsOf(int index)
{
    if (index == 1) {
        rb_2.setVisible(true);
        rb_4.setVisible(true);
        rb_5.setVisible(true);
        rb_8.setVisible(false);
        rb_10.setVisible(false);
        rb_jdzs.setVisible(true);
        if (rb_8.checked()) {
            rb_8.setChecked(false);
            rb_1.setChecked(true);
        }
        if (rb_1.checked()) datawindow_name = "d_tovu_cggk";
        l_cglb = "1";
    } else if (index == 2 || index == 3) {
        rb_2.setVisible(false);
        rb_4.setVisible(false);
        rb_8.setVisible(true);
        rb_10.setVisible(true);
        rb_5.setVisible(false);
        rb_jdzs.setVisible(true);
        if (rb_2.checked() || rb_4.checked()) {
            rb_2.setChecked(false);
            rb_4.setChecked(false);
            rb_1.setChecked(true);
        }
        if (rb_1.checked()) datawindow_name = "d_tovu_cggk_jcll";
        l_cglb = std::to_string(index);
    }
}

void w_mepa::reloadList(bool setIndicator)
{
    // The list's year is the year last accepted, whatever a refused entry
    // left in the edit.
    // The record whose sections are still to be entered is found again by
    // its key; when the list no longer holds it (another clerk moved or
    // deleted it, or it left this year or category) nothing is pending.
    const std::string pending = modified_table != " " ? storedKey(modified_row) : std::string();
    dw_mepa.retrieve({Value(oldyy + "%"), Value(l_cglb)});
    if (setIndicator) dw_mepa.setRowFocusIndicator(dw::RowIndicator::Hand);
    if (modified_table != " ") {
        modified_row = rowOfKey(pending);
        if (modified_row > 0) {
            dw_mepa.scrollToRow(modified_row);
        } else {
            modified_table = " ";
            setSectionColors(kBlack);
            setRecordButtons(true, false);
        }
    }
    // A pending unit pick belongs to a row that is gone.
    ifunitchanged = false;
    user_locrec();
    rememberCounterRow();
}

void w_mepa::dropPendingSections()
{
    modified_table = " ";
    setSectionColors(kBlack);
    setRecordButtons(l_tag == 0, false);
}

std::string w_mepa::storedKey(long row) const
{
    if (row < 1 || row > dw_mepa.rowCount()) return {};
    const std::string item4 = storedItem(row, "item_4");
    return item4.empty() ? std::string() : item4 + "|" + storedItem(row, "item_dqdm");
}

long w_mepa::rowOfKey(const std::string& key) const
{
    if (key.empty()) return 0;
    const auto& ds = dw_mepa.store();
    return ds.find([&](const dw::RowView& r) { return r["item_4"].str() + "|" + r["item_dqdm"].str() == key; }, 1,
                   ds.rowCount());
}

void w_mepa::rememberCounterRow()
{
    const long n = counterRow();
    if (n == 0) {
        oldcgmc.clear();
        old_item4.clear();
        old_itemdqdm.clear();
    } else {
        oldcgmc = item(n, "item_3");
        old_item4 = item(n, "item_4");
        old_itemdqdm = item(n, "item_dqdm");
        pre_row = n;
    }
}

void w_mepa::ddlb_zblb_selectionchanged(int index)
{
    // 1.
    if (editingRefused("不能更改成果类型！")) {
        ddlb_zblb.selectItem(oldzblb);
        dw_mepa.setFocus();
        return;
    }
    // 2.
    oldzblb = ddlb_zblb.text();
    // 3.
    showSectionsOf(index);
    // 4.
    reloadList(true);
}

void w_mepa::sle_year_getfocus()
{
    if (editingRefused("不能更改年份！")) dw_mepa.setFocus();
}

void w_mepa::sle_year_modified()
{
    // 1. Unsaved edits: store them, or drop them with the list.
    if (l_tag > 0) {
        if (messageBox("系统信息", "数据窗中尚有未存盘的信息，是否存盘？", Icon::Question, Buttons::YesNo, 2) == 1) {
            cb_save.trigger_event("clicked");
            if (l_tag > 0) {
                sle_year.setText(oldyy);
                dw_yy.store().setItem(1, 1, Value(oldyy));
                return;
            }
        } else {
            l_tag = 0;
        }
    }
    // 2.
    const std::string year = sle_year.text();
    if (!records::checkYear(*this, year)) {
        sle_year.setFocus();
        return;
    }
    // 3.
    oldyy = year;
    // 4.
    records::offerYear(dwc, year);
    // 5.
    dw_yy.store().setItem(1, 1, Value(year));
    // 6.
    reloadList(true);
}

long w_mepa::dw_yy_itemchanged(const std::string& data)
{
    if (editingRefused("不能更改年份！")) {
        dw_yy.store().setItem(1, 1, Value(sle_year.text()));
        dw_mepa.setFocus();
        return 2;
    }
    sle_year.setText(data);
    sle_year.post_event("modified");
    return 0;
}

void w_mepa::cb_sort1_clicked() { reloadList(false); }

void w_mepa::ue_oldzblb() { ddlb_zblb.selectItem(oldzblb); }

// ---------------------------------------------------------------------------
// Deleting a record with its child rows, as one transaction

void w_mepa::cb_del_clicked()
{
    const long row = dw_mepa.getRow();
    if (row < 1) return;
    Transaction& t = *app().sqlca;
    auto& ds = dw_mepa.store();
    // 1.
    const bool reported = item(row, "item_sjdc") == "1";
    // 2.
    if (messageBox("系统信息", "删除本记录将同时删除与该记录有关的所有子数据并存贮该数据窗中所有修改的数据，确认吗？",
                   Icon::Question, Buttons::YesNo, 2) != 1)
        return;
    // 3. The key under which the record is stored; empty for a row never saved.
    const std::string item4 = storedItem(row, "item_4");
    const std::string dqdm = storedItem(row, "item_dqdm");
    const std::string cglb = storedItem(row, "item_cglb").empty() ? l_cglb : storedItem(row, "item_cglb");
    const std::string name = text::trim(storedItem(row, "item_3"));
    // 4. The numbering table's lock first, as every action that counts
    // takes it before its other writes: two such actions on one record
    // then wait for each other instead of meeting in a deadlock.
    ds.deleteRow(row);
    bool ok = item4.empty() || t.lockTable("tovu_dmtj") == kSqlOk;
    ok = ok && ds.update(false) == 1;
    const bool changedMeanwhile = !ok && ds.sqlDbCode() == dw::DataStore::kRowChanged;
    std::string reason = ok ? std::string() : ds.sqlErrText().empty() ? t.sqlErrText() : ds.sqlErrText();
    // 5.
    if (ok && !item4.empty()) {
        ok = wf_dmtj_remove(text::left(item4, 4), cglb, dqdm, item4);
        // The child rows go together, in one round trip to a server.
        std::vector<SqlStatement> children;
        for (const char* table : kChildTables)
            children.push_back({std::string("DELETE FROM ") + table + " WHERE item_4 = ? AND item_dqdm = ?", {item4, dqdm}});
        if (reported) children.push_back({"DELETE FROM dcqkk WHERE item_4 = ? AND item_dqdm = ?", {item4, dqdm}});
        ok = ok && t.executeAll(children) == kSqlOk;
    }
    // Another clerk has deleted or moved the record already: nothing of it
    // is here to delete. It leaves the list, and the clerk is told where it went.
    bool gone = false;
    if (changedMeanwhile && !item4.empty()) {
        t.rollback();
        gone = recordGone(item4, dqdm);
    }
    if (!gone && ok && t.commit() != kSqlOk) ok = false;
    if (gone) {
        ds.rowsDiscard(ds.deletedCount(), ds.deletedCount(), dw::Buffer::Delete);
        messageBox("系统信息", whereRecordWent(item4, dqdm, name));
    } else if (!ok) {
        if (reason.empty()) reason = t.sqlErrText();
        // The row goes back where it was; nothing of the delete remains.
        ds.rowsMove(ds.deletedCount(), ds.deletedCount(), dw::Buffer::Delete, ds, row, dw::Buffer::Primary);
        dw_mepa.scrollToRow(row);
        // Another clerk changed, moved or deleted the record: nothing of
        // theirs is deleted, and the clerk may read the list again.
        if (changedMeanwhile) {
            rowChangedMeanwhile(row);
            return;
        }
        failAction(withReason("数据删除失败!", reason));
        return;
    }
    if (!gone) ds.resetUpdate();
    l_tag = 0;
    ifunitchanged = false;
    modified_table = " ";
    user_locrec();
    // 6.
    setSectionColors(kBlack);
    cb_save.setEnabled(false);
    setRecordButtons(true, false);
    cb_jsxh.setEnabled(true);
}

// ---------------------------------------------------------------------------
// Moving a record to another year or category, as one transaction

void w_mepa::cb_upyear_clicked()
{
    const long row = dw_mepa.getRow();
    if (row < 1) return;
    Transaction& t = *app().sqlca;
    // 1.
    const auto answer = ask("w_lr_year");
    if (!answer || *answer == oldyy) return;
    const std::string year = *answer;
    if (!records::checkYear(*this, year)) return;
    // 3.
    const std::string old4 = storedItem(row, "item_4");
    const std::string dqdm = storedItem(row, "item_dqdm");
    const std::string cglb = storedItem(row, "item_cglb").empty() ? l_cglb : storedItem(row, "item_cglb");
    const bool reported = storedItem(row, "item_sjdc") == "1";
    if (old4.empty()) return;
    // 4. The numbering table's lock before any write (see cb_del_clicked).
    const std::string number = t.lockTable("tovu_dmtj") == kSqlOk ? wf_next_item4(year, dqdm) : std::string();
    bool ok = !number.empty();
    // 5. The record itself must move, or nothing does.
    ok = ok && t.execute("UPDATE tovu SET item_4 = ? WHERE item_4 = ? AND item_dqdm = ?", {number, old4, dqdm}) == kSqlOk &&
         t.sqlNRows() == 1;
    // 6.
    ok = ok && wf_dmtj_add(year, cglb, dqdm, number);
    // 7.
    const char* prompts[] = {"正在更改成果完成单位......", "正在更改成果完成人......", "正在更改鉴定委员会名单......",
                             "正在更改专利情况......"};
    for (int i = 0; ok && i < 4; ++i) {
        st_prompt.setText(prompts[i]);
        ok = t.execute(std::string("UPDATE ") + kChildTables[i] + " SET item_4 = ? WHERE item_4 = ? AND item_dqdm = ?",
                       {number, old4, dqdm}) != kSqlError;
    }
    // 9.
    if (ok && reported) {
        st_prompt.setText("正在更改导出日志库......");
        ok = t.execute("UPDATE dcqkk SET item_4 = ? WHERE item_4 = ? AND item_dqdm = ?", {number, old4, dqdm}) != kSqlError;
    }
    // 10.
    if (ok) {
        st_prompt.setText("正在赋号......");
        ok = wf_dmtj_remove(text::left(old4, 4), cglb, dqdm, old4);
    }
    // 8. One commit for all of it.
    if (!ok || t.commit() != kSqlOk) {
        st_prompt.setText("  ");
        failAction(withReason("数据年份更改失败!", t.sqlErrText()));
        return;
    }
    // 2.
    records::offerYear(dwc, year);
    // 11.
    st_prompt.setText("数据年份更改完毕!");
    cb_sort1.trigger_event("clicked");
    st_prompt.setText("  ");
}

void w_mepa::cb_upcglb_clicked()
{
    const long row = dw_mepa.getRow();
    if (row < 1) return;
    Transaction& t = *app().sqlca;
    // 1.
    // The prompt answers a category code; the current one changes nothing.
    const auto answer = ask("w_lr_cglb");
    const std::string current = records::categoryCode(ddlb_zblb.text());
    if (!answer || *answer == current) return;
    const std::string cglb = *answer;
    if (cglb != "1" && cglb != "2" && cglb != "3") return;
    // 2.
    const std::string item4 = storedItem(row, "item_4");
    const std::string dqdm = storedItem(row, "item_dqdm");
    if (item4.empty()) return;
    const std::string year = text::left(item4, 4);
    const std::string from = storedItem(row, "item_cglb").empty() ? current : storedItem(row, "item_cglb");
    // 3. The numbering table's lock before any write (see cb_del_clicked).
    bool ok = t.lockTable("tovu_dmtj") == kSqlOk;
    if (ok && (cglb == "2" || cglb == "3"))
        ok = t.execute("UPDATE tovu SET item_123 = '', item_51 = '' WHERE item_4 = ? AND item_dqdm = ?", {item4, dqdm}) ==
             kSqlOk;
    // 4.
    ok = ok && t.execute("UPDATE tovu SET item_cglb = ? WHERE item_4 = ? AND item_dqdm = ?", {cglb, item4, dqdm}) ==
                   kSqlOk &&
         t.sqlNRows() == 1;
    // 5, 6.
    ok = ok && wf_dmtj_add(year, cglb, dqdm, item4) && wf_dmtj_remove(year, from, dqdm, item4);
    if (!ok || t.commit() != kSqlOk) {
        failAction(withReason("成果类别更改失败!", t.sqlErrText()));
        return;
    }
    // 7.
    st_prompt.setText("成果类别更改完毕!");
    cb_sort1.trigger_event("clicked");
    st_prompt.setText("  ");
}

// ---------------------------------------------------------------------------
// Paging and sorting

void w_mepa::cb_top_clicked()
{
    dw_mepa.scrollToRow(1);
    cb_top.setEnabled(false);
    cb_prior.setEnabled(false);
    cb_next.setEnabled(true);
    cb_bott.setEnabled(true);
}

void w_mepa::cb_prior_clicked()
{
    if (dw_mepa.scrollPriorPage() <= 1) {
        cb_prior.setEnabled(false);
        cb_top.setEnabled(false);
    }
    cb_next.setEnabled(true);
    cb_bott.setEnabled(true);
}

void w_mepa::cb_next_clicked()
{
    dw_mepa.scrollNextPage();
    if (dw_mepa.lastRowOnPage() == dw_mepa.rowCount()) {
        cb_next.setEnabled(false);
        cb_bott.setEnabled(false);
    }
    cb_prior.setEnabled(true);
    cb_top.setEnabled(true);
}

void w_mepa::cb_bott_clicked()
{
    // 1.
    const long rows = dw_mepa.rowCount();
    dw_mepa.scrollToRow(rows);
    // 2.
    scroll_id = "1";
    // 3. Page on until the last row shows, or the list moves no further.
    long kept = rows;
    while (dw_mepa.lastRowOnPage() != rec_count) {
        const long before = dw_mepa.firstRowOnPage();
        kept = dw_mepa.scrollNextPage();
        if (kept == before) break;
        st_prompt.setText("已到行数:" + std::to_string(kept));
    }
    // 4.
    cb_bott.setEnabled(false);
    cb_next.setEnabled(false);
    cb_prior.setEnabled(true);
    cb_top.setEnabled(true);
    st_prompt.setText("  ");
    // 5.
    if (kept > 1) dw_mepa.scrollToRow(kept - 1);
    // 6.
    post_event("ue_endpage_end");
}

void w_mepa::cb_sort_clicked()
{
    // 1.
    const auto answer = ask("w_mepa_sort");
    if (!answer || answer->empty() || *answer == "0") return;
    // 2. Sort, and keep the current, accepted and pending rows on their records.
    auto& ds = dw_mepa.store();
    auto keyOf = [&](long row) { return row >= 1 && row <= ds.rowCount() ? item(row, "item_4") + "|" + item(row, "item_dqdm") : std::string(); };
    const std::string current = keyOf(dw_mepa.getRow()), accepted = keyOf(pre_row), pending = keyOf(modified_row),
                      shown = keyOf(cur_row);
    if (ds.setSort(*answer) != 1) return;
    ds.sort();
    if (!accepted.empty()) pre_row = rowOfKey(accepted);
    if (!pending.empty()) modified_row = rowOfKey(pending);
    if (!shown.empty()) cur_row = rowOfKey(shown);
    if (const long r = rowOfKey(current); r > 0) dw_mepa.scrollToRow(r);
    if (cur_row > 0) setCounter(cur_row, rec_count);
}

} // namespace tovu
