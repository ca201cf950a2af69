// The query window on the generated register: retrieving every year of all
// categories into the result list and applying a three-clause condition.
// Its baseline ("base_ms", "x_base") is the SELECT a SQL user writes for the
// same rows: the window's columns with the three clauses in the WHERE;
// "select_ms" and "x_select" compare it with the one SELECT the window runs
// (the whole range, which the condition then filters in memory).
// "find_ms" is the window's 查找 alone, "x_rowwise" its ratio to that
// SELECT read row by row as the server sends it ("rowwise_ms"), as the
// window reads it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "baseline.h"
#include "host/system.h"
#include "query/w_query.h"
#include "register_data.h"
#include "session.h"
#include "runtime/dw/catalogue.h"
#include "runtime/ui/scripted_ui.h"

using namespace tovu;

namespace {

void BM_QueryAllYearsAndCondition(benchmark::State& state)
{
    const std::string url = bench::urlOf(state, bench::kRecords);
    if (url.empty()) return state.SkipWithError("TOVU_BENCH_PG is not set");
    ScriptedUi ui;
    bench::Session session(ui, url, "query");
    auto& app = session.app;

    const std::string from = std::to_string(bench::kFirstYear), to = std::to_string(bench::kFirstYear + bench::kYears - 1);
    const std::string condition = R"(item_cglb="1" And item_dqdm>="010" And Mid(item_4,5,1)="0")";
    const std::string select = bench::queryListColumns() + " FROM tovu WHERE tovu.item_4 >= ? AND tovu.item_4 <= ?";
    const std::string where = select + " AND item_cglb = '1' AND item_dqdm >= '010' AND substr(item_4, 5, 1) = '0'";
    const std::vector<std::string> range{from + "000000", to + "999999"};

    long rows = 0, shown = 0;
    double bestBase = 1e300, bestSelect = 1e300, bestRowwise = 1e300, best = 1e300, bestFind = 1e300;
    for (auto _ : state) {
        bestBase = std::min(bestBase, bench::seconds([&] { bench::baseRows(url, where, range); }));
        bestSelect = std::min(bestSelect, bench::seconds([&] { bench::baseRows(url, select, range); }));
        bestRowwise = std::min(bestRowwise, bench::seconds([&] { bench::baseRows(url, select, range, true); }));
        double s = 0, find = 0;
        ui.onOpen("w_query", [&](Window& w) {
            auto& q = static_cast<w_query&>(w);
            q.dw_yy.typeText(1, "yyear", from);
            q.dw_yy.acceptText();
            q.dw_yy1.typeText(1, "yyear", to);
            q.dw_yy1.acceptText();
            s = bench::seconds([&] {
                find = bench::seconds([&] { q.cb_find.click(); });
                rows = q.dw_1.rowCount();
                q.mle_1.setText(condition);
                q.cb_query.click();
                shown = q.dw_1.rowCount();
            });
            app->close(q);
        });
        app->open<w_query>();
        best = std::min(best, s);
        bestFind = std::min(bestFind, find);
        state.SetIterationTime(s);
    }
    const std::string problems = ui.problems();
    if (!problems.empty()) return state.SkipWithError(problems.c_str());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["shown"] = static_cast<double>(shown);
    state.counters["base_ms"] = bestBase * 1e3;
    state.counters["x_base"] = best / bestBase;
    state.counters["select_ms"] = bestSelect * 1e3;
    state.counters["x_select"] = best / bestSelect;
    state.counters["find_ms"] = bestFind * 1e3;
    state.counters["rowwise_ms"] = bestRowwise * 1e3;
    state.counters["x_rowwise"] = bestFind / bestRowwise;
}

} // namespace

BENCHMARK(BM_QueryAllYearsAndCondition)
    ->Apply(bench::onBothDatabases)
    ->Iterations(2);
