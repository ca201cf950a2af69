// The oldest query window on the Qt front end over the demo register: the
// list of the first year at opening, a category picked with the keyboard,
// and 退出; its pictures go to screens/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "earlier/w_queryold.h"
#include "gui/datawindow_widget.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"

using namespace tovu;
using test::press;
using test::Program;
using test::widgetOf;

// The checks run inside the onShown callback, where a failed ASSERT leaves only the lambda; the
// test body then goes on to its own checks after the launcher call.
TEST(QueryOldWindowGui, ListsTheYearAndFollowsTheCategory)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    // Set by the callback, so a window that never appeared fails the test instead of skipping its
    // checks.
    bool shown = false;
    p.onShown["w_queryold"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& q = static_cast<w_queryold&>(win);
        const std::string year = q.dw_yy.store().getItem(1, "yyear").str();
        ASSERT_EQ(year.size(), 4u);
        // Expected counts come straight from the table, apart from the list under test: a year of
        // 2021 gives the prefix pattern "2021%" on item_4.
        auto rowsOf = [&](const char* category) {
            return std::stol(p.scalar("SELECT count(*) FROM tovu WHERE item_4 LIKE ? AND item_cglb = ?",
                                      {Value(year + "%"), Value(std::string(category))}));
        };
        auto* list = widgetOf<gui::DataWindowWidget>(v, "dw_1");
        ASSERT_NE(list, nullptr);
        // Category "1" is the selection at opening; it needs a record, since the counter is
        // expected to stand on row 1.
        const long first = rowsOf("1");
        ASSERT_GT(first, 0);
        EXPECT_EQ(list->table()->model()->rowCount(), first);
        EXPECT_EQ(widgetOf<QLineEdit>(v, "sle_1")->text().toStdString(), w_query::counterText(1, first));
        EXPECT_TRUE(v.isEnabled());
        test::saveScreen(v, "earlier_w_queryold_opened");

        auto* category = widgetOf<QComboBox>(v, "ddlb_zblb");
        ASSERT_NE(category, nullptr);
        // One Down key on the closed list moves a single entry, from code "1" to "2", and must
        // also retrieve again.
        category->setFocus();
        QTest::keyClick(category, Qt::Key_Down);
        test::pump();
        EXPECT_EQ(q.l_cglb, "2");
        EXPECT_EQ(list->table()->model()->rowCount(), rowsOf("2"));
        EXPECT_EQ(q.ddlb_colname.totalItems(), 52);
        test::saveScreen(v, "earlier_w_queryold_category");

        press(v, "cb_exit");
        // q is still read here, so the window object has to outlive its closing.
        EXPECT_FALSE(q.isOpen());
    };
    ASSERT_TRUE(p.openFromLauncher("w_queryold"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(p.app->findWindow("w_queryold"), nullptr);
}
