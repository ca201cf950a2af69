// The query window's 查找 over every year (all 200,000 records) and a
// three-clause condition, as a clerk runs them on screen: 查找 clicked, the
// condition typed into its box and 查询 clicked, each timed from the
// program taking the click until the list shows, drawn. Against the SELECT
// a SQL user writes for the rows shown: the window's columns with the three
// clauses in the WHERE. Several runs in one session, medians compared:
// "base_ms", "median_ms", "x_base" (the median run over the median
// baseline), "x_best" (the best over the best) and "find_ms" (查找 alone).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "../baseline.h"
#include "../register_data.h"
#include "front_end.h"
#include "query_years.h"
#include "query/w_query.h"

using namespace tovu;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_QtQueryAllYearsAndCondition(benchmark::State& state)
{
    const std::string url = bench::urlOf(state, bench::kRecords);
    if (url.empty()) return state.SkipWithError("TOVU_BENCH_PG is not set");
    const std::string from = std::to_string(bench::kFirstYear), to = std::to_string(bench::kFirstYear + bench::kYears - 1);
    const std::string condition = R"(item_cglb="1" And item_dqdm>="010" And Mid(item_4,5,1)="0")";
    const std::string where = bench::queryListColumns() +
                              " FROM tovu WHERE tovu.item_4 >= ? AND tovu.item_4 <= ?"
                              " AND item_cglb = '1' AND item_dqdm >= '010' AND substr(item_4, 5, 1) = '0'";
    const std::vector<std::string> range{from + "000000", to + "999999"};
    bench::Screen screen(url);

    long shown = 0, expected = 0;
    std::vector<double> times, finds, bases;
    const bool opened = screen.run("w_query", [&](Window& w, gui::WindowView& v) {
        auto& q = static_cast<w_query&>(w);
        for (auto _ : state) {
            bases.push_back(bench::seconds([&] { expected = static_cast<long>(bench::baseRows(url, where, range)); }));
            bench::chooseYears(screen, q, from, to);
            const double find = bench::Screen::timedClick(v, "cb_find");
            screen.ui.act([&] { q.mle_1.setText(condition); });
            bench::Screen::pump();
            const double query = bench::Screen::timedClick(v, "cb_query");
            shown = q.dw_1.rowCount();
            finds.push_back(find);
            times.push_back(find + query);
            state.SetIterationTime(find + query);
        }
        bench::Screen::click(v, "cb_exit");
    });
    if (!opened) return state.SkipWithError("the query window did not show");
    if (!screen.messages().empty()) return state.SkipWithError(screen.messages().front().c_str());
    if (shown != expected) return state.SkipWithError("the window showed other rows than the SELECT");
    state.counters["shown"] = static_cast<double>(shown);
    state.counters["base_ms"] = median(bases) * 1e3;
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters["find_ms"] = median(finds) * 1e3;
    state.counters["x_base"] = median(times) / median(bases);
    state.counters["x_best"] = *std::min_element(times.begin(), times.end()) / *std::min_element(bases.begin(), bases.end());
}

} // namespace

BENCHMARK(BM_QtQueryAllYearsAndCondition)
    ->Apply(bench::onBothDatabases)
    ->Iterations(5);
