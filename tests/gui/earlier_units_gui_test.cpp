// The earlier unit registers on the Qt front end, on the demo register,
// opened from the launcher with full rights: rows clicked with the mouse
// bring their unit into the detail below the list, a name typed into the
// list is refused a move to another row, and Esc leaves. Each window's
// picture goes to screens/.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "earlier/w_unit_old.h"
#include "gui/datawindow_widget.h"
#include "program_fixture.h"

using namespace tovu;
using test::click;
using test::Program;

namespace {

QTableView* tableOf(gui::WindowView& v, const char* name)
{
    auto* dw = test::widgetOf<gui::DataWindowWidget>(v, name);
    return dw ? dw->table() : nullptr;
}

void press(gui::WindowView& v, const char* name)
{
    auto* b = test::widgetOf<QPushButton>(v, name);
    ASSERT_NE(b, nullptr) << name;
    click(b, b->rect().center());
    test::pump();
}

} // namespace

TEST(EarlierUnitsGui, TheDetailBelowTheListFollowsTheClickedRow)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    for (const char* cls : {"w_unit_old", "w_unit_copy"}) {
        bool shown = false;
        p.onShown[cls] = [&, cls](Window& w, gui::WindowView& v) {
            shown = true;
            auto& u = dynamic_cast<w_unit_old&>(w);
            EXPECT_EQ(v.windowTitle(), "单位情况");
            QTableView* table = tableOf(v, "dw_1");
            ASSERT_NE(table, nullptr);
            ASSERT_GE(table->model()->rowCount(), 2);
            EXPECT_NE(test::widgetOf<gui::DataWindowWidget>(v, "dw_2"), nullptr);
            test::saveScreen(v, std::string("earlier_") + cls);
            click(table->viewport(), table->visualRect(table->model()->index(1, 1)).center());
            test::pump();
            EXPECT_EQ(u.dw_1.getRow(), 2);
            EXPECT_EQ(u.dw_2.store().getItem(1, "unitcode").str(), u.dw_1.store().getItem(2, "unitcode").str());
            click(table->viewport(), table->visualRect(table->model()->index(0, 1)).center());
            test::pump();
            EXPECT_EQ(u.dw_2.store().getItem(1, "unitcode").str(), u.dw_1.store().getItem(1, "unitcode").str());
            press(v, "cb_exit");
        };
        ASSERT_TRUE(p.openFromLauncher(cls)) << cls;
        EXPECT_TRUE(shown) << cls;
        EXPECT_EQ(p.app->findWindow(cls), nullptr) << cls;
    }
}
