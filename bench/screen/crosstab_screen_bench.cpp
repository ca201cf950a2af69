// The cross-tabulation as a clerk runs it on screen: the query window lists
// all 200,000 records of every year (not timed), the clerk opens the
// cross-tab window with 统计, picks the row and the column item from their
// drop-down lists with the mouse (taking every value in the picker) and
// clicks 统计; the time runs until the table shows, painted. Beside it the
// same run through the scripted Ui (the engine alone) and the GROUP BY that
// gives the same figures. Counters: "base_ms", "engine_ms", "x_base",
// "x_engine"; kind 0 counts (评价方式 × 课题来源), 2 persons (研制人性别 ×
// 研制人学历).
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QComboBox>

#include "../baseline.h"
#include "../crosstab_run.h"
#include "../register_data.h"
#include "front_end.h"
#include "query/crosstab.h"
#include "query/w_query.h"
#include "query/w_query_tj.h"

using namespace tovu;

namespace {

void BM_QtCrossTab(benchmark::State& state)
{
    const std::string url = bench::urlOf(state, bench::kRecords);
    if (url.empty()) return state.SkipWithError("TOVU_BENCH_PG is not set");
    const bench::CrossTabKind& kind = bench::kCrossTabs[state.range(1)];
    const std::string group = bench::crossTabGroupBy(kind);
    const std::vector<std::string> range = bench::crossTabRange();
    bench::offscreenApp();

    double bestEngine = 1e300;
    long engineRows = 0;
    std::string failed = bench::inCrossTabWindow(url, kind, [&](w_query_tj& tj) {
        for (int i = 0; i < static_cast<int>(state.max_iterations); ++i)
            bestEngine = std::min(bestEngine, bench::seconds([&] { tj.cb_tj.click(); }));
        engineRows = tj.dw_tj.rowCount();
    });
    if (!failed.empty()) return state.SkipWithError(failed.c_str());

    bench::Screen screen(url);
    double bestBase = 1e300, best = 1e300;
    long listed = 0, rows = 0;
    screen.whenShown("w_select_bl", [](Window&, gui::WindowView& v) { bench::Screen::click(v, "cb_ok"); });
    screen.whenShown("w_query_tj", [&](Window& w, gui::WindowView& v) {
        auto& tj = static_cast<w_query_tj&>(w);
        const int r = bench::entryOf(tj.ddlb_zl, kind.row), c = bench::entryOf(tj.ddlb_bl, kind.column);
        bench::Screen::pick(qobject_cast<QComboBox*>(v.widgetOf("ddlb_zl")), r - 1);
        bench::Screen::pick(qobject_cast<QComboBox*>(v.widgetOf("ddlb_bl")), c - 1);
        if (!r || !c || splitItemEntry(tj.ddlb_zl.text()).column != kind.row ||
            splitItemEntry(tj.ddlb_bl.text()).column != kind.column) {
            failed = "the items were not picked";
        } else {
            for (auto _ : state) {
                bestBase = std::min(bestBase, bench::seconds([&] { bench::baseRows(url, group, range); }));
                const double s = bench::seconds([&] { bench::Screen::click(v, "cb_tj"); });
                best = std::min(best, s);
                state.SetIterationTime(s);
            }
            rows = tj.dw_tj.rowCount();
        }
        bench::Screen::click(v, "cb_exit");
    });
    const bool shown = screen.run("w_query", [&](Window& w, gui::WindowView& v) {
        auto& q = static_cast<w_query&>(w);
        screen.ui.act([&] {
            q.dw_yy.typeText(1, "yyear", range[0].substr(0, 4));
            q.dw_yy.acceptText();
            q.dw_yy1.typeText(1, "yyear", range[1].substr(0, 4));
            q.dw_yy1.acceptText();
        });
        bench::Screen::click(v, "cb_find");
        listed = q.dw_1.rowCount();
        bench::Screen::click(v, "cb_tj");
        bench::Screen::click(v, "cb_exit");
    });
    if (!shown) return state.SkipWithError("the query window did not show");
    if (!failed.empty()) return state.SkipWithError(failed.c_str());
    if (!screen.messages().empty()) return state.SkipWithError(screen.messages().front().c_str());
    if (rows == 0 || rows != engineRows) return state.SkipWithError("the window's table differs from the engine's");
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["table_rows"] = static_cast<double>(rows);
    bench::frontEndCounters(state, best, bestBase, bestEngine);
}

} // namespace

// kind 0: counts, 2: persons.
BENCHMARK(BM_QtCrossTab)
    ->ArgNames({"pg", "kind"})
    ->ArgsProduct({{bench::kSqlite, bench::kPg}, {0, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
