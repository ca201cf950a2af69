// The global functions every subsystem shares: the required-field check, the
// two-digit month/day formatter, the selected-row collector, the splitter,
// the null-to-zero pair and the code-name look-ups. None keeps state between
// calls; those that read the database use the given transaction and never
// commit or roll back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dw/datastore.h"
#include "runtime/values/value.h"

namespace tovu {
class Transaction;
namespace dw {
class DataStore;
class DataWindow;
}

// What f_validation answers when every required field is filled.
inline constexpr const char* kValidationPassed = "null";
// What f_validation answers when the rules could not be read: no column has
// this name, so a caller that stops unless the answer is "null" stops, and
// focusing the column changes nothing. The database error has been shown.
inline constexpr const char* kValidationUnreadable = "";

// The required-field check of row `lrow` of dw1 against the rules of table
// cgbtb for the DataWindow object `ldwn`, in `xh` order, read through the
// window's sqlca at the window's first check of `ldwn` and kept for the
// window's life (the rules are installation data, so a save does not read
// them again). Row 0 or an empty DataWindow pass without a check.
// Accepts the pending edit, then at the first required field that is empty
// (a text null or of blanks only; the numeric yy/mm/dd columns when null)
// shows "<caption>为必填项，不得为空！" titled "系统提示" and returns the
// trimmed column name. Returns "null" when all are filled. When the rules
// cannot be read it shows the database error titled "系统提示" and returns
// kValidationUnreadable, so that the save stops instead of passing.
std::string f_validation(dw::DataWindow& dw1, std::string_view ldwn, long lrow);

// Pads a month or day text to two digits: a whole-number value below 10
// (text that is no number counts as 0) becomes "0" and the number ("" and
// "0" give "00", "5" and "05" give "05"); other texts stay as they are;
// null stays null.
std::optional<std::string> date_s(const std::optional<std::string>& vdate);

// Stores the selected rows of the DataWindow in ascending order into
// al_row (al_row[0] holding element 1) and returns their count. With no
// selection al_row is left unchanged; elements past the count keep theirs.
int f_return_selected(const dw::DataWindow& adw_control, std::vector<long>& al_row);

// Splits as_string at every as_separator into as_array (as_array[0] holding
// element 1) and returns the number of pieces. Empty pieces are kept: ""
// gives one empty piece, a trailing separator a last empty one. Elements
// past the count keep theirs. An empty separator gives the whole text.
int split(std::string_view as_string, std::string_view as_separator, std::vector<std::string>& as_array);

// A null number read as zero. The two are the same function.
long rnullwith0(const std::optional<long>& pvalue);
long f_rnullwith0(const std::optional<long>& pvalue);
// The same for a value read from a row or a statement (cut to a whole number).
long f_rnullwith0(const Value& pvalue);

// The name of an affiliated-ministry code (lsbw), or "" when there is none.
std::string findlsbwmc(Transaction& sqlca, std::string_view id);
// The name of a province code (province), or "" when there is none.
std::string findprovincename(Transaction& sqlca, std::string_view provinceid);
// The discipline code, "-" and its name from xkfl (codes stored with blanks
// around them are found); a code without a name gives the code and "-";
// a null code gives null.
std::optional<std::string> findxkflmc(Transaction& sqlca, const std::optional<std::string>& xkfldm);

// Whether `y` is a data year: four digits, nothing else.
bool isFourDigitYear(std::string_view y);

// What a save that failed tells the clerk: "数据存盘失败!" with the
// database's reason on the next line when there is one.
std::string saveFailedText(const std::string& reason);
// What a save tells the clerk when its record was saved or deleted by another
// clerk since it was read (DataStore::update answered kRowChanged): the
// engine's own message for it.
inline constexpr const char* kChangedMeanwhile = dw::DataStore::kChangedMeanwhileText;
// The message of a failed DataStore update: kChangedMeanwhile for a row
// changed meanwhile or a new row whose key another clerk stored first, else
// saveFailedText with the update's reason.
std::string updateFailedText(const dw::DataStore& ds);

} // namespace tovu
