// The first-level unit list on a register of 20,000 units: opening it and
// finding a name by part of it, as a clerk does, against the same SELECT and
// a LIKE straight through sqlite3. Counter "x_base" is the ratio (goal: 2).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "baseline.h"
#include "runtime/dw/catalogue.h"
#include "runtime/ui/scripted_ui.h"
#include "shared/install.h"
#include "units/register_units.h"
#include "units/w_unit.h"

using namespace tovu;

namespace {

// The numbering scheme works through unit codes of ten characters: "K", two digits for the block,
// four for the first-level number, three for the sub-unit. The list's SELECT tells the levels
// apart by characters 8 and 9, which are "00" for a first-level unit and "01" for a sub-unit made
// here.
constexpr int kUnits = 20000;  // 16,000 first-level units and 4,000 sub-units
const char* kFind = "单位9876";  // in the name of one unit near the end of the list

const std::string& unitRegister()
{
    // The static is filled on the first call only, so repeated runs of the benchmark share one
    // file and don't pay for the inserts again. The process number in the name keeps two benchmark
    // processes from writing the same file.
    static const std::string path = [] {
        namespace fs = std::filesystem;
        const fs::path p = fs::temp_directory_path() / ("tovu-bench-units-" + std::to_string(::getpid()) + ".db");
        fs::remove(p);
        auto t = Transaction::connect("sqlite:" + p.string());
        std::string err;
        if (!createRegister(*t, false, &err)) {
            std::fprintf(stderr, "making the register failed: %s\n", err.c_str());
            std::exit(1);
        }
        t->execute("INSERT INTO userid (unit_code, unit_name) VALUES ('K10', '中心')");
        const char* words[] = {"省", "市", "科学", "技术", "研究院", "大学", "工程", "中心"};
        for (int i = 0; i < kUnits; ++i) {
            const bool sub = i % 5 == 4;
            // Each group of five gives four first-level units and one sub-unit. For i = 5 the
            // number is 1 * 4 + 0 = 4 and the code K100005000; the sub-unit i = 4 also gets 4 and
            // so K100005010, below that unit. The 9000 split moves number 9000 to K110001000, so
            // the four digits never overflow.
            const int first = i / 5 * 4 + i % 5;  // distinct first-level numbers
            char code[16];
            if (sub)
                std::snprintf(code, sizeof code, "K%02d%04d010", 10 + first / 9000, first % 9000 + 1);
            else
                std::snprintf(code, sizeof code, "K%02d%04d000", 10 + first / 9000, first % 9000 + 1);
            std::string name = std::string(words[i % 8]) + words[(i / 8) % 8] + "示例单位" + std::to_string(i);
            t->execute("INSERT INTO unit (unitcode, item_9, unitlevel, endlevel) VALUES (?, ?, ?, ?)",
                       {Value(code), Value(name), Value(sub ? "2" : "1"), Value(sub ? 0L : 1L)});
        }
        t->commit();
        // The handler given to atexit can capture nothing, so the path has to be static. It is
        // constructed before the handler is registered, so it is still alive when the handler
        // runs.
        static const std::string made = p.string();
        std::atexit([] { std::filesystem::remove(made); });
        return made;
    }();
    return path;
}

void BM_UnitListOpenAndFind(benchmark::State& state)
{
    const std::string url = "sqlite:" + unitRegister();
    dw::Catalogue::global().loadEmbedded();
    ScriptedUi ui;
    Application app(ui);
    app.sqlca = Transaction::connect(url);
    registerUnitWindows(app);
    long found = 0;
    bench::paired(
        state,
        [&] {
            bench::baseRows(url,
                            "SELECT unitcode, item_9, unitlevel, endlevel, item_64 FROM unit WHERE substr(unitcode, 8, 2) "
                            "= '00' ORDER BY unitcode",
                            {});
            bench::baseRows(url,
                            "SELECT unitcode FROM unit WHERE substr(unitcode, 8, 2) = '00' AND upper(item_9) LIKE ? "
                            "ORDER BY unitcode LIMIT 1",
                            {std::string("%") + kFind + "%"});
        },
        [&] {
            // The script must be in place before openByName, since it does the clerk's work while
            // the window opens: it types the text, searches, notes the row reached and leaves
            // through the exit button.
            ui.onOpen("w_unit", [&](Window& w) {
                auto& list = dynamic_cast<w_unit&>(w);
                list.sle_1.setText(kFind);
                list.cb_loca.click();
                found = list.cur_row;
                list.cb_exit.click();
            });
            app.openByName("w_unit");
        });
    // A search that hits nothing would give a meaningless time; found starts at 0, so a script
    // that never ran is reported too.
    if (found < 1) state.SkipWithError("the name was not found");
}

} // namespace

BENCHMARK(BM_UnitListOpenAndFind)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
