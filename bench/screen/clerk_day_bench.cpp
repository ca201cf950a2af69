// A clerk's day in one program: the main window stays open on the demo
// register while the clerk opens four sections of the current record by
// their buttons (成果概况, 成果立项、评价情况, 知识产权、成果转移转化情况,
// 第一完成单位情况), types a value, saves with 存储 and leaves with 退出,
// round after round. What is measured is the program's resident memory:
// a window that closes gives back what it held, so after the first round
// (which fills what stays for the program's life: code lists, fonts, the
// statements kept for reuse) the program hardly grows.
// Counters: "rss_first_mb" after the first round, "rss_last_mb" after the
// last, "growth_kb_per_open" the growth between them per section opened,
// "late_growth_kb_per_open" the same over the second half of the rounds
// (whatever growth goes on once the first rounds are behind), "opens" the
// sections opened after the first round, "saves" the saves that said
// "数据存盘成功!".
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <unistd.h>

#include <fstream>
#include <string>

#include "front_end.h"
#include "records/w_mepa.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/datawindow.h"
#include "shared/install.h"

using namespace tovu;

namespace {

// The program's resident memory in bytes.
double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// A section button of the main window and the field of its form the clerk types into.
struct Section {
    const char* button;
    const char* column;
};
constexpr Section kSections[] = {
    {"rb_1", "item_128"},
    {"rb_2", "item_130"},
    {"rb_4", "zscqxs_qt_sm"},
    {"rb_5", "item_37"},
};

void BM_QtClerkDaySections(benchmark::State& state)
{
    const int rounds = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const std::string url = "sqlite:" + dir.filePath("register.db").toStdString();
    {
        auto t = Transaction::connect(url);
        std::string err;
        if (!t->connected() || !createRegister(*t, true, &err)) return state.SkipWithError(("no demo register: " + err).c_str());
        // The overview saves only with a summary of 150 characters or more.
        std::string summary;
        for (int i = 0; i < 30; ++i) summary += "本成果的简介。";
        if (t->execute("UPDATE tovu SET item_13_1 = ?", {Value(summary)}) < 0 || t->commit() != 0)
            return state.SkipWithError("the demo records could not be given a summary");
    }
    for (auto _ : state) {
        bench::Screen screen(url);
        long saves = 0, typed = 0;
        // In each form: a value typed into its field, 存储, 退出.
        const auto inForm = [&](Window& w, gui::WindowView& v) {
            const std::string column = kSections[typed % 4].column;
            auto* dw = w.find<dw::DataWindow>("dw_1");
            if (dw && dw->rowCount() > 0) {
                dw->setColumn(column);
                dw->typeText(1, column, "第" + std::to_string(typed) + "次录入");
                dw->acceptText();
            }
            ++typed;
            const std::size_t before = screen.messages().size();
            bench::Screen::click(v, "cb_save");
            for (std::size_t i = before; i < screen.messages().size(); ++i)
                if (screen.messages()[i].find("数据存盘成功!") != std::string::npos) ++saves;
            bench::Screen::click(v, "cb_close");
            if (w.isOpen()) screen.ui.act([&] { screen.app().close(w); });
        };
        for (const char* cls : {"w_single_input", "w_single_input_cgkg"}) screen.whenShown(cls, inForm);
        double first = 0, middle = 0, last = 0;
        const bool shown = screen.run("w_mepa", [&](Window& w, gui::WindowView& v) {
            auto& m = static_cast<w_mepa&>(w);
            if (m.dw_mepa.rowCount() < 1) return;
            for (int round = 0; round < rounds; ++round) {
                for (const Section& s : kSections) bench::Screen::click(v, s.button);
                // The long lists let go of are freed a step per turn.
                for (int i = 0; i < 5; ++i) bench::Screen::pump();
                if (round == 0) first = residentBytes();
                if (round == rounds / 2) middle = residentBytes();
            }
            last = residentBytes();
            bench::Screen::click(v, "cb_exit");
        });
        if (!shown || typed < 4 * rounds) {
            state.SkipWithError("the main window or its sections did not open");
            break;
        }
        const double opens = 4.0 * (rounds - 1);
        state.counters["rss_first_mb"] = first / 1e6;
        state.counters["rss_last_mb"] = last / 1e6;
        state.counters["growth_kb_per_open"] = opens > 0 ? (last - first) / 1e3 / opens : 0;
        const double lateOpens = 4.0 * (rounds - 1 - rounds / 2);
        state.counters["late_growth_kb_per_open"] = lateOpens > 0 ? (last - middle) / 1e3 / lateOpens : 0;
        state.counters["opens"] = opens;
        state.counters["saves"] = static_cast<double>(saves);
    }
}

} // namespace

BENCHMARK(BM_QtClerkDaySections)->Arg(120)->Iterations(1)->Unit(benchmark::kSecond)->ArgName("rounds");
