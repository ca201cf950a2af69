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

namespace {

// The query window lists the demo register and opens the cross-tab on it.
void openFromTheQueryList(Program& p)
{
    p.onShown["w_query"] = [&](Window& win, gui::WindowView& v) {
        press(v, "cb_find");
        ASSERT_GT(static_cast<w_query&>(win).dw_1.rowCount(), 0);
        press(v, "cb_tj");
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
}

} // namespace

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
        for (const char* s : {"完成单位属性按评价方式分类统计", "国有企业", "鉴定", "验收", "，共 1"})
            EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
        test::expectDrawnTextInPdf(pdf, *doc);
        EXPECT_EQ(text.find("宾栏"), std::string::npos) << text;
        press(v, "cb_preview");
        EXPECT_TRUE(tj.dw_tj.isPreview());
        test::saveScreen(v, "query_w_query_tj_preview");
        press(v, "cb_exit");
        EXPECT_FALSE(tj.isOpen());
    };
    openFromTheQueryList(p);
    EXPECT_TRUE(tabulated);
}

// Entries picked with the mouse through the X server: the column box reads
// as the entry's name, in the popup and in the box, while the window keeps
// the whole entry with its column.
TEST(QueryTjGui, PickedEntriesReadAsTheirNames)
{
    Program p;
    ASSERT_TRUE(test::x::onX());
    p.onShown["w_select_bl"] = [&](Window&, gui::WindowView& v) { press(v, "cb_ok"); };
    int picked = 0;
    p.onShown["w_query_tj"] = [&](Window& win, gui::WindowView& v) {
        auto& tj = static_cast<w_query_tj&>(win);
        auto* bl = widgetOf<QComboBox>(v, "ddlb_bl");
        ASSERT_NE(bl, nullptr);
        ASSERT_NE(bl->lineEdit(), nullptr);
        ASSERT_TRUE(test::x::waitActive(bl));
        for (int row : {2, 7}) {
            // The arrow opens the popup; a click on the row picks it.
            test::x::click(bl, {bl->width() - 8, bl->height() / 2});
            QAbstractItemView* list = bl->view();
            ASSERT_TRUE(test::x::waitFor([&] { return list->isVisible(); }));
            const QModelIndex index = list->model()->index(row, 0);
            list->scrollTo(index);
            test::x::settle();
            const QString shown = index.data().toString();
            EXPECT_FALSE(shown.contains('/')) << shown.toStdString();
            test::x::click(list->viewport(), list->visualRect(index).center());
            ASSERT_TRUE(test::x::waitFor([&] { return !list->isVisible(); }));
            test::x::settle();
            const ItemEntry entry = splitItemEntry(tj.ddlb_bl.text());
            EXPECT_EQ(tj.ddlb_bl.text(), tj.ddlb_bl.itemText(row + 1));
            EXPECT_EQ(shown.toStdString(), entry.name);
            EXPECT_EQ(bl->lineEdit()->text(), shown);
            EXPECT_FALSE(entry.column.empty());
            ++picked;
        }
        test::saveScreen(*v.window(), "query_w_query_tj_picked");
        press(v, "cb_exit");
    };
    openFromTheQueryList(p);
    EXPECT_EQ(picked, 2);
}
