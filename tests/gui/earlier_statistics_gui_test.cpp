// The earlier statistics window on screen: opened from the launcher, run with
// a click, its cover and table 1 (lines 001 to 084) in the preview and on PDF,
// its 上报 writing the submission file of its own grid, and the submission
// package made through the package dialog, which a host opens beside it.
#include <QAbstractButton>
#include <QComboBox>
#include <QTreeWidget>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "earlier/w_tjbb_c.h"
#include "earlier/w_tjbb_sb1.h"
#include "statistics/w_tjbb_sb.h"
#include "gui/page_painter.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "runtime/dw/print_layout.h"

using namespace tovu;
using test::Program;
using test::widgetOf;

namespace {

struct CloseAtEnd {  // a failed check must not leave a modal window open
    Window& w;
    Application& app;
    ~CloseAtEnd()
    {
        if (w.isOpen()) app.close(w);
    }
};

void click(gui::WindowView& v, const char* name)
{
    auto* b = widgetOf<QAbstractButton>(v, name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
    test::pump();
}

} // namespace

TEST(EarlierStatisticsGui, RunPreviewPdfAndPackageFromTheLauncher)
{
    Program p;
    std::vector<std::string> messages;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        messages.push_back(m.title + ": " + m.text);
        return 1;
    };
    // The picker's second starting point is the home folder: a known one.
    QTemporaryDir out;
    const QString package = out.filePath("package");
    ASSERT_TRUE(QDir().mkpath(package));
    const test::HomeFolder home{out.path()};
    bool packed = false;
    bool submitted = false;
    QTemporaryDir singleDir;  // outside the home folder, whose tree the package dialog shows
    const QString single = singleDir.path();
    p.onShown["w_tjbb_sb"] = [&](Window& win, gui::WindowView& v) {
        const CloseAtEnd leave{win, *p.app};
        EXPECT_EQ(v.windowTitle(), "统计报表上报");
        EXPECT_EQ(static_cast<w_tjbb_sb&>(win).st_tjbb.text(), "TJBB370.DBF");
        auto* dir = widgetOf<QLineEdit>(v, "sle_dir");
        ASSERT_NE(dir, nullptr);
        QTest::mouseClick(dir, Qt::LeftButton);
        QTest::keyClick(dir, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dir, Qt::Key_Delete);
        QTest::keyClicks(dir, single);
        EXPECT_EQ(dir->text(), single);
        messages.clear();
        QTest::keyClick(dir, Qt::Key_Return);  // Enter is 执行
        test::pump();
        EXPECT_EQ(messages, (std::vector<std::string>{"提示: 生成上报数据库完成!"}));
        submitted = QFile::exists(single + "/TJBB370.DBF");
        QTest::keyClick(dir, Qt::Key_Escape);
        test::pump();
        EXPECT_FALSE(win.isOpen());
    };
    p.onShown["w_tjbb_sb1"] = [&](Window& win, gui::WindowView& v) {
        auto& d = static_cast<w_tjbb_sb1&>(win);
        const CloseAtEnd leave{win, *p.app};
        EXPECT_EQ(v.windowTitle(), "统计报表上报");
        EXPECT_EQ(d.st_arj.text(), "TJBB370.ARJ");
        auto* dir = widgetOf<QLineEdit>(v, "sle_dir");
        ASSERT_NE(dir, nullptr);
        // The folder from the picker: the home folder from the drive list,
        // then its folder "package" from the tree.
        auto* drive = widgetOf<QComboBox>(v, "ddplb_drive");
        ASSERT_NE(drive, nullptr);
        ASSERT_EQ(drive->count(), 2);
        test::pickFromList(drive, 1);
        auto* tree = widgetOf<QTreeWidget>(v, "tv_1");
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(tree->isVisible());
        QTreeWidgetItem* top = tree->topLevelItem(0);
        ASSERT_TRUE(top && top->childCount() == 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(top->child(0)).center());
        test::pump();
        EXPECT_EQ(dir->text(), package + "/");
        QTest::mouseClick(dir, Qt::LeftButton);
        test::saveScreen(v, "w_tjbb_sb1");
        messages.clear();
        QTest::keyClick(dir, Qt::Key_Return);  // Enter is 执行
        test::pump();
        EXPECT_EQ(messages, (std::vector<std::string>{"提示: 打包完成!"}));
        packed = QFile::exists(package + "/TJBB370.ARJ");
        EXPECT_EQ(QDir(package).entryList(QDir::Files).size(), 6);
        QTest::keyClick(dir, Qt::Key_Escape);  // Esc is 退出
        test::pump();
        EXPECT_FALSE(d.isOpen());
    };
    p.onShown["w_tjbb_c"] = [&](Window& win, gui::WindowView& v) {
        auto& w = static_cast<w_tjbb_c&>(win);
        const CloseAtEnd leave{win, *p.app};
        EXPECT_EQ(v.windowTitle(), "统计报表");
        click(v, "cb_tj");
        EXPECT_EQ(messages, (std::vector<std::string>{"提示: 统计完成！"}));
        ASSERT_GT(w.dw_1.rowCount(), 84);
        test::saveScreen(v, "w_tjbb_c_after_run");

        click(v, "cb_preview");
        EXPECT_TRUE(w.dw_fm.visible());
        EXPECT_EQ(w.dw_fm.describe("year_t.Text"), w.year() + "年");
        test::saveScreen(v, "w_tjbb_c_preview_cover");
        click(v, "rb_b1");
        EXPECT_TRUE(w.dw_pr1.visible());
        ASSERT_EQ(w.dw_pr1.rowCount(), 84);
        EXPECT_EQ(w.dw_pr1.store().getItem(84, "xh").str(), "084");
        test::saveScreen(v, "w_tjbb_c_preview_table1");

        // Table 1 on PDF: landscape pages, its title and the year on the first.
        std::string err;
        auto doc = dw::printDocument(w.dw_pr1.store(), &err);
        ASSERT_TRUE(doc) << err;
        auto settings = dw::printSettings(w.dw_pr1.store(), &err);
        ASSERT_TRUE(settings) << err;
        const QString pdf = QStringLiteral(TOVU_TEST_BINARY_DIR "/screens/w_tjbb_c_table1.pdf");
        QString qerr;
        ASSERT_TRUE(gui::writePdf(*doc, pdf, *settings, &qerr)) << qerr.toStdString();
        const std::string first = test::pdfText(pdf, 1);
        for (const std::string& s : {std::string("表1 全国科技成果统计汇总表"), w.year(), std::string("成果总数")})
            EXPECT_NE(first.find(s), std::string::npos) << s << "\n" << first;
        click(v, "cb_preview");
        EXPECT_TRUE(w.dw_1.visible());

        messages.clear();
        click(v, "cb_sb");  // the pending audit first, then the submission of this grid
        EXPECT_TRUE(submitted);
        p.app->openByName("w_tjbb_sb1");  // the package, as a host opens it
        EXPECT_TRUE(packed);
        click(v, "cb_exit");  // the run is not saved: asked, and Yes leaves
    };
    ASSERT_TRUE(p.openFromLauncher("w_tjbb_c"));
    EXPECT_TRUE(submitted);
    EXPECT_TRUE(packed);
}
