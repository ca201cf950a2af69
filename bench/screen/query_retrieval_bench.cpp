// The query window's 查找 on the register's year of 50,000 records (and on
// the year of 1,000 records of a register of 4,000) as a clerk starts it on
// screen (the Qt front end on the offscreen platform: the click, the abort
// popup counting, the list shown with its counter),
// against the same retrieval through the data window engine alone. The
// time per 1,000 rows, taken from the list's row event, shows whether a row
// costs more the more rows are in: counters k_first_ms, k_median_ms and
// k_last_ms (the first thousand, which also shows the popup, the median and
// the last), k_max_ms (the slowest) and k_flat (the last over the median).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "../baseline.h"
#include "../register_data.h"
#include "front_end.h"
#include "query/w_query.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/datastore.h"

using namespace tovu;

namespace {

void BM_QueryFindOnScreen(benchmark::State& state)
{
    const std::string url = bench::urlOf(state, static_cast<int>(state.range(1)));
    if (url.empty()) return state.SkipWithError("TOVU_BENCH_PG is not set");
    bench::Screen screen(url);
    auto base = Transaction::connect(url);
    const std::string year = bench::kBigYear;
    const std::vector<Value> range{Value(year + "000000"), Value(year + "999999")};

    long rows = 0, baseRows = 0;
    double best = 1e300, bestBase = 1e300;
    std::vector<double> perThousand;  // of the best run, in seconds
    for (auto _ : state) {
        bestBase = std::min(bestBase, bench::seconds([&] {
                                dw::DataStore ds;
                                ds.setDataObject("d_tovu_all_new");
                                ds.setTransObject(base.get());
                                baseRows = ds.retrieve(range);
                            }));
        double s = 0;
        std::vector<std::chrono::steady_clock::time_point> marks;
        const bool shown = screen.run("w_query", [&](Window& w, gui::WindowView& v) {
            auto& q = static_cast<w_query&>(w);
            screen.ui.act([&] {
                for (dw::DataWindow* picker : {&q.dw_yy, &q.dw_yy1}) {
                    picker->typeText(1, "yyear", year);
                    picker->acceptText();
                }
            });
            auto row = q.dw_1.retrieverow.script();
            q.dw_1.retrieverow = [&marks, row](long r) {
                if (r == 1 || r % 1000 == 0) marks.push_back(std::chrono::steady_clock::now());
                return row(r);
            };
            s = bench::seconds([&] { bench::Screen::click(v, "cb_find"); });
            rows = q.dw_1.rowCount();
            bench::Screen::click(v, "cb_exit");
        });
        if (!shown) return state.SkipWithError("the query window did not show");
        state.SetIterationTime(s);
        if (s < best) {
            best = s;
            perThousand.clear();
            for (std::size_t i = 1; i < marks.size(); ++i)
                perThousand.push_back(std::chrono::duration<double>(marks[i] - marks[i - 1]).count());
        }
    }
    if (!screen.messages().empty()) return state.SkipWithError(screen.messages().front().c_str());
    if (rows != baseRows || perThousand.empty()) return state.SkipWithError("the window listed other rows than the engine");
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["base_ms"] = bestBase * 1e3;
    state.counters["x_base"] = best / bestBase;
    std::vector<double> sorted = perThousand;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    state.counters["k_first_ms"] = perThousand.front() * 1e3;
    state.counters["k_median_ms"] = median * 1e3;
    state.counters["k_last_ms"] = perThousand.back() * 1e3;
    state.counters["k_max_ms"] = sorted.back() * 1e3;
    state.counters["k_flat"] = perThousand.back() / median;
}

} // namespace

BENCHMARK(BM_QueryFindOnScreen)
    ->ArgNames({"pg", "records"})
    ->ArgsProduct({{bench::kSqlite, bench::kPg}, {bench::kRecords}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_QueryFindOnScreen)
    ->ArgNames({"pg", "records"})
    ->ArgsProduct({{bench::kSqlite, bench::kPg}, {4000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
