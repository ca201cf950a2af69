// The main window as a clerk uses it on the generated register, driven
// through the scripted Ui: opening it on the 50k year, a sort click, finding
// the last row by name, saving one record and deleting one. Each against the
// SQL that does the same work straight through the driver. The save also on
// a register of 20k records: counter "x_20k" is the 200k save over the 20k one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>

#include "baseline.h"
#include "kept_rows.h"
#include "host/system.h"
#include "records/w_find.h"
#include "records/w_mepa.h"
#include "register_data.h"
#include "session.h"
#include "runtime/dw/catalogue.h"
#include "runtime/ui/scripted_ui.h"

using namespace tovu;

namespace {

// The register of a benchmark as the clerk's runs may change it: on SQLite a
// copy made once per process, on PostgreSQL the server's own (thrown away
// after the run).
std::string scratchRegister(benchmark::State& state, int records)
{
    const std::string url = bench::urlOf(state, records);
    if (url.empty() || url.rfind("sqlite:", 0) != 0) return url;
    static std::map<std::string, std::string> copies;
    auto& copy = copies[url];
    if (copy.empty()) {
        const std::string file = url.substr(7) + ".scratch-" + std::to_string(::getpid());
        std::filesystem::copy_file(url.substr(7), file, std::filesystem::copy_options::overwrite_existing);
        static std::vector<std::string> made;
        made.push_back(file);
        std::atexit([] {
            for (const auto& f : made) std::filesystem::remove(f);
        });
        copy = "sqlite:" + file;
    }
    return copy;
}

// The application with the program's window classes, on one register.
class Clerk {
public:
    explicit Clerk(const std::string& url) : session_(ui, url, "app") {}

    // Opens the main window, lets `body` work in it and closes it; the
    // seconds the opening took.
    double run(const std::function<void(w_mepa&)>& body)
    {
        double opened = 0;
        const auto start = std::chrono::steady_clock::now();
        ui.onOpen("w_mepa", [&](Window& w) {
            opened = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            auto& m = static_cast<w_mepa&>(w);
            body(m);
            if (m.isOpen()) app_->close(m);
        });
        app_->open<w_mepa>();
        return opened;
    }
    // False after skipping the benchmark when the script did not play as written.
    bool played(benchmark::State& state)
    {
        const std::string p = ui.problems();
        if (p.empty()) return true;
        state.SkipWithError(p.c_str());
        return false;
    }

    ScriptedUi ui;

private:
    bench::Session session_;
    std::unique_ptr<Application>& app_ = session_.app;
};

const std::vector<std::string> kListArgs{std::string(bench::kBigYear) + "%", "1"};

// The main list's SELECT with '?' for its arguments.
std::string listSql()
{
    dw::Catalogue::global().loadEmbedded();
    std::string sql = dw::Catalogue::global().find("d_tovumain")->select;
    for (const char* arg : {":yy", ":cglb"}) sql.replace(sql.find(arg), std::strlen(arg), "?");
    return sql;
}

void BM_OpenMainWindow(benchmark::State& state)
{
    const std::string url = scratchRegister(state, bench::kRecords);
    if (url.empty()) return state.SkipWithError("TOVU_BENCH_PG is not set");
    bench::KeptRows kept(state, url, {"userlist_lr"});
    double bestBase = 1e300, best = 1e300;
    long rows = 0;
    {
        Clerk clerk(url);
        for (auto _ : state) {
            bestBase = std::min(bestBase, bench::seconds([&] { bench::baseRows(url, listSql(), kListArgs); }));
            const double s = clerk.run([&](w_mepa& m) { rows = m.dw_mepa.rowCount(); });
            best = std::min(best, s);
            state.SetIterationTime(s);
        }
        if (!clerk.played(state)) return;
    }
    if (!kept.putBack()) return;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["base_ms"] = bestBase * 1e3;
    state.counters["x_base"] = best / bestBase;
}

// Work done inside one opening of the window, timed against a baseline:
// `prepare` (not timed) readies the row or scripts the dialog and keeps
// aside the records the baseline and the click will change, then the
// baseline runs and `ours`, the clerk's click. The register is put back as
// it was afterwards. tovu's best time in seconds, 0 when skipped.
double inWindow(benchmark::State& state, int records,
                const std::function<void(w_mepa&, ScriptedUi&, bench::KeptRows&)>& prepare,
                const std::function<void(w_mepa&)>& ours, const std::function<void(w_mepa&, const std::string& url)>& base)
{
    const std::string url = scratchRegister(state, records);
    if (url.empty()) {
        state.SkipWithError("TOVU_BENCH_PG is not set");
        return 0;
    }
    bench::KeptRows kept(state, url, {"tovu_dmtj", "userlist_lr"});
    double bestBase = 1e300, best = 1e300;
    {
        Clerk clerk(url);
        clerk.run([&](w_mepa& m) {
            for (auto _ : state) {
                prepare(m, clerk.ui, kept);
                bestBase = std::min(bestBase, bench::seconds([&] { base(m, url); }));
                const double s = bench::seconds([&] { ours(m); });
                best = std::min(best, s);
                state.SetIterationTime(s);
            }
        });
        if (!clerk.played(state)) return 0;
    }
    if (!kept.putBack()) return 0;
    state.counters["base_ms"] = bestBase * 1e3;
    state.counters["x_base"] = best / bestBase;
    return best;
}

void BM_SortClick(benchmark::State& state)
{
    int turn = 0;
    const std::string list = listSql();
    const std::string sorted = list.substr(0, list.find("ORDER BY")) + "ORDER BY tovu.item_3 DESC";
    inWindow(
        state, bench::kRecords,
        [&](w_mepa& m, ScriptedUi& ui, bench::KeptRows&) {
            // Alternate the order, so that every click really moves the rows.
            const std::string order = (++turn % 2) ? "item_3 D" : "item_3 A";
            ui.onOpen("w_mepa_sort", [&m, order](Window& w) { m.app().closeWithReturn(w, order); });
        },
        [](w_mepa& m) { m.cb_sort.click(); },
        [&](w_mepa&, const std::string& url) { bench::baseRows(url, sorted, kListArgs); });
}

void BM_FindLastRow(benchmark::State& state)
{
    inWindow(
        state, bench::kRecords,
        [](w_mepa& m, ScriptedUi& ui, bench::KeptRows&) {
            m.dw_mepa.clickCell(1, "item_3");
            const std::string name = m.dw_mepa.store().getItem(m.dw_mepa.rowCount(), "item_3").str();
            ui.onOpen("w_find", [name](Window& w) {
                auto& f = static_cast<w_find&>(w);
                f.ddlb_c.chooseItem(1);  // the record's name
                f.ddlb_r.chooseItem(1);  // from the top
                f.sle_1.type(name);
                f.cb_1.click();
                f.cb_2.click();
            });
        },
        [](w_mepa& m) { m.cb_locate.click(); },
        [](w_mepa& m, const std::string& url) {
            const std::string name = m.dw_mepa.store().getItem(m.dw_mepa.rowCount(), "item_3").str();
            bench::baseRows(url, "SELECT item_4 FROM tovu WHERE item_4 LIKE ? AND item_cglb = ? AND item_3 LIKE ?",
                            {kListArgs[0], kListArgs[1], "%" + name + "%"});
        });
}

// Renames the first record of the list and saves it.
void BM_SaveOneRecord(benchmark::State& state)
{
    static std::map<std::pair<long, long>, double> best;  // by backend and register size
    const int records = static_cast<int>(state.range(1));
    int turn = 0;
    const double s = inWindow(
        state, records,
        [&](w_mepa& m, ScriptedUi& ui, bench::KeptRows& kept) {
            for (long row : {1, 2})
                kept.keepRecord(m.dw_mepa.store().getItem(row, "item_4").str(),
                                m.dw_mepa.store().getItem(row, "item_dqdm").str());
            m.dw_mepa.clickCell(1, "item_3");
            m.dw_mepa.typeText(1, "item_3", "改名的成果" + std::to_string(++turn));
            ui.expectMessage("数据存盘成功!");
        },
        [](w_mepa& m) { m.cb_save.click(); },
        [&](w_mepa& m, const std::string& url) {
            // The name look-up and the update a save makes, for the second row.
            const std::string item4 = m.dw_mepa.store().getItem(2, "item_4").str(),
                              dqdm = m.dw_mepa.store().getItem(2, "item_dqdm").str();
            bench::baseRows(url, "SELECT count(*) FROM tovu WHERE trim(item_3) = ? AND NOT (item_4 = ? AND item_dqdm = ?)",
                            {"改名的成果", item4, dqdm});
            bench::baseExec(url, "BEGIN; UPDATE tovu SET item_3 = item_3 WHERE item_4 = '" + item4 +
                                     "' AND item_dqdm = '" + dqdm + "'; COMMIT");
        });
    best[{state.range(0), records}] = s;
    const double small = best[{state.range(0), 20000}];
    if (records == bench::kRecords && small > 0 && s > 0) state.counters["x_20k"] = s / small;
}

// Deletes the first record of the list with its child rows.
void BM_DeleteOneRecord(benchmark::State& state)
{
    long victim = 0;
    std::string item4, dqdm, cglb;  // the baseline's record
    inWindow(
        state, bench::kRecords,
        [&](w_mepa& m, ScriptedUi& ui, bench::KeptRows& kept) {
            const auto& ds = m.dw_mepa.store();
            kept.keepRecord(ds.getItem(1, "item_4").str(), ds.getItem(1, "item_dqdm").str());
            m.dw_mepa.clickCell(1, "item_3");
            ui.answer(1, "确认吗？");
            // The baseline deletes a record near the end of the list.
            const long row = m.dw_mepa.rowCount() - ++victim;
            item4 = ds.getItem(row, "item_4").str();
            dqdm = ds.getItem(row, "item_dqdm").str();
            cglb = ds.getItem(row, "item_cglb").str();
            kept.keepRecord(item4, dqdm);
        },
        [](w_mepa& m) { m.cb_del.click(); },
        [&](w_mepa&, const std::string& url) {
            // The same statements, with the record counted out of its numbering group.
            const std::string key = "item_4 = '" + item4 + "' AND item_dqdm = '" + dqdm + "'";
            const std::string group =
                "year = '" + item4.substr(0, 4) + "' AND cglb = '" + cglb + "' AND dqdm = '" + dqdm + "'";
            std::string sql = "BEGIN; DELETE FROM tovu WHERE " + key + ";";
            sql += " UPDATE tovu_dmtj SET xh = xh - 1 WHERE " + group + "; DELETE FROM tovu_dmtj WHERE " + group +
                   " AND xh <= 0;";
            for (const char* table : {"cgwcdw", "cgwcr", "jdwyhmd", "zlqk"})
                sql += std::string(" DELETE FROM ") + table + " WHERE " + key + ";";
            bench::baseExec(url, sql + " COMMIT");
        });
}

BENCHMARK(BM_OpenMainWindow)->Apply(bench::onBothDatabases)->Iterations(3);
BENCHMARK(BM_SortClick)->Apply(bench::onBothDatabases)->Iterations(4);
BENCHMARK(BM_FindLastRow)->Apply(bench::onBothDatabases)->Iterations(4);
BENCHMARK(BM_SaveOneRecord)
    ->ArgNames({"pg", "records"})
    ->ArgsProduct({{bench::kSqlite, bench::kPg}, {20000, bench::kRecords}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);
BENCHMARK(BM_DeleteOneRecord)->Apply(bench::onBothDatabases)->Iterations(20);

} // namespace
