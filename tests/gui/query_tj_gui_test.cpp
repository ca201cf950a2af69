// The cross-tabulation window on the Qt front end over the demo register:
// the items picked with the keyboard, the values taken in the picker, the
// run and the preview, with the person's mouse and keys; pictures go to screens/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "gui/page_painter.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "query/crosstab.h"
#include "query/w_query.h"
#include "query/w_query_tj.h"
#include "query/w_select_bl.h"
#include "runtime/dw/print_layout.h"

using namespace tovu;
using test::press;
using test::Program;
using test::widgetOf;

TEST(QueryTjGui, TabulatesTheListAndPreviewsTheTable)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    int pickers = 0;
    bool tabulated = false;
    p.onShown["w_select_bl"] = [&](Window& win, gui::WindowView& v) {
        ++pickers;
        EXPECT_GT(static_cast<w_select_bl&>(win).dw_1.rowCount(), 0);
        test::saveScreen(v, "query_w_select_bl");
        press(v, "cb_ok");
    };
    p.onShown["w_query_tj"] = [&](Window& win, gui::WindowView& v) {
        auto& tj = static_cast<w_query_tj&>(win);
        test::saveScreen(v, "query_w_query_tj_opened");
        auto* zl = widgetOf<QComboBox>(v, "ddlb_zl");
        auto* bl = widgetOf<QComboBox>(v, "ddlb_bl");
        ASSERT_NE(zl, nullptr);
        ASSERT_NE(bl, nullptr);
        zl->setFocus();
        QTest::keyClick(zl, Qt::Key_Down);
        QTest::keyClick(zl, Qt::Key_Down);  // 评价方式
        test::pump();
        ASSERT_EQ(splitItemEntry(tj.ddlb_zl.text()).column, "item_21");
        bl->setFocus();
        for (int i = 0; i < 7; ++i) QTest::keyClick(bl, Qt::Key_Down);  // 第一完成单位属性
        test::pump();
        ASSERT_EQ(splitItemEntry(tj.ddlb_bl.text()).column, "item_62");
        // The chosen entries read as their names only, as in the lists.
        ASSERT_NE(bl->lineEdit(), nullptr);
        EXPECT_EQ(bl->lineEdit()->cursorPosition(), 0);
        EXPECT_EQ(bl->lineEdit()->text(), QStringLiteral("第一完成单位属性"));
        EXPECT_EQ(zl->currentText(), QStringLiteral("评价方式"));
        EXPECT_EQ(pickers, 7);
        press(v, "cb_tj");
        tabulated = tj.dw_tj.rowCount() > 0;
        EXPECT_EQ(tj.dw_tj.describe("zl_t.text"), "评价方式");
        test::saveScreen(v, "query_w_query_tj_run");
        // An enlarged window gives its room to the table: the item group and
        // the buttons beside it keep their height.
        auto* group = widgetOf<QWidget>(v, "gb_1");
        auto* table = widgetOf<QWidget>(v, "dw_tj");
        ASSERT_NE(group, nullptr);
        ASSERT_NE(table, nullptr);
        const int groupHeight = group->height();
        v.window()->resize(1366, 728);
        test::saveScreen(v, "query_w_query_tj_run_1366");
        EXPECT_EQ(group->height(), groupHeight);
        EXPECT_GT(table->height(), v.height() / 2);

        // The printed table carries the run-time headings and title.
        std::string err;
        auto doc = dw::printDocument(tj.dw_tj.store(), &err);
        ASSERT_TRUE(doc) << err;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("tj.pdf");
        auto settings = dw::printSettings(tj.dw_tj.store(), &err);
        ASSERT_TRUE(settings) << err;
        QString qerr;
        ASSERT_TRUE(gui::writePdf(*doc, pdf, *settings, &qerr)) << qerr.toStdString();
        const std::string text = test::pdfText(pdf, 1);
        // (pdftotext gives some characters as their radical forms: 一 方 页 are left out.)
        for (const char* s : {"完成单位属性按评价", "式分类统计", "国有企业", "鉴定", "验收", "，共 1"})
            EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
        EXPECT_EQ(text.find("宾栏"), std::string::npos) << text;
        press(v, "cb_preview");
        EXPECT_TRUE(tj.dw_tj.isPreview());
        test::saveScreen(v, "query_w_query_tj_preview");
        press(v, "cb_exit");
        EXPECT_FALSE(tj.isOpen());
    };
    p.onShown["w_query"] = [&](Window& win, gui::WindowView& v) {
        press(v, "cb_find");
        ASSERT_GT(static_cast<w_query&>(win).dw_1.rowCount(), 0);
        press(v, "cb_tj");
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(tabulated);
}
