/*
 * Holds the rows of a data object in three lists (shown, filtered out, deleted) and fills,
 * changes, searches, filters, sorts, shares and moves them. Callers number rows and columns from
 * 1, while the code indexes from 0, with `resolve` and `rowAt` doing the translation. A retrieval
 * runs the prepared SELECT, then the filter, then the sort, because the sort touches only the
 * shown rows. The lists sit in one `Buffers` object that stores sharing data point to together, so
 * a change made through one is seen by the others. `Buffers` also remembers which order the shown
 * rows are known to be in; code that may disturb it calls `forgetOrder` so that `sort` does not
 * skip work wrongly.
 */
#include "runtime/dw/datastore.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datastore_internal.h"
#include "runtime/text/gbk.h"

namespace tovu::dw {

namespace {
// How long a retrieval read row by row waits for the database's next row
// before it lets the person act.
constexpr int kRowWaitMs = 10;

// The leading columns of the object that `sql` orders its rows by (its last
// ORDER BY outside parentheses: plain column names, ASC or DESC, nulls where
// the engine sorts them), as sort
// keys; empty when it orders by none. A guess the retrieval then checks.
std::vector<std::pair<int, bool>> selectOrder(const DataObject& o, std::string_view sql)
{
    std::string lower(sql);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The last match is taken, since a subquery may have an ORDER BY of its own. If that last one
    // is inside parentheses, the closing bracket follows it and the check below gives up, as it
    // also does for function calls and quoted names.
    const std::size_t at = lower.rfind("order by");
    if (at == std::string::npos) return {};
    std::string_view rest = std::string_view(lower).substr(at + 8);
    if (rest.find_first_of("()'\"") != std::string_view::npos) return {};
    std::vector<std::pair<int, bool>> keys;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view item = detail::trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t blank = item.find_first_of(" \t\r\n");
        const std::string_view name = item.substr(0, blank);
        std::string_view dir = blank == std::string_view::npos ? std::string_view() : detail::trim(item.substr(blank));
        // Nulls where the engine's own order puts them: first going up, last going down.
        if (dir == "asc nulls first" || dir == "nulls first") dir = "asc";
        else if (dir == "desc nulls last") dir = "desc";
        // Stopping keeps the keys found so far, which are still a true order on their own: "order
        // by a, b + 1, c" yields only a. Skipping the item and going on to c would claim an order
        // the rows do not have.
        if (name.empty() || (!dir.empty() && dir != "asc" && dir != "desc")) break;
        const std::string_view bare = name.substr(name.find('.') == std::string_view::npos ? 0 : name.find('.') + 1);
        // The column of that name, or else of that name in any table (the
        // SELECT may name its tables by aliases).
        int found = -1, alike = -1;
        // An exact "table.column" match ends the search; a match on the column part alone is only
        // kept in reserve, the first one winning. With the column "orders.no", the item "o.no" is
        // found by its bare name "no".
        for (std::size_t i = 0; i < o.columns.size() && found < 0; ++i) {
            const std::string db = detail::lower(o.columns[i].db);
            const std::string_view dbBare = std::string_view(db).substr(db.find('.') == std::string::npos ? 0 : db.find('.') + 1);
            if (db == name) found = static_cast<int>(i);
            else if (dbBare == bare && alike < 0) alike = static_cast<int>(i);
        }
        if (found < 0) found = alike;
        if (found < 0) break;
        keys.emplace_back(found, dir == "desc");
    }
    return keys;
}
} // namespace

using detail::iequals;
using detail::RowContext;

// A row owns its change record through a unique pointer, so a copy needs its own `RowChanges`; the
// clone and the source can then be edited independently.
Row Row::clone() const
{
    Row r(values, status);
    r.selected = selected;
    if (changes) r.changes = std::make_unique<RowChanges>(*changes);
    return r;
}

// Returns a reference, so a column that does not exist needs a null that outlives the call: the
// one static value serves all such reads. Otherwise the reference points into the row and lasts
// only as long as the row's values stay put.
const Value& RowView::operator[](ColRef col) const
{
    static const Value null;
    int idx = ds_.resolve(col);
    return idx < 0 || static_cast<std::size_t>(idx) >= row_.values.size() ? null : row_.values[static_cast<std::size_t>(idx)];
}

// Case is ignored but the closing "!" is part of the name: "CSV!" is accepted, "csv" gives
// nullopt.
std::optional<SaveAsType> parseSaveAsType(std::string_view text)
{
    std::string t = detail::lower(text);
    if (t == "csv!") return SaveAsType::CSV;
    if (t == "dbase3!") return SaveAsType::DBase3;
    if (t == "dif!") return SaveAsType::DIF;
    if (t == "excel!") return SaveAsType::Excel;
    if (t == "text!") return SaveAsType::Text;
    if (t == "wks!") return SaveAsType::WKS;
    return std::nullopt;
}

// The buffers exist from the start and are only ever replaced by other buffers here, which is why
// the methods use `buffers_` without a null check.
DataStore::DataStore() : buffers_(std::make_shared<Buffers>()) {}

DataStore::~DataStore()
{
    // Takes this store off its source's list, or gives its targets buffers of their own, so that
    // no other store is left with a pointer to it.
    shareDataOff();
    for (DataStore* t : shareTargets_) t->shareSource_ = nullptr;
}

// --- definition --------------------------------------------------------------

bool DataStore::setDataObject(std::string_view name)
{
    // An unknown name is still passed on as null: the store then loses its former definition and
    // rows, and false is returned.
    auto obj = Catalogue::global().find(name);
    setDataObject(obj);
    return obj != nullptr;
}

void DataStore::setDataObject(std::shared_ptr<const DataObject> object)
{
    // Sharing must end before `reset` below; a store that shows another's rows would otherwise
    // empty the other's list as well.
    shareDataOff();
    object_ = std::move(object);
    ownsObject_ = false;
    // Everything from here to the sort keys depends on the old columns: child lists belong to
    // their column index, cached expressions were compiled against the old column list, and sort
    // keys are plain indexes. Pointers handed out by `getChild` end here.
    children_.clear();
    exprCache_.clear();
    filterText_.clear();
    filterPred_ = nullptr;
    sortText_.clear();
    sortKeys_.clear();
    reset();
    if (object_ && object_->external())
        for (const auto& r : object_->rows) buffers_->primary.emplace_back(r);
}

int DataStore::create(std::string_view source, std::string* error)
{
    std::vector<std::string> errors;
    auto objs = parseDataObjects(source, "create", errors);
    // Exactly one object without any error is required. On failure the store keeps its present
    // definition and rows, and only the first message is reported.
    if (objs.size() != 1 || !errors.empty()) {
        if (error) *error = errors.empty() ? "expected one data object" : errors.front();
        return -1;
    }
    setDataObject(std::shared_ptr<const DataObject>(std::move(objs.front())));
    return 1;
}

DataObject& DataStore::ownObject()
{
    // Copies the shared definition on the first change only; later calls hand out the same private
    // copy. The store must have a definition, as it is dereferenced without a check.
    if (!ownsObject_) {
        object_ = std::make_shared<DataObject>(*object_);
        ownsObject_ = true;
    }
    // Cleared on each call, not just the first, because the caller may be about to change columns
    // that cached expressions were compiled against.
    exprCache_.clear();
    return const_cast<DataObject&>(*object_);
}

int DataStore::columnCount() const { return object_ ? static_cast<int>(object_->columns.size()) : 0; }

// Turns a column number, "#number" or name into a 0-based index, or -1 for none. "#3" gives 2 when
// there are at least three columns. The callers index vectors with the result, so they must test
// for -1 first.
int DataStore::resolve(ColRef col) const
{
    if (!object_) return -1;
    if (!col.byName()) return col.number() >= 1 && col.number() <= columnCount() ? col.number() - 1 : -1;
    std::string_view n = col.name();
    if (!n.empty() && n[0] == '#') {
        int v = 0;
        auto [p, ec] = std::from_chars(n.data() + 1, n.data() + n.size(), v);
        // The number has to reach the end of the text, so "#3x" and a bare "#" are refused instead
        // of being read as far as possible.
        if (ec != std::errc() || p != n.data() + n.size()) return -1;
        return v >= 1 && v <= columnCount() ? v - 1 : -1;
    }
    // `columnIndex` answers 0 for an unknown name, which becomes the -1 used here.
    return object_->columnIndex(n) - 1;
}

int DataStore::columnNumber(ColRef col) const { return resolve(col) + 1; }

std::string DataStore::columnName(int number) const
{
    return number >= 1 && number <= columnCount() ? object_->columns[static_cast<std::size_t>(number - 1)].name : std::string();
}

std::vector<ExpressionColumn> DataStore::expressionColumns() const
{
    return object_ ? expressionColumnsOf(*object_) : std::vector<ExpressionColumn>();
}

// Looks the text up as written in a short list and compiles it on a miss. Failures are not
// remembered, so a bad expression is compiled again each time and `error` is filled each time. The
// result is shared, so it stays usable after the cache is cleared.
std::shared_ptr<CompiledExpression> DataStore::compiled(const std::string& text, std::string& error) const
{
    for (const auto& [t, e] : exprCache_)
        if (t == text) return e;
    std::shared_ptr<CompiledExpression> e = compileExpression(text, expressionColumns(), error);
    if (e) exprCache_.emplace_back(text, e);
    return e;
}

// --- buffers -------------------------------------------------------------------

std::vector<Row>& DataStore::buf(Buffer b)
{
    // Rows handed out to be changed may change their order.
    buffers_->forgetOrder();
    return const_cast<std::vector<Row>&>(std::as_const(*this).buf(b));
}

const std::vector<Row>& DataStore::buf(Buffer b) const
{
    switch (b) {
    case Buffer::Filter: return buffers_->filter;
    case Buffer::Delete: return buffers_->deleted;
    default: return buffers_->primary;
    }
}

Row* DataStore::rowAt(Buffer b, long row)
{
    // A row handed out to be changed may change the rows' order.
    buffers_->forgetOrder();
    return const_cast<Row*>(std::as_const(*this).rowAt(b, row));
}

// Row numbers start at 1; 0, negative numbers and numbers past the end give null. The pointer is
// good only until the list grows, shrinks or is reordered.
const Row* DataStore::rowAt(Buffer b, long row) const
{
    const auto& v = buf(b);
    return row >= 1 && static_cast<std::size_t>(row) <= v.size() ? &v[static_cast<std::size_t>(row - 1)] : nullptr;
}

long DataStore::rowCount() const { return static_cast<long>(buffers_->primary.size()); }
long DataStore::filteredCount() const { return static_cast<long>(buffers_->filter.size()); }
long DataStore::deletedCount() const { return static_cast<long>(buffers_->deleted.size()); }

// Counts shown and filtered-out rows alike, since hiding a row does not undo its change. Deleted
// rows and inserted rows still in status New are left out.
long DataStore::modifiedCount() const
{
    long n = 0;
    for (const auto* v : {&buffers_->primary, &buffers_->filter})
        for (const auto& r : *v)
            if (r.status == RowStatus::DataModified || r.status == RowStatus::NewModified) ++n;
    return n;
}

// Empties all the lists, for sharing stores too, but leaves the filter and sort settings, which
// the next retrieval applies again.
int DataStore::reset()
{
    buffers_->forgetOrder();
    buffers_->clear();
    buffers_->maybeSelected = false;
    return 1;
}

// A column without an initial value starts as null. The status is New and not NewModified, so
// initial values alone do not make the row count as modified; the first `setItem` does.
Row DataStore::newRow() const
{
    std::vector<Value> values(static_cast<std::size_t>(columnCount()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto& c = object_->columns[i];
        if (c.initial) values[i] = c.type.convert(Value(*c.initial));
    }
    return Row(std::move(values), RowStatus::New);
}

// Returns the number of rows shown at the end, so with 100 rows read and 30 hidden by the filter
// it is 70. On failure it returns -1, with the reason in `errText_` and, for a database error, the
// code in `dbCode_`.
long DataStore::retrieve(const std::vector<Value>& args)
{
    errText_.clear();
    dbCode_ = 0;
    if (!object_) {
        errText_ = "no data object";
        return -1;
    }
    bool append = false;
    // The start hook decides what happens to the rows already there: 1 cancels and keeps them, 2
    // adds to them, anything else replaces them.
    if (hooks.start) {
        int r = hooks.start();
        if (r == 1) return rowCount();
        append = r == 2;
    }
    // This comes before the checks on connection and arguments, so a retrieval refused by them
    // leaves an empty list unless it was appending.
    if (!append) reset();
    buffers_->forgetOrder();
    if (object_->external()) {
        for (const auto& r : object_->rows) buffers_->primary.emplace_back(r);
    } else {
        if (!trans_ || !trans_->connected()) {
            errText_ = "the data object is not bound to a connected transaction";
            return -1;
        }
        // Too few arguments would make the loop below read past the end of `args`. Extra ones are
        // accepted and ignored.
        if (args.size() < object_->arguments.size()) {
            errText_ = "retrieve of " + object_->name + " needs " + std::to_string(object_->arguments.size()) + " arguments";
            return -1;
        }
        auto prepared = object_->prepared();
        std::vector<Value> params;
        params.reserve(prepared.argumentOrder.size());
        // One parameter is pushed for each '?', not for each argument: if :d stands twice in the
        // SELECT as the first argument, `argumentOrder` is {0, 0} and its value is bound twice.
        for (int i : prepared.argumentOrder) {
            const auto& a = object_->arguments[static_cast<std::size_t>(i)];
            params.push_back(a.type.kind == ColumnKind::String ? args[static_cast<std::size_t>(i)].convertTo(ValueType::String)
                                                               : a.type.convert(args[static_cast<std::size_t>(i)]));
        }
        const std::size_t ncol = object_->columns.size();
        // `add` reads one fetched value per defined column without checking, so a result of
        // another width has to be turned away before the first row is added.
        auto columnsMatch = [&](std::size_t given) {
            if (given == ncol) return true;
            errText_ = object_->name + ": the select gives " + std::to_string(given) + " columns, the definition has "
                       + std::to_string(ncol);
            return false;
        };
        auto failed = [&] {
            errText_ = trans_->sqlErrText();
            dbCode_ = trans_->sqlCode();
            return -1;
        };
        // The value types are worked out once, so that the loop over every cell compares two types
        // and converts only where they differ.
        std::vector<ValueType> want(ncol);
        for (std::size_t i = 0; i < ncol; ++i) want[i] = object_->columns[i].type.valueType();
        auto& primary = buffers_->primary;
        // Rows read into an empty list are checked against the SELECT's
        // order as they come, each beside the one before it while both are
        // at hand, so that a sort by it later need not read them all again.
        auto& ordered = buffers_->orderedBy;
        // Not done when appending, because the rows already present may follow any order.
        if (!append) ordered = selectOrder(*object_, prepared.sql);
        auto inOrder = [&ordered](const Row& a, const Row& b) {
            // The first key on which the two rows differ decides, and rows equal on every key
            // count as in order. With date descending, then number, the pair (May 2, 1), (May 1,
            // 9) is in order: the date compares greater and the key is descending.
            for (const auto& [idx, desc] : ordered) {
                const auto i = static_cast<std::size_t>(idx);
                const int c = detail::orderValues(a.values[i], b.values[i]);
                if (c != 0) return desc ? c > 0 : c < 0;
            }
            return true;
        };
        auto add = [&](std::vector<Value>& fetched) {
            for (std::size_t i = 0; i < ncol; ++i)
                if (fetched[i].type() != want[i] && !fetched[i].isNull())
                    fetched[i] = object_->columns[i].type.convert(fetched[i]);
            primary.emplace_back(std::move(fetched));
            const std::size_t n = primary.size();
            // Only the newest pair needs checking, as the earlier pairs were checked when they
            // came. One pair out of order disproves the guess for the whole list.
            if (!ordered.empty() && n >= 2 && !inOrder(primary[n - 2], primary[n - 1])) buffers_->forgetOrder();
        };
        if (hooks.row && (!hooks.rowEvent || hooks.rowEvent())) {
            // Row by row as the database sends them, so that the row event
            // (a count, a yield to the person, a stop) runs from the first.
            // The first row is waited for as the later ones, the person's
            // input taken meanwhile. A failure midway takes back the rows
            // this retrieval added.
            const std::size_t before = primary.size();
            auto cursor = trans_->startCursor(prepared.sql, params);
            if (trans_->sqlCode() != kSqlOk) return failed();
            std::vector<Value> fetched;
            for (bool first = true;; first = false) {
                while (hooks.wait && !cursor->ready(kRowWaitMs)) hooks.wait();
                // The vector is reused: `add` moves its contents into the new row, and the next
                // fetch fills it again.
                const long code = cursor->fetch(fetched);
                if (code != kSqlOk && code != kSqlNotFound) {
                    buffers_->forgetOrder();
                    primary.erase(primary.begin() + static_cast<std::ptrdiff_t>(before), primary.end());
                    return failed();
                }
                // Checked after the first fetch even if that brought no row, so a SELECT of the
                // wrong width is reported on an empty table too.
                if (first && !columnsMatch(cursor->columns().size())) return -1;
                if (code == kSqlNotFound) break;
                add(fetched);
                // The hook gets the number of the row just added. Answering 1 stops the reading
                // but keeps that row and the ones before it, and the retrieval still ends
                // normally.
                if (hooks.row(static_cast<long>(primary.size())) == 1) break;
            }
            cursor->close();
        } else {
            ResultSet result;
            // The whole result is read before a row is added, so a failure here has nothing to
            // take back. A row hook, if there is one, is called afterwards from memory.
            if (trans_->query(prepared.sql, params, result) != kSqlOk) return failed();
            if (!columnsMatch(result.columns.size())) return -1;
            primary.reserve(primary.size() + result.rows.size());
            for (auto& fetched : result.rows) {
                add(fetched);
                if (hooks.row && hooks.row(static_cast<long>(primary.size())) == 1) break;
            }
        }
    }
    // Ties the known order to this number of rows; `sort` trusts it only while the count still
    // agrees. It has to be set before the filter, which may move rows and then drops the order
    // itself.
    buffers_->orderedRows = buffers_->primary.size();
    // Filtering first leaves fewer rows to sort. Its result is not tested: a filter that no longer
    // compiles shows all rows and the retrieval goes on.
    if (!filterText_.empty() || filterPred_) filter();
    if (!sortKeys_.empty()) sort();
    if (hooks.end) hooks.end(rowCount());
    return rowCount();
}

// Returns the number of the new row. A `before` of 0, below 0 or past the end appends: with 5
// rows, 3 gives row 3 and pushes the old one to 4, while 9 gives row 6.
long DataStore::insertRow(long before)
{
    if (!object_) return -1;
    auto& v = buf(Buffer::Primary);
    if (before < 0 || before > static_cast<long>(v.size())) before = 0;
    if (before == 0) {
        v.push_back(newRow());
        return static_cast<long>(v.size());
    }
    v.insert(v.begin() + (before - 1), newRow());
    return before;
}

int DataStore::deleteRow(long row)
{
    Row* r = rowAt(Buffer::Primary, row);
    if (!r) return -1;
    // Taken out before the erase, after which `r` would point at the following row or past the
    // end.
    Row moved = std::move(*r);
    buffers_->primary.erase(buffers_->primary.begin() + (row - 1));
    // A row never written has nothing to delete in the database.
    if (moved.status != RowStatus::New && moved.status != RowStatus::NewModified)
        buffers_->deleted.push_back(std::move(moved));
    return 1;
}

// Must run before the new value is stored, because the value it finds in the row is what it hands
// over as the original. An unchanged row becomes DataModified and a New one NewModified; rows
// already in a modified status keep it.
void DataStore::markChanged(Row& r, int idx)
{
    if (!r.changes) r.changes = std::make_unique<RowChanges>();
    const auto i = static_cast<std::size_t>(idx);
    r.changes->mark(i, r.values[i]);
    if (r.status == RowStatus::NotModified) r.status = RowStatus::DataModified;
    else if (r.status == RowStatus::New) r.status = RowStatus::NewModified;
}

int DataStore::setItem(long row, ColRef col, const Value& value, Buffer buffer)
{
    int idx = resolve(col);
    // A value changes the rows' order only in a column they are ordered by.
    Row* r = const_cast<Row*>(std::as_const(*this).rowAt(buffer, row));
    if (idx < 0 || !r) return -1;
    const auto& c = object_->columns[static_cast<std::size_t>(idx)];
    std::string why;
    // A value that does not fit the column is refused before anything is touched: the row keeps
    // its value and status, and the reason is in `errText_`.
    auto v = c.type.accept(value, &why);
    if (!v) {
        errText_ = c.name + ": " + why;
        return -1;
    }
    const auto& ordered = buffers_->orderedBy;
    if (std::any_of(ordered.begin(), ordered.end(), [idx](const auto& k) { return k.first == idx; }))
        buffers_->forgetOrder();
    // No comparison with the old value is made, so setting the value a column already has also
    // turns an unchanged row into a modified one.
    markChanged(*r, idx);
    r->values[static_cast<std::size_t>(idx)] = std::move(*v);
    return 1;
}

// Evaluated afresh on every call, with the shown rows at hand for the expression, and converted to
// the declared type. An expression that does not compile gives null, not an error.
Value DataStore::computeValue(const ComputeDef& c, const Row& row, long number) const
{
    std::string err;
    auto e = compiled(c.expression, err);
    return e ? c.type.convert(e->evaluate(RowContext(row, number, rowCount(), std::nullopt, &buffers_->primary))) : Value();
}

// Reads a cell by plain column number without going through `resolve` or copying the value. Any
// row or column out of range yields the shared null; the reference must not be kept across a
// change to the rows.
const Value& DataStore::itemAt(long row, int col) const
{
    static const Value null;
    const Row* r = rowAt(Buffer::Primary, row);
    if (!r || col < 1 || static_cast<std::size_t>(col) > r->values.size()) return null;
    return r->values[static_cast<std::size_t>(col - 1)];
}

Value DataStore::getItem(long row, ColRef col, Buffer buffer, bool original) const
{
    const Row* r = rowAt(buffer, row);
    if (!r || !object_) return Value();
    int idx = resolve(col);
    // Computed fields are tried only when no column has the name, so a column hides a computed
    // field of the same name. `original` makes no difference to them, as they are worked out from
    // the present values.
    if (idx < 0) {
        if (col.byName())
            if (const ComputeDef* c = object_->compute(col.name())) return computeValue(*c, *r, row);
        return Value();
    }
    const auto i = static_cast<std::size_t>(idx);
    return original ? r->original(i) : r->values[i];
}

std::optional<std::string> DataStore::getItemString(long row, ColRef col, Buffer b, bool original) const
{
    // The typed readers all go through `getItem`, so a missing row or column reaches the
    // conversion as a null value.
    return getItem(row, col, b, original).toString();
}
std::optional<double> DataStore::getItemNumber(long row, ColRef col, Buffer b, bool original) const
{
    return getItem(row, col, b, original).toDouble();
}
std::optional<Decimal> DataStore::getItemDecimal(long row, ColRef col, Buffer b, bool original) const
{
    return getItem(row, col, b, original).toDecimal();
}
std::optional<Date> DataStore::getItemDate(long row, ColRef col, Buffer b, bool original) const
{
    return getItem(row, col, b, original).toDate();
}
std::optional<DateTime> DataStore::getItemDateTime(long row, ColRef col, Buffer b, bool original) const
{
    return getItem(row, col, b, original).toDateTime();
}

// Column number 0 asks about the row as a whole. A single column is only ever DataModified or
// NotModified, even in an inserted row, and a missing row or column also reads as NotModified.
RowStatus DataStore::getItemStatus(long row, ColRef col, Buffer buffer) const
{
    const Row* r = rowAt(buffer, row);
    if (!r) return RowStatus::NotModified;
    if (!col.byName() && col.number() == 0) return r->status;
    int idx = resolve(col);
    if (idx < 0) return RowStatus::NotModified;
    return r->changes && r->changes->changed(static_cast<std::size_t>(idx)) ? RowStatus::DataModified : RowStatus::NotModified;
}

int DataStore::setItemStatus(long row, ColRef col, Buffer buffer, RowStatus status)
{
    Row* r = rowAt(buffer, row);
    if (!r) return -1;
    if (!col.byName() && col.number() == 0) {
        r->status = status;
        // In these two statuses the row has no changes, so the recorded originals go and the
        // present values become the baseline. The modified statuses leave the record as it is.
        if (status == RowStatus::NotModified || status == RowStatus::New) r->changes.reset();
        return 1;
    }
    int idx = resolve(col);
    if (idx < 0) return -1;
    if (status == RowStatus::DataModified) {
        // Records the present value as the original and may raise the status of the row too, just
        // as an edit would.
        markChanged(*r, idx);
    } else if (status == RowStatus::NotModified && r->changes) {
        // Clears the mark on this column only; the status of the row stays, even if no other
        // column is marked.
        r->changes->unmark(static_cast<std::size_t>(idx));
    } else {
        return -1;
    }
    return 1;
}

// Makes the present contents the new baseline: deleted rows are forgotten, and inserted ones,
// edited or not, become NotModified. Nothing is sent to the database here.
int DataStore::resetUpdate()
{
    buffers_->deleted.clear();
    for (auto* v : {&buffers_->primary, &buffers_->filter})
        for (auto& r : *v) {
            // Only changed rows are written to: the others stay as they are in the cache.
            if (r.status == RowStatus::NotModified && !r.changes) continue;
            r.status = RowStatus::NotModified;
            r.changes.reset();
        }
    return 1;
}

// --- find, filter, sort ----------------------------------------------------------

long DataStore::find(const RowPredicate& pred, long start, long end) const
{
    const long n = rowCount();
    if (n == 0) return 0;
    const auto& v = buffers_->primary;
    auto test = [&](long r) { return pred(RowView(*this, v[static_cast<std::size_t>(r - 1)], r)); };
    // The order of the bounds sets the direction, and both are clamped to the list. With 5 rows, 1
    // to 99 looks at 1..5, 99 to 1 looks at 5..1 and returns the last match, and 6 to 10 looks at
    // none and returns 0.
    if (end >= start) {
        start = std::max(start, 1L);
        end = std::min(end, n);
        for (long r = start; r <= end; ++r)
            if (test(r)) return r;
    } else {
        start = std::min(start, n);
        end = std::max(end, 1L);
        for (long r = start; r >= end; --r)
            if (test(r)) return r;
    }
    return 0;
}

long DataStore::find(std::string_view expression, long start, long end) const
{
    std::string err;
    auto e = compiled(std::string(expression), err);
    // Distinguishes a bad expression (-1) from no match (0).
    if (!e) return -1;
    const long n = rowCount();
    return find([&](const RowView& rv) {
        return e->evaluate(RowContext(buffers_->primary[static_cast<std::size_t>(rv.number() - 1)], rv.number(), n, std::nullopt, &buffers_->primary)).isTrue();
    }, start, end);
}

int DataStore::setFilter(std::string_view expression)
{
    std::string text(detail::trim(expression));
    if (!text.empty()) {
        std::string err;
        // Compiled now so that a mistake is reported at once and the former filter stays in force.
        // The compiled form is cached for `filter`, which must be called before any row moves.
        if (!compiled(text, err)) {
            errText_ = err;
            return -1;
        }
    }
    filterText_ = text;
    filterPred_ = nullptr;
    return 1;
}

void DataStore::setFilter(RowPredicate pred)
{
    // The text and the predicate exclude each other, and `filter` would prefer the text, so
    // setting either one clears the other.
    filterText_.clear();
    filterPred_ = std::move(pred);
}

int DataStore::filter()
{
    auto& primary = buffers_->primary;
    auto& filtered = buffers_->filter;
    std::shared_ptr<CompiledExpression> e;
    if (!filterText_.empty()) {
        std::string err;
        e = compiled(filterText_, err);
        if (!e) {  // keep every row shown rather than lose any
            if (!filtered.empty()) buffers_->forgetOrder();
            // An expression accepted earlier can fail here if the columns were modified since.
            for (auto& r : filtered) primary.push_back(std::move(r));
            filtered.clear();
            errText_ = err;
            return -1;
        }
    }
    // The shown rows are sorted out in place, the hidden ones after them:
    // a filter of a long list moves each row once and copies no buffer.
    // Rows hidden or shown again move; with no filter and none hidden no row
    // is read.
    if (!e && !filterPred_ && filtered.empty()) return 1;
    buffers_->forgetOrder();
    // Rows hidden before are set aside and tested again, so changing the filter can bring them
    // back.
    std::vector<Row> hidden = std::move(filtered);
    filtered.clear();
    // Numbers and total cover both lists: with 3 shown and 2 hidden rows, the hidden ones are
    // tested as rows 4 and 5 of 5.
    const long n = static_cast<long>(primary.size() + hidden.size());
    long number = 0;
    // While this runs the shown list is half moved, so a predicate should judge by the row it is
    // given and not look up other rows in the store.
    auto keep = [&](const Row& r) {
        ++number;
        if (e) return e->evaluate(RowContext(r, number, n)).isTrue();
        return !filterPred_ || filterPred_(RowView(*this, r, number));
    };
    // `kept` is where the next passing row goes and never runs ahead of `i`. For pass, fail, pass:
    // row 0 stays, row 1 goes to the hidden list, row 2 moves into slot 1, and the erase drops
    // everything from slot 2. The test on `kept != i` avoids moving a row onto itself.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < primary.size(); ++i) {
        if (!keep(primary[i])) {
            filtered.push_back(std::move(primary[i]));
            continue;
        }
        if (kept != i) primary[kept] = std::move(primary[i]);
        ++kept;
    }
    primary.erase(primary.begin() + static_cast<std::ptrdiff_t>(kept), primary.end());
    // Rows that come back are placed after those already shown, so the list may need sorting
    // again.
    for (auto& r : hidden) (keep(r) ? primary : filtered).push_back(std::move(r));
    return 1;
}

// Only stores the order; `sort` applies it. The keys are collected in a local list, so a bad item
// returns -1 and leaves the former sort alone. "name, #2 d" becomes the index of name ascending,
// then index 1 descending. An empty text removes the sort.
int DataStore::setSort(std::string_view order)
{
    std::vector<std::pair<int, bool>> keys;
    std::string_view rest = order;
    while (!detail::trim(rest).empty()) {
        auto comma = rest.find(',');
        std::string_view item = detail::trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // An empty item before a comma is an error, as in "a,,b"; a single comma at the very end
        // is passed over.
        if (item.empty()) return -1;
        auto blank = item.find_first_of(" \t");
        std::string_view colName = item.substr(0, blank);
        std::string dir = blank == std::string_view::npos ? "a" : detail::lower(detail::trim(item.substr(blank)));
        int idx = resolve(colName);
        if (idx < 0 || (dir != "a" && dir != "d" && dir != "asc" && dir != "desc")) return -1;
        keys.emplace_back(idx, dir[0] == 'd');
    }
    sortKeys_ = std::move(keys);
    sortText_ = std::string(detail::trim(order));
    return 1;
}

namespace {

// One sort key over all rows, read once into a form that compares cheaply:
// text by reference, whole numbers and amounts as exact hundredths, and
// anything else (mixed types, doubles, dates) through the general ordering.
struct SortColumn {
    enum class Kind { Text, Cents, General } kind = Kind::General;
    bool desc = false;
    std::vector<std::string_view> text;  // in text order (GBK bytes); valid until the rows move
    std::vector<std::string> keys;       // the GBK order keys of the texts that are not ASCII
    std::vector<std::uint64_t> prefix;  // first 8 bytes of the text, big-endian
    std::vector<std::size_t> length;
    std::vector<std::int64_t> cents;
    std::vector<const Value*> general;
    std::vector<char> null;

    SortColumn(const std::vector<Row>& rows, std::size_t idx, bool descending) : desc(descending)
    {
        // The first pass picks the one form that fits every value that is not null; the second
        // fills it. A column of nulls only ends up as text, where the null flags settle every
        // comparison.
        bool allText = true, allCents = true;
        for (const auto& r : rows) {
            const Value& v = r.values[idx];
            if (v.isNull()) continue;
            allText = allText && v.isString();
            // The bound keeps the later scaling within 64 bits: 2^55 is about 3.6e16, and in
            // hundredths about 3.6e18, below the limit of about 9.2e18. One longer number sends
            // the whole column to the general ordering.
            allCents = allCents && (v.type() == ValueType::Decimal ||
                                    (v.type() == ValueType::Long && v.asLong() > -(1LL << 55) && v.asLong() < (1LL << 55)));
        }
        kind = allText ? Kind::Text : allCents ? Kind::Cents : Kind::General;
        null.resize(rows.size());
        // Sized in advance because `text` holds views into these strings; growing the vector could
        // move short strings and leave the views dangling.
        if (kind == Kind::Text) keys.resize(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Value& v = rows[i].values[idx];
            null[i] = v.isNull();
            switch (kind) {
            case Kind::Text: {
                std::string_view t = null[i] ? std::string_view() : v.asString();
                if (std::any_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
                    keys[i] = text::orderKey(t);
                    t = keys[i];
                }
                text.push_back(t);
                std::uint64_t p = 0;
                // With the first byte highest, comparing two integers gives the same result as
                // comparing the bytes. "AB" becomes 0x4142000000000000, with zeros for the missing
                // bytes.
                for (std::size_t k = 0; k < 8; ++k) p = (p << 8) | (k < t.size() ? static_cast<unsigned char>(t[k]) : 0u);
                prefix.push_back(p);
                length.push_back(t.size());
                break;
            }
            case Kind::Cents:
                // Whole numbers are scaled to the unit of the decimals, so 5 and 5.00 both become
                // 500. A null adds a 0 merely to keep the positions aligned; `compare` never reads
                // it.
                cents.push_back(null[i] ? 0 : v.type() == ValueType::Long ? v.asLong() * Decimal::kOne : v.asDecimal().cents());
                break;
            case Kind::General: general.push_back(&v); break;
            }
        }
    }

    // Null first, then by value; the sign as orderValues gives it.
    int compare(std::uint32_t a, std::uint32_t b) const
    {
        // Two nulls tie and leave the decision to the next key. The caller reverses the sign for a
        // descending key, so nulls then come last.
        if (null[a] || null[b]) return null[a] == null[b] ? 0 : (null[a] ? -1 : 1);
        switch (kind) {
        case Kind::Text: {
            // Most texts differ within their first bytes; only ties read the strings.
            if (prefix[a] != prefix[b]) return prefix[a] < prefix[b] ? -1 : 1;
            // Equal prefixes of texts no longer than 8 bytes mean they differ at most in trailing
            // zero bytes, so the length decides. "abcdefgh" and "abcdefghi" share a prefix but
            // need the full comparison below.
            if (length[a] <= 8 && length[b] <= 8) return length[a] < length[b] ? -1 : (length[a] > length[b] ? 1 : 0);
            int c = text[a].compare(text[b]);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case Kind::Cents: return cents[a] < cents[b] ? -1 : (cents[a] > cents[b] ? 1 : 0);
        case Kind::General: return detail::orderValues(*general[a], *general[b]);
        }
        return 0;
    }
};

} // namespace

int DataStore::sort()
{
    if (sortKeys_.empty()) return 1;
    auto& v = buffers_->primary;
    // Rows known to be in an order that begins with the sort's stay: a long
    // list just read in it is not read through again.
    auto& known = buffers_->orderedBy;
    // Rows known to be ordered by date and then number are also ordered by date alone, so the sort
    // keys only need to be the beginning of the known ones, directions included. The count guards
    // against rows added or removed since.
    if (buffers_->orderedRows == v.size() && known.size() >= sortKeys_.size()
        && std::equal(sortKeys_.begin(), sortKeys_.end(), known.begin()))
        return 1;
    auto remember = [&] {
        known = sortKeys_;
        buffers_->orderedRows = v.size();
        return 1;
    };
    // Rows already in order (a list read in the order it is sorted by) stay:
    // a walk over neighbouring rows, stopped at the first pair out of order,
    // spares reading every key into the columns below.
    auto inOrder = [&](const Row& a, const Row& b) {
        for (const auto& [idx, desc] : sortKeys_) {
            const auto i = static_cast<std::size_t>(idx);
            const int c = detail::orderValues(a.values[i], b.values[i]);
            if (c != 0) return desc ? c > 0 : c < 0;
        }
        return true;
    };
    const std::size_t firstKey = static_cast<std::size_t>(sortKeys_.front().first);
    bool inPlace = true;
    for (std::size_t i = 1; i < v.size() && inPlace; ++i) {
        // The rows' values lie apart on the heap: the next ones are fetched
        // while these compare.
        if (i + 8 < v.size()) __builtin_prefetch(v[i + 8].values.data() + firstKey);
        inPlace = inOrder(v[i - 1], v[i]);
    }
    if (inPlace) return remember();
    std::vector<SortColumn> keys;
    keys.reserve(sortKeys_.size());
    for (const auto& [idx, desc] : sortKeys_) keys.emplace_back(v, static_cast<std::size_t>(idx), desc);
    // Sort row numbers against the keys, then move the rows once.
    std::vector<std::uint32_t> order(v.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Must answer false for equal rows, as the standard sort requires a strict ordering.
    auto before = [&keys](std::uint32_t a, std::uint32_t b) {
        for (const auto& k : keys) {
            int c = k.compare(a, b);
            if (c != 0) return k.desc ? c > 0 : c < 0;
        }
        return false;
    };
    // Stable, so rows equal on every key keep their present sequence and sorting again does not
    // shuffle them.
    std::stable_sort(order.begin(), order.end(), before);
    keys.clear();  // they point into the rows about to move
    std::vector<Row> sorted;
    sorted.reserve(v.size());
    // Each row is moved once, leaving empty shells in the old list, which is then replaced whole.
    // Row numbers and row pointers taken earlier no longer fit.
    for (auto i : order) sorted.push_back(std::move(v[i]));
    v = std::move(sorted);
    return remember();
}

// --- selection -------------------------------------------------------------------

int DataStore::selectRow(long row, bool select)
{
    auto& b = *buffers_;
    // Row 0 means all shown rows. `maybeSelected` may be true without a selected row, but false
    // promises there is none, so clearing can then return without reading the list.
    if (row == 0) {
        if (!select && !b.maybeSelected) return 1;
        // Rows already so stay untouched: clearing the one selected row of a
        // long list writes to that row only.
        for (auto& r : b.primary)
            if (r.selected != select) r.selected = select;
        auto anySelected = [](const std::vector<Row>& rows) {
            return std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.selected; });
        };
        // Filtered-out and deleted rows keep their selection, so after clearing the shown rows the
        // flag may fall only if those lists hold no selected row.
        b.maybeSelected = select || anySelected(b.filter) || anySelected(b.deleted);
        return 1;
    }
    Row* r = rowAt(Buffer::Primary, row);
    if (!r) return -1;
    r->selected = select;
    // Deselecting one row does not lower the flag, because others may still be selected.
    b.maybeSelected = b.maybeSelected || select;
    return 1;
}

bool DataStore::isSelected(long row) const
{
    const Row* r = rowAt(Buffer::Primary, row);
    return r && r->selected;
}

long DataStore::getSelectedRow(long after) const
{
    const auto& v = buffers_->primary;
    // Meant to be called in a loop: start with 0, pass each result back in, and stop when 0 is
    // returned. A negative `after` counts as 0.
    for (long r = std::max(after, 0L) + 1; r <= static_cast<long>(v.size()); ++r)
        if (v[static_cast<std::size_t>(r - 1)].selected) return r;
    return 0;
}

// --- sharing and children -------------------------------------------------------------

int DataStore::shareData(DataStore& secondary)
{
    // Only the number of columns is compared, not their types or names; the rows are then read by
    // position through either definition.
    if (&secondary == this || !object_ || !secondary.object_ || secondary.columnCount() != columnCount()) return -1;
    // If this store is itself a target, the new one is tied to the store it shares from, which
    // keeps the links one level deep.
    DataStore* primary = shareSource_ ? shareSource_ : this;
    // Ends any former sharing of the secondary first; stores that shared from it get empty
    // buffers. Its own rows are given up when it takes over the buffers on the next line.
    secondary.shareDataOff();
    secondary.buffers_ = primary->buffers_;
    secondary.shareSource_ = primary;
    primary->shareTargets_.push_back(&secondary);
    return 1;
}

int DataStore::shareDataOff()
{
    // The source keeps the rows in both cases: a target leaving starts with empty buffers, and a
    // source ending the share gives each target empty ones.
    if (shareSource_) {
        auto& t = shareSource_->shareTargets_;
        t.erase(std::remove(t.begin(), t.end(), this), t.end());
        shareSource_ = nullptr;
        buffers_ = std::make_shared<Buffers>();
    } else if (!shareTargets_.empty()) {
        for (DataStore* t : shareTargets_) {
            t->shareSource_ = nullptr;
            t->buffers_ = std::make_shared<Buffers>();
        }
        shareTargets_.clear();
    }
    return 1;
}

DataStore* DataStore::getChild(ColRef col)
{
    int idx = resolve(col);
    if (idx < 0) return nullptr;
    const auto& c = object_->columns[static_cast<std::size_t>(idx)];
    if (c.edit.kind != EditStyleKind::DropDown) return nullptr;
    // The list fills itself once, as a drop-down does when first shown; one
    // asked for before the store had a transaction fills when it has one
    // (unless a script has put rows into it meanwhile).
    auto fill = [this](DataStore& list) {
        // Tells whether a transaction was there, not whether rows arrived. A list whose SELECT
        // needs arguments gets the transaction only and must be retrieved by the caller; an
        // external one has its rows from its definition.
        if (!trans_ || !trans_->connected()) return false;
        list.setTransObject(trans_);
        if (!list.object()->external() && list.object()->arguments.empty() && list.rowCount() == 0) list.retrieve();
        return true;
    };
    for (Child& known : children_)
        if (known.column == idx) {
            // Tried again only while the first attempt found no connection and the list has not
            // been given a transaction of its own.
            if (known.unfilled && !known.store->transObject()) known.unfilled = !fill(*known.store);
            return known.store.get();
        }
    auto child = std::make_unique<DataStore>();
    if (!child->setDataObject(c.edit.ddObject)) return nullptr;
    const bool filled = fill(*child);
    // The list is held by pointer, so the address returned stays good when more children are
    // added. It belongs to this store and must not be deleted by the caller.
    children_.push_back({idx, std::move(child), !filled});
    return children_.back().store.get();
}

// --- moving rows ---------------------------------------------------------------------

int DataStore::moveOrCopy(long start, long end, Buffer from, DataStore& target, long before, Buffer to, bool move)
{
    auto& src = buf(from);
    const long n = static_cast<long>(src.size());
    if (start < 1 || end < start || start > n) return -1;
    end = std::min(end, n);
    const bool sameBuffers = buffers_ == target.buffers_;
    // The rows are gathered here first, so source and target may be the same list: inserting
    // straight from it could move the rows being read.
    std::vector<Row> rows;
    for (long r = start; r <= end; ++r) {
        Row& s = src[static_cast<std::size_t>(r - 1)];
        rows.push_back(move ? std::move(s) : s.clone());
    }
    if (move) src.erase(src.begin() + (start - 1), src.begin() + end);
    const std::size_t tcols = static_cast<std::size_t>(target.columnCount());
    for (auto& r : rows) {
        // A move within the same buffers, say from filtered to shown, keeps status, changes and
        // selection, since it is still the same database row.
        if (!(move && sameBuffers)) {  // in another store the row is a new one
            r.status = RowStatus::NewModified;
            r.changes.reset();
            r.selected = false;
        }
        // Columns are matched by position, not by name. Surplus values are cut off, missing ones
        // become null, and the rest are converted to the target column's type.
        if (r.values.size() != tcols) r.values.resize(tcols);
        for (std::size_t i = 0; i < tcols; ++i)
            if (!r.values[i].isNull()) r.values[i] = target.object_->columns[i].type.convert(r.values[i]);
    }
    auto& dst = target.buf(to);
    // The rows taken out from in front of the goal shift it down. Moving rows 2 to 3 before row 6
    // of six: 6 becomes 4, which is where old row 6 now stands, giving 1 4 5 2 3 6.
    if (move && &dst == &src && before > end) before -= (end - start + 1);
    // A position of 0 or outside the list means the end.
    auto pos = before >= 1 && static_cast<std::size_t>(before) <= dst.size() ? dst.begin() + (before - 1) : dst.end();
    dst.insert(pos, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    return 1;
}

int DataStore::rowsCopy(long start, long end, Buffer from, DataStore& target, long before, Buffer to)
{
    // `moveOrCopy` reads the target's column definitions without checking, so a target without a
    // definition is refused here, before any row has left the source.
    return target.object_ ? moveOrCopy(start, end, from, target, before, to, false) : -1;
}

int DataStore::rowsMove(long start, long end, Buffer from, DataStore& target, long before, Buffer to)
{
    return target.object_ ? moveOrCopy(start, end, from, target, before, to, true) : -1;
}

// Unlike `deleteRow`, the rows are simply dropped and nothing is put in the delete list, so no
// trace remains that they should be deleted from the database. An `end` past the last row is cut
// to it.
int DataStore::rowsDiscard(long start, long end, Buffer buffer)
{
    auto& v = buf(buffer);
    const long n = static_cast<long>(v.size());
    if (start < 1 || end < start || start > n) return -1;
    v.erase(v.begin() + (start - 1), v.begin() + std::min(end, n));
    return 1;
}

// Copies the values only; status, selection and recorded changes are not included.
std::vector<std::vector<Value>> DataStore::data(Buffer buffer) const
{
    std::vector<std::vector<Value>> out;
    for (const auto& r : buf(buffer)) out.push_back(r.values);
    return out;
}

void DataStore::setData(std::vector<std::vector<Value>> rows)
{
    auto& v = buf(Buffer::Primary);
    // Replaces the shown rows only; filtered-out and deleted rows stay as they are. Each new row
    // is cut or filled with nulls to the column count before its values are converted.
    v.clear();
    const std::size_t n = static_cast<std::size_t>(columnCount());
    for (auto& r : rows) {
        r.resize(n);
        for (std::size_t i = 0; i < n; ++i) r[i] = object_->columns[i].type.convert(r[i]);
        v.emplace_back(std::move(r));
    }
}

} // namespace tovu::dw
