// The earlier query window w_query_copy on the Qt front end over the demo
// register: its three categories and every tool button whatever the user's
// rights, 查找 clicked, a category chosen with the keyboard, and 退出.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "earlier/w_query_copy.h"
#include "gui/datawindow_widget.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"

using namespace tovu;
using test::press;
using test::Program;
using test::widgetOf;

// The checks run inside the handler, while openFromLauncher is still opening the window. A failed
// ASSERT there leaves only the handler, and `shown` proves that the handler ran at all.
TEST(QueryCopyWindowGui, FindsTheYearAndFollowsTheCategory)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    p.app->gs_usertype = Value(std::string("2"));  // no rights to the tools in the current window
    bool shown = false;
    p.onShown["w_query_copy"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        // The cast holds because the fixture picks handlers by the window's class name.
        auto& q = static_cast<w_query_copy&>(win);
        test::pump();
        auto* category = widgetOf<QComboBox>(v, "ddlb_zblb");
        ASSERT_NE(category, nullptr);
        ASSERT_EQ(category->count(), 3);
        EXPECT_EQ(category->currentText().toStdString(), "应用技术");
        for (const char* b : {"cb_sort", "cb_saveas", "cb_selefd", "cb_gbtxt"}) {
            auto* button = widgetOf<QPushButton>(v, b);
            ASSERT_NE(button, nullptr) << b;
            EXPECT_TRUE(button->isVisible()) << b;
        }
        EXPECT_FALSE(widgetOf<QPushButton>(v, "cb_del")->isVisible());

        // The bounds below are built by appending digits to this text, so it has to be exactly
        // four characters long.
        const std::string year = q.dw_yy.store().getItem(1, "yyear").str();
        ASSERT_EQ(year.size(), 4u);
        // The expected count comes straight from the table, independent of the window's own
        // search: for the year 2005 the bounds are "2005000000" and "2005999999", in category 1,
        // the one selected at opening.
        const long rows = std::stol(p.scalar(
            "SELECT count(*) FROM tovu WHERE item_4 >= ? AND item_4 <= ? AND item_cglb = '1'",
            {Value(year + "000000"), Value(year + "999999")}));
        // With no matching record, an empty list would pass the row comparison without showing
        // that the search works.
        ASSERT_GT(rows, 0);
        press(v, "cb_find");
        auto* list = widgetOf<gui::DataWindowWidget>(v, "dw_1");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->table()->model()->rowCount(), rows);
        // After a search the counter stands on the first row of all those found.
        EXPECT_EQ(widgetOf<QLineEdit>(v, "sle_1")->text().toStdString(), w_query::counterText(1, rows));
        test::saveScreen(v, "earlier_w_query_copy_found");

        category->setFocus();
        // One step down goes from the first category to the second, and both the window's code and
        // the displayed name must follow.
        QTest::keyClick(category, Qt::Key_Down);
        test::pump();
        EXPECT_EQ(q.l_cglb, "2");
        EXPECT_EQ(category->currentText().toStdString(), "软科学");
        test::saveScreen(v, "earlier_w_query_copy_category");

        press(v, "cb_exit");
        EXPECT_FALSE(q.isOpen());
    };
    ASSERT_TRUE(p.openFromLauncher("w_query_copy"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(p.app->findWindow("w_query_copy"), nullptr);
}
