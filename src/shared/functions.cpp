/*
 * Checks required fields against rules read from cgbtb, and supplies the small helpers for text,
 * selected rows, code names and save messages. f_validation asks the rule cache first, reads the
 * rules through a cursor on a miss, and then tests the row's columns in rule order up to the first
 * empty one. The cache is the one state that outlives a call; it is shared by all windows and not
 * guarded for use from several threads. The three name look-ups go through lookUpName, which binds
 * the code as a parameter.
 */
#include "shared/functions.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/datawindow.h"
#include "runtime/text/gbk.h"
#include "runtime/window/window.h"

namespace tovu {

namespace {

struct RequiredField {
    std::string column;   // trimmed
    std::string caption;  // trimmed
};

// The required-field rules of the data objects the recent windows checked,
// by window (its id, never reused) and data object name. Only the windows
// opened last are kept: an older one reads its rules again.
class RuleCache {
public:
    // The pointer leads into entries_ and holds only until the next keep, which may erase or move
    // entries.
    const std::vector<RequiredField>* find(long window, std::string_view dataObject) const
    {
        for (const auto& e : entries_)
            if (e.window == window && e.dataObject == dataObject) return &e.rules;
        return nullptr;
    }
    const std::vector<RequiredField>& keep(long window, std::string_view dataObject, std::vector<RequiredField> rules)
    {
        // At 64 entries the one added first makes room. find does not reorder, so age counts from
        // the reading of the rules, not from their last use.
        if (entries_.size() >= kKept) entries_.erase(entries_.begin());
        entries_.push_back({window, std::string(dataObject), std::move(rules)});
        return entries_.back().rules;
    }

private:
    static constexpr std::size_t kKept = 64;
    struct Entry {
        long window;
        std::string dataObject;
        std::vector<RequiredField> rules;
    };
    std::vector<Entry> entries_;
};

RuleCache& ruleCache()
{
    static RuleCache cache;
    return cache;
}

} // namespace

std::string f_validation(dw::DataWindow& dw1, std::string_view ldwn, long lrow)
{
    // Both early answers come before acceptText, so a pending edit is left pending.
    if (lrow == 0) return kValidationPassed;
    if (dw1.rowCount() == 0) return kValidationPassed;
    dw1.acceptText();

    // Tested before the cache is asked, so a window without a connection gets
    // kValidationUnreadable even when its rules are kept.
    if (!dw1.app().sqlca) {
        dw1.window().messageBox("系统提示", "无法读取必填项规则：没有连接数据库", Icon::StopSign);
        return kValidationUnreadable;
    }
    const long window = dw1.window().id();
    const std::vector<RequiredField>* rules = ruleCache().find(window, ldwn);
    if (!rules) {
        Transaction& sqlca = *dw1.app().sqlca;
        auto cursor = sqlca.openCursor("SELECT fddm, fdmc FROM cgbtb WHERE dwname = ? ORDER BY xh",
                                       {Value(std::string(ldwn))});
        std::vector<RequiredField> read;
        std::vector<Value> rule;
        for (;;) {
            const long code = cursor->fetch(rule);
            if (code == 100) break;
            if (code != 0) {
                // Copied before close and rollback, which work on the same transaction and could
                // replace the text.
                const std::string error = sqlca.sqlErrText();
                cursor->close();
                // The failed read ends its transaction, which PostgreSQL
                // would refuse the next statement in.
                sqlca.rollback();
                dw1.window().messageBox("系统提示", "无法读取必填项规则：" + error, Icon::StopSign);
                return kValidationUnreadable;
            }
            // A null in either column is read as an empty text, and trimming lets the name match
            // the column names compared below.
            read.push_back({text::trim(rule[0].toString().value_or("")), text::trim(rule[1].toString().value_or(""))});
        }
        cursor->close();
        // Reached only after the cursor gave 100, so a partly read list is never kept. An empty
        // list is kept as well: a data object without rules passes from then on without a query.
        rules = &ruleCache().keep(window, ldwn, std::move(read));
    }
    for (const RequiredField& r : *rules) {
        bool missing;
        // These three are read as numbers and are missing only when null, so a 0 counts as filled.
        // The others are read as text, where "  " trims to nothing and is missing.
        if (r.column == "yy" || r.column == "mm" || r.column == "dd") {
            missing = !dw1.store().getItemNumber(lrow, r.column).has_value();
        } else {
            const auto value = dw1.store().getItemString(lrow, r.column);
            missing = !value || text::trim(*value).empty();
        }
        if (missing) {
            // Copied first: a check run while the message shows may renew the cache.
            std::string column = r.column;
            dw1.window().messageBox("系统提示", r.caption + "为必填项，不得为空！");
            return column;
        }
    }
    return kValidationPassed;
}

std::optional<std::string> date_s(const std::optional<std::string>& vdate)
{
    if (!vdate) return std::nullopt;
    long n = 0;
    // Cut toward zero, not rounded: a value of 9.8 becomes 9 and gives "09". From 10 on the
    // original text is returned, not the number.
    if (text::isNumber(*vdate)) n = static_cast<long>(std::trunc(std::strtod(vdate->c_str(), nullptr)));
    if (n < 10) return "0" + std::to_string(n);
    return vdate;
}

int f_return_selected(const dw::DataWindow& adw_control, std::vector<long>& al_row)
{
    int count = 0;
    // Each search starts after the row found last, 0 meaning from the top; a result of 0 ends the
    // loop.
    for (long row = adw_control.getSelectedRow(0); row > 0; row = adw_control.getSelectedRow(row)) {
        // The vector only grows: with five elements and two selected rows it keeps five, so
        // callers must go by the returned count, not by size().
        if (static_cast<int>(al_row.size()) <= count) al_row.resize(count + 1);
        al_row[count++] = row;
    }
    return count;
}

int split(std::string_view as_string, std::string_view as_separator, std::vector<std::string>& as_array)
{
    // The pieces are copied here before as_array is touched, so as_string may be a view of one of
    // its elements.
    std::vector<std::string> pieces;
    if (as_separator.empty()) {
        pieces.emplace_back(as_string);
    } else {
        std::size_t start = 0;
        for (;;) {
            const std::size_t at = as_string.find(as_separator, start);
            if (at == std::string_view::npos) {
                // For "a;b;" split at ";" the pieces start at 0, 2 and 4; 4 is the text's length,
                // where substr gives the last, empty piece.
                pieces.emplace_back(as_string.substr(start));
                break;
            }
            pieces.emplace_back(as_string.substr(start, at - start));
            start = at + as_separator.size();
        }
    }
    if (as_array.size() < pieces.size()) as_array.resize(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) as_array[i] = std::move(pieces[i]);
    return static_cast<int>(pieces.size());
}

long rnullwith0(const std::optional<long>& pvalue) { return pvalue.value_or(0); }
long f_rnullwith0(const std::optional<long>& pvalue) { return rnullwith0(pvalue); }
long f_rnullwith0(const Value& pvalue)
{
    const auto n = pvalue.toLong();
    // The number is rewrapped as a long for the shared function; a value toLong gives no number
    // for becomes 0.
    return rnullwith0(n ? std::optional<long>(static_cast<long>(*n)) : std::nullopt);
}

namespace {

// The one name a single-row look-up finds, or "" (no row, or a failed statement).
std::string lookUpName(Transaction& sqlca, std::string_view sql, std::string_view code)
{
    std::vector<Value> into;
    if (sqlca.selectInto(sql, {Value(std::string(code))}, into) != 0 || into.empty()) return "";
    // A name stored as null also reads as "", so callers cannot tell it from a missing row or a
    // failed statement.
    return into[0].toString().value_or("");
}

} // namespace

std::string findlsbwmc(Transaction& sqlca, std::string_view id)
{
    return lookUpName(sqlca, "SELECT bwmc FROM lsbw WHERE bwdm = ?", id);
}

std::string findprovincename(Transaction& sqlca, std::string_view provinceid)
{
    return lookUpName(sqlca, "SELECT province_name FROM province WHERE province_id = ?", provinceid);
}

std::optional<std::string> findxkflmc(Transaction& sqlca, const std::optional<std::string>& xkfldm)
{
    if (!xkfldm) return std::nullopt;
    // Only the stored code is trimmed; the given one is compared and shown as it stands. A failed
    // look-up also leaves just the code and "-".
    return *xkfldm + "-" + lookUpName(sqlca, "SELECT xxmc FROM xkfl WHERE trim(xxdm) = ?", *xkfldm);
}

bool isFourDigitYear(std::string_view y)
{
    // The size counts bytes and only ASCII digits pass, so "0000" is accepted while "24" and
    // "202a" are not.
    return y.size() == 4 && y.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string saveFailedText(const std::string& reason)
{
    return reason.empty() ? std::string("数据存盘失败!") : "数据存盘失败!\n" + reason;
}

std::string updateFailedText(const dw::DataStore& ds)
{
    const long code = ds.sqlDbCode();
    // For these two codes the database's own text is dropped. Call this only after a failed
    // update: success is not tested for, and any other code gives the save-failed message.
    if (code == dw::DataStore::kRowChanged || code == dw::DataStore::kKeyTaken) return kChangedMeanwhile;
    return saveFailedText(ds.sqlErrText());
}

} // namespace tovu
