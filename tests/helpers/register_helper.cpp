// A second program on one SQLite register, for the tests that need another
// process beside the test's own:
//   register_helper write FILE STOPFILE  commits one row into probe (n) every
//       few milliseconds and prints each n once its COMMIT succeeded, until STOPFILE exists;
//   register_helper open FILE DATADIR APPDIR  opens the register as the
//       program does, upgrading it after consent, and prints the outcome
//       ("from N", the version it upgraded from or 0, and "told NAME", the
//       copy the consent named, when one was asked for);
//   register_helper addunits URL N NAME  adds N first-level units named NAME1
//       to NAMEn in the unit register window, as a clerk saving each one,
//       and prints "saved CODE" per save, or "told TEXT" for a message.
//   register_helper hide ARGS...  hides the passwords of the command line
//       as the program does and prints /proc/self/cmdline (NULs as "|");
//   register_helper probe FILE N  commits the row n = N into probe, then
//       prints every n of probe in order, separated by blanks, and closes.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/startup.h"
#include "runtime/app/application.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"
#include "runtime/ui/scripted_ui.h"
#include "units/register_units.h"
#include "units/w_unit.h"

using namespace tovu;

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 4) {
        auto t = Transaction::connect(std::string("sqlite:") + argv[2]);
        if (!t->connected()) return std::fprintf(stderr, "%s\n", t->sqlErrText().c_str()), 1;
        for (long n = 1; !std::filesystem::exists(argv[3]); ++n) {
            if (t->execute("INSERT INTO probe (n) VALUES (?)", {Value(static_cast<long long>(n))}) == kSqlOk
                && t->commit() == kSqlOk) {
                std::printf("%ld\n", n);
                std::fflush(stdout);
            } else {
                t->rollback();
            }
            // A clerk's pace, if a quick one: readers get their turn between commits.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return 0;
    }
    if (mode == "open" && argc == 5) {
        StartupOptions options{std::string("sqlite:") + argv[2], argv[4]};
        options.dataDir = argv[3];
        std::string error, named;
        auto opened = openRegister(options, &error, [&](const std::string& message) {
            // The copy the clerk is told of.
            const std::string before = "保存为 ";
            if (const auto at = message.find(before); at != std::string::npos)
                named = message.substr(at + before.size(), message.rfind("。") - at - before.size());
            return true;
        });
        if (!opened) return std::printf("error %s\n", error.c_str()), 1;
        std::printf("from %d%s\n", opened->upgradedFrom, named.empty() ? "" : (" told " + named).c_str());
        return 0;
    }
    if (mode == "addunits" && argc == 5) {
        dw::Catalogue::global().loadEmbedded();
        ScriptedUi ui;
        Application app(ui);
        app.sqlca = Transaction::connect(argv[2]);
        if (!app.sqlca->connected()) return std::printf("told %s\n", app.sqlca->sqlErrText().c_str()), 1;
        registerUnitWindows(app);
        const long n = std::stol(argv[3]);
        ui.onOpen("w_unit", [&](Window& win) {
            auto& w = dynamic_cast<w_unit&>(win);
            for (long i = 1; i <= n; ++i) {
                w.cb_add.click();
                const long row = w.dw_1.getRow();
                w.dw_1.typeText(row, "item_9", argv[4] + std::to_string(i));
                const std::size_t shown = ui.messages().size();
                try {
                    w.cb_save.click();
                } catch (const std::exception&) {  // a message box the script did not expect
                }
                for (std::size_t m = shown; m < ui.messages().size(); ++m)
                    std::printf("told %s\n", ui.messages()[m].text.c_str());
                if (w.l_tag != 0) return;
                std::printf("saved %s\n", w.dw_1.store().getItem(row, "unitcode").str().c_str());
                std::fflush(stdout);
            }
            app.close(w);
        });
        try {
            app.openByName("w_unit");
        } catch (const std::exception& e) {
            std::printf("told %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (mode == "hide") {
        hideCommandLinePasswords(argc, argv);
        std::FILE* f = std::fopen("/proc/self/cmdline", "rb");
        if (!f) return 1;
        for (int c; (c = std::fgetc(f)) != EOF;) std::putchar(c ? c : '|');
        std::fclose(f);
        std::putchar('\n');
        return 0;
    }
    if (mode == "probe" && argc == 4) {
        auto t = Transaction::connect(std::string("sqlite:") + argv[2]);
        if (!t->connected()) return std::fprintf(stderr, "%s\n", t->sqlErrText().c_str()), 1;
        if (t->execute("INSERT INTO probe (n) VALUES (?)", {Value(std::stoll(argv[3]))}) != kSqlOk || t->commit() != kSqlOk)
            return std::fprintf(stderr, "%s\n", t->sqlErrText().c_str()), 1;
        auto c = t->openCursor("SELECT n FROM probe ORDER BY n", {});
        std::vector<Value> row;
        std::string out;
        while (c && c->fetch(row) == kSqlOk) out += (out.empty() ? "" : " ") + row[0].str();
        std::printf("%s\n", out.c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: register_helper write FILE STOPFILE | open FILE DATADIR APPDIR | addunits URL N NAME | hide ARGS... | probe FILE N\n");
    return 2;
}
