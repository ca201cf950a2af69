// The statistics window on screen: opened from the launcher, the run started
// with a click, the report readable in its grid with the column captions;
// the submission dialog with its folder picker driven by the mouse and keys.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "gui_support.h"
#include "gui/datawindow_widget.h"
#include "gui/page_view.h"
#include "program_fixture.h"
#include "runtime/dw/print_layout.h"
#include "statistics/w_tjbb.h"
#include "statistics/w_tjbb_sb.h"
#include "shared/w_print_page.h"
#include "shared/w_prompt.h"
#include "runtime/db/transaction.h"

using namespace tovu;
using test::Program;
using test::PgSchema;
using test::widgetOf;

namespace {

// A failed check must not leave a modal window open.
struct CloseAtEnd {
    Window& w;
    Application& app;
    ~CloseAtEnd()
    {
        if (w.isOpen()) app.close(w);
    }
};

// Opens the report window from the launcher and runs `body` on it once shown;
// every message box is answered 1 and recorded in `messages`. The program
// runs on a new register at `url` (empty: a SQLite file).
using ReportBody = std::function<void(w_tjbb& w, gui::WindowView& v, std::vector<std::string>& messages)>;
void withReportWindow(const ReportBody& body, const std::string& url = {}, Program** program = nullptr)
{
    Program p(url);
    if (program) *program = &p;
    std::vector<std::string> messages;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        messages.push_back(m.title + ": " + m.text);
        return 1;
    };
    bool shown = false;
    p.onShown["w_tjbb"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        const CloseAtEnd leave{win, *p.app};
        body(static_cast<w_tjbb&>(win), v, messages);
    };
    ASSERT_TRUE(p.openFromLauncher("w_tjbb"));
    EXPECT_TRUE(shown);
}

} // namespace

TEST(StatisticsWindowGui, AClickRunsTheReportAndTheGridShowsItsCaptions)
{
    withReportWindow([](w_tjbb& w, gui::WindowView& v, std::vector<std::string>& messages) {
        auto* run = widgetOf<QPushButton>(v, "cb_tj");
        ASSERT_NE(run, nullptr);
        QTest::mouseClick(run, Qt::LeftButton);
        test::pump();
        EXPECT_EQ(messages, (std::vector<std::string>{"提示: 统计完成！"}));
        EXPECT_EQ(w.dw_1.rowCount(), 191);
        auto* gridWidget = widgetOf<gui::DataWindowWidget>(v, "dw_1");
        ASSERT_NE(gridWidget, nullptr);
        QTableView* grid = gridWidget->table();
        QStringList headings;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c)) headings << grid->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(headings, (QStringList{"项目名称", "编号", "合计", "独立科研机构", "大专院校", "企业",
                                         "其中：科研机构转制型企业", "医疗机构", "其他", "序号"}));
        EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "成果总数");
        // The figures stand to the right, as their columns say; the captions to the left.
        EXPECT_TRUE(grid->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        EXPECT_FALSE(grid->model()->index(0, 0).data(Qt::TextAlignmentRole).isValid());
        test::saveScreen(v, "w_tjbb_after_run");
        // The preview starts on the cover: one page, so 下一页 ends the paging at once.
        auto click = [&](const char* name) {
            QTest::mouseClick(widgetOf<QAbstractButton>(v, name), Qt::LeftButton);
            test::pump();
        };
        auto states = [&] {
            return std::vector<bool>{w.cb_first.enabled(), w.cb_prior.enabled(), w.cb_next.enabled(), w.cb_end.enabled()};
        };
        click("cb_preview");
        EXPECT_EQ(w.cb_preview.text(), "取消预览");
        EXPECT_TRUE(w.dw_fm.visible());
        EXPECT_FALSE(w.dw_1.visible());
        EXPECT_EQ(w.dw_fm.rowCount(), 1);
        EXPECT_EQ(w.dw_fm.pageCount(), 1);
        // The cover at the engine's default scale: its printed size on the screen.
        gui::PageView* cover = widgetOf<gui::DataWindowWidget>(v, "dw_fm")->preview();
        EXPECT_EQ(cover->zoom(), 100);
        EXPECT_EQ(w.sle_factor.text(), "100");
        EXPECT_NEAR(cover->width() - 40, cover->document().pageWidth() / print::kUnitsPerInch * cover->logicalDpiX(), 2);
        test::saveScreen(v, "w_tjbb_preview_cover");
        click("cb_next");
        EXPECT_EQ(states(), (std::vector<bool>{true, true, false, false}));
        // Table 1 in its place, landscape.
        click("rb_b1");
        EXPECT_TRUE(w.dw_pr1.visible());
        EXPECT_FALSE(w.dw_fm.visible());
        EXPECT_EQ(w.dw_pr1.rowCount(), 91);
        EXPECT_GE(w.dw_pr1.pageCount(), 2);
        EXPECT_EQ(states(), (std::vector<bool>{false, true, true, false}));
        click("cb_prior");  // on page 1 already: the backward pair goes off
        // The page buttons page the preview; the zoom refills and rescales it.
        EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true}));
        click("cb_end");
        EXPECT_EQ(w.dw_pr1.currentPage(), w.dw_pr1.pageCount());
        EXPECT_EQ(states(), (std::vector<bool>{true, true, false, false}));
        auto* factor = widgetOf<QLineEdit>(v, "sle_factor");
        ASSERT_NE(factor, nullptr);
        QTest::mouseClick(factor, Qt::LeftButton);
        QTest::keyClick(factor, Qt::Key_A, Qt::ControlModifier);  // over the zoom shown
        QTest::keyClicks(factor, "80");
        QTest::keyClick(factor, Qt::Key_Return);
        test::pump();
        EXPECT_EQ(w.dw_pr1.zoom(), 80);
        EXPECT_EQ(w.dw_pr1.rowCount(), 91);
        test::saveScreen(v, "w_tjbb_preview_table1");
        click("cb_first");
        EXPECT_EQ(w.dw_pr1.currentPage(), 1);
        EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true}));
        click("cb_next");
        EXPECT_EQ(w.dw_pr1.currentPage(), 2);
        EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
        // Table 2 in place of table 1 at the same zoom: 第一页 off, 下一页 on,
        // and its own first page, though table 1 was left on its last.
        click("cb_end");
        click("rb_b2");
        EXPECT_TRUE(w.dw_pr2.visible());
        EXPECT_FALSE(w.dw_pr1.visible());
        EXPECT_EQ(w.dw_pr2.rowCount(), 100);
        EXPECT_EQ(w.dw_pr2.zoom(), 80);
        EXPECT_EQ(w.dw_pr2.currentPage(), 1);
        EXPECT_EQ(states(), (std::vector<bool>{false, true, true, false}));
        test::saveScreen(v, "w_tjbb_preview_table2_first");
        // Each table keeps its page: table 2 paged on, table 1 shown again
        // where it was left, then table 2 where it was left.
        click("cb_next");
        EXPECT_EQ(w.dw_pr2.currentPage(), 2);
        click("rb_b1");
        EXPECT_TRUE(w.dw_pr1.visible());
        EXPECT_EQ(w.dw_pr1.currentPage(), w.dw_pr1.pageCount());
        EXPECT_EQ(w.dw_pr2.currentPage(), 2);
        click("cb_prior");
        EXPECT_EQ(w.dw_pr1.currentPage(), w.dw_pr1.pageCount() - 1);
        click("rb_b2");
        EXPECT_EQ(w.dw_pr2.currentPage(), 2);
        QTest::mouseClick(widgetOf<QPushButton>(v, "cb_preview"), Qt::LeftButton);
        test::pump();
        EXPECT_TRUE(w.dw_1.visible());
        messages.clear();
        QTest::mouseClick(widgetOf<QPushButton>(v, "cb_exit"), Qt::LeftButton);  // asks, Yes drops the run
        test::pump();
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_FALSE(w.isOpen());
    });
}

namespace {

void clickButton(gui::WindowView& v, const char* name)
{
    auto* b = widgetOf<QAbstractButton>(v, name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
    test::pump();
}

// Opens the drop-down's list with a click and chooses the item `steps`
// places below the current one with the arrow keys and Enter.
void pickBelow(QComboBox* box, int steps)
{
    QTest::mouseClick(box, Qt::LeftButton);
    test::pump();
    QAbstractItemView* list = box->view();
    for (int i = 0; i < steps; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    test::pump();
}

QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& label)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == label) return parent->child(i);
    return nullptr;
}

} // namespace

// While 统计 waits for the records another clerk holds whole (an upgrade
// rewriting them, on PostgreSQL, where a read waits for such a lock), its
// popup shows "正在统计" on the screen: what the X server shows of the
// popup, read while the run waits, is what the popup with that text shows
// once the program is idle.
TEST(StatisticsWindowGui, ThePopupShowsItsTextWhileTheRunWaitsForAnotherClerk)
{
    namespace x = test::x;
    const char* server = std::getenv("TOVU_TEST_PG");
    if (!server || !*server) GTEST_SKIP() << "TOVU_TEST_PG is not set";
    PgSchema schema(server);
    Program* program = nullptr;
    withReportWindow([&](w_tjbb& w, gui::WindowView& v, std::vector<std::string>& messages) {
        Program& p = *program;
        ASSERT_TRUE(x::onX());
        auto* run = widgetOf<QPushButton>(v, "cb_tj");
        ASSERT_NE(run, nullptr);
        auto other = Transaction::connect(schema.url());
        ASSERT_EQ(other->execute("LOCK TABLE tovu IN ACCESS EXCLUSIVE MODE"), 0) << other->sqlErrText();

        // The popup's native window and its size, as it opens.
        std::atomic<unsigned long> popup{0};
        QSize popupSize;
        const auto fixture = p.ui.windowShown;
        p.ui.windowShown = [&](Window& pw, gui::WindowView& pv) {
            if (pw.className() == "w_prompt") {
                popupSize = pv.size();
                popup = pv.winId();
            } else if (fixture) {
                fixture(pw, pv);
            }
        };
        // The other clerk, once the run waits for the records, reads the
        // screen and then lets go of them (after 20 s without a wait as well).
        QImage during;
        bool waited = false;
        std::thread clerk([&] {
            auto watcher = Transaction::connect(schema.url());
            for (int i = 0; i < 2000 && !waited; ++i) {
                std::vector<Value> n;
                watcher->selectInto("SELECT count(*) FROM pg_locks WHERE NOT granted AND relation = 'tovu'::regclass",
                                    {}, n);
                watcher->rollback();
                waited = !n.empty() && n[0].str() != "0";
                if (!waited) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (waited && popup) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well into the wait
                during = x::serverImage(popup, QRect(QPoint(0, 0), popupSize));
            }
            other->commit();
        });
        x::click(run);
        clerk.join();
        p.ui.windowShown = fixture;
        EXPECT_TRUE(waited) << "the run did not wait for the records";
        EXPECT_EQ(messages, (std::vector<std::string>{"提示: 统计完成！"}));
        EXPECT_EQ(w.dw_1.rowCount(), 191);

        // The same popup with the same text, the program idle.
        w_prompt* again = nullptr;
        p.ui.act([&] {
            again = p.app->open<w_prompt>();
            again->st_prompt.setText("正在统计");
        });
        gui::WindowView* av = again ? p.ui.view(*again) : nullptr;
        ASSERT_NE(av, nullptr);
        ASSERT_TRUE(x::waitShown(av));
        x::settle();
        const QImage idle = x::serverImage(av->winId(), av->rect());
        ASSERT_FALSE(idle.isNull());
        EXPECT_EQ(av->size(), popupSize);
        EXPECT_FALSE(during.isNull()) << "the popup was not on the screen during the wait";
        EXPECT_TRUE(during == idle) << "the popup showed other pixels during the wait";
        QDir().mkpath(QStringLiteral(TOVU_TEST_BINARY_DIR "/screens"));
        during.save(QStringLiteral(TOVU_TEST_BINARY_DIR "/screens/w_prompt_during_wait.png"));
        p.ui.act([&] { p.app->close(*again); });
    }, schema.url(), &program);
}

// Another year chosen in the picker over a run not stored: No keeps the year
// on screen and the run; Yes shows the year chosen with its stored lines.
TEST(StatisticsWindowGui, AnotherYearOverAnUnsavedRunAsksFirst)
{
    Program p;
    int answer = 1;
    std::vector<std::string> asked;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        if (m.text.find("尚未保存") != std::string::npos) {
            asked.push_back(m.title);
            return answer;
        }
        return 1;
    };
    bool shown = false;
    p.onShown["w_tjbb"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& w = static_cast<w_tjbb&>(win);
        const CloseAtEnd leave{win, *p.app};
        auto* yearList = widgetOf<gui::DataWindowWidget>(v, "dw_yy");
        ASSERT_NE(yearList, nullptr);
        auto* picker = yearList->findChild<QComboBox*>();
        ASSERT_NE(picker, nullptr);
        ASSERT_GE(picker->count(), 2);
        const QString first = picker->currentText();
        ASSERT_LT(picker->currentIndex(), picker->count() - 1);
        const QString otherYear = picker->itemText(picker->currentIndex() + 1);
        QTest::mouseClick(widgetOf<QPushButton>(v, "cb_tj"), Qt::LeftButton);
        test::pump();
        ASSERT_EQ(w.newid, "1");

        answer = 2;
        pickBelow(picker, 1);

        EXPECT_EQ(asked, (std::vector<std::string>{"系统信息"}));
        EXPECT_EQ(picker->currentText(), first);
        EXPECT_EQ(w.year(), first.toStdString());
        EXPECT_EQ(w.dw_1.rowCount(), 191);

        answer = 1;
        pickBelow(picker, 1);
        EXPECT_EQ(asked.size(), 2u);
        EXPECT_EQ(picker->currentText(), otherYear);
        EXPECT_EQ(w.year(), otherYear.toStdString());
        EXPECT_EQ(w.newid, "0");
        QTest::mouseClick(widgetOf<QPushButton>(v, "cb_exit"), Qt::LeftButton);
        test::pump();
        EXPECT_EQ(asked.size(), 2u);  // nothing unsaved: no question
        EXPECT_FALSE(w.isOpen());
    };
    ASSERT_TRUE(p.openFromLauncher("w_tjbb"));
    EXPECT_TRUE(shown);
}

TEST(StatisticsWindowGui, TheSubmissionDialogTakesItsFolderFromThePickerOrTheKeyboard)
{
    // The picker's second starting point is the home folder: make it a known one.
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath("reports/2021"));
    const test::HomeFolder homeFolder{home.path()};

    Program p;
    std::vector<std::string> messages;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        messages.push_back(m.title + ": " + m.text);
        return 1;
    };
    const std::string out = home.path().toStdString() + "/reports/2021";
    bool dialog = false;
    p.onShown["w_tjbb_sb"] = [&](Window& win, gui::WindowView& v) {
        dialog = true;
        auto& d = static_cast<w_tjbb_sb&>(win);
        const CloseAtEnd leave{win, *p.app};
        EXPECT_EQ(messages, (std::vector<std::string>{"提示: 统计完成！", ": 审核通过! 符合全国科技成果年度统计要求。"}));
        messages.clear();
        EXPECT_EQ(v.windowTitle(), "统计报表上报");
        EXPECT_EQ(d.st_tjbb.text(), "TJBB370.DBF");
        EXPECT_FALSE(d.tv_1.visible());
        test::saveScreen(v, "w_tjbb_sb_opened");
        auto* dir = widgetOf<QLineEdit>(v, "sle_dir");
        ASSERT_NE(dir, nullptr);
        EXPECT_EQ(dir->text().toStdString(), p.app->gs_apppath);

        // An emptied folder edit is refused and keeps the focus.
        QTest::mouseClick(dir, Qt::LeftButton);
        QTest::keyClick(dir, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dir, Qt::Key_Delete);
        clickButton(v, "cb_ok");
        EXPECT_EQ(messages, (std::vector<std::string>{"错误: 请确定生成上报文件位置!"}));
        EXPECT_TRUE(d.sle_dir.hasFocus());

        // The home folder from the drive list, then a folder two levels down
        // from the tree: its path, ending in "/", becomes the folder.
        auto* drive = widgetOf<QComboBox>(v, "ddplb_drive");
        ASSERT_NE(drive, nullptr);
        ASSERT_EQ(drive->count(), 2);
        test::pickFromList(drive, 1);
        EXPECT_TRUE(d.tv_1.visible());
        auto* tree = widgetOf<QTreeWidget>(v, "tv_1");
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* reports = childNamed(tree->topLevelItem(0), "reports");
        ASSERT_NE(reports, nullptr);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(reports).center());
        QTest::keyClick(tree, Qt::Key_Right);
        test::pump();
        QTreeWidgetItem* year = childNamed(childNamed(tree->topLevelItem(0), "reports"), "2021");
        ASSERT_NE(year, nullptr);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(year).center());
        test::pump();
        EXPECT_EQ(dir->text().toStdString(), out + "/");
        test::saveScreen(v, "w_tjbb_sb_tree");
        clickButton(v, "pb_1");
        EXPECT_FALSE(d.tv_1.visible());

        messages.clear();
        clickButton(v, "cb_ok");
        EXPECT_EQ(messages, (std::vector<std::string>{"提示: 生成上报数据库完成!"}));
        EXPECT_TRUE(QFile::exists(QString::fromStdString(out + "/TJBB370.DBF")));

        // A typed folder without the final "/" gets it.
        messages.clear();
        QTest::mouseClick(dir, Qt::LeftButton);
        QTest::keyClick(dir, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dir, home.path());
        clickButton(v, "cb_ok");
        EXPECT_EQ(messages, (std::vector<std::string>{"提示: 生成上报数据库完成!"}));
        EXPECT_EQ(dir->text(), home.path() + "/");
        EXPECT_TRUE(QFile::exists(home.filePath("TJBB370.DBF")));
        clickButton(v, "cb_close");
        EXPECT_FALSE(d.isOpen());
    };
    p.onShown["w_tjbb"] = [&](Window& win, gui::WindowView& v) {
        const CloseAtEnd leave{win, *p.app};
        clickButton(v, "cb_tj");
        clickButton(v, "cb_sb");  // audits first: it passes, then the dialog opens
        messages.clear();
        clickButton(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_tjbb"));
    EXPECT_TRUE(dialog);
}

namespace {

// Prints the chosen form of the window to `pdf` through the print options,
// with `range` as the page range when not empty: clicks and keys only.
void printToPdf(Program& p, gui::WindowView& v, const QString& pdf, const QString& range)
{
    bool asked = false;
    p.onShown["w_print_page"] = [&](Window& win, gui::WindowView& d) {
        asked = true;
        const CloseAtEnd leave{win, *p.app};
        auto* toFile = widgetOf<QAbstractButton>(d, "cbx_filename");
        ASSERT_NE(toFile, nullptr);
        QTest::mouseClick(toFile, Qt::LeftButton, Qt::NoModifier, QPoint(8, toFile->height() / 2));  // its box
        test::pump();
        auto* file = widgetOf<QLineEdit>(d, "sle_filename");
        ASSERT_NE(file, nullptr);
        QTest::mouseClick(file, Qt::LeftButton);
        QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(file, pdf);
        QTest::keyClick(file, Qt::Key_Tab);  // leaving the edit takes the name
        if (!range.isEmpty()) {
            auto* pages = widgetOf<QLineEdit>(d, "sle_range");
            ASSERT_NE(pages, nullptr);
            QTest::mouseClick(pages, Qt::LeftButton);
            QTest::keyClicks(pages, range);
            QTest::keyClick(pages, Qt::Key_Tab);
        }
        clickButton(d, "cb_print");
    };
    QFile::remove(pdf);
    clickButton(v, "cb_print");
    EXPECT_TRUE(asked);
    p.onShown.erase("w_print_page");
}

} // namespace

TEST(StatisticsWindowGui, TheTablesPrintWithTheirHeadingsOverTheirPages)
{
    Program p;
    std::vector<std::string> messages;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        messages.push_back(m.title + ": " + m.text);
        return 1;
    };
    QDir screens(QStringLiteral(TOVU_TEST_BINARY_DIR "/screens"));
    screens.mkpath(".");
    bool shown = false;
    p.onShown["w_tjbb"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& w = static_cast<w_tjbb&>(win);
        const CloseAtEnd leave{win, *p.app};
        clickButton(v, "cb_tj");
        ASSERT_EQ(w.dw_1.rowCount(), 191);
        messages.clear();

        // The heading ends 15 units past the 其他 heading on a click outside
        // the rows, at its edge when the current cell moves.
        QTableView* grid = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
        QHeaderView* headings = grid->horizontalHeader();
        QTest::mouseClick(headings->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(headings->sectionViewportPosition(0) + 10, headings->height() / 2));
        test::pump();
        EXPECT_EQ(w.dw_1.describe("title.width"), "3145");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualRect(grid->model()->index(2, 3)).center());
        test::pump();
        EXPECT_EQ(w.dw_1.describe("title.width"), "3130");

        // Table 1 in preview: a click on the page fits its heading too.
        clickButton(v, "rb_b1");
        clickButton(v, "cb_preview");
        auto* page = widgetOf<gui::DataWindowWidget>(v, "dw_pr1")->preview();
        QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, page->rect().center());
        test::pump();
        EXPECT_EQ(w.dw_pr1.describe("title.width"), "10615");

        // Table 1 whole: every page carries the heading, the form number and
        // the column headings, and its number of all pages.
        const QString table1 = screens.filePath("w_tjbb_table1.pdf");
        printToPdf(p, v, table1, "");
        EXPECT_EQ(w.dw_pr1.describe("formno.text"), "表　　号：CG0031");
        const long pages1 = w.dw_pr1.pageCount();
        EXPECT_EQ(pages1, 5);
        for (long n = 1; n <= pages1; ++n) {
            SCOPED_TRACE(n);
            const std::string text = test::drawnPdfText(table1, int(n));
            for (const char* heading : {"表1 全国科技成果统计汇总表", "表　　号：CG0031", "单位名称：", "单位：项", "项目名称", "独立科研机构",
                                        "其中：科研机构转制型企业"})
                EXPECT_NE(text.find(test::pdfBlanks(heading)), std::string::npos) << heading << "\n" << text;
            EXPECT_NE(text.find("共" + std::to_string(pages1)), std::string::npos) << text;
        }
        EXPECT_EQ(test::pdfText(table1, int(pages1) + 1), "");
        // The signature block follows the last row.
        const std::string last = test::drawnPdfText(table1, int(pages1));
        EXPECT_NE(last.find("统计负责人："), std::string::npos) << last;
        EXPECT_NE(test::drawnPdfText(table1, 1).find("成果总数"), std::string::npos);
        // Every line the pages draw, character for character.
        {
            std::string err;
            auto doc = dw::printDocument(w.dw_pr1.store(), &err);
            ASSERT_TRUE(doc) << err;
            test::expectDrawnTextInPdf(table1, *doc);
        }

        // Table 2, only its second page: one page, numbered 2 of all of them.
        clickButton(v, "rb_b2");
        const QString table2 = screens.filePath("w_tjbb_table2_page2.pdf");
        printToPdf(p, v, table2, "2");
        const std::string all = test::pdfText(table2);
        EXPECT_EQ(std::count(all.begin(), all.end(), '\f'), 1) << all;
        const std::string second = test::drawnPdfText(table2, 1);
        EXPECT_NE(second.find(test::pdfBlanks("表2  全国应用技术成果统计汇总表")), std::string::npos) << second;
        EXPECT_EQ(w.dw_pr2.describe("formno.text"), "表　　号：CG0032");
        EXPECT_NE(second.find("第2"), std::string::npos) << second;
        test::saveScreen(v, "w_tjbb_preview_table2");
        EXPECT_EQ(messages, std::vector<std::string>{});
        clickButton(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_tjbb"));
    EXPECT_TRUE(shown);
}

// The window at 1366×768 and 1600×1000, before a run (empty grid) and after:
// the bottom row in its order (显示比例 … 第一页 下一页 上一页 最末页 另存 上报),
// all of it inside the window, and every grid heading shown whole, also while
// the grid has no rows.
TEST(StatisticsWindowGui, BottomRowInOrderAndHeadingsWholeAtBothSizes)
{
    withReportWindow([](w_tjbb& w, gui::WindowView& v, std::vector<std::string>&) {
        auto check = [&](const char* name, QSize size) {
            SCOPED_TRACE(name);
            v.resize(size);
            test::pump();
            QWidget* window = v.window();
            std::vector<int> xs;
            for (const char* c : {"st_1", "sle_factor", "cb_first", "cb_next", "cb_prior", "cb_end", "cb_saveas", "cb_sb"}) {
                QWidget* b = v.widgetOf(c);
                ASSERT_NE(b, nullptr) << c;
                const QRect r(b->mapTo(window, QPoint(0, 0)), b->size());
                EXPECT_LE(r.right(), window->width()) << c;
                EXPECT_GE(r.width(), b->sizeHint().width()) << c;  // its caption whole
                xs.push_back(r.left());
            }
            EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end())) << name;
            QTableView* grid = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
            QHeaderView* header = grid->horizontalHeader();
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                if (grid->isColumnHidden(c)) continue;
                const QString heading = grid->model()->headerData(c, Qt::Horizontal).toString();
                EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(heading)) << heading.toStdString();
            }
            test::saveScreen(v, name);
        };
        ASSERT_EQ(w.dw_1.rowCount(), 0);
        check("w_tjbb_empty_1366", QSize(1366, 768));
        check("w_tjbb_empty_1600", QSize(1600, 1000));
        QTest::mouseClick(widgetOf<QPushButton>(v, "cb_tj"), Qt::LeftButton);
        test::pump();
        ASSERT_EQ(w.dw_1.rowCount(), 191);
        check("w_tjbb_run_1366", QSize(1366, 768));
        check("w_tjbb_run_1600", QSize(1600, 1000));
        clickButton(v, "cb_exit");
    });
}

// Tab walks the window's controls in their order, the enabled ones, past
// the page choices: from the year picker to the grid (in which Tab goes from
// cell to cell), and from 打印预览 round to the year picker.
TEST(StatisticsWindowGui, TabWalksTheControlsInTheirOrderPastThePageChoices)
{
    withReportWindow([](w_tjbb& w, gui::WindowView& v, std::vector<std::string>&) {
        ASSERT_TRUE(test::x::waitActive(&v));
        QTest::mouseClick(widgetOf<QPushButton>(v, "cb_tj"), Qt::LeftButton);
        test::pump();
        ASSERT_GT(w.dw_1.rowCount(), 0);
        auto walk = [&](Control& from, std::vector<const char*> order) {
            std::vector<std::string> expected, walked;
            for (const char* c : order)
                if (w.control(c)->enabled() && w.control(c)->visible()) expected.push_back(c);
            from.setFocus();
            test::pump();
            for (std::size_t i = 0; i < expected.size(); ++i) {
                test::x::key(Qt::Key_Tab);
                walked.push_back(w.focused() ? w.focused()->name() : "");
            }
            EXPECT_EQ(walked, expected);
        };
        walk(w.dw_yy, {"cb_tj", "cb_sh", "cb_save", "cb_help", "cb_exit", "dw_1"});
        walk(w.cb_preview, {"sle_factor", "cb_first", "cb_next", "cb_prior", "cb_end", "cb_print", "cb_saveas", "cb_sb",
                            "dw_yy"});
        clickButton(v, "cb_exit");
    });
}

// The window opens with the focus in the year picker, first in its tab
// order; a click on a button gives that button the focus (or, where its
// work disabled it, leaves it with the window), so the wheel turned over
// the picker afterwards leaves the year as it is.
TEST(StatisticsWindowGui, TheFocusStartsInTheYearAndAClickedButtonTakesItFromThere)
{
    withReportWindow([](w_tjbb& w, gui::WindowView& v, std::vector<std::string>&) {
        ASSERT_TRUE(test::x::waitActive(&v));
        EXPECT_EQ(w.focused(), &w.dw_yy);
        const std::string year = w.year();
        for (const char* button : {"cb_tj", "cb_sh"}) {
            SCOPED_TRACE(button);
            auto* b = widgetOf<QPushButton>(v, button);
            ASSERT_NE(b, nullptr);
            if (!b->isEnabled()) continue;
            test::x::click(b);
            // A button its work closed (a passed audit) leaves the keys with the window.
            EXPECT_EQ(QApplication::focusWidget(), b->isEnabled() ? static_cast<QWidget*>(b) : &v);
            EXPECT_EQ(w.focused(), b->isEnabled() ? w.control(button) : nullptr);
            auto* yearList = widgetOf<gui::DataWindowWidget>(v, "dw_yy");
            auto* picker = yearList->findChild<QComboBox*>();
            ASSERT_NE(picker, nullptr);
            test::x::wheel(picker, picker->currentIndex() + 1 < picker->count() ? -1 : 1);
            EXPECT_EQ(w.year(), year);
        }
    });
}
