// Cross-tabulation of the query result: the codes an item takes in one source
// row, and the count and amount walks that fill the cross table.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/transaction.h"
#include "runtime/dw/datastore.h"
#include "runtime/values/decimal.h"
#include "runtime/values/value.h"

namespace tovu {

// A decoded code; absent where an absent stored value passes through.
using ItemCode = std::optional<std::string>;

// Reads one column of one source row (null when absent or unknown).
using ColumnReader = std::function<Value(std::string_view column)>;

// The codes of the item stored in `itemColumn`, in order: code strings split
// at ";", the unit-property and project-source composites, and, in the person
// list (`persons`), the age band of item_182, the title grade of item_183 and
// the rank of item_187.
std::vector<ItemCode> wf_item_codes(std::string_view itemColumn, const ColumnReader& read, bool persons);
std::vector<ItemCode> wf_item_codes(std::string_view itemColumn, const dw::DataStore& source, long row, bool persons);

// The columns the codes of `itemColumn` are read from (none for no item).
std::vector<std::string> itemColumns(std::string_view itemColumn, bool persons);

// The age band ("1" to "6") of a person born in `birthMonth` ("yyyy.mm") in
// the year `registrationYear`; absent when the birth year is no number.
ItemCode ageBand(std::string_view birthMonth, int registrationYear);

// An entry of the item lists: display name, thirty blanks, "/", the item's
// record column, "&", its code-list DataWindow.
struct ItemEntry {
    std::string name;      // trimmed
    std::string column;
    std::string codeList;
};
ItemEntry splitItemEntry(std::string_view entry);
std::string itemEntry(std::string_view name, std::string_view column, std::string_view codeList);

bool isAmountItem(std::string_view column);
bool isPersonRowItem(std::string_view column);
bool isPersonColumnItem(std::string_view column);

// A row of a code list: code and name.
struct CodeRow {
    std::string xxdm;
    std::string xxmc;
};

inline constexpr int kCrossColumns = 20;

// What one run tabulates. Without a column item (empty colColumn) the table
// has the one value column "合    计".
struct CrossRequest {
    std::string rowColumn;
    std::vector<CodeRow> rowList;
    std::string colColumn;
    std::vector<CodeRow> colList;  // at most kCrossColumns values
};

struct CrossTable {
    struct Row {
        std::string xxdm;
        std::string zl;  // two blanks and the row name
        std::array<std::optional<Decimal>, kCrossColumns> cells;
    };
    std::vector<Row> rows;
    std::vector<CodeRow> columns;  // the value columns, in order
    bool sums = false;             // cells are sums of amounts, not counts
    bool unitCaption = true;       // "计量单位：万元" stays (nothing was counted)
    long sourceRows = 0;           // the source rows walked

    // The text of value cell k (0-based): a count with three blanks, a sum
    // formatted "0.00" with three blanks; empty when nothing was added.
    std::string cellText(std::size_t row, int k) const;
};

// The run over the rows of `source` (all rows of its primary buffer). An
// amount row item is summed per amount column of its list; any other row
// item is counted per (source row, row code, column code) met and the table
// rows end sorted by code. With `weightColumn` each row of the source stands
// for as many source rows as that column holds (a grouped source).
CrossTable crossTabulate(const CrossRequest& request, const dw::DataStore& source, bool persons,
                         std::string_view weightColumn = {});

// "\n<column name>按<row name>分类统计\n".
std::string crossTitle(std::string_view rowName, std::string_view colName);

// Retrieves a code list (the item column as argument when the list declares
// one and `withArgument`); a first row whose second column is blank is
// dropped. With `units`, the subordinate units (d_cdxx_dqdm1, retrieved into
// `units`) are appended.
void retrieveCodeList(dw::DataStore& list, const std::string& column, bool withArgument, dw::DataStore* units = nullptr);

// The person list's data object `persons` (d_tovu_cgwcr) cut down to the
// columns a run of `request` reads, beside the record key item_4 and
// item_dqdm, in the order the object declares them, and without the order of
// its rows (a run's table does not depend on it). Names the object does not
// declare are left out, so only its own column expressions reach the SELECT.
std::shared_ptr<const dw::DataObject> personColumnsFor(const dw::DataObject& persons, const CrossRequest& request);

// The records whose persons a run counts on the server: every record of
// the year range, those of `keys`, or all but those of `keys`; the keys as
// two PostgreSQL text arrays of registration numbers and units.
struct ListedRecordKeys {
    enum Mode { All, Only, AllBut } mode = All;
    std::array<std::string, 2> keys;
};
// The records `queryList` lists, told the shorter way: when every record of
// the range [from, to] now stored was retrieved into the list (its rows of
// all buffers are as many as the range's records), as the range less the
// rows filtered out or deleted from it; otherwise by the listed keys.
ListedRecordKeys listedRecordKeys(Transaction& t, const dw::DataStore& queryList, const Value& from, const Value& to);

// The person list's data object `persons` (d_tovu_cgwcr) made to count on
// the server, PostgreSQL's dialect, the persons of the records `mode` names
// that a run of `request` tallies: one row for each distinct combination of
// the values the run reads (an age band's birth month cut to its year, the
// registration date to the first day of its year, where only the band reads
// them), its last column kPersonsColumn the persons it stands for. Its
// arguments: those of `persons`, then (but for All) the two key arrays.
std::shared_ptr<const dw::DataObject> groupedPersonsFor(const dw::DataObject& persons, const CrossRequest& request,
                                                        ListedRecordKeys::Mode mode);
inline constexpr const char* kPersonsColumn = "persons";

// Keeps in `persons` (d_tovu_cgwcr rows) only the persons of records that
// `queryList` lists (by item_4 and item_dqdm); the others go to the filter
// buffer. Returns the persons kept.
long keepListedPersons(dw::DataStore& persons, const dw::DataStore& queryList);

} // namespace tovu
