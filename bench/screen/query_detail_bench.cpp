// The record detail view as a clerk opens it: the query window lists the
// register's year of 50,000 records (not timed), the clerk double-clicks the
// first row, and the time runs until the detail window shows with the
// record's overview painted. Beside it the same double click through the
// scripted Ui (the engine alone) and the SQL a programmer would write for
// what the window shows: the record's overview row and the code lists of
// the drop-downs the overview form displays, straight through the driver.
// Counters: "base_ms", "engine_ms", "x_base", "x_engine"; "widgets" the
// detail window's widgets.
#include <benchmark/benchmark.h>

#include <QTableView>

#include <chrono>
#include <set>

#include "../baseline.h"
#include "../register_data.h"
#include "../session.h"
#include "entry/overview_objects.h"
#include "front_end.h"
#include "gui/datawindow_widget.h"
#include "query/w_query.h"
#include "query/w_query_detail.h"
#include "runtime/dw/catalogue.h"
#include "runtime/ui/scripted_ui.h"

using namespace tovu;

namespace {

struct Record {
    std::string item4, dqdm, category;
};

Record firstRow(w_query& q)
{
    auto text = [&](const char* col) { return q.dw_1.store().getItem(1, col).str(); };
    return {text("item_4"), text("item_dqdm"), text("item_cglb")};
}

void chooseYear(w_query& q)
{
    for (dw::DataWindow* picker : {&q.dw_yy, &q.dw_yy1}) {
        picker->typeText(1, "yyear", bench::kBigYear);
        picker->acceptText();
    }
}

// What the detail window shows on opening, as SQL: the overview row of the
// record and every code list of a drop-down on the form and its text pages.
std::vector<bench::Positional> detailSql(const Record& r)
{
    const dw::Catalogue& cat = dw::Catalogue::global();
    const std::string form = r.category == "1" ? entry::kOverview : entry::kOverviewJcll;
    const auto o = cat.find(form);
    if (!o) return {};
    std::vector<bench::Positional> out;
    out.push_back(bench::positional(o->select, {{"p_item_4", r.item4}, {"p_item_dqdm", r.dqdm}, {"fhnone", " "}}));
    std::set<std::string> lists;
    for (const dw::ColumnDef& c : o->columns)
        if (c.edit.kind == dw::EditStyleKind::DropDown && lists.insert(c.edit.ddObject).second)
            if (const auto list = cat.find(c.edit.ddObject); list && !list->external())
                out.push_back({list->select, {}});
    return out;
}

void BM_QtQueryDetail(benchmark::State& state)
{
    const std::string url = bench::urlOf(state, bench::kRecords);
    if (url.empty()) return state.SkipWithError("TOVU_BENCH_PG is not set");
    bench::offscreenApp();

    // The engine alone: the double click through the scripted Ui.
    double bestEngine = 1e300;
    Record record;
    {
        ScriptedUi scripted;
        bench::Session engine(scripted, url, "detail");
        engine.app->gs_usertype = Value(std::string("1"));
        scripted.onOpen("w_query", [&](Window& w) {
            auto& q = static_cast<w_query&>(w);
            chooseYear(q);
            q.cb_find.click();
            if (q.dw_1.rowCount() == 0) return engine.app->close(q), void();
            record = firstRow(q);
            for (int i = 0; i < static_cast<int>(state.max_iterations); ++i) {
                std::chrono::steady_clock::time_point start;
                scripted.onOpen("w_query_detail", [&](Window& d) {
                    bestEngine = std::min(bestEngine, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                    engine.app->close(d);
                });
                start = std::chrono::steady_clock::now();
                q.dw_1.doubleClickCell(1, "item_3");
            }
            engine.app->close(q);
        });
        engine.app->openByName("w_query");
        if (const std::string p = scripted.problems(); !p.empty()) return state.SkipWithError(p.c_str());
    }
    if (record.item4.empty()) return state.SkipWithError("the query window listed nothing");
    const std::vector<bench::Positional> sql = detailSql(record);

    bench::Screen screen(url);
    double bestBase = 1e300, best = 1e300;
    long shownRows = -1;
    qsizetype widgets = 0;  // in the detail window
    const bool shown = screen.run("w_query", [&](Window& w, gui::WindowView& v) {
        auto& q = static_cast<w_query&>(w);
        screen.ui.act([&] { chooseYear(q); });
        bench::Screen::click(v, "cb_find");
        auto* list = qobject_cast<gui::DataWindowWidget*>(v.widgetOf("dw_1"));
        QTableView* table = list ? list->table() : nullptr;
        if (!table || table->model()->rowCount() == 0) return;
        const QPoint at = table->visualRect(table->model()->index(0, q.dw_1.store().columnNumber("item_3") - 1)).center();
        std::chrono::steady_clock::time_point start;
        double s = 0;
        screen.whenShown("w_query_detail", [&](Window& d, gui::WindowView& dv) {
            s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            shownRows = static_cast<w_query_detail&>(d).dw_1.rowCount();
            widgets = dv.findChildren<QWidget*>().size();
            bench::Screen::click(dv, "cb_close");
        });
        for (auto _ : state) {
            bestBase = std::min(bestBase, bench::seconds([&] {
                                    for (const bench::Positional& st : sql) bench::baseRows(url, st.sql, st.params);
                                }));
            s = 0;
            start = std::chrono::steady_clock::now();
            bench::Screen::doubleClick(table->viewport(), at);
            best = std::min(best, s);
            state.SetIterationTime(s);
        }
        bench::Screen::click(v, "cb_exit");
    });
    if (!shown) return state.SkipWithError("the query window did not show");
    if (!screen.messages().empty()) return state.SkipWithError(screen.messages().front().c_str());
    if (shownRows != 1 || best <= 0) return state.SkipWithError("the detail window did not show the record");
    state.counters["lists"] = static_cast<double>(sql.size() - 1);
    state.counters["widgets"] = static_cast<double>(widgets);
    bench::frontEndCounters(state, best, bestBase, bestEngine);
}

} // namespace

BENCHMARK(BM_QtQueryDetail)
    ->Apply(bench::onBothDatabases)
    ->Iterations(10);
