// Registration numbers and the numbering table tovu_dmtj. The functions run
// inside the caller's transaction and tell it whether their statements
// succeeded; the caller commits or rolls back.
#include <algorithm>
#include <cstdio>

#include "records/w_mepa.h"
#include "runtime/db/transaction.h"
#include "runtime/text/gbk.h"

namespace tovu {

namespace {
constexpr long kLastSerial = 999999;

// The six-digit serial of a registration number; 0 when it has none.
long serialOf(const std::string& item4)
{
    if (item4.size() != 10) return 0;
    const std::string s = item4.substr(4);
    for (char c : s)
        if (c < '0' || c > '9') return 0;
    return std::stol(s);
}

std::string withSerial(const std::string& yy, long serial)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%06ld", serial);
    return yy + buf;
}

// The year after `yy`, the end of its key range: numbers of a year sort
// between the year and the next in every collation, as digits do.
std::string nextYear(const std::string& yy)
{
    std::string next = yy;
    for (auto c = next.rbegin(); c != next.rend(); ++c) {
        if (*c != '9') { ++*c; return next; }
        *c = '0';
    }
    return "1" + next;
}
} // namespace

std::string w_mepa::wf_next_item4(const std::string& yy, const std::string& dqdm)
{
    Transaction& t = *app().sqlca;
    // The highest number of the year and unit over all categories, in the
    // numbering table and among the records (which the table may lag).
    std::vector<Value> counted, stored;
    if (t.selectInto("SELECT max(item_4) FROM tovu_dmtj WHERE year = ? AND dqdm = ?", {yy, dqdm}, counted) == kSqlError)
        return {};
    // The year's numbers as a key range, which both databases seek; a LIKE
    // pattern makes PostgreSQL walk the key back from the last year.
    if (t.selectInto("SELECT max(item_4) FROM tovu WHERE item_4 >= ? AND item_4 < ? AND item_dqdm = ?",
                     {yy, nextYear(yy), dqdm}, stored) == kSqlError)
        return {};
    cmaxdjh = counted.empty() ? std::string() : counted[0].str();
    const long serial = std::max(serialOf(cmaxdjh), stored.empty() ? 0L : serialOf(stored[0].str()));
    if (serial >= kLastSerial) return {};
    cmaxdjh = withSerial(yy, serial + 1);
    return cmaxdjh;
}

bool w_mepa::wf_dmtj_add(const std::string& yy, const std::string& cglb, const std::string& dqdm,
                         const std::string& item4)
{
    Transaction& t = *app().sqlca;
    // A 数据整理 rebuilding the table meanwhile would take this group's row
    // away under the count: the count waits for it to end.
    if (t.lockTable("tovu_dmtj") != kSqlOk) return false;
    std::vector<Value> top;
    const long found =
        t.selectInto("SELECT item_4 FROM tovu_dmtj WHERE year = ? AND cglb = ? AND dqdm = ?", {yy, cglb, dqdm}, top);
    if (found == kSqlError) return false;
    if (found == kSqlNotFound)
        return t.execute("INSERT INTO tovu_dmtj (year, cglb, dqdm, xh, item_4) VALUES (?, ?, ?, 1, ?)",
                         {yy, cglb, dqdm, item4}) == kSqlOk;
    const Value& stored = top[0];
    if (stored.isNull() || stored.str() < item4)
        return t.execute("UPDATE tovu_dmtj SET xh = coalesce(xh, 0) + 1, item_4 = ? "
                         "WHERE year = ? AND cglb = ? AND dqdm = ?",
                         {item4, yy, cglb, dqdm}) == kSqlOk;
    return t.execute("UPDATE tovu_dmtj SET xh = coalesce(xh, 0) + 1 WHERE year = ? AND cglb = ? AND dqdm = ?",
                     {yy, cglb, dqdm}) == kSqlOk;
}

bool w_mepa::wf_dmtj_remove(const std::string& yy, const std::string& cglb, const std::string& dqdm,
                            const std::string& item4)
{
    Transaction& t = *app().sqlca;
    if (t.lockTable("tovu_dmtj") != kSqlOk) return false;
    std::vector<Value> row;
    const long found =
        t.selectInto("SELECT item_4 FROM tovu_dmtj WHERE year = ? AND cglb = ? AND dqdm = ?", {yy, cglb, dqdm}, row);
    if (found == kSqlError) return false;
    if (found == kSqlNotFound) return true;  // never counted in: nothing to count out
    std::string top = row[0].str();
    // The highest number leaving lowers the stored one by a serial; the lower
    // number is not looked up.
    if (top == item4) top = withSerial(text::left(top, 4), serialOf(top) - 1);
    if (t.execute("UPDATE tovu_dmtj SET xh = xh - 1, item_4 = ? WHERE year = ? AND cglb = ? AND dqdm = ?",
                  {top, yy, cglb, dqdm}) != kSqlOk)
        return false;
    std::vector<Value> xh;
    if (t.selectInto("SELECT xh FROM tovu_dmtj WHERE year = ? AND cglb = ? AND dqdm = ?", {yy, cglb, dqdm}, xh) != kSqlOk)
        return false;
    if (xh[0].toLong().value_or(0) <= 0)
        return t.execute("DELETE FROM tovu_dmtj WHERE year = ? AND cglb = ? AND dqdm = ?", {yy, cglb, dqdm}) == kSqlOk;
    return true;
}

} // namespace tovu
