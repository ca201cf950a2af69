// Printing on a print system like the clerk's: a CUPS scheduler of the
// test's own with queues of its own. The print buttons send their pages to
// the default queue, each job named for the window and the record; where
// printers exist but none is the default, 打印 asks for one in the print
// setup; a printer chosen and since removed is told, not replaced; and only
// a system without printers says there is none. Skipped, saying why, where
// the machine has no CUPS scheduler.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>

#include "gui/window_view.h"
#include "gui_support.h"
#include "print_system.h"
#include "printing/paged_print_window.h"
#include "program_fixture.h"
#include "query/w_query_tj.h"
#include "records/w_show_shjg.h"
#include "statistics/w_tjbb.h"

using namespace tovu;
using test::Program;
using test::press;
using test::PrintSystem;

namespace {

#define NEED_CUPS(sys)                                              \
    do {                                                            \
        if (!(sys).missing().empty()) GTEST_SKIP() << (sys).missing(); \
    } while (0)

// Every message box answered 1 (OK, Yes) and its title and text kept.
void recordMessages(Program& p, std::vector<std::string>& messages)
{
    p.ui.answerMessage = [&messages](const gui::MessageRequest& m) {
        messages.push_back(m.title + ": " + m.text);
        return 1;
    };
}

// The jobs taken since the first `since` of them, `count` of them once
// the scheduler has recorded them all.
std::vector<PrintSystem::Job> newJobs(PrintSystem& sys, std::size_t since, std::size_t count)
{
    std::vector<PrintSystem::Job> all = sys.jobs(since + count);
    return all.size() > since ? std::vector<PrintSystem::Job>(all.begin() + static_cast<long>(since), all.end())
                              : std::vector<PrintSystem::Job>{};
}

// 打印 pressed in `v` says nothing and sends one job, titled `title`, of
// the pages `pages()` counts once printed, to the default queue.
template <class Pages>
void expectOneJob(PrintSystem& sys, std::vector<std::string>& messages, gui::WindowView& v, const std::string& title,
                  Pages pages)
{
    const std::size_t before = sys.jobs().size();
    messages.clear();
    press(v, "cb_print");
    EXPECT_EQ(messages, std::vector<std::string>{});
    const auto jobs = newJobs(sys, before, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].queue, "q_default");
    EXPECT_EQ(jobs[0].title, title);
    EXPECT_EQ(jobs[0].pages, pages());
}

void clickOk(QPrintDialog& d)
{
    auto* box = d.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

} // namespace

// Both page print windows (each page a job of one page), the statistics
// tables, the query list's cross-tab and the check results (one job of all
// their pages each), with a default queue and another.
TEST(PrintCupsGui, EveryPrintButtonSendsItsPagesToTheDefaultQueue)
{
    PrintSystem sys;
    NEED_CUPS(sys);
    ASSERT_TRUE(sys.addQueue("q_office") && sys.addQueue("q_default") && sys.setDefault("q_default")) << sys.lastError();
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    std::vector<std::string> messages;
    recordMessages(p, messages);
    struct Case {
        const char* button;
        const char* window;
        int pages;
    };
    const Case cases[] = {{"cb_print", "w_tovu_print", 8}, {"cb_printzs", "w_tovu_printzs", 10}};
    int shown = 0;
    for (const Case& c : cases) {
        p.onShown[c.window] = [&](Window& w, gui::WindowView& v) {
            ++shown;
            SCOPED_TRACE(c.window);
            const std::string item4 = static_cast<printing::PagedPrintWindow&>(w).item4;
            ASSERT_FALSE(item4.empty());
            const std::size_t before = sys.jobs().size();
            messages.clear();
            press(v, "cb_print");  // 所有页
            EXPECT_EQ(messages, std::vector<std::string>{"系统提示: 打印完成！"});
            const auto jobs = newJobs(sys, before, static_cast<std::size_t>(c.pages));
            ASSERT_EQ(jobs.size(), static_cast<std::size_t>(c.pages));
            for (int n = 1; n <= c.pages; ++n) {
                const auto& j = jobs[static_cast<std::size_t>(n - 1)];
                EXPECT_EQ(j.queue, "q_default");
                EXPECT_EQ(j.pages, 1) << j.title;
                EXPECT_EQ(j.title, w.title() + " " + item4 + " 第" + std::to_string(n) + "页");
            }
            press(v, "cb_cancel");
        };
    }
    p.onShown["w_mepa"] = [&](Window&, gui::WindowView& v) {
        for (const Case& c : cases) press(v, c.button);
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_EQ(shown, 2);

    bool tables = false;
    p.onShown["w_print_page"] = [&](Window&, gui::WindowView& d) { press(d, "cb_print"); };
    p.onShown["w_tjbb"] = [&](Window& win, gui::WindowView& v) {
        tables = true;
        auto& w = static_cast<w_tjbb&>(win);
        press(v, "cb_tj");
        for (const char* table : {"rb_b1", "rb_b2"}) {
            SCOPED_TRACE(table);
            auto* choice = test::widgetOf<QAbstractButton>(v, table);
            ASSERT_NE(choice, nullptr);
            QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, QPoint(8, choice->height() / 2));
            test::pump();
            const auto pages = [&] {
                const long n = std::string(table) == "rb_b1" ? w.dw_pr1.pageCount() : w.dw_pr2.pageCount();
                EXPECT_GT(n, 1);
                return n;
            };
            expectOneJob(sys, messages, v, w.title(), pages);
        }
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_tjbb"));
    EXPECT_TRUE(tables);

    // The query list's cross-tab: 评价方式 by 第一完成单位属性, one job of its pages.
    bool crossTab = false;
    p.onShown["w_select_bl"] = [&](Window&, gui::WindowView& v) { press(v, "cb_ok"); };
    p.onShown["w_query_tj"] = [&](Window& win, gui::WindowView& v) {
        crossTab = true;
        auto& tj = static_cast<w_query_tj&>(win);
        auto* zl = test::widgetOf<QComboBox>(v, "ddlb_zl");
        auto* bl = test::widgetOf<QComboBox>(v, "ddlb_bl");
        ASSERT_TRUE(zl && bl);
        zl->setFocus();
        for (int i = 0; i < 2; ++i) QTest::keyClick(zl, Qt::Key_Down);
        bl->setFocus();
        for (int i = 0; i < 7; ++i) QTest::keyClick(bl, Qt::Key_Down);
        test::pump();
        press(v, "cb_tj");
        ASSERT_GT(tj.dw_tj.rowCount(), 0);
        expectOneJob(sys, messages, v, tj.title(), [&] { return tj.dw_tj.pageCount(); });
        press(v, "cb_exit");
    };
    p.onShown["w_query"] = [&](Window&, gui::WindowView& v) {
        press(v, "cb_find");
        press(v, "cb_tj");
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(crossTab);

    // The check results viewer, one page of its lines.
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("shjg.txt"));
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("审核结果 line 1\r\nline 2\r\n");
    f.close();
    bool results = false;
    p.onShown["w_show_shjg"] = [&](Window& w, gui::WindowView& v) {
        results = true;
        expectOneJob(sys, messages, v, w.title(), [] { return 1; });
        press(v, "cb_exit");
    };
    p.ui.act([&] { p.app->openWithParm<w_show_shjg>(report.toStdString()); });
    EXPECT_TRUE(results);
}

// No default queue: 打印 opens the print setup on a queue of the system, and
// the pages go where the clerk confirms (nowhere when the clerk cancels).
// That queue removed, 打印 says so and prints nowhere else.
TEST(PrintCupsGui, WithoutADefaultPrintAsksForAPrinterAndARemovedOneIsTold)
{
    PrintSystem sys;
    NEED_CUPS(sys);
    ASSERT_TRUE(sys.addQueue("q_first") && sys.addQueue("q_second")) << sys.lastError();
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    std::vector<std::string> messages;
    recordMessages(p, messages);
    bool shown = false;
    p.onShown["w_tovu_print"] = [&](Window&, gui::WindowView& v) {
        shown = true;
        // A range of two pages; the setup comes up once, for the first.
        for (auto [name, text] : {std::pair{"sle_range1", "2"}, std::pair{"sle_range2", "3"}}) {
            auto* edit = test::widgetOf<QLineEdit>(v, name);
            ASSERT_NE(edit, nullptr);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClicks(edit, QString::fromLatin1(text));
            QTest::keyClick(edit, Qt::Key_Tab);
            test::pump();
        }
        // The setup cancelled: nothing printed, and the window says why.
        test::onModal<QPrintDialog>([](QPrintDialog& d) { d.reject(); });
        press(v, "cb_print");
        EXPECT_EQ(messages, std::vector<std::string>{"系统提示: 第2页打印失败，打印已停止！\n没有选择打印机"});
        EXPECT_TRUE(sys.jobs(1, 2000).empty());
        messages.clear();

        int asked = 0;
        std::string offered;
        test::onModal<QPrintDialog>([&](QPrintDialog& d) {
            ++asked;
            auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_NE(printers, nullptr);
            offered = printers->currentText().toStdString();
            test::pickFromList(printers, printers->findText(QStringLiteral("q_second")));
            clickOk(d);
        });
        press(v, "cb_print");
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(offered == "q_first" || offered == "q_second") << offered;  // preselected, as 打印机... opens
        EXPECT_EQ(messages, std::vector<std::string>{"系统提示: 打印完成！"});
        auto jobs = sys.jobs(2);
        ASSERT_EQ(jobs.size(), 2u);
        for (const auto& j : jobs) EXPECT_EQ(j.queue, "q_second");
        EXPECT_EQ(p.ui.currentPrinter(), "q_second");

        // The chosen queue goes away while the window is open.
        ASSERT_TRUE(sys.removeQueue("q_second")) << sys.lastError();
        messages.clear();
        press(v, "cb_print");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "系统提示: 第2页打印失败，打印已停止！\n打印机“q_second”已不存在，请用“打印机...”另选一台");
        // (Its jobs went with it.) Nothing went to the other queue.
        for (const auto& j : sys.jobs(1, 2000)) EXPECT_NE(j.queue, "q_first") << j.title;
        press(v, "cb_cancel");
    };
    p.onShown["w_mepa"] = [&](Window&, gui::WindowView& v) {
        press(v, "cb_print");
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(shown);
}

// A print system without a single queue: the message for a machine without
// printers, and no setup.
TEST(PrintCupsGui, WithoutPrintersPrintSaysThereIsNone)
{
    PrintSystem sys;
    NEED_CUPS(sys);
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    std::vector<std::string> messages;
    recordMessages(p, messages);
    bool shown = false;
    p.onShown["w_tovu_printzs"] = [&](Window&, gui::WindowView& v) {
        shown = true;
        bool asked = false;
        test::onModal<QPrintDialog>([&](QPrintDialog& d) {
            asked = true;
            d.reject();
        });
        press(v, "cb_print");
        EXPECT_FALSE(asked);
        EXPECT_EQ(messages, std::vector<std::string>{"系统提示: 第1页打印失败，打印已停止！\n没有可用的打印机"});
        press(v, "cb_cancel");
    };
    p.onShown["w_mepa"] = [&](Window&, gui::WindowView& v) {
        press(v, "cb_printzs");
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(shown);
}
