// Update: the statements that write a DataStore's changes to its update table.
#include <algorithm>

#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/datastore_internal.h"

namespace tovu::dw {

namespace {

struct Statement {
    std::string sql;
    std::vector<Value> params;
    bool mustTouchRow;  // an UPDATE or DELETE that finds no row means the row changed underneath
};

// "a = ? AND b IS NULL" for the key columns, with their original values.
void whereKeys(const DataObject& o, const Row& r, Statement& st)
{
    bool first = true;
    st.sql += " WHERE ";
    for (std::size_t i = 0; i < o.columns.size(); ++i) {
        const auto& c = o.columns[i];
        if (!c.key) continue;
        if (!first) st.sql += " AND ";
        first = false;
        st.sql += c.updateColumn();
        const Value& was = r.original(i);
        if (was.isNull()) {
            st.sql += " IS NULL";
        } else {
            st.sql += " = ?";
            st.params.push_back(was);
        }
    }
}

// "col = ?" (amounts with places to the cent: SQLite keeps them as REAL) or
// "col IS NULL": the column holds `v`. Its parameters go to `params`.
std::string holds(const ColumnDef& c, const Value& v, std::vector<Value>& params)
{
    const std::string col = c.updateColumn();
    if (v.isNull()) return col + " IS NULL";
    params.push_back(v);
    if (c.type.kind != ColumnKind::Decimal) return col + " = ?";
    if (v.type() == ValueType::Decimal && v.asDecimal().cents() % Decimal::kOne == 0) {
        // A whole amount is compared exactly too: SQLite holds it as an
        // integer, and round() would make a REAL that 16 digits do not fit.
        params.push_back(v);
        return "(" + col + " = ? OR round(" + col + ", 2) = ?)";
    }
    return "round(" + col + ", 2) = ?";
}

// " AND …": column i still holds the value it was read with.
void whereOriginal(const DataObject& o, const Row& r, std::size_t i, Statement& st)
{
    st.sql += " AND " + holds(o.columns[i], r.original(i), st.params);
}

// " AND (… OR …)": column i, which the UPDATE changes, holds the value it was
// read with, or already the value written (another clerk wrote the same).
void whereOriginalOrNew(const DataObject& o, const Row& r, std::size_t i, Statement& st)
{
    st.sql += " AND (" + holds(o.columns[i], r.original(i), st.params);
    st.sql += " OR " + holds(o.columns[i], r.values[i], st.params) + ")";
}

// Whether column i is set by the row's UPDATE: updatable, changed, and not
// back at the value it was read with.
bool writes(const DataObject& o, const Row& r, std::size_t i)
{
    return o.columns[i].updatable && r.changes && r.changes->changed(i) && !(r.values[i] == r.original(i));
}

// The DELETE of the stored row that `r` was read from, by its keys and
// while each other column `compared` still holds its original value.
template <class Compared>
Statement deleteAsReadOf(const DataObject& o, const Row& r, Compared compared)
{
    Statement st{"DELETE FROM " + o.updateTable, {}, true};
    whereKeys(o, r, st);
    for (std::size_t i = 0; i < o.columns.size(); ++i)
        if (!o.columns[i].key && compared(o.columns[i])) whereOriginal(o, r, i, st);
    return st;
}

bool isUpdatable(const ColumnDef& c) { return c.updatable; }

// A deleted row must still be the row that was read: besides its keys, its
// updatable columns hold their original values (unless the object compares
// keys only), so a delete does not silently remove another clerk's change.
Statement deleteOf(const DataObject& o, const Row& r)
{
    if (o.updateWhere == UpdateWhere::Key) return deleteAsReadOf(o, r, [](const ColumnDef&) { return false; });
    return deleteAsReadOf(o, r, isUpdatable);
}

// The DELETE of a row that is written again under a changed key: the INSERT
// after it writes every column, so every updatable column must still hold
// what was read, or another clerk's change would be overwritten.
Statement deleteForNewKey(const DataObject& o, const Row& r) { return deleteAsReadOf(o, r, isUpdatable); }

Statement insertOf(const DataObject& o, const Row& r)
{
    Statement st{"INSERT INTO " + o.updateTable + " (", {}, false};
    std::string values;
    // Null columns are left out so that the table's defaults apply.
    for (std::size_t i = 0; i < o.columns.size(); ++i) {
        const auto& c = o.columns[i];
        if (!(c.updatable || c.key) || r.values[i].isNull()) continue;
        if (!st.params.empty()) {
            st.sql += ", ";
            values += ", ";
        }
        st.sql += c.updateColumn();
        values += "?";
        st.params.push_back(r.values[i]);
    }
    if (st.params.empty()) return Statement{"INSERT INTO " + o.updateTable + " DEFAULT VALUES", {}, false};
    st.sql += ") VALUES (" + values + ")";
    return st;
}

// The UPDATE of a changed row: the updatable columns it changes; none when
// it changes none. The WHERE clause holds, besides the keys, the original
// values of the columns it changes (or of every updatable column, as the
// object asks), so that a save over another clerk's committed change of
// them finds no row instead of overwriting it or making a mix of the two.
std::optional<Statement> updateOf(const DataObject& o, const Row& r)
{
    Statement st{"UPDATE " + o.updateTable + " SET ", {}, true};
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < o.columns.size(); ++i) {
        if (!writes(o, r, i)) continue;
        if (!changed.empty()) st.sql += ", ";
        changed.push_back(i);
        st.sql += o.columns[i].updateColumn() + " = ?";
        st.params.push_back(r.values[i]);
    }
    if (changed.empty()) return std::nullopt;
    whereKeys(o, r, st);
    if (o.updateWhere == UpdateWhere::Key) return st;
    for (std::size_t i = 0; i < o.columns.size(); ++i) {
        const auto& c = o.columns[i];
        if (!c.updatable || c.key) continue;  // keys are there already
        if (writes(o, r, i))
            whereOriginalOrNew(o, r, i, st);
        else if (o.updateWhere == UpdateWhere::KeyAndUpdatable)
            whereOriginal(o, r, i, st);
    }
    return st;
}

// Why a value cannot be written to its column; empty when it can. Both
// databases are given only what passes, so they store the same data.
std::string unstorable(const ColumnDef& c, const Value& v)
{
    if (v.isNull()) return {};
    if (v.isString()) return storableTextProblem(v.asString(), c.type.kind == ColumnKind::String ? c.type.size : 0);
    if (!c.type.withinColumn(c.type.convert(v))) return "数值" + v.str() + "超出范围";
    return {};
}

// A row to write and its number in its buffer.
struct Pending {
    const Row* row;
    std::size_t number;
};

// How a message names a column to the clerk: its caption without a
// trailing colon ("" when it has none); never its internal name.
std::string fieldCaption(const DataObject& o, const ColumnDef& c)
{
    std::string caption = columnHeading(o, c);
    for (const std::string colon : {":", "：", " "})
        while (caption.size() >= colon.size() && caption.compare(caption.size() - colon.size(), colon.size(), colon) == 0)
            caption.erase(caption.size() - colon.size());
    return caption;
}

// The first value of the rows to write that cannot be stored, as
// "第3行 成果名称：内容超过80个字节"; empty when all can.
std::string firstUnstorable(const DataObject& o, const std::vector<Pending>& rows)
{
    for (const auto& [r, number] : rows) {
        const bool insert = r->status == RowStatus::NewModified;
        for (std::size_t i = 0; i < o.columns.size(); ++i) {
            const auto& c = o.columns[i];
            if (!(c.updatable || c.key)) continue;
            if (!insert && !(r->changes && r->changes->changed(i))) continue;
            if (auto why = unstorable(c, r->values[i]); !why.empty()) {
                const std::string caption = fieldCaption(o, c);
                return "第" + std::to_string(number) + "行" + (caption.empty() ? "" : " " + caption) + "：" + why;
            }
        }
    }
    return {};
}

bool keyChanged(const DataObject& o, const Row& r)
{
    if (!r.changes) return false;
    for (std::size_t i = 0; i < o.columns.size(); ++i)
        if (o.columns[i].key && r.changes->changed(i) && !(r.values[i] == r.original(i))) return true;
    return false;
}

// Whether a column holds a column of the update table as it stands (not an
// expression): "table.column" or "column".
bool readsColumnOf(const DataObject& o, const ColumnDef& c)
{
    std::string_view db = c.db;
    if (db.size() > o.updateTable.size() + 1 && db.substr(0, o.updateTable.size()) == o.updateTable &&
        db[o.updateTable.size()] == '.')
        db.remove_prefix(o.updateTable.size() + 1);
    return !db.empty() && std::all_of(db.begin(), db.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    });
}

// The rows to write, found in one pass: a save of one row in a long list
// reads each of the others once.
template <class Buffers>
std::vector<Pending> pendingRows(const Buffers& buffers)
{
    std::vector<Pending> rows;
    for (const auto* v : {&buffers.primary, &buffers.filter})
        for (std::size_t n = 0; n < v->size(); ++n) {
            const Row& r = (*v)[n];
            if (r.status == RowStatus::NewModified || r.status == RowStatus::DataModified) rows.push_back({&r, n + 1});
        }
    return rows;
}

// Runs one planned statement in `t`: 1, or -1 with the failure in `errText`
// and `dbCode` (a row an UPDATE or DELETE no longer finds, or a key another
// clerk stored first, told as a change by another clerk).
int runPlanned(Transaction& t, const Statement& st, std::string& errText, long& dbCode)
{
    const long rc = t.execute(st.sql, st.params);
    if (rc == kSqlError) {
        const bool taken = !st.mustTouchRow && t.lastFailure() == SqlFailure::KeyTaken;
        errText = taken ? DataStore::kChangedMeanwhileText : t.sqlErrText();
        dbCode = taken ? DataStore::kKeyTaken : rc;
        return -1;
    }
    if (st.mustTouchRow && t.sqlNRows() == 0) {
        errText = DataStore::kChangedMeanwhileText;
        dbCode = DataStore::kRowChanged;
        return -1;
    }
    return 1;
}

} // namespace

std::string DataStore::unstorableValue() const
{
    if (!object_) return {};
    return firstUnstorable(*object_, pendingRows(*buffers_));
}

int DataStore::deleteAsRead(long row)
{
    errText_.clear();
    dbCode_ = 0;
    if (!object_ || object_->updateTable.empty() || !trans_ || row < 1 ||
        row > static_cast<long>(buffers_->primary.size())) {
        errText_ = "no stored row to delete";
        dbCode_ = kSqlError;
        return -1;
    }
    const DataObject& o = *object_;
    const Row& r = buffers_->primary[static_cast<std::size_t>(row - 1)];
    return runPlanned(*trans_, deleteAsReadOf(o, r, [&o](const ColumnDef& c) { return readsColumnOf(o, c); }), errText_,
                      dbCode_);
}

int DataStore::update(bool resetFlag)
{
    errText_.clear();
    dbCode_ = 0;
    if (!object_ || object_->updateTable.empty()) {
        errText_ = object_ ? object_->name + " is not updatable" : "no data object";
        return -1;
    }
    if (!trans_ || !trans_->connected()) {
        errText_ = "the data object is not bound to a connected transaction";
        return -1;
    }
    const DataObject& o = *object_;
    const std::vector<Pending> rows = pendingRows(*buffers_);
    // Nothing is written when any value cannot be stored.
    if (auto why = firstUnstorable(o, rows); !why.empty()) {
        errText_ = why;
        dbCode_ = kSqlError;
        return -1;
    }
    // Every DELETE first (deleted rows, and the old keys of rows whose key
    // changed), then the UPDATEs, then every INSERT: rows whose keys were
    // permuted (a renumbered sequence) never meet a key still held.
    std::vector<Statement> plan, updates, inserts;
    for (const auto& r : buffers_->deleted)
        if (r.status != RowStatus::New && r.status != RowStatus::NewModified) plan.push_back(deleteOf(o, r));
    for (const Pending& p : rows) {
        const Row* r = p.row;
        if (r->status == RowStatus::NewModified) {
            inserts.push_back(insertOf(o, *r));
        } else if (keyChanged(o, *r) && !o.keyInPlace) {
            plan.push_back(deleteForNewKey(o, *r));
            inserts.push_back(insertOf(o, *r));
        } else if (auto st = updateOf(o, *r)) {
            updates.push_back(std::move(*st));
        }
    }
    for (auto* part : {&updates, &inserts})
        for (auto& st : *part) plan.push_back(std::move(st));
    // Statements run in order; the buffers change only once all succeeded, so
    // that after a failure a ROLLBACK and a retry write the same changes.
    for (const auto& st : plan)
        if (runPlanned(*trans_, st, errText_, dbCode_) != 1) return -1;
    if (resetFlag) resetUpdate();
    return 1;
}

} // namespace tovu::dw
