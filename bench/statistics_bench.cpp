// The statistics runs of both form versions over the 50,000 records of the
// newest year of the generated register, with their persons and patents,
// against the three SELECTs the run reads, straight through sqlite3 or
// libpq into the same typed values. Counter "x_base" is the ratio.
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
    const std::string range = " WHERE item_4 >= ? AND item_4 < ?";
    long records = 0;
    bench::paired(
        state,
        [&] {
            // The rows the run reads: the year's persons, patents and records.
            bench::baseRows(url, "SELECT item_4, item_dqdm, item_184, item_182, item_183 FROM cgwcr" + range,
                            {year, next});
            bench::baseRows(url, "SELECT item_4, item_dqdm, patent_ty FROM zlqk" + range, {year, next});
            bench::baseRows(url,
                            "SELECT item_62, item_21, item_51_3, item_123, item_126, item_2, item_16, item_124_1, "
                            "item_125, item_125_1, item_32, item_32_1, item_151_1, item_153, item_154, item_149, "
                            "item_152_1, item_141, item_142, item_143, item_144, item_243, item_244, item_145, "
                            "item_163, item_148, item_cglb, item_4, item_dqdm, item_51, item_161, item_150, item_162, "
                            "gjkjjh, tyyyfl, zwzhxyzsr, hzzhsr, jirgzj, yyxg, zytj, zhzfzc, dwzhzczc, zhjlbc, yfryzt, "
                            "gjkjjh_135 FROM tovu" + range,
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
    ->Apply(bench::onBothDatabases)
    ->Iterations(3);

BENCHMARK(BM_EarlierStatisticsRunOfTheBigYear)
    ->Apply(bench::onBothDatabases)
    ->Iterations(3);
