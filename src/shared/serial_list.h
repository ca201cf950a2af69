// Saving a numbered list of one owner's rows (a record's completing units or
// persons, a unit's experts) beside other clerks who save the same list: the
// numbers run 1, 2, 3 … without a gap, rows another clerk added since the
// list was read are kept after this list's rows, and a row another clerk
// changed or deleted meanwhile is refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/values/value.h"

namespace tovu {
class Transaction;
namespace dw {
class DataStore;
}

// The owner of a list: the key columns that its rows share and their values.
struct SerialListOwner {
    std::vector<std::string> columns;
    std::vector<Value> values;
};

// Writes the changes of `ds`, whose rows stand numbered 1 to n in its
// column `column` (a column of its update table), inside the transaction of `t`, which
// the caller commits when nothing is returned, else rolls back and tells the
// clerk the text returned: takes the table's lock, so that clerks saving at
// once take turns; moves the stored rows the list did not read aside,
// updates the list, then numbers those rows on after the list's; and checks
// that the owner's stored numbers run from 1 without a gap. A row another
// clerk changed or removed since the list was read (a gap) is
// kChangedMeanwhile; any other failure saveFailedText with its reason.
std::optional<std::string> writeSerialList(dw::DataStore& ds, Transaction& t, const std::string& column,
                                           const SerialListOwner& owner);

} // namespace tovu
