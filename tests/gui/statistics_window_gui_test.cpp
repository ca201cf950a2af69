// The statistics window on screen: opened from the launcher, the run started
// with a click, the report readable in its grid with the column captions.
#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "gui_support.h"
#include "gui/datawindow_widget.h"
#include "program_fixture.h"
#include "statistics/w_tjbb.h"

using namespace tovu;
using test::Program;
using test::widgetOf;

TEST(StatisticsWindowGui, AClickRunsTheReportAndTheGridShowsItsCaptions)
{
    Program p;
    std::vector<std::string> messages;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        messages.push_back(m.title + ": " + m.text);
        return 1;
    };
    bool shown = false;
    p.onShown["w_tjbb"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& w = static_cast<w_tjbb&>(win);
        struct Leave {  // a failed check must not leave the modal window open
            Window& w;
            Program& p;
            ~Leave() { if (w.isOpen()) p.app->close(w); }
        } leave{win, p};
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
        test::saveScreen(v, "w_tjbb_preview_cover");
        click("cb_next");
        EXPECT_EQ(states(), (std::vector<bool>{true, true, false, false}));
        // Table 1 in its place, landscape.
        click("rb_b1");
        EXPECT_TRUE(w.dw_pr.visible());
        EXPECT_FALSE(w.dw_fm.visible());
        EXPECT_EQ(w.dw_pr.rowCount(), 91);
        EXPECT_GE(w.dw_pr.pageCount(), 2);
        EXPECT_EQ(states(), (std::vector<bool>{false, true, true, false}));
        click("cb_prior");  // on page 1 already: the backward pair goes off
        // The page buttons page the preview; the zoom refills and rescales it.
        EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true}));
        click("cb_end");
        EXPECT_EQ(w.dw_pr.currentPage(), w.dw_pr.pageCount());
        EXPECT_EQ(states(), (std::vector<bool>{true, true, false, false}));
        auto* factor = widgetOf<QLineEdit>(v, "sle_factor");
        ASSERT_NE(factor, nullptr);
        QTest::mouseClick(factor, Qt::LeftButton);
        QTest::keyClicks(factor, "80");
        QTest::keyClick(factor, Qt::Key_Return);
        test::pump();
        EXPECT_EQ(w.dw_pr.zoom(), 80);
        EXPECT_EQ(w.dw_pr.rowCount(), 91);
        test::saveScreen(v, "w_tjbb_preview_table1");
        click("cb_first");
        EXPECT_EQ(w.dw_pr.currentPage(), 1);
        EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true}));
        click("cb_next");
        EXPECT_EQ(w.dw_pr.currentPage(), 2);
        EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
        // Table 2 in place of table 1 at the same zoom: 第一页 off, 下一页 on.
        click("cb_end");
        click("rb_b2");
        EXPECT_EQ(w.dw_pr.rowCount(), 100);
        EXPECT_EQ(w.dw_pr.zoom(), 80);
        EXPECT_EQ(states(), (std::vector<bool>{false, true, true, false}));
        QTest::mouseClick(widgetOf<QPushButton>(v, "cb_preview"), Qt::LeftButton);
        test::pump();
        EXPECT_TRUE(w.dw_1.visible());
        messages.clear();
        QTest::mouseClick(widgetOf<QPushButton>(v, "cb_exit"), Qt::LeftButton);  // asks, Yes drops the run
        test::pump();
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_FALSE(w.isOpen());
    };
    ASSERT_TRUE(p.openFromLauncher("w_tjbb"));
    EXPECT_TRUE(shown);
}
