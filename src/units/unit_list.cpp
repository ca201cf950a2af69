/*
 * Runs the adding, renaming, finding and deleting of units in one DataWindow list, with sub()
 * choosing between the first-level units and the sub-units under upunitcode. Three fields carry
 * the state between the handlers: l_tag is above 0 while edits wait, pre_row is the row the clerk
 * is held on meanwhile, and cur_row is the position shown and handed to other windows. An add
 * takes a provisional code from nextCode(); cb_save_clicked() checks it again under a table lock
 * before writeUnits() stores it. open() has to come first, as it gives dw_1 its transaction and
 * sets upunitcode.
 */
#include "units/unit_list.h"

#include "runtime/db/transaction.h"
#include "runtime/text/gbk.h"
#include "units/unit_codes.h"
#include "units/unit_save.h"

namespace tovu {

namespace {

// An inserted row is New until a value is set and NewModified afterwards; neither is in the
// database yet, so both need a code check on save and no SQL on delete.
bool isNew(dw::RowStatus s)
{
    return s == dw::RowStatus::New || s == dw::RowStatus::NewModified;
}

// The numbering reads the committed codes under a prefix; a list holds
// at most one new row, so it never meets another unsaved code of its own.
constexpr int kSaveAttempts = 3;

} // namespace

UnitList::UnitList(Application& app, const char* className, Level level)
    : Window(app, className, WindowKind::Response),
      dw_1(*this, "dw_1", level == Level::First ? "d_unitlist" : "d_unitlist_2"),
      level_(level)
{
    st_1.setEnabled(false);
    cb_save.setEnabled(false);
    dw_1.defineEvent("ue_rowfucuschanged", [this] { ue_rowfucuschanged(); });
    // The guard is posted, not called, and asks getRow() when it runs; the row passed with the
    // event is ignored.
    dw_1.rowfocuschanged = [this](long) { dw_1.post_event("ue_rowfucuschanged"); };
    dw_1.clicked = [this] { dw_1_clicked(); };
    dw_1.doubleclicked = [this] { dw_1_doubleclicked(); };
    dw_1.editchanged = [this](long, std::string, std::string) { dw_1_editchanged(); };
    cb_loca.clicked = [this] { cb_loca_clicked(); };
    cb_add.clicked = [this] { cb_add_clicked(); };
    cb_del.clicked = [this] { cb_del_clicked(); };
    cb_save.clicked = [this] { cb_save_clicked(); };
    cb_exit.clicked = [this] { cb_exit_clicked(); };
}

std::string UnitList::name(long row) const
{
    return dw_1.store().getItem(row, "item_9").str();
}

std::string UnitList::code(long row) const
{
    return dw_1.store().getItem(row, "unitcode").str();
}

void UnitList::writeStatus()
{
    if (status_)
        status_->setText("单位名称" + text::space(40) + std::to_string(cur_row) + "/" + std::to_string(dw_1.rowCount()));
}

// Takes cur_row from the DataWindow and fits it to the list. The order of the two limits matters:
// on an empty list 0 becomes 1 and then 0 again, so nothing is scrolled to. With five rows and no
// current one the result is 1, shown as 1/5.
void UnitList::refreshStatus()
{
    const long rec_count = dw_1.rowCount();
    cur_row = dw_1.getRow();
    if (cur_row < 1) cur_row = 1;
    if (cur_row > rec_count) cur_row = rec_count;
    writeStatus();
    dw_1.setFocus();
    dw_1.selectRow(0, false);
    if (cur_row > 0) dw_1.scrollToRow(cur_row);
}

void UnitList::focusName(long row)
{
    dw_1.setFocus();
    if (row > 0) {
        pre_row = row;  // the guard then keeps the clerk here
        dw_1.scrollToRow(row);
    }
    dw_1.setColumn("item_9");
}

void UnitList::open()
{
    // The parameter is the code + "%" + name that openForChosenUnit() builds. "1234567000%Name"
    // leaves "1234567" in upunitcode; without a "%" it stays as it was.
    if (sub()) {
        const std::string parm = app().message.StringParm;
        const auto p = parm.find('%');
        if (p != std::string::npos) upunitcode = units::prefixOf(parm.substr(0, p), units::kFirstLevelLength);
    }
    dw_1.setTransObject(app().sqlca.get());
    if (sub())
        dw_1.retrieve({Value(upunitcode)});
    else
        dw_1.retrieve();
    // The list is read only; end its transaction so that no clerk waits on it.
    app().sqlca->rollback();
    refreshStatus();
}

// While edits wait a click changes nothing here, so cur_row and the status line stay on the edited
// row.
void UnitList::dw_1_clicked()
{
    if (l_tag != 0) return;
    const long row = dw_1.clickedRow();
    if (row < 1) return;
    cur_row = row;
    writeStatus();
    dw_1.setFocus();
    dw_1.selectRow(0, false);
    dw_1.scrollToRow(cur_row);
}

void UnitList::dw_1_editchanged()
{
    l_tag = 1;
    // Moves the typed text into the row at once, so that name() and the item status show the edit
    // before the clerk leaves the field.
    dw_1.acceptText();
    cb_save.setEnabled(true);
    cb_add.setEnabled(false);
}

// Holds the clerk on pre_row while edits wait. With row 3 edited, a move to row 5 brings the
// message and a scroll back to 3; a run for row 3 itself then matches pre_row and does nothing.
// Without edits pre_row simply follows the current row.
void UnitList::ue_rowfucuschanged()
{
    const long r = dw_1.getRow();
    if (l_tag > 0 && r != pre_row) {
        messageBox("系统提示", "当前记录已经修改，但未存盘，请存盘后再移动！");
        dw_1.selectRow(0, false);
        dw_1.setFocus();
        dw_1.scrollToRow(pre_row);
        dw_1.setColumn("item_9");
        return;
    }
    if (l_tag == 0) {
        pre_row = r;
        oldcgwcdw = pre_row > 0 ? name(pre_row) : std::string();
        writeStatus();
    }
}

void UnitList::cb_loca_clicked()
{
    // The typed text is matched as plain text: "%", "_" and quotes are
    // ordinary characters.
    std::string find = sle_1.text();
    if (sub()) find = text::trim(find);
    // Both sides are put in upper case, so the search ignores case. It starts at row 1 on each
    // press, so the same text finds the same first match again.
    find = text::upper(find);
    if (find.empty()) return;
    const long found = dw_1.store().find(
        [&](const dw::RowView& r) { return text::upper(r["item_9"].str()).find(find) != std::string::npos; }, 1,
        dw_1.rowCount());
    if (found < 1) {
        messageBox("系统提示信息", "没有您要查找的单位信息！！！");
        return;
    }
    dw_1.selectRow(0, false);
    dw_1.setFocus();
    cur_row = found;
    dw_1.scrollToRow(found);
}

// Works on cur_row, not on the DataWindow's own current row, and so relies on the handlers keeping
// cur_row up to date. A class the application does not have is passed over without a message.
void UnitList::openForChosenUnit(const std::string& className)
{
    if (cur_row < 1 || cur_row > dw_1.rowCount()) {
        messageBox("系统提示信息", "请选择单位！！！");
        return;
    }
    if (app().hasWindowClass(className)) app().openByNameWithParm(className, code(cur_row) + "%" + name(cur_row));
}

void UnitList::dw_1_doubleclicked()
{
    const long row = dw_1.clickedRow();
    if (row < 1) return;
    if (l_tag == 1) {
        messageBox("系统提示信息", "请先存盘，再输入单位详细信息");
        return;
    }
    // The detail windows get "/" between code and name, unlike the "%" of openForChosenUnit(), and
    // the row is the one clicked, not cur_row.
    const char* detail = sub() ? "w_unit_detail_2" : "w_unit_detail";
    if (app().hasWindowClass(detail)) app().openByNameWithParm(detail, code(row) + "/" + name(row));
}

// Finds the highest stored code under a prefix and lets the helper for the level give the one
// after it. It leaves its transaction open on success: the caller either ends it, as the add does,
// or goes on under the table lock, as the save does.
std::string UnitList::nextCode()
{
    Transaction& t = *app().sqlca;
    std::vector<Value> got;
    std::string prefix;
    if (sub()) {
        prefix = upunitcode;
    } else {
        if (t.selectInto("SELECT unit_code FROM userid", {}, got) == kSqlError) {
            failAction("读取本单位代码失败!");
            return {};
        }
        prefix = got.empty() ? std::string() : got[0].str();
        if (prefix.size() != units::kInstallationLength) {
            failAction("本单位代码不正确，不能增加单位！");
            return {};
        }
    }
    // The maximum covers both levels, since they share the table. For a sub-unit list it also sees
    // the parent's own row, prefix + "000", so a parent without sub-units still gives a highest
    // code.
    if (t.selectInto("SELECT max(unitcode) FROM unit WHERE substr(unitcode, 1, " + std::to_string(prefix.size()) +
                         ") = ?",
                     {Value(prefix)}, got) == kSqlError) {
        failAction("读取单位代码失败!");
        return {};
    }
    // max() over no rows gives one NULL, which becomes nullopt: no code exists under the prefix.
    const std::optional<std::string> highest = got.empty() || got[0].isNull() ? std::nullopt : std::optional(got[0].str());
    const std::string next = sub() ? units::nextSubUnitCode(prefix, highest) : units::nextFirstLevelCode(prefix, highest);
    if (next.empty())
        messageBox("系统提示信息",
                   sub() ? "二级单位编号已到99，不能再增加二级单位！" : "一级单位编号已到9999，不能再增加单位！");
    return next;
}

void UnitList::failAction(const std::string& text)
{
    // The message is taken before the rollback, which is a database call of its own and could
    // replace it. The box comes last, so no transaction stays open while the clerk reads it.
    const std::string err = app().sqlca->sqlErrText();
    app().sqlca->rollback();
    messageBox("系统信息", err.empty() ? text : text + "\n" + err, Icon::StopSign);
}

void UnitList::cb_add_clicked()
{
    auto& ds = dw_1.store();
    // 1. A row without a name.
    for (long r = 1; r <= ds.rowCount(); ++r) {
        // Only a null name stops the add here; a name of blanks is refused by the save, which
        // trims first.
        if (!ds.getItem(r, "item_9").isNull()) continue;
        messageBox("系统提示信息", "必须填入单位名称！！！");
        focusName(r);
        cb_save.setEnabled(false);
        return;
    }
    // 2. Unsaved edits.
    if (l_tag == 1) {
        messageBox("系统提示", "请存盘后后再加入新的一条！");
        dw_1.setFocus();
        return;
    }
    // 4. The code first, so that a refusal leaves the list as it was.
    const std::string newCode = nextCode();
    // No lock is kept while the clerk types the name, so another clerk can store the same code
    // meanwhile; retakeNewCodes() settles that at the save.
    app().sqlca->rollback();
    if (newCode.empty()) return;
    std::string item64;
    if (!sub()) {
        // 6. The installation code is the province of its units when it is
        // a province or ministry code.
        const std::string inst = units::prefixOf(newCode, units::kInstallationLength);
        std::vector<Value> got;
        Transaction& t = *app().sqlca;
        // A failed read counts as no match: the second table is asked, and if that gives nothing
        // either the row goes in without item_64 and without a message.
        if (t.selectInto("SELECT count(*) FROM province WHERE province_id = ?", {Value(inst)}, got) == kSqlOk &&
                got[0].toLong().value_or(0) > 0)
            item64 = inst;
        else if (t.selectInto("SELECT count(*) FROM lsbw WHERE bwdm = ?", {Value(inst)}, got) == kSqlOk &&
                 got[0].toLong().value_or(0) > 0)
            item64 = inst;
        t.rollback();
    }
    // 3. Insert.
    newrow1 = ds.insertRow(0);
    dw_1.selectRow(0, false);
    cur_row = newrow1;
    ds.setItem(newrow1, "unitcode", Value(newCode));
    // 5. Levels.
    if (sub()) {
        ds.setItem(newrow1, "endlevel", Value(0L));
        ds.setItem(newrow1, "unitlevel", Value("2"));
        ds.setItem(newrow1, "upunitcode", Value(upunitcode + "000"));
    } else {
        ds.setItem(newrow1, "endlevel", Value(1L));
        ds.setItem(newrow1, "unitlevel", Value("1"));
        if (!item64.empty()) ds.setItem(newrow1, "item_64", Value(item64));
    }
    // 7. State.
    l_tag = 1;
    // The posted guard must find the new row here. Were pre_row still 3 with the new row at 6,
    // l_tag would make it pull the clerk back to 3.
    pre_row = newrow1;
    oldcgwcdw.clear();
    cb_save.setEnabled(true);
    cb_del.setEnabled(true);
    for (Control* c : unitButtons_) c->setEnabled(false);
    dw_1.scrollToRow(newrow1);
    dw_1.setColumn("item_9");
    // 8. Status.
    refreshStatus();
    dw_1.setColumn("item_9");
}

// Column 0 asks for the status of the whole row. A new row counts even if its name column alone
// would not show a change.
bool UnitList::nameChanged(long row) const
{
    const auto& ds = dw_1.store();
    return isNew(ds.getItemStatus(row, 0)) || ds.getItemStatus(row, "item_9") == dw::RowStatus::DataModified;
}

// Runs inside the saving transaction and keeps it open, so a code chosen here stays free under the
// lock until the commit. If two clerks were both given one code and the other saved first, the
// count is 1 and this row moves on to the next number; a code still free is kept.
bool UnitList::retakeNewCodes()
{
    auto& ds = dw_1.store();
    Transaction& t = *app().sqlca;
    for (long r = 1; r <= ds.rowCount(); ++r) {
        if (!isNew(ds.getItemStatus(r, 0))) continue;
        std::vector<Value> got;
        if (t.selectInto("SELECT count(*) FROM unit WHERE unitcode = ?", {Value(code(r))}, got) != kSqlOk) {
            failAction("数据存盘失败!");
            return false;
        }
        if (got[0].toLong().value_or(0) == 0) continue;
        const std::string next = nextCode();
        if (next.empty()) return false;
        ds.setItem(r, "unitcode", Value(next));
    }
    return true;
}

std::optional<std::string> UnitList::writeUnits(Transaction& t, const std::function<bool()>& beforeCommit)
{
    return units::writeRows(dw_1.store(), t, beforeCommit);
}

void UnitList::nameTaken(long row)
{
    // Ends the transaction before the box, so the table lock is not held while the clerk reads.
    app().sqlca->rollback();
    oldcgwcdw = name(row);
    messageBox("系统提示", "所输入的单位名称库中已经存在，请重新修改！");
    focusName(row);
}

// Checks names in the list, then writes in up to kSaveAttempts rounds of lock, code check, update,
// name check and commit. Every false return leaves l_tag and the rows' edits in place, so the
// clerk can correct and save again.
bool UnitList::cb_save_clicked()
{
    auto& ds = dw_1.store();
    Transaction& t = *app().sqlca;
    if (l_tag > 0 && dw_1.getRow() > 0) {
        if (dw_1.acceptText() != 1) return false;
        // Empty names.
        for (long r = 1; r <= ds.rowCount(); ++r) {
            if (!text::trim(name(r)).empty()) continue;
            messageBox("系统提示信息", "单位名称不能为空");
            focusName(r);
            return false;
        }
        // A new or changed name that another row of this list has; the
        // register's units are asked in the saving transaction below.
        for (long r = 1; r <= ds.rowCount(); ++r) {
            // Only new or renamed rows are tested, so two untouched rows that already share a name
            // do not block the save. The comparison within the list is exact, including case and
            // blanks.
            if (!nameChanged(r)) continue;
            const std::string n = name(r);
            bool taken = false;
            for (long o = 1; o <= ds.rowCount() && !taken; ++o) taken = o != r && name(o) == n;
            if (taken) {
                nameTaken(r);
                return false;
            }
        }
    }
    if (!checkBeforeWrite()) {
        t.rollback();
        return false;
    }
    // Write the list; a new code that another clerk stored meanwhile is
    // taken again. Once the rows are written under their final codes, and
    // before the commit, no other committed unit may have a new or changed
    // name: two clerks adding one name at once store it once.
    long takenRow = -1;
    auto namesFree = [&] {
        for (long r = 1; r <= ds.rowCount(); ++r) {
            // The statuses still hold after the update, because writeRows() clears them only once
            // the commit has succeeded.
            if (!nameChanged(r)) continue;
            std::vector<Value> got;
            // The row is already written at this point, so its own code is left out; otherwise it
            // would count itself as a duplicate.
            if (t.selectInto("SELECT count(*) FROM unit WHERE item_9 = ? AND unitcode <> ?", {Value(name(r)), Value(code(r))},
                             got) != kSqlOk)
                return false;
            if (got[0].toLong().value_or(0) > 0) {
                takenRow = r;
                return false;
            }
        }
        return true;
    };
    bool adds = false;
    for (long r = 1; r <= ds.rowCount() && !adds; ++r) adds = isNew(ds.getItemStatus(r, 0));
    // The loop has no end condition of its own: success breaks out, and each failure either
    // returns or starts another round.
    for (int attempt = 1;; ++attempt) {
        // A save that adds a unit holds the unit table's lock from the
        // choice of its code to its commit: clerks adding at once take
        // their turns, each after the codes the others stored.
        // The checks before read only: their transaction ends, so that the
        // lock begins the one that writes.
        if (adds) t.rollback();
        if (adds && t.lockTable("unit") != kSqlOk) {
            failAction("数据存盘失败!");
            return false;
        }
        if (!retakeNewCodes()) {
            t.rollback();
            return false;
        }
        const auto err = writeUnits(t, namesFree);
        if (!err) break;
        if (takenRow > 0) {
            nameTaken(takenRow);
            return false;
        }
        // With three attempts, failures 1 and 2 may lead to another round; the third is reported
        // at once.
        if (attempt < kSaveAttempts) {
            // Retry only when a new row's code was the cause.
            bool codeTaken = false;
            for (long r = 1; r <= ds.rowCount() && !codeTaken; ++r) {
                if (!isNew(ds.getItemStatus(r, 0))) continue;
                std::vector<Value> got;
                codeTaken = t.selectInto("SELECT count(*) FROM unit WHERE unitcode = ?", {Value(code(r))}, got) ==
                                kSqlOk &&
                            got[0].toLong().value_or(0) > 0;
            }
            t.rollback();
            if (codeTaken) continue;
        }
        units::reportSaveFailure(*this, *err);
        return false;
    }
    l_tag = 0;
    oldcgwcdw = pre_row > 0 && pre_row <= ds.rowCount() ? name(pre_row) : std::string();
    cb_save.setEnabled(false);
    cb_del.setEnabled(true);
    cb_add.setEnabled(true);
    for (Control* c : unitButtons_) c->setEnabled(true);
    return true;
}

void UnitList::discardEdits(const std::string& keep)
{
    auto& ds = dw_1.store();
    // Cleared before the list is read again, so that the guard does not hold the clerk to a row
    // number of the old list.
    l_tag = 0;
    if (sub())
        dw_1.retrieve({Value(upunitcode)});
    else
        dw_1.retrieve();
    app().sqlca->rollback();
    // The row is looked up by code, since its number can differ after the new read. If the unit is
    // gone, the list stays where the read left it.
    const long row = ds.find([&](const dw::RowView& r) { return r["unitcode"].str() == keep; }, 1, ds.rowCount());
    if (row > 0) dw_1.scrollToRow(row);
    pre_row = dw_1.getRow();
    oldcgwcdw = pre_row > 0 ? name(pre_row) : std::string();
    cb_save.setEnabled(false);
    cb_add.setEnabled(true);
    for (Control* c : unitButtons_) c->setEnabled(true);
}

// Takes one of two ways: an unsaved row is only dropped from the list, while a stored unit is
// deleted by SQL after its edits are settled and no achievement refers to it.
void UnitList::cb_del_clicked()
{
    auto& ds = dw_1.store();
    long row = dw_1.getRow();
    if (row < 1) return;
    const char* confirm = sub() ? "删除本单位信息将同时其所属所有学科带头人信息，确认吗？"
                                : "删除本单位信息将同时其二级单位信息及所属所有学科带头人信息，确认吗？";
    // A new row that was never stored goes without the database.
    if (isNew(ds.getItemStatus(row, 0))) {
        if (messageBox("系统信息", confirm, Icon::Question, Buttons::YesNo, 2) == 1) {
            // Discarding, unlike deleting, leaves nothing in the delete buffer, so a later update
            // sends no DELETE for a row the database does not have.
            ds.rowsDiscard(row, row, dw::Buffer::Primary);
            l_tag = 0;
            cb_save.setEnabled(false);
            cb_add.setEnabled(true);
            for (Control* c : unitButtons_) c->setEnabled(true);
            if (ds.rowCount() == 0) cb_del.setEnabled(false);
        }
        refreshStatus();
        return;
    }
    // Pending edits are saved or dropped first: the delete writes nothing else.
    if (l_tag > 0) {
        if (messageBox("系统提示信息", "已做改动,希望存储所做的更新吗?", Icon::Question, Buttons::YesNo) == 1) {
            if (!cb_save_clicked()) return;
        } else {
            discardEdits(code(row));
        }
        // Saving or reading again may have moved the current row, so the number taken above no
        // longer counts.
        row = dw_1.getRow();
        if (row < 1) return;
    }
    const std::string unitcode = code(row);
    Transaction& t = *app().sqlca;
    // Achievements of the unit (of a first-level unit: also of its sub-units).
    const auto belongs = [&]() -> long {
        std::vector<Value> got;
        const long rc = sub() ? t.selectInto("SELECT count(*) FROM tovu WHERE substr(outcomebelong, 1, 7) = ? AND "
                                             "outcomebelong = ?",
                                             {Value(units::prefixOf(unitcode, 7)), Value(unitcode)}, got)
                              : t.selectInto("SELECT count(*) FROM tovu WHERE substr(outcomebelong, 1, 7) = ?",
                                             {Value(units::prefixOf(unitcode, 7))}, got);
        if (rc != kSqlOk) return -1;
        return got[0].toLong().value_or(0);
    };
    const long before = belongs();
    t.rollback();
    if (before != 0) {
        if (before < 0)
            failAction("数据删除失败!");
        else
            messageBox("系统信息", "有成果归属到该单位，必须改变成果的归属后方可删除该单位！！！");
        return;
    }
    if (messageBox("系统信息", confirm, Icon::Question, Buttons::YesNo, 2) != 1) {
        refreshStatus();
        return;
    }
    // One transaction: the check again, the unit, its sub-units and their experts.
    const long now = belongs();
    if (now != 0) {
        if (now < 0)
            failAction("数据删除失败!");
        else {
            t.rollback();
            messageBox("系统信息", "有成果归属到该单位，必须改变成果的归属后方可删除该单位！！！");
        }
        return;
    }
    // A sub-unit's prefix is its full code, so only its own experts go; a first-level prefix takes
    // those of its sub-units as well.
    const std::string prefix = units::prefixOf(unitcode, sub() ? units::kUnitLength : units::kFirstLevelLength);
    const std::string n = std::to_string(prefix.size());
    // The chain stops at the first failure, and failAction() then undoes the deletes already made.
    // The row leaves the list only after the commit.
    const bool ok =
        t.execute("DELETE FROM unitexpert WHERE substr(unitcode, 1, " + n + ") = ?", {Value(prefix)}) != kSqlError &&
        (sub() ? t.execute("DELETE FROM unit WHERE unitcode = ?", {Value(unitcode)})
               : t.execute("DELETE FROM unit WHERE substr(unitcode, 1, 7) = ?", {Value(prefix)})) != kSqlError &&
        t.commit() == kSqlOk;
    if (!ok) {
        failAction("数据删除失败!");
        return;
    }
    ds.rowsDiscard(row, row, dw::Buffer::Primary);
    l_tag = 0;
    cb_save.setEnabled(false);
    cb_add.setEnabled(true);
    for (Control* c : unitButtons_) c->setEnabled(true);
    if (ds.rowCount() == 0) {
        ds.reset();
        cb_del.setEnabled(false);
        cur_row = 0;
    } else {
        // Deleting row 2 of 5 selects the row that moved up to 2; deleting row 5 of 5 selects 4.
        // The scroll must precede refreshStatus(), which reads the position back from the
        // DataWindow.
        cur_row = std::min(row, ds.rowCount());
        dw_1.scrollToRow(cur_row);
    }
    refreshStatus();
}

void UnitList::cb_exit_clicked()
{
    // The conditions run in order: without edits nothing is asked, and the save runs only after a
    // yes. A no closes the window and drops the edits.
    if (l_tag == 1 &&
        messageBox("系统提示信息", "已做改动,希望存储所做的更新吗?", Icon::Exclamation, Buttons::YesNo) == 1 &&
        !cb_save_clicked())
        return;  // not saved: the clerk stays with the edits
    app().close(*this);
}

} // namespace tovu
