// Update: the statements that write a DataStore's changes to its update table.
#include <algorithm>

#include "runtime/db/transaction.h"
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
    const auto& orig = r.changes ? r.changes->original : r.values;
    bool first = true;
    st.sql += " WHERE ";
    for (std::size_t i = 0; i < o.columns.size(); ++i) {
        const auto& c = o.columns[i];
        if (!c.key) continue;
        if (!first) st.sql += " AND ";
        first = false;
        st.sql += c.updateColumn();
        if (orig[i].isNull()) {
            st.sql += " IS NULL";
        } else {
            st.sql += " = ?";
            st.params.push_back(orig[i]);
        }
    }
}

Statement deleteOf(const DataObject& o, const Row& r)
{
    Statement st{"DELETE FROM " + o.updateTable, {}, true};
    whereKeys(o, r, st);
    return st;
}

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

// The UPDATE of a changed row: its changed updatable columns; none when
// nothing updatable changed.
std::optional<Statement> updateOf(const DataObject& o, const Row& r)
{
    Statement st{"UPDATE " + o.updateTable + " SET ", {}, true};
    bool any = false;
    for (std::size_t i = 0; i < o.columns.size(); ++i) {
        const auto& c = o.columns[i];
        if (!c.updatable || !r.changes || !r.changes->changed[i]) continue;
        if (any) st.sql += ", ";
        any = true;
        st.sql += c.updateColumn() + " = ?";
        st.params.push_back(r.values[i]);
    }
    if (!any) return std::nullopt;
    whereKeys(o, r, st);
    return st;
}

bool keyChanged(const DataObject& o, const Row& r)
{
    if (!r.changes) return false;
    for (std::size_t i = 0; i < o.columns.size(); ++i)
        if (o.columns[i].key && r.changes->changed[i] && !(r.values[i] == r.changes->original[i])) return true;
    return false;
}

} // namespace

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
    // Every DELETE first (deleted rows, and the old keys of rows whose key
    // changed), then the UPDATEs, then every INSERT: rows whose keys were
    // permuted (a renumbered sequence) never meet a key still held.
    std::vector<Statement> plan, updates, inserts;
    for (const auto& r : buffers_->deleted)
        if (r.status != RowStatus::New && r.status != RowStatus::NewModified) plan.push_back(deleteOf(o, r));
    for (const auto* v : {&buffers_->primary, &buffers_->filter})
        for (const auto& r : *v) {
            if (r.status == RowStatus::NewModified) {
                inserts.push_back(insertOf(o, r));
            } else if (r.status == RowStatus::DataModified) {
                if (keyChanged(o, r) && !o.keyInPlace) {
                    plan.push_back(deleteOf(o, r));
                    inserts.push_back(insertOf(o, r));
                } else if (auto st = updateOf(o, r)) {
                    updates.push_back(std::move(*st));
                }
            }
        }
    for (auto* part : {&updates, &inserts})
        for (auto& st : *part) plan.push_back(std::move(st));
    // Statements run in order; the buffers change only once all succeeded, so
    // that after a failure a ROLLBACK and a retry write the same changes.
    for (const auto& st : plan) {
        long rc = trans_->execute(st.sql, st.params);
        if (rc == kSqlError) {
            errText_ = trans_->sqlErrText();
            dbCode_ = rc;
            return -1;
        }
        if (st.mustTouchRow && trans_->sqlNRows() == 0) {
            errText_ = "Row changed between retrieve and update.";
            dbCode_ = kSqlError;
            return -1;
        }
    }
    if (resetFlag) resetUpdate();
    return 1;
}

} // namespace tovu::dw
