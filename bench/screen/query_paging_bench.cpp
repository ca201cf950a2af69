// Paging through the query window's list of every year (all 200,000
// records) as a clerk does on screen (the Qt front end on X): 最末页, 上一页,
// 第一页, 下一页 and a click on a row of the page shown, each clicked through
// the X server and timed from the program taking the button's release until
// the X server has drawn what it set going. A timer as short as Qt has
// (0 ms) stands for the events a person's input brings: "<action>_gap_ms"
// is the longest stretch in which it did not fire during that action, so
// the longest the program did not answer. "<action>_ms" is the median of
// the iterations (each one round of the five actions in the one window),
// "<action>_max_ms" the slowest. The list is retrieved once, before the
// rounds, and is not timed.
#include <benchmark/benchmark.h>

#include <QTableView>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../baseline.h"
#include "../register_data.h"
#include "front_end.h"
#include "gui/datawindow_widget.h"
#include "query/w_query.h"
#include "query_years.h"

using namespace tovu;

namespace {

struct Timing {
    std::vector<double> seconds;
    double gap = 0;  // the longest stretch without the timer, in seconds
};

// Times `click` (which answers the seconds it took) with the clerk's input standing by.
void timed(Timing& t, const std::function<double()>& click)
{
    const bench::InputGaps gaps;
    t.seconds.push_back(click());
    t.gap = std::max(t.gap, gaps.longest());
}

void BM_QtQueryPaging(benchmark::State& state)
{
    const std::string url = bench::urlOf(state, static_cast<int>(state.range(1)));
    if (url.empty()) return state.SkipWithError("TOVU_BENCH_PG is not set");
    bench::Screen screen(url);
    const std::string from = std::to_string(bench::kFirstYear), to = std::to_string(bench::kFirstYear + bench::kYears - 1);
    const char* actions[] = {"last", "prior", "first", "next", "row"};
    std::map<std::string, Timing> timings;
    long rows = 0;
    std::string wrong;
    const bool shown = screen.run("w_query", [&](Window& w, gui::WindowView& v) {
        auto& q = static_cast<w_query&>(w);
        bench::chooseYears(screen, q, from, to);
        bench::Screen::click(v, "cb_find");
        rows = q.dw_1.rowCount();
        auto* list = qobject_cast<gui::DataWindowWidget*>(v.widgetOf("dw_1"));
        QTableView* table = list ? list->table() : nullptr;
        if (!table || rows < 1000) {
            wrong = "the list did not show its rows";
            return;
        }
        auto expect = [&](bool ok, const char* what) {
            if (!ok && wrong.empty()) wrong = what;
        };
        for (auto _ : state) {
            double slowest = 0;
            auto button = [&](const char* action, const char* control) {
                timed(timings[action], [&] { return bench::Screen::timedClick(v, control); });
                slowest = std::max(slowest, timings[action].seconds.back());
            };
            button("last", "cb_bott");
            expect(q.dw_1.getRow() == rows && table->rowAt(table->viewport()->height() - 1) == rows - 1,
                   "最末页 did not end on the last row");
            button("prior", "cb_prior");
            expect(q.dw_1.getRow() == table->rowAt(0) + 1 && q.dw_1.getRow() < rows, "上一页 did not go a page back");
            button("first", "cb_top");
            expect(q.dw_1.getRow() == 1 && table->rowAt(0) == 0, "第一页 did not go to the first row");
            button("next", "cb_next");
            expect(table->rowAt(0) > 0 && q.dw_1.getRow() > 1, "下一页 did not go a page on");
            // A row in the middle of the page shown.
            const int at = table->rowAt(table->viewport()->height() / 2);
            const QPoint centre = table->visualRect(table->model()->index(at, table->columnAt(10))).center();
            timed(timings["row"], [&] { return bench::Screen::timedClick(table->viewport(), centre); });
            slowest = std::max(slowest, timings["row"].seconds.back());
            expect(q.dw_1.isSelected(at + 1) && q.cur_row == at + 1, "the row clicked was not chosen");
            state.SetIterationTime(slowest);
        }
        bench::Screen::click(v, "cb_exit");
    });
    if (!shown) return state.SkipWithError("the query window did not show");
    if (!wrong.empty()) return state.SkipWithError(wrong.c_str());
    if (!screen.messages().empty()) return state.SkipWithError(screen.messages().front().c_str());
    state.counters["rows"] = static_cast<double>(rows);
    for (const char* a : actions) {
        std::vector<double> s = timings[a].seconds;
        std::sort(s.begin(), s.end());
        state.counters[std::string(a) + "_ms"] = s[s.size() / 2] * 1e3;
        state.counters[std::string(a) + "_max_ms"] = s.back() * 1e3;
        state.counters[std::string(a) + "_gap_ms"] = timings[a].gap * 1e3;
    }
}

} // namespace

BENCHMARK(BM_QtQueryPaging)
    ->ArgNames({"pg", "records"})
    ->ArgsProduct({{bench::kSqlite, bench::kPg}, {bench::kRecords}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
