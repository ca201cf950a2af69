// The earlier unit registers on the Qt front end, on the demo register,
// opened from the launcher with full rights: rows clicked with the mouse
// bring their unit into the detail below the list, a name typed into the
// list is refused a move to another row, and Esc leaves. Each window's
// picture goes to screens/.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "earlier/w_unit_old.h"
#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "program_fixture.h"

using namespace tovu;
using test::click;
using test::press;
using test::Program;

namespace {

QTableView* tableOf(gui::WindowView& v, const char* name)
{
    auto* dw = test::widgetOf<gui::DataWindowWidget>(v, name);
    return dw ? dw->table() : nullptr;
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
            // A click into the unit's introduction opens the long-text dialog
            // on it; 放弃 leaves the text as it was.
            auto* detail = test::widgetOf<gui::DataWindowWidget>(v, "dw_2");
            ASSERT_NE(detail->form(), nullptr);
            QWidget* text = detail->form()->editor(u.dw_2.store().columnNumber("unitintroduce"));
            ASSERT_NE(text, nullptr);
            const std::string before = u.dw_2.store().getItem(1, "unitintroduce").str();
            const std::string dialog = std::string(cls) == "w_unit_old" ? "w_unit_filltxt" : "w_unit_filltxt_copy";
            bool asked = false;
            p.onShown[dialog] = [&, dialog](Window&, gui::WindowView& dv) {
                asked = true;
                test::saveScreen(dv, "earlier_" + dialog);
                press(dv, "cb_2");
            };
            // A text box takes the mouse on its viewport.
            if (auto* area = qobject_cast<QAbstractScrollArea*>(text)) text = area->viewport();
            v.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
            QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, text->rect().center());
            test::pump();
            EXPECT_TRUE(asked) << dialog;
            EXPECT_EQ(u.dw_2.store().getItem(1, "unitintroduce").str(), before);
            EXPECT_EQ(u.l_tag, 0);
            press(v, "cb_exit");
        };
        ASSERT_TRUE(p.openFromLauncher(cls)) << cls;
        EXPECT_TRUE(shown) << cls;
        EXPECT_EQ(p.app->findWindow(cls), nullptr) << cls;
    }
}

// On the X server, as a person does it: a press into the unit's
// introduction brings the dialog up; the button let go, text typed at the
// end of the text and 确定 clicked; then 存储.
TEST(EarlierUnitsGui, ALongTextWrittenThroughItsDialogIsOfferedForStorage)
{
    namespace x = test::x;
    Program p;
    ASSERT_TRUE(x::onX());
    ASSERT_NE(p.launcher, nullptr);
    for (const char* cls : {"w_unit_old", "w_unit_copy"}) {
        SCOPED_TRACE(cls);
        const std::string dialog = std::string(cls) == "w_unit_old" ? "w_unit_filltxt" : "w_unit_filltxt_copy";
        std::string unit;
        p.onShown[cls] = [&](Window& w, gui::WindowView& v) {
            auto& u = dynamic_cast<w_unit_old&>(w);
            ASSERT_TRUE(x::waitActive(&v));
            unit = u.dw_2.store().getItem(1, "unitcode").str();
            auto* save = test::widgetOf<QPushButton>(v, "cb_save");
            ASSERT_NE(save, nullptr);
            EXPECT_FALSE(save->isEnabled());
            auto* detail = test::widgetOf<gui::DataWindowWidget>(v, "dw_2");
            ASSERT_NE(detail->form(), nullptr);
            QWidget* text = detail->form()->editor(u.dw_2.store().columnNumber("unitintroduce"));
            ASSERT_NE(text, nullptr);
            if (auto* area = qobject_cast<QAbstractScrollArea*>(text)) text = area->viewport();
            bool written = false;
            p.onShown[dialog] = [&](Window& d, gui::WindowView& dv) {
                x::release(text);  // the press that brought the dialog up ends
                EXPECT_TRUE(x::waitActive(&dv));
                x::key(Qt::Key_End, Qt::ControlModifier);
                x::type(QString::fromUtf8(cls));
                x::click(test::widgetOf<QPushButton>(dv, "cb_1"));
                written = !d.isOpen();
                if (d.isOpen()) p.app->close(d);  // 确定 missed: the test goes on
            };
            x::click(text);
            EXPECT_TRUE(written);
            ASSERT_TRUE(x::waitActive(&v));
            EXPECT_TRUE(save->isEnabled());
            x::click(save);
            EXPECT_FALSE(save->isEnabled());
            EXPECT_EQ(u.l_tag, 0);
            x::click(test::widgetOf<QPushButton>(v, "cb_exit"));
            if (w.isOpen()) p.app->close(w);
        };
        ASSERT_TRUE(p.openFromLauncher(cls));
        const std::string stored = p.scalar("SELECT unitintroduce FROM unit WHERE unitcode = ?", {Value(unit)});
        ASSERT_GE(stored.size(), std::string(cls).size());
        EXPECT_EQ(stored.substr(stored.size() - std::string(cls).size()), cls);
    }
}
