// A DataStore holds the rows of one data object: the primary buffer (the
// rows shown), the filter buffer (rows a filter put aside) and the delete
// buffer (rows deleted and not yet written), with row and column status and
// the original values of changed rows. It is the model of a DataWindow and
// knows nothing of widgets.
//
// Rows and columns are numbered from 1, as the scripts count them. Results
// follow the scripts' conventions: a row number or count, 1 for success,
// -1 for failure (and 0 where noted).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dw/dataobject.h"
#include "runtime/dw/expression_seam.h"
#include "runtime/values/value.h"

namespace tovu {
class Transaction;
}

namespace tovu::dw {

enum class Buffer { Primary, Filter, Delete };
enum class RowStatus { NotModified, DataModified, New, NewModified };

// A column by 1-based number or by name.
class ColRef {
public:
    ColRef(int number) : number_(number), byName_(false) {}
    ColRef(long number) : number_(static_cast<int>(number)), byName_(false) {}
    ColRef(std::string_view name) : name_(name) {}
    ColRef(const char* name) : name_(name) {}
    ColRef(const std::string& name) : name_(name) {}
    int number() const { return number_; }
    std::string_view name() const { return name_; }
    bool byName() const { return byName_; }

private:
    int number_ = 0;
    std::string_view name_;
    bool byName_ = true;
};

// Which columns of a row changed since it was retrieved (or inserted), and
// the value each held before its first change. Only the changed columns keep
// an original: an edit or a tick changes one column of a row of 141, and a
// copy of the whole row per tick doubled a large list's memory.
class RowChanges {
public:
    bool changed(std::size_t col) const { return find(col) != nullptr; }
    // The value before the column's first change; `current` while it is unchanged.
    const Value& original(std::size_t col, const Value& current) const
    {
        const Value* v = find(col);
        return v ? *v : current;
    }
    // Marks the column changed; its first mark keeps `before` as the original.
    void mark(std::size_t col, const Value& before)
    {
        if (!find(col)) originals_.emplace_back(col, before);
    }
    // The column counts as unchanged again, its current value as the original.
    void unmark(std::size_t col)
    {
        for (auto it = originals_.begin(); it != originals_.end(); ++it)
            if (it->first == col) {
                originals_.erase(it);
                return;
            }
    }

private:
    const Value* find(std::size_t col) const
    {
        for (const auto& [c, v] : originals_)
            if (c == col) return &v;
        return nullptr;
    }
    std::vector<std::pair<std::size_t, Value>> originals_;
};

struct Row {
    std::vector<Value> values;
    std::unique_ptr<RowChanges> changes;  // null while nothing changed
    RowStatus status = RowStatus::NotModified;
    bool selected = false;

    Row() = default;
    explicit Row(std::vector<Value> v, RowStatus s = RowStatus::NotModified) : values(std::move(v)), status(s) {}
    Row(Row&&) noexcept = default;
    Row& operator=(Row&&) noexcept = default;
    Row clone() const;
    // Column `col`'s value before its first change: its value while unchanged.
    const Value& original(std::size_t col) const { return changes ? changes->original(col, values[col]) : values[col]; }
};

// Read access to a row for C++ predicates (Find, Filter without an expression).
class RowView {
public:
    RowView(const class DataStore& ds, const Row& row, long number) : ds_(ds), row_(row), number_(number) {}
    const Value& operator[](ColRef col) const;
    long number() const { return number_; }
    bool selected() const { return row_.selected; }

private:
    const DataStore& ds_;
    const Row& row_;
    long number_;
};
using RowPredicate = std::function<bool(const RowView&)>;

// Hooks of a retrieval. `start` may return 1 to cancel the retrieval or 2 to
// keep the rows already there (append); `row` runs after each row has been
// added, may change it, and returns 1 to stop the retrieval there; `end`
// gets the row count. `row` runs as each row comes from the database
// unless `rowEvent` says it has nothing to do per row (no row event is
// set), when the rows are read whole first.
struct RetrieveHooks {
    std::function<int()> start;
    std::function<int(long row)> row;
    std::function<void(long rows)> end;
    std::function<bool()> rowEvent;
    // Called now and then while a retrieval read row by row waits for the
    // database's next row.
    std::function<void()> wait;
};

// File forms of SaveAs.
enum class SaveAsType { CSV, DBase3, DIF, Excel, Text, WKS };
// "CSV!", "dBASE3!", "DIF!", "Excel!", "Text!", "WKS!" in any letter case.
std::optional<SaveAsType> parseSaveAsType(std::string_view text);

class DataStore {
public:
    DataStore();
    ~DataStore();
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;

    // --- definition ---------------------------------------------------------
    // Takes the named object from the global catalogue; false when unknown
    // (the store is then empty and has no object). Drops the rows.
    bool setDataObject(std::string_view name);
    void setDataObject(std::shared_ptr<const DataObject> object);
    // Replaces the object and rows with a definition given as XML (the result
    // of syntaxFromSql). 1, or -1 with `error` set.
    int create(std::string_view source, std::string* error = nullptr);
    const DataObject* object() const { return object_.get(); }
    std::string dataObjectName() const { return object_ ? object_->name : std::string(); }

    void setTransObject(Transaction* t) { trans_ = t; }
    Transaction* transObject() const { return trans_; }

    int columnCount() const;
    // 1-based column number, 0 when the column does not exist.
    int columnNumber(ColRef col) const;
    std::string columnName(int number) const;

    // --- rows ---------------------------------------------------------------
    long rowCount() const;
    long filteredCount() const;
    long deletedCount() const;
    // Rows of the primary and filter buffers with changes to write.
    long modifiedCount() const;

    RetrieveHooks hooks;
    // Retrieves with the arguments in declaration order (converted to their
    // types). Returns the row count, or -1 (message in sqlErrText()).
    long retrieve(const std::vector<Value>& args = {});
    // Empties all buffers.
    int reset();
    // Inserts a row with the columns' initial values before row `before`
    // (0 appends). Returns the new row's number, or -1.
    long insertRow(long before);
    // Moves a row of the primary buffer into the delete buffer. 1 or -1.
    int deleteRow(long row);

    // Sets a value, converted to the column's type. A text wider than the
    // declared width is kept whole. 1, or -1 for a bad row or column.
    int setItem(long row, ColRef col, const Value& value, Buffer buffer = Buffer::Primary);
    // The stored value of column number `col` (1-based) of primary row `row`,
    // neither converted nor copied; a null for a bad row or column. For walks
    // over many rows that resolve their columns once, before the loop.
    const Value& itemAt(long row, int col) const;
    // The value of a column or computed field; null for a bad row or column.
    Value getItem(long row, ColRef col, Buffer buffer = Buffer::Primary, bool original = false) const;
    std::optional<std::string> getItemString(long row, ColRef col, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<double> getItemNumber(long row, ColRef col, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<Decimal> getItemDecimal(long row, ColRef col, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<Date> getItemDate(long row, ColRef col, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<DateTime> getItemDateTime(long row, ColRef col, Buffer b = Buffer::Primary, bool original = false) const;

    // Row status when `col` is 0, else column status (NotModified or DataModified).
    RowStatus getItemStatus(long row, ColRef col, Buffer buffer = Buffer::Primary) const;
    // Sets a row status (col 0) or a column status; NotModified clears the changes.
    int setItemStatus(long row, ColRef col, Buffer buffer, RowStatus status);

    // --- update -------------------------------------------------------------
    // Writes the changes: DELETE for the delete buffer, then UPDATE or INSERT
    // for each changed row of the primary and filter buffers, keys in the
    // WHERE clause with their original values, and in an UPDATE also the
    // original values of the columns it changes. 1, or -1 with the database's
    // message in sqlErrText(); on -1 the buffers are left as they were.
    // Before anything is written every value is checked against its column
    // (text: UTF-8, no NUL, held by GBK, at most the declared width in GBK
    // bytes); a value that fails is -1 naming its row and column. A row that
    // another connection changed or deleted since it was read is -1 with
    // sqlDbCode() kRowChanged. A new row (or a new key) that the database
    // already holds, as when another clerk stored the same key since the
    // list was read, is -1 with sqlDbCode() kKeyTaken. Both have
    // kChangedMeanwhileText in sqlErrText(), the one message every window
    // gives for them. With resetFlag, a successful update also runs
    // resetUpdate().
    static constexpr long kRowChanged = -3;
    static constexpr long kKeyTaken = -4;
    static constexpr const char* kChangedMeanwhileText = "记录已被其他用户修改，请重新检索！";
    int update(bool resetFlag = true);
    // The first value that update() would refuse before writing anything,
    // as it names it ("第3行 成果名称：内容含有空字符"); empty when all can
    // be stored. For a save that reads the database with a value before it
    // updates (a name looked up), so that the value is refused by its field.
    std::string unstorableValue() const;
    // Deletes the stored row that row `row` of the primary buffer was read
    // from, at once, in the store's transaction (which the caller commits),
    // only while every column of the update table that the row holds still
    // has the value it was read with: a record another clerk changed, or
    // removed and stored again, since it was read is not deleted. The
    // buffers stay as they are. 1; -1 with sqlDbCode() kRowChanged and
    // kChangedMeanwhileText when the row is no longer as read, else -1 with
    // the database's message.
    int deleteAsRead(long row);
    // Marks every row not modified and empties the delete buffer.
    int resetUpdate();
    const std::string& sqlErrText() const { return errText_; }
    long sqlDbCode() const { return dbCode_; }

    // --- find, filter, sort -------------------------------------------------
    // The first row from `start` to `end` (backwards when end < start) where
    // the expression is true; 0 when none, -1 when it does not compile.
    long find(std::string_view expression, long start, long end) const;
    long find(const RowPredicate& pred, long start, long end) const;
    // Sets the filter expression ("" = none); Filter() applies it. 1 or -1.
    int setFilter(std::string_view expression);
    void setFilter(RowPredicate pred);
    std::string filterText() const { return filterText_; }
    int filter();
    // "item_dqdm A, item_120 D", also "#1 A"; "" = none. 1 or -1.
    int setSort(std::string_view order);
    std::string sortText() const { return sortText_; }
    int sort();

    // --- selection ----------------------------------------------------------
    // Row 0 selects or deselects every row.
    int selectRow(long row, bool select);
    bool isSelected(long row) const;
    // The first selected row after `after`, 0 when none.
    long getSelectedRow(long after) const;

    // --- sharing and children -----------------------------------------------
    // `secondary` shows this store's buffers from now on (same columns needed).
    // 1 or -1.
    int shareData(DataStore& secondary);
    int shareDataOff();
    // The DataStore of a drop-down column's list (created on first use with
    // the same transaction), or null when the column is no drop-down.
    DataStore* getChild(ColRef col);

    // --- moving rows ----------------------------------------------------------
    // Copies rows start..end of `from` into `target` before row `before`
    // (0 appends) of its buffer `to`; copies are new rows (NewModified).
    int rowsCopy(long start, long end, Buffer from, DataStore& target, long before, Buffer to);
    // Moves them; within one set of buffers a row keeps its status.
    int rowsMove(long start, long end, Buffer from, DataStore& target, long before, Buffer to);
    // Drops rows without a trace (not written by Update).
    int rowsDiscard(long start, long end, Buffer buffer);

    // Whole copies of a buffer's values (Object.Data), and replacing the
    // primary buffer with new rows (status NotModified).
    std::vector<std::vector<Value>> data(Buffer buffer = Buffer::Primary) const;
    void setData(std::vector<std::vector<Value>> rows);

    // --- properties -------------------------------------------------------------
    // Describe of one or more properties separated by blanks; the answers are
    // joined by "\n". "!" for an unknown object or property, "?" for no value.
    std::string describe(std::string_view properties) const;
    // Modify: blank-separated "object.property=value" and "destroy object".
    // "" on success, else the error (settings before the error stay applied).
    std::string modify(std::string_view text);

    // Protect and visible expressions evaluated on a row; validation of an
    // entered text (true when valid; `message` gets the rule's message).
    bool isProtected(long row, ColRef col) const;
    bool isVisible(ColRef col, long row = 0) const;
    bool validate(long row, ColRef col, const std::string& text, std::string* message) const;
    // A layout property (color, background.color, visible, protect, ...) of a
    // column, computed field or text, evaluated on `row` (0: its default). Null
    // when the object does not set it, has no such object, or the expression
    // fails.
    Value evaluateProperty(std::string_view object, std::string_view property, long row) const;

    // --- files ------------------------------------------------------------------
    // Writes the primary buffer (with the column names as heading when asked).
    // 1, or -1 when the file cannot be written (the reason in sqlErrText(),
    // the system's error number in fileErrorCode()).
    int saveAs(const std::string& fileName, SaveAsType type, bool heading) const;
    // The system's error number (errno) of the last saveAs that failed in a
    // system call; 0 otherwise.
    int fileErrorCode() const { return fileCode_; }
    // Appends the rows of a tab-separated GBK text file; rows added or -1.
    long importFile(const std::string& fileName);

    // Internals shared with the helpers of this module.
    struct Buffers;
    const Row* rowAt(Buffer b, long row) const;

private:
    friend class RowView;
    std::vector<Row>& buf(Buffer b);
    const std::vector<Row>& buf(Buffer b) const;
    Row* rowAt(Buffer b, long row);
    int resolve(ColRef col) const;  // 0-based index or -1
    std::vector<ExpressionColumn> expressionColumns() const;
    DataObject& ownObject();       // copy-on-write before a Modify
    Row newRow() const;
    void markChanged(Row& r, int idx);
    int moveOrCopy(long start, long end, Buffer from, DataStore& target, long before, Buffer to, bool move);
    Value computeValue(const ComputeDef& c, const Row& row, long number) const;
    Value evalProperty(const std::string& prop, const Row* row, long number) const;

    std::shared_ptr<const DataObject> object_;
    bool ownsObject_ = false;
    std::shared_ptr<Buffers> buffers_;
    DataStore* shareSource_ = nullptr;  // primary this store shares with
    std::vector<DataStore*> shareTargets_;
    Transaction* trans_ = nullptr;
    std::string filterText_;
    RowPredicate filterPred_;
    std::string sortText_;
    std::vector<std::pair<int, bool>> sortKeys_;  // column index, descending
    std::string errText_;
    long dbCode_ = 0;
    int fileCode_ = 0;
    // The drop-down lists of the columns; `unfilled` while a list made
    // before this store had a transaction waits to fill itself.
    struct Child {
        int column;
        std::unique_ptr<DataStore> store;
        bool unfilled;
    };
    std::vector<Child> children_;
    mutable std::vector<std::pair<std::string, std::shared_ptr<CompiledExpression>>> exprCache_;
    std::shared_ptr<CompiledExpression> compiled(const std::string& text, std::string& error) const;
};

// Builds a definition from a SELECT: one column per result column, named and
// typed as the database declares it (varchar(140) -> char(140)); a column
// declared with no type or width is typed after its values, a text as wide
// as its widest value. Reads at most a sample of the rows, never the whole
// result.
// `style` is the presentation text, e.g. "style(type=form) datawindow(...)".
// Returns the XML source for DataStore::create, or "" with `error` set.
std::string syntaxFromSql(Transaction& trans, std::string_view select, std::string_view style, std::string& error);

} // namespace tovu::dw
