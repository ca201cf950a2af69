// The query window's 查找 on the register's year of 50,000 records (and on
// the year of 1,000 records of a register of 4,000) as a clerk starts it on
// screen (the Qt front end: the click, the abort popup counting, the list
// shown with its counter, drawn), ten and more times in one window, the
// year chosen again before each, against the same retrieval through the
// data window engine alone (its rows let go of after the timing, as the
// window lets go of its list when the year is chosen): the medians
// ("median_ms", "base_ms", "x_base"), the slowest search ("worst_ms"), the
// first ("first_ms", in the window just opened) and the longest wait from
// the click to the first row ("first_row_max_ms"). The time per 1,000 rows, taken from the list's row
// event, shows whether a row costs more the more rows are in: counters
// k_first_ms, k_median_ms and k_last_ms (the first thousand, which also
// shows the popup, the median and the last), k_max_ms (the slowest) and
// k_flat (the last over the median), of the fastest search.
#include <benchmark/benchmark.h>

#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "../baseline.h"
#include "../register_data.h"
#include "front_end.h"
#include "query_years.h"
#include "query/w_query.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/row_release.h"

using namespace tovu;

namespace {

// The seconds the query window's retrieval of `range` takes through the data
// window engine alone; `rows` gets its row count.
double engineFind(Transaction& t, const std::vector<Value>& range, long& rows)
{
    dw::DataStore ds;
    const double s = bench::seconds([&] {
        ds.setDataObject("d_tovu_all_new");
        ds.setTransObject(&t);
        rows = ds.retrieve(range);
    });
    // Freed now, not in steps during the window's 查找 timed next.
    ds.reset();
    while (dw::releaseSomeRows(std::chrono::seconds(1))) {
    }
    return s;
}

void BM_QueryFindOnScreen(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string url = bench::urlOf(state, static_cast<int>(state.range(1)));
    if (url.empty()) return state.SkipWithError("TOVU_BENCH_PG is not set");
    bench::Screen screen(url);
    auto base = Transaction::connect(url);
    const std::string year = bench::kBigYear;
    const std::vector<Value> range{Value(year + "000000"), Value(year + "999999")};

    long rows = 0, baseRows = 0;
    double best = 1e300, worst = 0, firstRowMax = 0;
    std::vector<double> times, baseTimes;
    std::vector<double> perThousand;  // of the best run, in seconds
    // One window searched again and again, as a clerk does all day: the
    // year chosen again (which empties the list and lets 查找 be clicked),
    // then 查找.
    const bool shown = screen.run("w_query", [&](Window& w, gui::WindowView& v) {
        auto& q = static_cast<w_query&>(w);
        for (auto _ : state) {
            baseTimes.push_back(engineFind(*base, range, baseRows));
            base->rollback();
            bench::chooseYears(screen, q, year, year);
            std::vector<Clock::time_point> marks;
            auto row = q.dw_1.retrieverow.script();
            q.dw_1.retrieverow = [&marks, row](long r) {
                if (r == 1 || r % 1000 == 0) marks.push_back(Clock::now());
                return row(r);
            };
            const double s = bench::Screen::timedClick(v, "cb_find");
            q.dw_1.retrieverow = row;
            const auto clicked = Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
            if (!marks.empty())
                firstRowMax = std::max(firstRowMax, std::chrono::duration<double>(marks.front() - clicked).count());
            rows = q.dw_1.rowCount();
            state.SetIterationTime(s);
            times.push_back(s);
            worst = std::max(worst, s);
            if (s < best) {
                best = s;
                perThousand.clear();
                for (std::size_t i = 1; i < marks.size(); ++i)
                    perThousand.push_back(std::chrono::duration<double>(marks[i] - marks[i - 1]).count());
            }
        }
        bench::Screen::click(v, "cb_exit");
    });
    if (!shown) return state.SkipWithError("the query window did not show");
    if (!screen.messages().empty()) return state.SkipWithError(screen.messages().front().c_str());
    if (rows != baseRows) return state.SkipWithError("the window listed other rows than the engine");
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["searches"] = static_cast<double>(times.size());
    state.counters["base_ms"] = median(baseTimes) * 1e3;
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters["x_base"] = median(times) / median(baseTimes);
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["first_ms"] = times.front() * 1e3;
    state.counters["first_row_max_ms"] = firstRowMax * 1e3;
    if (perThousand.empty()) return;
    std::vector<double> sorted = perThousand;
    std::sort(sorted.begin(), sorted.end());
    const double k = sorted[sorted.size() / 2];
    state.counters["k_first_ms"] = perThousand.front() * 1e3;
    state.counters["k_median_ms"] = k * 1e3;
    state.counters["k_last_ms"] = perThousand.back() * 1e3;
    state.counters["k_max_ms"] = sorted.back() * 1e3;
    state.counters["k_flat"] = perThousand.back() / k;
}

// 查找 over every year (all 200,000 records) clicked on screen, while a timer
// as short as Qt has (0 ms) stands for the events a person's input brings:
// max_gap_ms is the longest stretch in which it did not fire (from the
// click to the list shown), so the longest the program did not answer;
// rows_gap_ms the longest while the rows came in (the popup open).
// end_ms is from the last row's row event until the list shows, drawn.
// year_ms is the clerk's choice of the years again, the full list emptied
// by it, until the program is idle again (the list freed), year_gap_ms the
// longest the timer waited meanwhile. A second 查找 is stopped with the clerk's Esc in the popup once a
// second has passed: esc_ms is from the Esc until the list shows its rows. The
// baseline is the same retrieval through the data window engine alone.
// The register has 200,000 records; with TOVU_BENCH_1M set it runs on one
// of 1,000,000 as well (generated once, about 5 GB on disk and as much
// again on PostgreSQL; the list takes some 6 GB of memory).
void BM_QtQueryFindEveryYear(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string url = bench::urlOf(state, static_cast<int>(state.range(1)));
    if (url.empty()) return state.SkipWithError("TOVU_BENCH_PG is not set");
    bench::Screen screen(url);
    auto base = Transaction::connect(url);
    const std::string from = std::to_string(bench::kFirstYear), to = std::to_string(bench::kFirstYear + bench::kYears - 1);
    const std::vector<Value> range{Value(from + "000000"), Value(to + "999999")};

    long rows = 0, baseRows = 0, stoppedRows = 0;
    double best = 1e300, bestBase = 1e300, maxGap = 0, maxRowsGap = 0, escMs = 0, endMs = 0, yearMs = 0, yearGap = 0;
    for (auto _ : state) {
        bestBase = std::min(bestBase, engineFind(*base, range, baseRows));
        base->rollback();
        double s = 0;
        const bool shown = screen.run("w_query", [&](Window& w, gui::WindowView& v) {
            auto& q = static_cast<w_query&>(w);
            auto chooseYears = [&] { bench::chooseYears(screen, q, from, to); };
            chooseYears();
            // The whole 查找, the timer's fires noted.
            Clock::time_point last;
            double gap = 0, rowsGap = 0;
            QTimer tick;
            tick.setInterval(0);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                const auto now = Clock::now();
                const double g = std::chrono::duration<double>(now - last).count();
                gap = std::max(gap, g);
                if (screen.app().findWindow("w_cancel_button")) rowsGap = std::max(rowsGap, g);
                last = now;
            });
            Clock::time_point lastRow;
            auto row = q.dw_1.retrieverow.script();
            q.dw_1.retrieverow = [&lastRow, row](long r) {
                lastRow = Clock::now();
                return row(r);
            };
            last = Clock::now();
            tick.start();
            s = bench::Screen::timedClick(v, "cb_find");
            tick.stop();
            endMs = std::max(endMs, std::chrono::duration<double>(Clock::now() - lastRow).count() * 1e3);
            q.dw_1.retrieverow = row;
            gap = std::max(gap, std::chrono::duration<double>(Clock::now() - last).count());
            maxGap = std::max(maxGap, gap);
            maxRowsGap = std::max(maxRowsGap, rowsGap);
            rows = q.dw_1.rowCount();

            // Once more, stopped by Esc in the popup after a second; the
            // years chosen again first, which empties the full list.
            {
                const bench::InputGaps gaps;
                yearMs = std::max(yearMs, bench::seconds(chooseYears) * 1e3);
                yearGap = std::max(yearGap, gaps.longest() * 1e3);
            }
            Clock::time_point started, escaped;
            QTimer clerk;
            clerk.setInterval(5);
            QObject::connect(&clerk, &QTimer::timeout, [&] {
                Window* popup = screen.app().findWindow("w_cancel_button");
                gui::WindowView* pv = popup ? screen.ui.view(*popup) : nullptr;
                if (escaped != Clock::time_point{} || Clock::now() - started < std::chrono::seconds(1) || !pv
                    || !pv->windowHandle())
                    return;
                escaped = Clock::now();
                bench::Screen::escape(pv);
            });
            clerk.start();
            started = Clock::now();
            bench::Screen::click(v, "cb_find");
            clerk.stop();
            if (escaped != Clock::time_point{})
                escMs = std::max(escMs, std::chrono::duration<double>(Clock::now() - escaped).count() * 1e3);
            stoppedRows = q.dw_1.rowCount();
            bench::Screen::click(v, "cb_exit");
        });
        if (!shown) return state.SkipWithError("the query window did not show");
        state.SetIterationTime(s);
        best = std::min(best, s);
    }
    // The stopped 查找 says so; nothing else is said.
    for (const auto& m : screen.messages())
        if (m.find("检索已中止") == std::string::npos) return state.SkipWithError(m.c_str());
    if (rows != baseRows) return state.SkipWithError("the window listed other rows than the engine");
    if (stoppedRows <= 0 || stoppedRows >= rows) return state.SkipWithError("the Esc did not stop the retrieval");
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["base_ms"] = bestBase * 1e3;
    state.counters["x_base"] = best / bestBase;
    state.counters["max_gap_ms"] = maxGap * 1e3;
    state.counters["rows_gap_ms"] = maxRowsGap * 1e3;
    state.counters["esc_ms"] = escMs;
    state.counters["end_ms"] = endMs;
    state.counters["year_ms"] = yearMs;
    state.counters["year_gap_ms"] = yearGap;
    state.counters["stopped_rows"] = static_cast<double>(stoppedRows);
}

void everyYearRegisters(benchmark::internal::Benchmark* b)
{
    const char* big = std::getenv("TOVU_BENCH_1M");
    b->ArgNames({"pg", "records"})
        ->ArgsProduct({{bench::kSqlite, bench::kPg}, big && *big ? std::vector<int64_t>{bench::kRecords, 1000000}
                                                                 : std::vector<int64_t>{bench::kRecords}})
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}

} // namespace

BENCHMARK(BM_QtQueryFindEveryYear)
    ->Apply(everyYearRegisters)
    ->Iterations(2);

BENCHMARK(BM_QueryFindOnScreen)
    ->ArgNames({"pg", "records"})
    ->ArgsProduct({{bench::kSqlite, bench::kPg}, {bench::kRecords}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK(BM_QueryFindOnScreen)
    ->ArgNames({"pg", "records"})
    ->ArgsProduct({{bench::kSqlite, bench::kPg}, {4000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(12);
