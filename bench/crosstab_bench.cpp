// The cross-tabulation of the query result on the generated register: the
// query window lists all 200,000 records of every year (not timed), then
// the cross-tab window counts them by evaluation form and project source,
// sums the funding amounts by evaluation form, and counts the persons of
// the listed records by sex and education. Each run is the click on 统计;
// its baseline the GROUP BY that gives the same figures, straight through
// the driver.
#include <benchmark/benchmark.h>

#include "baseline.h"
#include "crosstab_run.h"
#include "query/w_query_tj.h"
#include "register_data.h"

using namespace tovu;

namespace {

void BM_CrossTab(benchmark::State& state)
{
    const std::string url = bench::urlOf(state, bench::kRecords);
    if (url.empty()) return state.SkipWithError("TOVU_BENCH_PG is not set");
    const bench::CrossTabKind& kind = bench::kCrossTabs[state.range(1)];
    const std::string group = bench::crossTabGroupBy(kind);
    const std::vector<std::string> range = bench::crossTabRange();
    long source = 0, rows = 0;
    double bestBase = 1e300, best = 1e300;
    const std::string failed = bench::inCrossTabWindow(
        url, kind,
        [&](w_query_tj& tj) {
            for (auto _ : state) {
                bestBase = std::min(bestBase, bench::seconds([&] { bench::baseRows(url, group, range); }));
                const double s = bench::seconds([&] { tj.cb_tj.click(); });
                best = std::min(best, s);
                state.SetIterationTime(s);
            }
            rows = tj.dw_tj.rowCount();
        },
        &source);
    if (!failed.empty()) return state.SkipWithError(failed.c_str());
    state.counters["listed"] = static_cast<double>(source);
    state.counters["table_rows"] = static_cast<double>(rows);
    state.counters["base_ms"] = bestBase * 1e3;
    state.counters["x_base"] = best / bestBase;
}

} // namespace

// kind 0: counts, 1: amounts, 2: persons.
BENCHMARK(BM_CrossTab)
    ->ArgNames({"pg", "kind"})
    ->ArgsProduct({{bench::kSqlite, bench::kPg}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
