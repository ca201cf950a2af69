// The query window's batch operations on the ticked rows: delete with all
// child rows, merge into a work unit, and the local registration numbers.
// Each record deleted, each merge and each numbering run is one transaction,
// every statement checked: it is committed whole or rolled back and
// reported, and the list shows what the database holds.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>

#include "query/w_djhmax_qr.h"
#include "query/w_query.h"
#include "records/list_tools.h"
#include "runtime/db/transaction.h"
#include "shared/functions.h"
#include "shared/structures.h"

namespace tovu {

namespace {

bool ticked(const dw::DataStore& ds, long row) { return ds.getItem(row, "item_sjdr").str() == "1"; }

// The local registration number: installation code, year, category letter
// and the serial in at least four digits.
std::string localNumber(const std::string& unit, const std::string& year, const std::string& letter, long serial)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04ld", serial);
    return unit + year + letter + digits;
}

// The one data year of the rows 1 to n, the first four characters of their
// registration numbers, into `year`; or why they cannot be numbered: the
// pickers name two years, the rows are of several years (the list of an
// empty numbering table holds every year) or their year is no year.
std::string numberingYear(const dw::DataStore& ds, long n, const std::string& from, const std::string& to,
                          std::string& year)
{
    static const char* const kOneYear = "每次只对一年的成果赋值！！！";
    if (!from.empty() && !to.empty() && from != to) return kOneYear;
    year = !from.empty() ? from : to;
    for (long r = 1; r <= n; ++r) {
        const std::string y = ds.getItem(r, "item_4").str().substr(0, 4);
        if (year.empty()) year = y;
        if (y != year) return kOneYear;
    }
    if (!isFourDigitYear(year)) return "成果年份\"" + year + "\"不是四位数字的年份，不能赋登记号！";
    return {};
}

// A number to give a row of the list.
struct Numbered {
    long row;
    std::string number;
};

// The first of the numbers that a record not numbered by this run holds,
// as "登记号…已赋给成果…（单位…）"; empty when none is held, nullopt when
// the register cannot be read. The records numbered by this run give up
// their numbers, so they may take any of them again.
std::optional<std::string> numberHeldElsewhere(Transaction& t, const dw::DataStore& ds, const std::vector<Numbered>& given)
{
    std::set<std::pair<std::string, std::string>> numberedKeys;
    for (const Numbered& n : given) numberedKeys.emplace(ds.getItem(n.row, "item_4").str(), ds.getItem(n.row, "item_dqdm").str());
    // A few hundred numbers a statement, through the index on item_120.
    constexpr std::size_t kPerStatement = 500;
    for (std::size_t from = 0; from < given.size(); from += kPerStatement) {
        const std::size_t to = std::min(given.size(), from + kPerStatement);
        std::string sql = "SELECT item_120, item_4, item_dqdm FROM tovu WHERE item_120 IN (";
        std::vector<Value> params;
        for (std::size_t i = from; i < to; ++i) {
            sql += i == from ? "?" : ", ?";
            params.emplace_back(given[i].number);
        }
        ResultSet rs;
        if (t.query(sql + ") ORDER BY item_120, item_4, item_dqdm", params, rs) != kSqlOk) return std::nullopt;
        for (const auto& r : rs.rows)
            if (!numberedKeys.count({r[1].str(), r[2].str()}))
                return "登记号" + r[0].str() + "已赋给成果" + r[1].str() + "（单位" + r[2].str() + "），起始值与已有的登记号重复，不能赋号！";
    }
    return std::string();
}

} // namespace

bool w_query::saveColumn(const char* column, const std::vector<std::pair<long, Value>>& values,
                         const std::function<bool()>& finish)
{
    dw::DataStore& ds = dw_1.store();
    std::vector<std::pair<Value, bool>> before;  // value and whether it was changed already
    for (const auto& [r, v] : values) {
        before.emplace_back(ds.getItem(r, column), ds.getItemStatus(r, column) == dw::RowStatus::DataModified);
        ds.setItem(r, column, v);
    }
    if (ds.update(false) == 1 && finish()) {
        for (const auto& [r, v] : values) ds.setItemStatus(r, column, dw::Buffer::Primary, dw::RowStatus::NotModified);
        return true;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const long r = values[i].first;
        ds.setItem(r, column, before[i].first);
        if (!before[i].second) ds.setItemStatus(r, column, dw::Buffer::Primary, dw::RowStatus::NotModified);
    }
    return false;
}

void w_query::batchFailed(bool listTried, const std::string& failed, const std::string& nothing)
{
    Transaction& t = *app().sqlca;
    const dw::DataStore& ds = dw_1.store();
    const std::string why = listTried && !ds.sqlErrText().empty() ? ds.sqlErrText() : t.sqlErrText();
    t.rollback();
    // A row another clerk changed or deleted since the list was read: the
    // clerk may read it again at once.
    if (listTried && (ds.sqlDbCode() == dw::DataStore::kRowChanged || ds.sqlDbCode() == dw::DataStore::kKeyTaken)) {
        if (messageBox("系统提示信息", std::string(kChangedMeanwhile) + "\n" + nothing + "。是否现在重新检索？", Icon::Question,
                       Buttons::YesNo) == 1)
            cb_find_clicked();
        return;
    }
    messageBox("系统提示信息", failed + "，" + nothing + "：" + why, Icon::StopSign);
}

bool w_query::deleteRecord(long row)
{
    Transaction& t = *app().sqlca;
    dw::DataStore& ds = dw_1.store();
    // The record first, and only while it is as the list read it; then its
    // child rows.
    if (ds.deleteAsRead(row) != 1) return false;
    const std::vector<Value> key{ds.getItem(row, "item_4"), ds.getItem(row, "item_dqdm")};
    for (const char* table : {"cgwcdw", "cgwcr", "jdwyhmd", "zlqk", "dcqkk"}) {
        if (t.execute(std::string("DELETE FROM ") + table + " WHERE item_4 = ? AND item_dqdm = ?", key) == kSqlError)
            return false;
    }
    return t.commit() == kSqlOk;
}

void w_query::cb_del_clicked()
{
    dw::DataStore& ds = dw_1.store();
    long deleted = 0;
    long end = ds.rowCount();
    for (long row = 1; row <= end;) {
        if (!ticked(ds, row)) {
            ++row;
            continue;
        }
        const std::string name = ds.getItem(row, "item_3").str();
        if (messageBox("系统信息", "删除'" + name + "'将同时删除与该记录有关的所有子数据并存贮该数据窗中所有修改的数据，确认吗？",
                       Icon::Question, Buttons::YesNo, 2) != 1) {
            ++row;
            continue;
        }
        // The record and its child rows go together or not at all; the
        // list's other pending changes are not written.
        if (!deleteRecord(row)) {
            const bool changed = ds.sqlDbCode() == dw::DataStore::kRowChanged;
            const std::string why = changed || ds.sqlDbCode() != 0 ? ds.sqlErrText() : app().sqlca->sqlErrText();
            app().sqlca->rollback();
            const std::string kept = "'" + name + "'及其子数据均未删除";
            if (!changed) {
                messageBox("系统信息", "删除'" + name + "'失败，该记录及其子数据均未删除：" + why, Icon::StopSign);
            } else if (messageBox("系统提示信息", std::string(kChangedMeanwhile) + "\n" + kept + "。是否现在重新检索？",
                                  Icon::Question, Buttons::YesNo) == 1) {
                // The list is read again: the rows ticked so far are gone.
                if (deleted > 0) records::runNumberingCleanUp(app(), false);
                cb_find_clicked();
                return;
            }
            ++row;
            continue;
        }
        ds.rowsDiscard(row, row, dw::Buffer::Primary);
        --end;
        ++deleted;
    }
    if (deleted > 0) records::runNumberingCleanUp(app(), false);
}

void w_query::cb_3_clicked()
{
    dw::DataStore& ds = dw_1.store();
    const long rows = ds.rowCount();
    long first = 1;
    while (first <= rows && !ticked(ds, first)) ++first;
    if (first > rows) {
        messageBox("系统提示信息", "请选择要归并的成果！！！");
        return;
    }
    if (!app().hasWindowClass("w_selectunit")) {
        messageBox("提示", "此功能在本程序中尚未提供！");
        return;
    }
    app().message.clear();
    app().openByNameWithParm("w_selectunit", str_multifl{"d_cdxx_unit1", "d_cdxx_unit2", "", "", "单位名称"});
    std::string code = app().message.StringParm;
    code.erase(0, code.find_first_not_of(' '));
    code.erase(code.find_last_not_of(' ') + 1);
    sle_retval.setText(code);
    if (code.empty()) return;
    Transaction& t = *app().sqlca;
    std::vector<Value> unit;
    t.selectInto("SELECT item_9 FROM unit WHERE unitcode = ?", {Value(code)}, unit);
    const std::string name = unit.empty() ? std::string() : unit[0].str();
    if (messageBox("系统提示信息", "是否将所选择的成果都归并到'" + name + "'", Icon::Exclamation, Buttons::OKCancel, 2) != 1) {
        t.rollback();
        return;
    }
    // All ticked records or none, each written only while it is as the
    // list read it.
    std::vector<std::pair<long, Value>> merged;
    for (long r = first; r <= rows; ++r)
        if (ticked(ds, r)) merged.emplace_back(r, Value(code));
    if (!saveColumn("outcomebelong", merged, [&] { return t.commit() == kSqlOk; }))
        batchFailed(true, "成果归并失败", "没有成果被归并");
}

void w_query::cb_4_clicked()
{
    dw::DataStore& ds = dw_1.store();
    // 1.
    const long n = ds.rowCount();
    if (n < 1 || ds.find("item_sjdr = '1'", 1, n) <= 0) {
        messageBox("系统提示信息", "无可重赋号的记录！");
        return;
    }
    // 2.
    if (n > 1) {
        int kinds = 0;
        for (const char* c : {"item_cglb = '1'", "item_cglb = '2'", "item_cglb = '3'"}) kinds += ds.find(c, 1, n) > 0;
        if (kinds >= 2) {
            messageBox("系统提示信息", "每次只对同一种成果类型的成果赋值！");
            return;
        }
    }
    // 3.
    ds.setSort("item_dqdm A");
    ds.sort();
    // 4. The numbers carry the year: all listed records are of one.
    std::string year;
    const std::string refused = numberingYear(ds, n, yearOf(dw_yy), yearOf(dw_yy1), year);
    if (!refused.empty()) {
        messageBox("系统提示信息", refused);
        return;
    }
    // The category of the numbers is that of the ticked records.
    const std::string cglb = ds.getItem(ds.find("item_sjdr = '1'", 1, n), "item_cglb").str();
    if (cglb != "1" && cglb != "2" && cglb != "3") {
        messageBox("系统提示信息", "所选成果没有成果类型，不能赋登记号！");
        return;
    }
    // 5.
    if (messageBox("系统提示信息", "是否真要对窗口中所选成果重新赋值？", Icon::Question, Buttons::YesNo, 2) != 1) return;
    // 6 - 8.
    Transaction& t = *app().sqlca;
    std::vector<Value> own, counter;
    t.selectInto("SELECT unit_code FROM userid", {}, own);
    const std::string unit = own.empty() ? std::string() : own[0].str();
    const std::vector<Value> pair{Value(year), Value(cglb)};
    t.selectInto("SELECT xh FROM djb_max WHERE year = ? AND cglb = ?", pair, counter);
    const long last = counter.empty() ? 0 : static_cast<long>(counter[0].toLong().value_or(0));
    t.rollback();
    // 9.
    app().message.clear();
    app().openWithParm<w_djhmax_qr>(str_cglbmax{last + 1, cglb});
    long start = static_cast<long>(app().message.DoubleParm);
    if (start < 1) return;
    // A start at or below the counter duplicates numbers already given: the
    // clerk is warned, before the counter is locked and again whenever
    // another clerk took serials meanwhile.
    auto overlapAccepted = [&](long counter) {
        return messageBox("系统提示信息", "起始值" + std::to_string(start) + (start < counter ? "小于" : "等于") +
                                              "已赋的最大序号" + std::to_string(counter) +
                                              "，所赋登记号将与已有的重复。是否继续？",
                          Icon::Exclamation, Buttons::YesNo, 2) == 1;
    };
    if (start <= last && !overlapAccepted(last)) return;
    long accepted = start <= last ? last : 0;  // the counter the clerk agreed to number below
    const bool proposed = start == last + 1;
    // 10 - 13, one transaction. The counter row is created when missing and
    // then locked, so that two clerks numbering the same year and category
    // wait for each other instead of taking the same serials. Every start is
    // checked against the locked counter: the proposal moves past serials
    // taken meanwhile, a typed start is warned about again (with the lock
    // released while the clerk answers).
    const std::string letter = cglb == "1" ? "Y" : cglb == "2" ? "R" : "J";
    bool ok = true;
    long current = 0;
    for (;;) {
        ok = t.execute("INSERT INTO djb_max (year, cglb, xh) VALUES (?, ?, 0) ON CONFLICT (year, cglb) DO NOTHING", pair) !=
                 kSqlError &&
             t.execute("UPDATE djb_max SET xh = xh WHERE year = ? AND cglb = ?", pair) != kSqlError;
        std::vector<Value> now;
        ok = ok && t.selectInto("SELECT xh FROM djb_max WHERE year = ? AND cglb = ?", pair, now) != kSqlError;
        current = now.empty() ? 0 : static_cast<long>(now[0].toLong().value_or(0));
        if (!ok || current < start || current <= accepted) break;
        if (proposed) {
            start = current + 1;
            break;
        }
        t.rollback();
        if (!overlapAccepted(current)) return;
        accepted = current;
    }
    long serial = start - 1;
    std::vector<Numbered> given;
    for (long r = 1; r <= ds.rowCount(); ++r)
        if (ticked(ds, r)) given.push_back({r, localNumber(unit, year, letter, ++serial)});
    // A number another record holds is not given twice.
    if (ok) {
        const auto held = numberHeldElsewhere(t, ds, given);
        ok = held.has_value();
        if (ok && !held->empty()) {
            t.rollback();
            messageBox("系统提示信息", *held, Icon::StopSign);
            return;
        }
    }
    for (std::size_t i = 0; ok && i < given.size(); ++i) {
        const long r = given[i].row;
        ok = ds.getItem(r, "item_sjdc").str() != "1" ||
             t.execute("UPDATE dcqkk SET item_120 = ? WHERE item_4 = ? AND item_dqdm = ?",
                       {Value(given[i].number), ds.getItem(r, "item_4"), ds.getItem(r, "item_dqdm")}) != kSqlError;
    }
    // The list's save writes each number only where the record is as it was
    // read; the counter keeps the highest serial given out, it never goes down.
    std::vector<std::pair<long, Value>> numbers;
    for (const Numbered& n : given) numbers.emplace_back(n.row, Value(n.number));
    const bool listTried = ok;
    ok = ok && saveColumn("item_120", numbers, [&] {
             return t.execute("UPDATE djb_max SET xh = ? WHERE year = ? AND cglb = ?",
                              {Value(static_cast<long long>(std::max(serial, current))), Value(year), Value(cglb)}) !=
                        kSqlError &&
                    t.commit() == kSqlOk;
         });
    if (!ok) batchFailed(listTried, "赋登记号失败", "没有记录被赋号");
}

} // namespace tovu
