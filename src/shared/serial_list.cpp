#include "shared/serial_list.h"

#include <set>

#include "runtime/db/transaction.h"
#include "runtime/dw/datastore.h"
#include "shared/functions.h"

namespace tovu {

namespace {

struct List {
    dw::DataStore& ds;
    Transaction& t;
    const std::string& column;  // the list's column of the number
    const SerialListOwner& owner;
    const std::string serial = ds.object()->columns.at(static_cast<std::size_t>(ds.object()->columnIndex(column) - 1)).updateColumn();

    // " WHERE a = ? AND b = ?" of the owner, its values appended to `params`.
    std::string where(std::vector<Value>& params) const
    {
        std::string sql;
        for (std::size_t i = 0; i < owner.columns.size(); ++i) {
            sql += (i ? " AND " : " WHERE ") + owner.columns[i] + " = ?";
            params.push_back(owner.values[i]);
        }
        return sql;
    }

    const std::string& table() const { return ds.object()->updateTable; }

    // The numbers of the rows read from the database (not added since), in every buffer.
    std::set<long> read() const
    {
        std::set<long> out;
        for (auto [buffer, rows] : {std::pair{dw::Buffer::Primary, ds.rowCount()}, std::pair{dw::Buffer::Filter, ds.filteredCount()},
                                    std::pair{dw::Buffer::Delete, ds.deletedCount()}})
            for (long r = 1; r <= rows; ++r) {
                const dw::RowStatus st = ds.getItemStatus(r, 0, buffer);
                if (st != dw::RowStatus::New && st != dw::RowStatus::NewModified)
                    out.insert(f_rnullwith0(ds.getItem(r, column, buffer, true)));
            }
        return out;
    }

    // The numbers of the owner's stored rows that the list did not read, in order.
    std::optional<std::vector<long>> addedMeanwhile() const
    {
        const std::set<long> known = read();
        std::vector<Value> params;
        ResultSet rs;
        if (t.query("SELECT " + serial + " FROM " + table() + where(params) + " ORDER BY " + serial, params, rs) != kSqlOk)
            return std::nullopt;
        std::vector<long> added;
        for (const auto& r : rs.rows)
            if (const long n = f_rnullwith0(r.at(0)); !known.count(n)) added.push_back(n);
        return added;
    }

    // The stored row numbered from[i] takes the number to[i].
    bool renumber(const std::vector<long>& from, const std::vector<long>& to) const
    {
        for (std::size_t i = 0; i < from.size(); ++i) {
            std::vector<Value> params{Value(static_cast<std::int64_t>(to[i]))};
            std::string sql = "UPDATE " + table() + " SET " + serial + " = ?" + where(params) + " AND " + serial + " = ?";
            params.emplace_back(static_cast<std::int64_t>(from[i]));
            if (t.execute(sql, params) == kSqlError) return false;
        }
        return true;
    }

    struct Sequence {
        long count = 0, first = 0, last = 0;
    };
    std::optional<Sequence> stored() const
    {
        std::vector<Value> params, row;
        if (t.selectInto("SELECT count(*), min(" + serial + "), max(" + serial + ") FROM " + table() + where(params), params,
                         row) != kSqlOk ||
            row.size() != 3)
            return std::nullopt;
        return Sequence{f_rnullwith0(row[0]), f_rnullwith0(row[1]), f_rnullwith0(row[2])};
    }
};

} // namespace

std::optional<std::string> writeSerialList(dw::DataStore& ds, Transaction& t, const std::string& column,
                                           const SerialListOwner& owner)
{
    if (!ds.object() || ds.object()->columnIndex(column) < 1) return saveFailedText("no column " + column);
    const List list{ds, t, column, owner};
    auto failed = [&] { return saveFailedText(t.sqlErrText()); };
    if (t.lockTable(list.table()) != kSqlOk) return failed();
    // The rows added meanwhile stand aside under their negated numbers
    // while this list's rows take theirs.
    const auto added = list.addedMeanwhile();
    std::vector<long> aside;
    if (added)
        for (long n : *added) aside.push_back(-n);
    if (!added || !list.renumber(*added, aside)) return failed();
    if (ds.update(false) != 1) {
        // A row the list read that is no longer stored fails on its own
        // statement: the list no longer holds the rows read.
        const std::string why = updateFailedText(ds);
        t.rollback();
        const auto stored = list.stored();
        return stored && static_cast<std::size_t>(stored->count) != list.read().size() ? std::string(kChangedMeanwhile) : why;
    }
    std::vector<long> after;
    for (std::size_t i = 0; i < aside.size(); ++i) after.push_back(ds.rowCount() + 1 + static_cast<long>(i));
    if (!list.renumber(aside, after)) return failed();
    // A row another clerk removed meanwhile would leave a gap.
    const auto stored = list.stored();
    if (!stored) return failed();
    if (stored->count > 0 && (stored->first != 1 || stored->last != stored->count)) return std::string(kChangedMeanwhile);
    return std::nullopt;
}

} // namespace tovu
