// Adding a record, saving it, and the unit of a record.
#include "records/w_mepa.h"
#include "runtime/db/transaction.h"
#include "runtime/text/gbk.h"

namespace tovu {

namespace {
constexpr Color kBlue = rgb(0, 0, 255);
constexpr const char* kSectionsApplied = "成果概况,成果立项、评价情况,知识产权、成果转移转化情况,第一完成单位情况,成果完成人员名单, ";
constexpr const char* kSectionsOther = "成果概况,课题立项、评价情况,第一完成单位情况,成果完成人员名单, ";
constexpr const char* kChildTables[] = {"cgwcdw", "cgwcr", "jdwyhmd", "zlqk"};
} // namespace

// ---------------------------------------------------------------------------
// Adding a record

void w_mepa::cb_add_clicked()
{
    // 1. Pending edits are saved first.
    if (l_tag > 0) {
        cb_save.trigger_event("clicked");
        if (l_tag > 0) return;
    }
    // 2. The record added last must have its sections first.
    if (modified_table != " ") {
        messageBox("系统提示", "第" + std::to_string(modified_row) + "行" + modified_table +
                                   "尚未输入！请输入完成后再加入新一条！");
        dw_mepa.setFocus();
        dw_mepa.setRow(modified_row);
        return;
    }
    // 3. Category and year of the new record.
    const auto answer = ask("w_lr_year_lb");
    if (!answer || *answer == "***") return;
    // 4.
    const auto pct = answer->find('%');
    if (pct == std::string::npos) return;
    const long index = Value(answer->substr(0, pct)).toLong().value_or(0);
    const std::string year = answer->substr(pct + 1);
    if (index < 1 || index > 3 || !records::checkYear(*this, year)) return;
    // 5. Switch the list when the new record belongs to another one.
    const std::string caption = ddlb_zblb.itemText(static_cast<int>(index));
    if (caption != ddlb_zblb.text() || sle_year.text() != year) {
        if (caption != ddlb_zblb.text()) {
            ddlb_zblb.selectItem(static_cast<int>(index));
            oldzblb = ddlb_zblb.text();
            showSectionsOf(static_cast<int>(index));
        }
        if (sle_year.text() != year) {
            sle_year.setText(year);
            oldyy = year;
            records::offerYear(dwc, year);
            dw_yy.store().setItem(1, 1, Value(year));
        }
        reloadList(true);
    }
    // 6. The number shown; the save takes it again inside its transaction.
    const std::string number = wf_next_item4(year, l_dqdm);
    if (number.empty()) {
        failAction("无法给出新的登记号（本年度该单位的登记号已用完或数据库无法读取）！");
        return;
    }
    std::vector<Value> own;
    app().sqlca->selectInto("SELECT unit_name, unit_level FROM userid", {}, own);

    // 7. The new row with its defaults.
    auto& ds = dw_mepa.store();
    const long row = ds.insertRow(0);
    if (unit_lrbzs > 0) ds.setItem(row, "unit_code", Value(l_dqdm));
    ds.setItem(row, "item_4", Value(number));
    ds.setItem(row, "item_cglb", Value(l_cglb));
    ds.setItem(row, "item_dqdm", Value(l_dqdm));
    ds.setItem(row, "item_sjdr", Value("1"));
    ds.setItem(row, "item_sjdc", Value("0"));
    ds.setItem(row, "item_110", Value("0"));
    ds.setItem(row, "outcomebelong", Value(""));
    if (own.size() == 2 && own[1].str() == "2") ds.setItem(row, "item_9", own[0]);

    // 9 comes before 8 here, so that the row change of the scroll finds the
    // new row accepted.
    modified_table = ddlb_zblb.text() == "应用技术" ? kSectionsApplied : kSectionsOther;
    modified_row = row;
    pre_row = row;
    l_tag = 2;
    oldcgmc.clear();
    old_item4.clear();
    old_itemdqdm.clear();
    // 8.
    dw_mepa.scrollToRow(row);
    dw_mepa.setFocus();
    dw_mepa.setColumn("item_dqdm");
    // 10.
    setSectionColors(kBlue);
    // 11.
    cb_save.setEnabled(true);
    for (Control* c : {static_cast<Control*>(&cb_locate), static_cast<Control*>(&cb_bott),
                       static_cast<Control*>(&cb_top), static_cast<Control*>(&cb_next),
                       static_cast<Control*>(&cb_prior), static_cast<Control*>(&cb_sort),
                       static_cast<Control*>(&cb_print), static_cast<Control*>(&cb_printzs),
                       static_cast<Control*>(&cb_upyear)})
        c->setEnabled(false);
    // 12.
    user_locrec();
}

// ---------------------------------------------------------------------------
// Saving a record: every statement of one save commits together or not at all.

void w_mepa::cb_save_clicked()
{
    // 1.
    if (l_tag <= 0) return;
    Transaction& t = *app().sqlca;
    auto& ds = dw_mepa.store();
    const long row = dw_mepa.getRow();
    if (row < 1) return;

    // 2. Required fields and the name.
    const std::string missing = f_validation(dw_mepa, "d_tovumain", row);
    if (missing != "null") {
        dw_mepa.setFocus();
        dw_mepa.setColumn(missing);
        return;
    }
    const std::string name = text::trim(item(row, "item_3"));
    ds.setItem(row, "item_3", Value(name));
    // A value that cannot be stored is refused by its field, before the name
    // is looked up with it.
    if (const std::string why = ds.unstorableValue(); !why.empty()) {
        failAction(saveFailedText(why));
        return;
    }
    const std::string stored4 = storedItem(row, "item_4");
    const std::string storedDqdm = storedItem(row, "item_dqdm");
    if (name != storedItem(row, "item_3")) {
        st_prompt.setText("正在查重......");
        // Any other record of that name, in any year, category or unit.
        std::vector<Value> same;
        const long rc = stored4.empty()
            ? t.selectInto("SELECT count(*) FROM tovu WHERE trim(item_3) = ?", {name}, same)
            : t.selectInto("SELECT count(*) FROM tovu WHERE trim(item_3) = ? AND NOT (item_4 = ? AND item_dqdm = ?)",
                           {name, stored4, storedDqdm}, same);
        if (rc != kSqlOk) {
            st_prompt.setText("  ");
            failAction(saveFailedText(t.sqlErrText()));
            return;
        }
        if (same[0].toLong().value_or(0) > 0) {
            messageBox("系统提示", "所输入的成果名称库中已经存在，请重新修改！");
            dw_mepa.setFocus();
            dw_mepa.setRow(row);
            dw_mepa.setColumn("item_3");
            st_prompt.setText("  ");
            return;
        }
    }

    // 4. Write the list. A record under a new key takes its number again
    // here, so that it never lands on a number another clerk has stored
    // since it was shown.
    st_prompt.setText("正在存盘.....");
    if (dw_mepa.acceptText() != 1) return;
    const std::string dqdm = item(row, "item_dqdm");
    const std::string cglb = item(row, "item_cglb").empty() ? l_cglb : item(row, "item_cglb");
    const bool newKey = item(row, "item_4") != stored4 || dqdm != storedDqdm;
    auto keyTaken = [&](bool& taken) {
        std::vector<Value> n;
        if (t.selectInto("SELECT count(*) FROM tovu WHERE item_4 = ? AND item_dqdm = ?", {item(row, "item_4"), dqdm}, n)
            != kSqlOk)
            return false;
        taken = n[0].toLong().value_or(0) > 0;
        return true;
    };
    bool ok = true;
    std::string reason;  // the database's text of the step that failed
    bool changedMeanwhile = false;
    // A clerk saving a new number at the same moment can take it between the
    // check and the write: the write then fails on the key, and the save
    // takes the next number and writes again (it has written nothing else yet).
    for (int attempt = 0;; ++attempt) {
        // A save that counts the record into a group takes the numbering
        // table's lock before it writes anything, so that it waits for a
        // rebuild of that table instead of failing under it.
        bool taken = false;
        ok = !newKey || (t.lockTable("tovu_dmtj") == kSqlOk && keyTaken(taken));
        if (ok && taken) {
            const std::string next = wf_next_item4(text::left(item(row, "item_4"), 4), dqdm);
            ok = !next.empty();
            if (ok) ds.setItem(row, "item_4", Value(next));
        }
        if (!ok) {
            reason = t.sqlErrText();
            break;
        }
        if (ds.update(false) == 1) break;
        ok = false;
        reason = ds.sqlErrText();
        changedMeanwhile = ds.sqlDbCode() == dw::DataStore::kRowChanged;
        if (!newKey || changedMeanwhile || attempt == 4) break;
        t.rollback();
        if (!keyTaken(taken) || !taken) break;
    }

    // 6. The record as stored.
    const std::string item4 = item(row, "item_4");
    const std::string sjdc = item(row, "item_sjdc");
    const std::string year = text::left(item4, 4);

    // 7. The details of a unit picked for this record.
    if (ok && ifunitchanged) {
        ok = t.execute("UPDATE tovu SET item_420 = ?, item_37 = ?, item_38 = ?, item_60 = ?, item_62 = ?, "
                       "item_163 = ?, item_41_3 = ?, item_64 = ?, item_39 = ?, item_40 = ?, item_61 = ? "
                       "WHERE item_4 = ? AND item_dqdm = ?",
                       {vitem_420, vitem_37, vitem_38, vitem_60, vitem_62, vitem_163, vitem_41_3, vitem_64, vitem_39,
                        vitem_40, vitem_61, item4, dqdm}) == kSqlOk;
    }
    // 8. The export log follows a reported record.
    if (ok && sjdc == "1") {
        ok = t.execute("UPDATE dcqkk SET item_3 = ?, item_120 = ? WHERE item_4 = ? AND item_dqdm = ?",
                       {item(row, "item_3"), item(row, "item_120"), item4, dqdm}) != kSqlError;
    }
    // 10. Count the record into the group of its unit.
    if (ok && dqdm != storedDqdm) {
        st_prompt.setText("正在赋序号......");
        ok = wf_dmtj_add(year, cglb, dqdm, item4);
    }
    // 11. A stored record under a new key takes its child rows along and
    // leaves the group of its old key.
    if (ok && !stored4.empty() && (item4 != stored4 || dqdm != storedDqdm)) {
        const char* prompts[] = {"正在存储成果完成单位......", "正在存储成果完成人......",
                                 "正在存储鉴定委员会名单......", "正在存储鉴定委员会名单......"};
        for (int i = 0; ok && i < 4; ++i) {
            st_prompt.setText(prompts[i]);
            ok = t.execute(std::string("UPDATE ") + kChildTables[i] +
                               " SET item_4 = ?, item_dqdm = ? WHERE item_4 = ? AND item_dqdm = ?",
                           {item4, dqdm, stored4, storedDqdm}) != kSqlError;
        }
        if (ok) {
            st_prompt.setText("正在赋号......");
            ok = wf_dmtj_remove(text::left(stored4, 4), storedItem(row, "item_cglb").empty() ? cglb : storedItem(row, "item_cglb"),
                                storedDqdm, stored4);
        }
    }
    if (ok && t.commit() != kSqlOk) ok = false;
    if (!ok) {
        if (reason.empty()) reason = t.sqlErrText();
        st_prompt.setText("  ");
        if (changedMeanwhile) {
            rowChangedMeanwhile(row);
            return;
        }
        failAction(saveFailedText(reason));
        return;
    }
    ds.resetUpdate();
    ifunitchanged = false;
    // 9.
    l_tag = 0;
    // 12.
    pre_row = row;
    oldcgmc = item(row, "item_3");
    old_item4 = item(row, "item_4");
    old_itemdqdm = item(row, "item_dqdm");
    // 13.
    cb_save.setEnabled(false);
    cb_del.setEnabled(true);
    setRecordButtons(modified_table == " ", false);
    // 14.
    st_prompt.setText("  ");
    messageBox("系统信息", "数据存盘成功!");
}

// Another clerk has saved, moved or deleted the record since the list was
// read. The clerk's edits stay in the list unless the clerk chooses to read
// the list again, which drops them and shows the stored record, or says
// where it went when the list no longer holds it.
void w_mepa::rowChangedMeanwhile(long row)
{
    app().sqlca->rollback();
    if (messageBox("系统信息", std::string(kChangedMeanwhile) + "\n重新检索将放弃本条记录的修改，是否现在重新检索？",
                   Icon::Exclamation, Buttons::YesNo, 2) != 1) {
        // The edits stay; sections of a record that is gone are not asked for.
        if (modified_table != " " && modified_row == row && recordGone(row)) dropPendingSections();
        return;
    }
    const std::string key = storedKey(row);
    const std::string item4 = storedItem(row, "item_4"), dqdm = storedItem(row, "item_dqdm");
    const std::string name = text::trim(storedItem(row, "item_3"));
    l_tag = 0;
    ifunitchanged = false;
    cb_save.setEnabled(false);
    cb_del.setEnabled(true);
    reloadList(true);
    setRecordButtons(modified_table == " ", false);
    if (key.empty()) return;
    if (const long again = rowOfKey(key); again > 0) {
        dw_mepa.scrollToRow(again);
        return;
    }
    messageBox("系统信息", whereRecordWent(item4, dqdm, name));
}

bool w_mepa::recordGone(long row) { return recordGone(storedItem(row, "item_4"), storedItem(row, "item_dqdm")); }

bool w_mepa::recordGone(const std::string& item4, const std::string& dqdm)
{
    if (item4.empty()) return false;
    Transaction& t = *app().sqlca;
    std::vector<Value> found;
    const long rc = t.selectInto("SELECT count(*) FROM tovu WHERE item_4 = ? AND item_dqdm = ?", {item4, dqdm}, found);
    t.rollback();
    return rc == kSqlOk && !found.empty() && found[0].toLong().value_or(1) == 0;
}

std::string w_mepa::whereRecordWent(const std::string& item4, const std::string& dqdm, const std::string& name)
{
    Transaction& t = *app().sqlca;
    // Its own key in another category, else its name and unit under another
    // number (a move to another year renumbers it).
    std::vector<Value> found;
    long rc = t.selectInto("SELECT item_4, item_cglb FROM tovu WHERE item_4 = ? AND item_dqdm = ?", {item4, dqdm}, found);
    if (rc == kSqlNotFound && !name.empty())
        rc = t.selectInto("SELECT item_4, item_cglb FROM tovu WHERE trim(item_3) = ? AND item_dqdm = ?", {name, dqdm}, found);
    t.rollback();
    if (rc != kSqlOk || found.size() != 2) return "该记录已被其他用户删除或移走！";
    const std::string now4 = found[0].str();
    const long index = Value(found[1].str()).toLong().value_or(0);
    const std::string caption = index >= 1 && index <= 3 ? ddlb_zblb.itemText(static_cast<int>(index)) : found[1].str();
    return "该记录已被其他用户移至" + text::left(now4, 4) + "年" + caption + "，登记号" + now4 + "。";
}

// ---------------------------------------------------------------------------
// The unit of a record

long w_mepa::dw_mepa_itemchanged(long row, const std::string& column, const std::string& data)
{
    // 1.
    if (l_tag != 2) l_tag = 1;
    cb_save.setEnabled(true);
    cb_locate.setEnabled(false);
    // 2.
    if (column != "item_dqdm") return 0;
    auto& ds = dw_mepa.store();
    // 3. The record's year is that of its own number.
    const std::string year = text::left(item(row, "item_4"), 4);
    const std::string storedDqdm = storedItem(row, "item_dqdm");
    // 4. Back to the stored unit: back to the stored number.
    if (!storedDqdm.empty() && data == storedDqdm) {
        ds.setItem(row, "item_dqdm", Value(data));
        ds.setItem(row, "unit_code", Value(data));
        ds.setItem(row, "item_4", Value(storedItem(row, "item_4")));
        return 0;
    }
    // 5.
    const std::string number = wf_next_item4(year, data);
    if (number.empty()) {
        failAction("无法给出新的登记号（本年度该单位的登记号已用完或数据库无法读取）！");
        return 2;
    }
    ds.setItem(row, "item_dqdm", Value(data));
    ds.setItem(row, "unit_code", Value(data));
    ds.setItem(row, "item_4", Value(number));
    // 6.
    l_tag = 1;
    cb_save.setEnabled(true);
    for (Control* c : {static_cast<Control*>(&cb_locate), static_cast<Control*>(&cb_bott),
                       static_cast<Control*>(&cb_top), static_cast<Control*>(&cb_next),
                       static_cast<Control*>(&cb_prior), static_cast<Control*>(&cb_sort),
                       static_cast<Control*>(&cb_print), static_cast<Control*>(&cb_printzs),
                       static_cast<Control*>(&cb_add), static_cast<Control*>(&cb_upyear),
                       static_cast<Control*>(&cb_upcglb), static_cast<Control*>(&cb_cgzs)})
        c->setEnabled(false);
    return 0;
}

void w_mepa::dw_mepa_itemfocuschanged(long row, const std::string& column)
{
    // 1.
    const Value before = dw_mepa.store().getItem(row, "item_9");
    // 2.
    if (column != "item_9a" || !(l_tag == 0 || l_tag == 2)) return;
    // 3.
    if (!app().hasWindowClass("w_selectunit")) return;
    app().openByNameWithParm("w_selectunit", str_multifl{"d_cdxx_unit1", "d_cdxx_unit2", "", "", "单位名称"});
    // 4.
    const std::string code = text::trim(app().message.StringParm);
    if (code.empty()) return;
    // 5.
    std::vector<Value> u;
    if (app().sqlca->selectInto("SELECT item_9, item_420, item_37, item_38, item_60, item_62, item_163, item_41_3, "
                                "item_64, item_39, item_40, item_61 FROM unit WHERE unitcode = ?",
                                {code}, u) != kSqlOk)
        return;
    unitname = u[0].str();
    vitem_420 = u[1].str();
    vitem_37 = u[2].str();
    vitem_38 = u[3].str();
    vitem_60 = u[4].str();
    vitem_62 = u[5].str();
    vitem_163 = u[6].str();
    vitem_41_3 = u[7].str();
    vitem_64 = u[8].str();
    vitem_39 = u[9].str();
    vitem_40 = u[10].str();
    vitem_61 = u[11].str();
    // 6.
    dw_mepa.store().setItem(row, "item_9", Value(unitname));
    dw_mepa.store().setItem(row, "outcomebelong", Value(code));
    dw_mepa.setColumn("item_3");
    // 7.
    ifunitchanged = false;
    if (!before.isNull() && unitname != before.str()) {
        ifunitchanged = true;
        l_tag = 1;
        post_event("user_locrec");
    }
}

} // namespace tovu
