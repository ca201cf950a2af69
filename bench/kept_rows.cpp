/*
 * Copies rows of a register into temporary tables and later compares the live tables with those
 * copies, rewriting a table that differs. The constructor counts the tables' rows and copies the
 * whole tables, keepRecord adds single records by key, and putBack restores, commits and checks.
 * They share one connection, because the temporary tables exist on it alone. A failure goes
 * through fail, which sets done_, and from then on keepRecord and putBack do nothing.
 */
#include "kept_rows.h"

namespace tovu::bench {

namespace {

// A record's row and the rows that belong to it, by its key.
const std::vector<std::string> kRecordTables = {"tovu", "cgwcdw", "cgwcr", "jdwyhmd", "zlqk", "dcqkk"};

// The keys come from kept_keys, so the condition's text is the same for one record or many. With
// no keys it matches no rows, and the comparison with the empty copy finds nothing to restore.
std::string ofKeptRecords(const std::string& table)
{
    return "EXISTS (SELECT 1 FROM kept_keys k WHERE k.item_4 = " + table + ".item_4 AND k.item_dqdm = " + table +
           ".item_dqdm)";
}

} // namespace

KeptRows::KeptRows(benchmark::State& state, const std::string& url, const std::vector<std::string>& wholeTables)
    : state_(state), t_(Transaction::connect(url)), whole_(wholeTables)
{
    if (!t_->connected()) {
        fail(t_->sqlErrText());
        return;
    }
    // Has to come before the temporary tables are created: it ends with a rollback, which would
    // drop them again.
    counts_ = rowCounts();
    for (const auto& table : whole_)
        if (!run("CREATE TEMP TABLE kept_" + table + " AS SELECT * FROM " + table)) return;
    if (!run("CREATE TEMP TABLE kept_keys (item_4 varchar(20), item_dqdm varchar(10))")) return;
    // WHERE 1 = 0 gives an empty copy with the same columns in the same order, which the SELECT *
    // inserts in keepRecord rely on.
    for (const auto& table : kRecordTables)
        if (!run("CREATE TEMP TABLE kept_" + table + " AS SELECT * FROM " + table + " WHERE 1 = 0")) return;
    // Once committed, the temporary tables survive the rollbacks that later queries and checks end
    // with.
    t_->commit();
}

KeptRows::~KeptRows()
{
    if (!done_) putBack();
}

void KeptRows::keepRecord(const std::string& item4, const std::string& dqdm)
{
    // A key already in records_ is skipped, since a second copy would take the row as the
    // benchmark has changed it and would double the kept rows.
    if (done_ || !records_.insert({item4, dqdm}).second) return;
    if (!run("INSERT INTO kept_keys (item_4, item_dqdm) VALUES (?, ?)", {Value(item4), Value(dqdm)})) return;
    for (const auto& table : kRecordTables)
        if (!run("INSERT INTO kept_" + table + " SELECT * FROM " + table + " WHERE item_4 = ? AND item_dqdm = ?",
                 {Value(item4), Value(dqdm)}))
            return;
    t_->commit();
}

bool KeptRows::putBack()
{
    if (done_) return false;
    // Set before the work, so that the destructor does not try again after a restore that failed
    // halfway.
    done_ = true;
    std::vector<std::pair<std::string, std::string>> kept;  // each table with the rows kept of it
    for (const auto& table : whole_) kept.emplace_back(table, "1 = 1");
    for (const auto& table : kRecordTables) kept.emplace_back(table, ofKeptRecords(table));
    for (const auto& [table, where] : kept) {
        const long changed = differences(table, where);
        if (changed < 0) return false;
        // The whole kept range is replaced, which covers changed, added and deleted rows alike. An
        // unchanged table is not written at all.
        if (changed > 0 && !(run("DELETE FROM " + table + " WHERE " + where) &&
                             run("INSERT INTO " + table + " SELECT * FROM kept_" + table)))
            return false;
    }
    if (t_->commit() != kSqlOk) return fail(t_->sqlErrText());

    std::string differ;
    // Runs after the commit, on what the register really holds now. A failed query gives -1, so
    // its table is named as well.
    for (const auto& [table, where] : kept)
        if (differences(table, where) != 0) differ += " " + table;
    const auto now = rowCounts();
    for (const auto& [table, rows] : counts_) {
        const auto n = now.find(table);
        if (n == now.end() || n->second != rows) differ += " " + table + " (" + std::to_string(rows) + " rows, now " +
                                                           (n == now.end() ? std::string("none") : std::to_string(n->second)) + ")";
    }
    t_->rollback();
    if (!differ.empty()) return fail("the benchmark left the register changed:" + differ);
    return true;
}

bool KeptRows::run(const std::string& sql, const std::vector<Value>& params)
{
    // A statement that touches no rows also succeeds here. After an error the text is fetched
    // first, and the rollback then leaves the connection usable.
    if (t_->execute(sql, params) != kSqlError) return true;
    const std::string error = t_->sqlErrText();
    t_->rollback();
    return fail(error + " (" + sql + ")");
}

long KeptRows::number(const std::string& sql)
{
    std::vector<Value> into;
    if (t_->selectInto(sql, {}, into) != kSqlOk || into.empty()) {
        const std::string error = t_->sqlErrText();
        t_->rollback();
        fail(error + " (" + sql + ")");
        return -1;
    }
    // A count that is null or not a number becomes -1, the same value as a failed query.
    return static_cast<long>(into[0].toLong().value_or(-1));
}

std::map<std::string, long> KeptRows::rowCounts()
{
    ResultSet tables;
    t_->query(t_->dialect() == SqlDialect::SQLite
                  ? "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"
                  : "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                    "AND table_type = 'BASE TABLE'",
              {}, tables);
    std::map<std::string, long> counts;
    for (const auto& row : tables.rows) counts[row[0].str()] = number("SELECT count(*) FROM " + row[0].str());
    t_->rollback();
    return counts;
}

long KeptRows::differences(const std::string& table, const std::string& where)
{
    const std::string now = "SELECT * FROM " + table + " WHERE " + where, before = "SELECT * FROM kept_" + table;
    // EXCEPT compares distinct rows and treats nulls as equal. One changed row counts twice: its
    // old form is gone and its new form has come, so the result is 2.
    const long gone = number("SELECT count(*) FROM (" + before + " EXCEPT " + now + ") d");
    const long come = gone < 0 ? -1 : number("SELECT count(*) FROM (" + now + " EXCEPT " + before + ") d");
    return come < 0 ? -1 : gone + come;
}

bool KeptRows::fail(const std::string& what)
{
    done_ = true;
    state_.SkipWithError(what.c_str());
    return false;
}

} // namespace tovu::bench
