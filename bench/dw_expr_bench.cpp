// The expression engine filtering 200 000 rows with a typical query
// condition, against SQLite evaluating the same condition as the WHERE of a
// count over the same rows in an in-memory table. BM_DwExprVsSqlite reports
// the ratio of the two times (goal: at most 2).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "runtime/dw/expr/expression.h"

using namespace tovu;
using namespace tovu::dw;

namespace {

// Counts the rows that meet one condition, once with a compiled Expression over Values in memory
// and once with an SQLite statement. Data generates each record a single time and puts it into
// both places, and data() builds it on first use and keeps it until exit. exprCount and
// sqliteCount are the two units of work; the comparing benchmark also demands that they agree on
// the count, so a ratio is not reported for engines that select different rows. Compiling the
// condition is timed separately.
constexpr long kRows = 200000;
// AND binds tighter than OR, so this reads (name and category) or (amount and unit). In SQL a null
// item_141 makes its comparison unknown, which leaves such a record only the first pair to match
// by.
const char* const kCondition =
    "item_3 like '%技术%' and item_cglb = '1' or item_141 > 10 and item_dqdm like 'A%'";

class Rows final : public ExprContext {
public:
    // Rows count from 1 and columns from 0, so row 1 is rows[0]. The reference points into the
    // vectors, which must therefore not change while an evaluator is using them.
    const Value& value(long row, int col) const override { return rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)]; }
    long rowCount() const override { return static_cast<long>(rows.size()); }
    std::vector<std::vector<Value>> rows;
};

// The position of a column here is the `col` that Rows::value() receives, so the order must be
// that of the Values Data pushes for a record.
ExprSchema schema()
{
    ExprSchema s;
    s.columns = {{"item_3", ValueType::String},
                 {"item_cglb", ValueType::String},
                 {"item_141", ValueType::Decimal},
                 {"item_dqdm", ValueType::String}};
    return s;
}

// Generated records: achievement names made of common words (about one in
// six holds 技术), categories 1 to 3, amounts up to 50.00 (one in ten null),
// unit codes of a letter and two digits.
struct Data {
    Rows rows;
    sqlite3* db = nullptr;

    Data()
    {
        static const char* const words[] = {"新型", "研究", "开发", "应用", "系统", "高效", "材料", "工艺",
                                            "装置", "智能", "农业", "医疗", "环境", "检测", "控制", "设计",
                                            "优化", "综合", "生物", "工程", "信息", "网络", "能源", "节能"};
        std::mt19937 rng(20030501);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        rows.rows.reserve(kRows);

        // An in-memory database exists only for the connection that opened it, so later statements
        // have to be prepared on this same db.
        if (sqlite3_open(":memory:", &db) != SQLITE_OK) std::abort();
        exec("PRAGMA case_sensitive_like = ON");
        exec("CREATE TABLE tovu (item_3 TEXT, item_cglb TEXT, item_141 REAL, item_dqdm TEXT)");
        exec("BEGIN");
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO tovu VALUES (?, ?, ?, ?)", -1, &ins, nullptr);
        for (long i = 0; i < kRows; ++i) {
            std::string name;
            int n = 3 + pick(5);
            // The 24 is the length of `words`. A name has 3 to 7 words; with 5 of them the chance
            // of at least one 技术 is 1 - (29/30)^5, about 0.16.
            for (int k = 0; k < n; ++k) name += pick(30) == 0 ? "技术" : words[pick(24)];
            std::string cglb(1, static_cast<char>('1' + pick(3)));
            bool nullAmount = pick(10) == 0;
            std::int64_t cents = pick(5001);
            char dqdm[4] = {static_cast<char>('A' + pick(6)), static_cast<char>('0' + pick(10)),
                            static_cast<char>('0' + pick(10)), 0};

            rows.rows.push_back({Value(name), Value(cglb), nullAmount ? Value() : Value(Decimal::fromCents(cents)),
                                 Value(dqdm)});
            sqlite3_bind_text(ins, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, cglb.c_str(), -1, SQLITE_TRANSIENT);
            // Both sides must agree at the condition's limit: 1000 cents become exactly 10.0,
            // which is not above 10, and 1001 become 10.01, which is, just as with the Decimal.
            if (nullAmount)
                sqlite3_bind_null(ins, 3);
            else
                sqlite3_bind_double(ins, 3, static_cast<double>(cents) / 100.0);
            sqlite3_bind_text(ins, 4, dqdm, -1, SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        exec("COMMIT");
    }
    ~Data() { sqlite3_close(db); }

    // Aborts on failure, since counts and times over a half-built table would mean nothing.
    void exec(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
            std::abort();
        }
    }
};

Data& data()
{
    static Data d;
    return d;
}

// Makes a new evaluator for each count, so setting it up is part of the measured time, but the
// compiled expression is reused.
long exprCount(const Expression& e)
{
    const Rows& rows = data().rows;
    ExprEvaluator ev(e, rows);
    long n = 0;
    for (long r = 1, last = rows.rowCount(); r <= last; ++r) n += ev.test(r) ? 1 : 0;
    return n;
}

sqlite3_stmt* sqliteQuery()
{
    std::string sql = std::string("SELECT count(*) FROM tovu WHERE ") + kCondition;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(data().db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) std::abort();
    return st;
}

// Resetting first lets the same statement be counted with repeatedly, whether fresh or already
// stepped. A count yields one row even when nothing matches, so any other result is an error.
long sqliteCount(sqlite3_stmt* st)
{
    sqlite3_reset(st);
    if (sqlite3_step(st) != SQLITE_ROW) std::abort();
    return sqlite3_column_int64(st, 0);
}

void BM_DwExprFilter200k(benchmark::State& state)
{
    Expression e = Expression::compileOrThrow(kCondition, schema());
    long n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(n = exprCount(e));
    state.counters["matches"] = static_cast<double>(n);
}
BENCHMARK(BM_DwExprFilter200k)->Unit(benchmark::kMillisecond);

void BM_SqliteWhere200k(benchmark::State& state)
{
    sqlite3_stmt* st = sqliteQuery();
    long n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(n = sqliteCount(st));
    sqlite3_finalize(st);
    state.counters["matches"] = static_cast<double>(n);
}
BENCHMARK(BM_SqliteWhere200k)->Unit(benchmark::kMillisecond);

// Both in each iteration, timed apart: "ratio" is the engine's time over SQLite's.
void BM_DwExprVsSqlite(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Expression e = Expression::compileOrThrow(kCondition, schema());
    // Also builds the data if no earlier benchmark has, so the rows exist before the first clock
    // reading. The statement belongs to this function and is finalized after the loop.
    sqlite3_stmt* st = sqliteQuery();
    double exprSec = 0, sqliteSec = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        long a = exprCount(e);
        auto t1 = Clock::now();
        long b = sqliteCount(st);
        auto t2 = Clock::now();
        // Checked outside both timed spans; the times of an iteration that disagrees are not
        // added.
        if (a != b) {
            state.SkipWithError("the engine and SQLite count different rows");
            break;
        }
        exprSec += std::chrono::duration<double>(t1 - t0).count();
        sqliteSec += std::chrono::duration<double>(t2 - t1).count();
    }
    sqlite3_finalize(st);
    double n = static_cast<double>(state.iterations());
    state.counters["expr_ms"] = exprSec / n * 1000;
    state.counters["sqlite_ms"] = sqliteSec / n * 1000;
    // A ratio of totals over all iterations, not of best times: 0.9 s against 0.6 s gives 1.5.
    state.counters["ratio"] = sqliteSec > 0 ? exprSec / sqliteSec : 0;
}
BENCHMARK(BM_DwExprVsSqlite)->Unit(benchmark::kMillisecond);

void BM_DwExprCompile(benchmark::State& state)
{
    ExprSchema s = schema();
    for (auto _ : state) benchmark::DoNotOptimize(Expression::compile(kCondition, s));
}
BENCHMARK(BM_DwExprCompile);

} // namespace

// Weak, so that a main() of the benchmark library or of another bench file
// takes precedence once there is one.
__attribute__((weak)) int main(int argc, char** argv)
{
    // Initialize takes the library's own flags out of argv; whatever is left is reported as
    // unrecognized and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
