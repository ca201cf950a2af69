// The main list's SELECT of one year and category over a generated register,
// through Transaction::query and through sqlite3 directly, reading the same
// columns into the same values. The Transaction benchmark reports its time
// as a ratio to the direct one in BM_MainListRatio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "runtime/db/transaction.h"

using namespace tovu;

namespace {

// Times one list query two ways over a single register file, generated on first use and removed at
// exit. DirectList keeps a compiled statement and turns its columns into Values by hand;
// readThroughTransaction hands the same SQL text to a Transaction and takes a ResultSet. The
// benchmarks call registerFile() before their loops, so generating is not timed. The two plain
// ones report a row count by which to check that both read the same list; the ratio benchmark
// interleaves them.
constexpr int kRecords = 50000;
constexpr int kFirstYear = 2019, kYears = 5;

// DirectList::read() converts by position: columns 0 to 4 as text, 5 as a date, 6 to 8 as amounts,
// 9 as text. A change to the columns or their order has to be made there too.
const char* kSelect =
    "SELECT item_4, item_dqdm, item_cglb, item_3, item_120, item_121, item_amt1, item_amt2, item_amt3, item_sjdc"
    " FROM tovu WHERE item_4 LIKE ? AND item_cglb = ? ORDER BY item_4, item_dqdm";

// A register of kRecords records in a fresh SQLite file, made once per run.
const std::string& registerFile()
{
    static const std::string path = [] {
        namespace fs = std::filesystem;
        fs::path p = fs::temp_directory_path() / ("tovu-bench-" + std::to_string(::getpid()) + ".db");
        fs::remove(p);
        auto t = Transaction::connect("sqlite:" + p.string());
        t->execute(
            "CREATE TABLE tovu (item_4 varchar(10) NOT NULL, item_dqdm varchar(3) NOT NULL, item_cglb varchar(1),"
            " item_3 varchar(140), item_120 varchar(20), item_121 date, item_amt1 numeric(18,2),"
            " item_amt2 numeric(18,2), item_amt3 numeric(18,2), item_sjdc varchar(1),"
            " PRIMARY KEY (item_4, item_dqdm))");
        // The fixed seed, and braced lists that evaluate their draws from left to right, give the
        // same records in every run.
        std::mt19937 rnd(42);
        const char* words[] = {"新型", "高效", "节能", "材料", "研究", "应用", "技术", "系统", "开发", "工艺"};
        const char* units[] = {"110", "120", "130"};
        for (int i = 0; i < kRecords; ++i) {
            const int year = kFirstYear + i % kYears;
            char item4[16];
            // Keeps the primary key unique: i = 7 gives year 2021 and number 7 / 5 + 1 = 2, so
            // "2021000002", which fills the column's ten characters.
            std::snprintf(item4, sizeof item4, "%04d%06d", year, i / kYears + 1);
            // Shares of about 60, 25 and 15 in a hundred. Each year has 10,000 records, so the
            // timed query returns some 6,000 rows.
            const unsigned r = rnd() % 100;
            const char* cglb = r < 60 ? "1" : r < 85 ? "2" : "3";
            std::string name;
            for (int w = 0; w < 8; ++w) name += words[rnd() % 10];
            Value local = (rnd() % 3 == 0) ? Value() : Value("110" + std::to_string(year) + "Y" + std::to_string(i % 10000));
            const Date reg{year, static_cast<int>(rnd() % 12 + 1), static_cast<int>(rnd() % 28 + 1)};
            const std::vector<Value> row{item4, units[i % 3], cglb, name, local, reg,
                                         Decimal::fromCents(static_cast<long>(rnd() % 10000000)),
                                         Decimal::fromCents(static_cast<long>(rnd() % 100000)),
                                         (rnd() % 4 == 0) ? Value() : Value(Decimal::fromCents(static_cast<long>(rnd() % 5000))),
                                         (rnd() % 2) ? "1" : "0"};
            if (t->execute("INSERT INTO tovu VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", row) != kSqlOk) {
                std::fprintf(stderr, "generating the register failed: %s\n", t->sqlErrText().c_str());
                std::exit(1);
            }
        }
        // DirectList reads through a connection of its own, which sees only committed rows.
        t->commit();
        // atexit takes a plain function pointer, so the lambda cannot capture the path and reads
        // this static instead. Constructed before the handler is registered, it is destroyed only
        // after the handler has run.
        static const std::string made = p.string();
        std::atexit([] { std::filesystem::remove(made); });
        return p.string();
    }();
    return path;
}

// The main list read straight from sqlite3, into the values a hand-written
// loop over these columns would make.
class DirectList {
public:
    DirectList()
    {
        sqlite3_open_v2(registerFile().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        // SQLite's LIKE ignores ASCII case by default. When it is case sensitive, a prefix pattern
        // such as "2021%" can be searched as a range of the primary key's index instead of a scan
        // of the table.
        sqlite3_exec(db_, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, kSelect, -1, &st_, nullptr);
    }
    ~DirectList()
    {
        sqlite3_finalize(st_);
        sqlite3_close(db_);
    }
    std::vector<std::vector<Value>> read()
    {
        std::vector<std::vector<Value>> out;
        sqlite3_bind_text(st_, 1, "2021%", -1, SQLITE_STATIC);
        sqlite3_bind_text(st_, 2, "1", -1, SQLITE_STATIC);
        while (sqlite3_step(st_) == SQLITE_ROW) {
            std::vector<Value>& row = out.emplace_back();
            row.reserve(10);
            for (int i = 0; i < 5; ++i) row.push_back(text(i));
            const char* d = reinterpret_cast<const char*>(sqlite3_column_text(st_, 5));
            row.push_back(d ? Value(*Date::parse(d)) : Value());
            for (int i = 6; i < 9; ++i) row.push_back(amount(i));
            row.push_back(text(9));
        }
        // Rewinds the statement for the next read(); binding to a statement that was stepped and
        // not reset fails with SQLITE_MISUSE.
        sqlite3_reset(st_);
        return out;
    }

private:
    Value text(int i)
    {
        if (sqlite3_column_type(st_, i) == SQLITE_NULL) return Value();
        return Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st_, i)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(st_, i))));
    }
    Value amount(int i)
    {
        // The amount comes back from SQLite as a double and is turned into a Decimal again; a
        // number fromDouble gives no Decimal for becomes a null Value.
        if (sqlite3_column_type(st_, i) == SQLITE_NULL) return Value();
        auto d = Decimal::fromDouble(sqlite3_column_double(st_, i));
        return d ? Value(*d) : Value();
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
};

std::size_t readThroughTransaction(Transaction& t, benchmark::State& state)
{
    ResultSet rs;
    if (t.query(kSelect, {"2021%", "1"}, rs) != kSqlOk) state.SkipWithError(t.sqlErrText().c_str());
    benchmark::DoNotOptimize(rs);
    return rs.rows.size();
}

void BM_MainListSqlite3(benchmark::State& state)
{
    DirectList direct;
    std::size_t rows = 0;
    for (auto _ : state) {
        auto out = direct.read();
        rows = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_MainListTransaction(benchmark::State& state)
{
    auto t = Transaction::connect("sqlite:" + registerFile());
    std::size_t rows = 0;
    for (auto _ : state) rows = readThroughTransaction(*t, state);
    state.counters["rows"] = static_cast<double>(rows);
}

// Both reads in turn in every iteration, so that a busy machine slows both
// alike; "x_sqlite3" is the Transaction's best time over the direct best
// time, "x_sqlite3_mean" the ratio of the totals. The time shown is the
// Transaction's.
void BM_MainListRatio(benchmark::State& state)
{
    DirectList direct;
    auto t = Transaction::connect("sqlite:" + registerFile());
    using Clock = std::chrono::steady_clock;
    double bestDirect = 1e300, bestTx = 1e300, sumDirect = 0, sumTx = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        {
            // The inner block frees the rows before b is taken. readThroughTransaction likewise
            // frees its ResultSet before it returns, so both times include building and releasing
            // the result.
            auto out = direct.read();
            benchmark::DoNotOptimize(out);
        }
        const auto b = Clock::now();
        readThroughTransaction(*t, state);
        const auto c = Clock::now();
        const double d = std::chrono::duration<double>(b - a).count(), x = std::chrono::duration<double>(c - b).count();
        bestDirect = std::min(bestDirect, d);
        bestTx = std::min(bestTx, x);
        sumDirect += d;
        sumTx += x;
        state.SetIterationTime(x);
    }
    // The two best times may come from different iterations. With direct reads of 10 and 12 ms and
    // Transaction reads of 15 and 14 ms, this gives 14 / 10 = 1.4 and the mean below 29 / 22,
    // about 1.32.
    state.counters["x_sqlite3"] = bestTx / bestDirect;
    state.counters["x_sqlite3_mean"] = sumTx / sumDirect;
}

BENCHMARK(BM_MainListSqlite3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainListTransaction)->Unit(benchmark::kMillisecond);
// With manual time the library goes by the values given to SetIterationTime, so the two seconds
// are counted in Transaction time and the direct reads come on top.
BENCHMARK(BM_MainListRatio)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace
