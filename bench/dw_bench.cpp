// The data window engine against sqlite3 doing the same work on the same
// generated data: Retrieve of 100k rows against stepping the SELECT, Sort
// of 200k rows by two columns against ORDER BY, Filter of 200k rows with a
// query condition against the same condition as a WHERE. Ratios are printed
// as the counters "ratio" of the engine's benchmarks (goals: 1.5, 2 and 2).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "runtime/db/transaction.h"
#include "runtime/dw/dataobject.h"
#include "runtime/dw/datastore.h"

using namespace tovu;

namespace {

// Runs benchmarks in pairs, SQLite first and the data window engine second, over one generated
// table of 200,000 rows that dbPath() creates on its first call. The pairs are tied together by
// timings(): the SQLite benchmark stores its seconds per iteration under a name, and the engine's
// divides its own by that entry. An entry not yet stored reads as 0, so the SQLite half has to run
// before the ratio means anything. The code keeps its own clock around the work to be compared,
// apart from the time the library shows.
const std::string& dbPath()
{
    static const std::string path = [] {
        auto p = (std::filesystem::temp_directory_path() / "tovu_dw_bench.sqlite").string();
        // With a file left from an earlier run, CREATE TABLE would fail and the inserts would add
        // to the old rows.
        std::filesystem::remove(p);
        sqlite3* db = nullptr;
        sqlite3_open(p.c_str(), &db);
        // The BEGIN holds all inserts in one transaction until the COMMIT below; otherwise each
        // would be committed to disk by itself.
        sqlite3_exec(db, "CREATE TABLE r (unit varchar(3), num varchar(10), name varchar(140), amount numeric(12,2), kind varchar(1));"
                         "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO r VALUES (?, ?, ?, ?, ?)", -1, &st, nullptr);
        unsigned seed = 12345;
        for (int i = 0; i < 200000; ++i) {
            // Unsigned arithmetic wraps, so the sequence is well defined and the same in every
            // run. The columns all derive from this one number: a seed ending in 12345 gives unit
            // "U45", year 2005, name number 12345 and amount 123.45. The row index in num keeps it
            // unique.
            seed = seed * 1103515245u + 12345u;
            std::string unit = "U" + std::to_string(seed % 50);
            std::string num = std::to_string(2000 + static_cast<int>(seed % 20)) + std::to_string(100000 + i);
            std::string name = "achievement record name " + std::to_string(seed % 100000);
            sqlite3_bind_text(st, 1, unit.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, num.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 4, static_cast<double>(seed % 100000) / 100.0);
            sqlite3_bind_text(st, 5, (i % 3 == 0) ? "1" : "2", -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return p;
    }();
    return path;
}

// Builds the definition whose SELECT stops after `limit` rows. The column elements stand in the
// order of the SELECT's columns. Parse errors are collected but not printed; when no object comes
// out, at(0) throws.
std::shared_ptr<const dw::DataObject> object(int limit)
{
    std::vector<std::string> errors;
    std::string xml = R"xml(<dataobject name="d_bench">
      <select>SELECT unit, num, name, amount, kind FROM r LIMIT )xml" + std::to_string(limit) + R"xml(</select>
      <column name="unit" db="r.unit" type="char(3)"/><column name="num" db="r.num" type="char(10)"/>
      <column name="name" db="r.name" type="char(140)"/><column name="amount" db="r.amount" type="decimal(2)"/>
      <column name="kind" db="r.kind" type="char(1)"/></dataobject>)xml";
    return dw::parseDataObjects(xml, "bench", errors).at(0);
}

// The store with all 200k generated rows retrieved.
void retrieveAll(dw::DataStore& ds, Transaction& trans)
{
    ds.setDataObject(object(200000));
    ds.setTransObject(&trans);
    ds.retrieve();
}

std::map<std::string, double>& timings()
{
    static std::map<std::string, double> t;
    return t;
}

// Seconds per iteration of the last run of a benchmark, for the ratio.
void record(benchmark::State& state, const std::string& name, double seconds)
{
    // The library may run a benchmark several times with growing iteration counts; the last run
    // overwrites the entry. A total of 1.2 s over 4 iterations is stored as 0.3.
    timings()[name] = seconds / static_cast<double>(state.iterations());
}

// Opens a fresh connection for each call and leaves that, and the closing, outside the returned
// seconds; preparing and finalizing the statement are inside.
double sqliteRun(const char* sql, int columns)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    auto t0 = std::chrono::steady_clock::now();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    std::size_t bytes = 0;
    // Asking for the bytes and the text makes SQLite deliver each column as text, the numeric
    // amount included, and the sum gives the compiler a result it must keep.
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c)) + (sqlite3_column_text(st, c) ? 1 : 0);
    sqlite3_finalize(st);
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(bytes);
    sqlite3_close(db);
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_Sqlite_Select100k(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) total += sqliteRun("SELECT unit, num, name, amount, kind FROM r LIMIT 100000", 5);
    record(state, "select", total);
}

void BM_Dw_Retrieve100k(benchmark::State& state)
{
    auto trans = Transaction::connect("sqlite:" + dbPath());
    dw::DataStore ds;
    ds.setDataObject(object(100000));
    ds.setTransObject(trans.get());
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // The same store is retrieved again and again, so this also checks that a retrieve
        // replaces the earlier rows instead of adding to them.
        if (ds.retrieve() != 100000) state.SkipWithError("retrieve failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    record(state, "retrieve", total);
    state.counters["ratio"] = timings()["retrieve"] / timings()["select"];
}

void BM_Sqlite_OrderBy200k(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) total += sqliteRun("SELECT unit, num, name, amount, kind FROM r ORDER BY unit, amount DESC", 5);
    // ORDER BY's own cost: the sorted select less the plain one.
    double plain = 0;
    for (int i = 0; i < 3; ++i) plain += sqliteRun("SELECT unit, num, name, amount, kind FROM r", 5);
    // Stored directly, not through record(), because the plain reading is taken off first: a mean
    // of 300 ms sorted and three plain runs of 180 ms together leave 300 - 60 = 240 ms.
    timings()["orderby"] = total / static_cast<double>(state.iterations()) - plain / 3;
}

void BM_Dw_Sort200k(benchmark::State& state)
{
    auto trans = Transaction::connect("sqlite:" + dbPath());
    dw::DataStore ds;
    retrieveAll(ds, *trans);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, the second iteration would sort rows already in the wanted order. The
        // timed sort's own setSort is also done while the library's clock is paused, so only
        // sort() is measured.
        ds.setSort("num A");  // a fresh order to sort from
        ds.sort();
        ds.setSort("unit A, amount D");
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        ds.sort();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    record(state, "sort", total);
    state.counters["ratio"] = timings()["sort"] / timings()["orderby"];
}

// A condition of the shape the query window builds: two LIKEs, a comparison, AND/OR.
const char* kCondition = "name like '%record name 1%' and kind = '1' or amount > 900 and unit like 'U1%'";

void BM_Sqlite_Where200k(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    std::string sql = std::string("SELECT count(*) FROM r WHERE ") + kCondition;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // A count without GROUP BY yields exactly one row, so this single step scans the whole
        // table; the reset below makes the next step scan it again.
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        sqlite3_reset(st);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    record(state, "where", total);
}

void BM_Dw_Filter200k(benchmark::State& state)
{
    auto trans = Transaction::connect("sqlite:" + dbPath());
    dw::DataStore ds;
    retrieveAll(ds, *trans);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Done while paused, so that a timed filter does not start from the rows the previous one
        // left.
        ds.setFilter("");
        ds.filter();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        // Setting the condition counts towards the engine's time, whereas BM_Sqlite_Where200k
        // prepares its statement before the loop. If setFilter does not return 1, filter() is not
        // called.
        if (ds.setFilter(kCondition) != 1 || ds.filter() != 1) state.SkipWithError("filter failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["rows"] = static_cast<double>(ds.rowCount());
    record(state, "filter", total);
    state.counters["ratio"] = timings()["filter"] / timings()["where"];
}

} // namespace

// By default the library runs benchmarks in the order they are registered, which the ratios depend
// on: keep the SQLite one of each pair first.
BENCHMARK(BM_Sqlite_Select100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Dw_Retrieve100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite_OrderBy200k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Dw_Sort200k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite_Where200k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Dw_Filter200k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
