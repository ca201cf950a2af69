// The cross-tabulation of the query result on the generated register: the
// query window lists all 200,000 records of every year (not timed), then
// the cross-tab window counts them by evaluation form and project source,
// sums the funding amounts by evaluation form, and counts the persons of
// the listed records by sex and education. Each run is the click on 统计;
// its baseline the GROUP BY that gives the same figures, straight through
// the driver.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "baseline.h"
#include "host/system.h"
#include "query/crosstab.h"
#include "query/w_query.h"
#include "query/w_query_tj.h"
#include "query/w_select_bl.h"
#include "register_data.h"
#include "session.h"
#include "runtime/dw/catalogue.h"
#include "runtime/ui/scripted_ui.h"

using namespace tovu;

namespace {

struct Kind {
    const char* row;     // the row item's column
    const char* column;  // the column item's column
    const char* groupBy; // the baseline
};

const std::string kRange = " WHERE t.item_4 >= ? AND t.item_4 <= ?";

const Kind kKinds[] = {
    {"item_21", "item_126", "SELECT t.item_21, t.item_126, count(*) FROM tovu t"},
    {"sl_jf", "item_21",
     "SELECT t.item_21, sum(t.item_141), sum(t.item_148), sum(t.item_142), sum(t.item_143), sum(t.item_144), "
     "sum(t.item_145) FROM tovu t"},
    {"item_181", "item_184",
     "SELECT c.item_181, c.item_184, count(*) FROM tovu t JOIN cgwcr c ON c.item_4 = t.item_4 AND "
     "c.item_dqdm = t.item_dqdm"},
};

// The entry of the list whose item is `column`; 0 when none.
int entryOf(DropDownListBox& list, const std::string& column)
{
    for (int i = 1; i <= list.totalItems(); ++i)
        if (splitItemEntry(list.itemText(i)).column == column) return i;
    return 0;
}

void BM_CrossTab(benchmark::State& state)
{
    const std::string url = bench::urlOf(state, bench::kRecords);
    if (url.empty()) return state.SkipWithError("TOVU_BENCH_PG is not set");
    const Kind& kind = kKinds[state.range(1)];
    ScriptedUi ui;
    bench::Session session(ui, url, "tj");
    auto& app = session.app;
    app->gs_usertype = Value(std::string("1"));

    const std::string from = std::to_string(bench::kFirstYear), to = std::to_string(bench::kFirstYear + bench::kYears - 1);
    const std::vector<std::string> range{from + "000000", to + "999999"};
    const std::string group = std::string(kind.groupBy) + kRange + (std::string(kind.row) == "sl_jf" ? " GROUP BY t.item_21" :
                              std::string(" GROUP BY 1, 2"));
    std::string failed;
    long source = 0, rows = 0;
    double bestBase = 1e300, best = 1e300;
    ui.onOpen("w_select_bl", [](Window& w) { static_cast<w_select_bl&>(w).cb_ok.click(); });  // every value
    ui.onOpen("w_query_tj", [&](Window& w) {
        auto& tj = static_cast<w_query_tj&>(w);
        const int r = entryOf(tj.ddlb_zl, kind.row), c = entryOf(tj.ddlb_bl, kind.column);
        if (!r || !c) {
            failed = "the catalogue lacks the items";
        } else {
            tj.ddlb_zl.chooseItem(r);
            tj.ddlb_bl.chooseItem(c);
            for (auto _ : state) {
                bestBase = std::min(bestBase, bench::seconds([&] { bench::baseRows(url, group, range); }));
                const double s = bench::seconds([&] { tj.cb_tj.click(); });
                best = std::min(best, s);
                state.SetIterationTime(s);
            }
            rows = tj.dw_tj.rowCount();
        }
        app->close(tj);
    });
    ui.onOpen("w_query", [&](Window& w) {
        auto& q = static_cast<w_query&>(w);
        q.dw_yy.typeText(1, "yyear", from);
        q.dw_yy.acceptText();
        q.dw_yy1.typeText(1, "yyear", to);
        q.dw_yy1.acceptText();
        q.cb_find.click();
        source = q.dw_1.rowCount();
        q.cb_tj.click();
        app->close(q);
    });
    app->open<w_query>();
    const std::string problems = ui.problems();
    if (!failed.empty()) return state.SkipWithError(failed.c_str());
    if (!problems.empty()) return state.SkipWithError(problems.c_str());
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
