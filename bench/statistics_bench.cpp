// The statistics runs of both form versions over the 50,000 records of the newest year of the
// generated register, with their persons and patents, against the same counts
// and sums by GROUP BY straight through sqlite3 or libpq. Counter "x_base" is
// the ratio (goal: 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "baseline.h"
#include "register_data.h"
#include "shared/install.h"
#include "earlier/earlier_statistics_run.h"
#include "statistics/statistics_run.h"

using namespace tovu;

namespace {

// A report template of the demo installation (`table`), read once per table
// from a register made in memory.
const std::vector<stats::ReportLine>& demoTemplate(const std::string& table)
{
    static std::map<std::string, std::vector<stats::ReportLine>> lines;
    auto it = lines.find(table);
    if (it != lines.end()) return it->second;
    std::vector<stats::ReportLine>& out = lines[table];
    auto t = Transaction::connect("sqlite::memory:");
    std::string err;
    if (!createRegister(*t, true, &err) || !stats::loadTemplate(*t, table, out, &err))
        std::fprintf(stderr, "the report template %s: %s\n", table.c_str(), err.c_str());
    return out;
}

using Run = stats::RunResult (*)(Transaction&, const std::string&, const std::string&,
                                 const std::vector<stats::ReportLine>&, int);

// The run of one form version (`run` over the template `table`).
void runOfTheBigYear(benchmark::State& state, const std::string& table, Run runYear)
{
    auto t = bench::connect(state, bench::kRecords);
    if (!t) return;
    const std::string url = bench::urlOf(state, bench::kRecords);
    const auto& templ = demoTemplate(table);
    const std::string year = bench::kBigYear;
    const std::string next = std::to_string(std::stoi(year) + 1);
    const std::string range = " WHERE t.item_4 >= ? AND t.item_4 < ?";
    long records = 0;
    bench::paired(
        state,
        [&] {
            bench::baseRows(url,
                            "SELECT t.item_62, t.item_163, t.item_cglb, t.item_21, t.item_2, t.item_16, t.item_32, "
                            "count(*), sum(t.item_141), sum(t.item_142), sum(t.item_143), sum(t.item_144), "
                            "sum(t.item_145), sum(t.item_148), sum(t.item_149), sum(t.item_150), sum(t.item_162) "
                            "FROM tovu t" + range + " GROUP BY t.item_62, t.item_163, t.item_cglb, t.item_21, "
                            "t.item_2, t.item_16, t.item_32",
                            {year, next});
            bench::baseRows(url,
                            "SELECT t.item_62, c.item_184, c.item_183, substr(c.item_182, 1, 4), count(*) "
                            "FROM tovu t JOIN cgwcr c ON c.item_4 = t.item_4 AND c.item_dqdm = t.item_dqdm" + range +
                                " GROUP BY t.item_62, c.item_184, c.item_183, substr(c.item_182, 1, 4)",
                            {year, next});
            bench::baseRows(url,
                            "SELECT t.item_62, z.patent_ty, count(*) FROM tovu t JOIN zlqk z ON z.item_4 = t.item_4 "
                            "AND z.item_dqdm = t.item_dqdm" + range + " GROUP BY t.item_62, z.patent_ty",
                            {year, next});
        },
        [&] {
            stats::RunResult run = runYear(*t, year, "370", templ, 2026);
            t->rollback();
            if (!run.ok) state.SkipWithError(run.error.c_str());
            records = run.records;
        });
    state.counters["records"] = static_cast<double>(records);
}

void BM_StatisticsRunOfTheBigYear(benchmark::State& state) { runOfTheBigYear(state, "tovu_report", stats::runStatistics); }

// The previous form version's run: the same frame and queries, its own tallies.
void BM_EarlierStatisticsRunOfTheBigYear(benchmark::State& state)
{
    runOfTheBigYear(state, "tovu_report_c",
                    [](Transaction& t, const std::string& year, const std::string& unit,
                       const std::vector<stats::ReportLine>& templ,
                       int currentYear) { return earlier::runEarlierStatistics(t, year, unit, templ, currentYear); });
}

} // namespace

BENCHMARK(BM_StatisticsRunOfTheBigYear)
    ->ArgName("pg")
    ->Arg(bench::kSqlite)
    ->Arg(bench::kPg)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

BENCHMARK(BM_EarlierStatisticsRunOfTheBigYear)
    ->ArgName("pg")
    ->Arg(bench::kSqlite)
    ->Arg(bench::kPg)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
