// The main window through the Qt front end on the offscreen platform, where
// the clerk waits for it: opening it on the 50k year (until its list shows,
// painted) and a sort click on the list. Each beside the same work through
// the scripted Ui (the engine alone) and the list's SELECT straight through
// the driver. Counters: "base_ms" the SELECT, "engine_ms" the engine,
// "x_base" and "x_engine" the Qt front end's best over each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "baseline.h"
#include "kept_rows.h"
#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "host/system.h"
#include "records/w_mepa.h"
#include "register_data.h"
#include "session.h"
#include "screen/front_end.h"
#include "runtime/dw/catalogue.h"
#include "runtime/ui/scripted_ui.h"

using namespace tovu;

namespace {

void pump()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

using bench::Session;

const std::vector<std::string> kListArgs{std::string(bench::kBigYear) + "%", "1"};

std::string listSql()
{
    dw::Catalogue::global().loadEmbedded();
    std::string sql = dw::Catalogue::global().find("d_tovumain")->select;
    for (const char* arg : {":yy", ":cglb"}) sql.replace(sql.find(arg), std::strlen(arg), "?");
    return sql;
}

// The main window through the scripted Ui: the seconds its opening took;
// `body` works in it before it closes.
double engineOpen(Session& s, ScriptedUi& ui, const std::function<void(w_mepa&)>& body = {})
{
    double opened = 0;
    const auto start = std::chrono::steady_clock::now();
    ui.onOpen("w_mepa", [&](Window& w) {
        opened = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (body) body(static_cast<w_mepa&>(w));
        if (w.isOpen()) s.app->close(w);
    });
    s.app->open<w_mepa>();
    return opened;
}

void BM_QtOpenMainWindow(benchmark::State& state)
{
    const std::string url = bench::urlOf(state, bench::kRecords);
    if (url.empty()) return state.SkipWithError("TOVU_BENCH_PG is not set");
    bench::offscreenApp();
    // Put back, once both sessions have closed, as the main window found it.
    bench::KeptRows kept(state, url, {"userlist_lr"});
    ScriptedUi scripted;
    Session engine(scripted, url, "engine");
    gui::QtUi qt;
    Session front(qt, url, "qt");
    qt.answerMessage = [](const gui::MessageRequest&) { return 1; };
    double bestBase = 1e300, bestEngine = 1e300, best = 1e300;
    long rows = 0;
    // The main window runs modally: its opening ends when it shows with its
    // list painted, and the clerk closes it there.
    std::chrono::steady_clock::time_point start;
    double s = 0;
    qt.windowShown = [&](Window& w, gui::WindowView&) {
        if (w.className() != "w_mepa") return;
        pump();
        s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rows = static_cast<w_mepa&>(w).dw_mepa.rowCount();
        front.app->close(w);
    };
    for (auto _ : state) {
        bestBase = std::min(bestBase, bench::seconds([&] { bench::baseRows(url, listSql(), kListArgs); }));
        bestEngine = std::min(bestEngine, engineOpen(engine, scripted));
        start = std::chrono::steady_clock::now();
        qt.act([&] { front.app->open<w_mepa>(); });
        pump();
        best = std::min(best, s);
        state.SetIterationTime(s);
    }
    if (const std::string p = scripted.problems(); !p.empty()) return state.SkipWithError(p.c_str());
    state.counters["rows"] = static_cast<double>(rows);
    bench::frontEndCounters(state, best, bestBase, bestEngine);
}

void BM_QtSortClick(benchmark::State& state)
{
    const std::string url = bench::urlOf(state, bench::kRecords);
    if (url.empty()) return state.SkipWithError("TOVU_BENCH_PG is not set");
    bench::offscreenApp();
    const std::string list = listSql();
    const std::string sorted = list.substr(0, list.find("ORDER BY")) + "ORDER BY tovu.item_3 DESC";
    int turn = 0;
    auto order = [&turn] { return (++turn % 2) ? std::string("item_3 D") : std::string("item_3 A"); };

    bench::KeptRows kept(state, url, {"userlist_lr"});
    // The engine alone: the sort clicks through the scripted Ui.
    ScriptedUi scripted;
    Session engine(scripted, url, "engine");
    double bestEngine = 1e300;
    engineOpen(engine, scripted, [&](w_mepa& m) {
        for (int i = 0; i < static_cast<int>(state.max_iterations); ++i) {
            const std::string o = order();
            scripted.onOpen("w_mepa_sort", [&m, o](Window& w) { m.app().closeWithReturn(w, o); });
            bestEngine = std::min(bestEngine, bench::seconds([&] { m.cb_sort.click(); }));
        }
    });

    gui::QtUi qt;
    Session front(qt, url, "qt");
    qt.answerMessage = [](const gui::MessageRequest&) { return 1; };
    std::string next, failed;
    double bestBase = 1e300, best = 1e300;
    // The clicks run while the (modal) main window shows; the sort dialog
    // answers the order as the clerk picks it.
    qt.windowShown = [&](Window& w, gui::WindowView& view) {
        if (w.className() == "w_mepa_sort") {
            front.app->closeWithReturn(w, next);
            return;
        }
        if (w.className() != "w_mepa") return;
        pump();
        auto* button = qobject_cast<QPushButton*>(view.widgetOf("cb_sort"));
        if (!button) failed = "the main window did not show its sort button";
        for (auto _ : state) {
            if (!button) break;
            bestBase = std::min(bestBase, bench::seconds([&] { bench::baseRows(url, sorted, kListArgs); }));
            next = order();
            const double s = bench::seconds([&] {
                button->click();
                pump();
            });
            best = std::min(best, s);
            state.SetIterationTime(s);
        }
        front.app->close(w);
    };
    qt.act([&] { front.app->open<w_mepa>(); });
    pump();
    if (!failed.empty()) return state.SkipWithError(failed.c_str());
    if (const std::string p = scripted.problems(); !p.empty()) return state.SkipWithError(p.c_str());
    bench::frontEndCounters(state, best, bestBase, bestEngine);
}

} // namespace

BENCHMARK(BM_QtOpenMainWindow)->Apply(bench::onBothDatabases)->Iterations(3);
BENCHMARK(BM_QtSortClick)->Apply(bench::onBothDatabases)->Iterations(4);
