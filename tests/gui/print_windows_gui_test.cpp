// The two print windows on the Qt front end, opened from the main window's
// print buttons as a clerk opens them: the page in preview, the range and
// zoom controls, a page turned with the mouse. The pictures go to screens/.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>

#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "runtime/dw/datawindow.h"

using namespace tovu;
using test::Program;
using test::press;
using test::widgetOf;

TEST(PrintWindowsGui, BothPrintWindowsShowTheirPagesAndTurnThem)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    struct Case {
        const char* button;
        const char* window;
        const char* second;  // the page after the first
    };
    const Case cases[] = {{"cb_print", "w_tovu_print", "d_djbnew_pr2"}, {"cb_printzs", "w_tovu_printzs", "d_jdzs_pr2"}};
    int shown = 0;
    for (const Case& c : cases) {
        p.onShown[c.window] = [&](Window& w, gui::WindowView& v) {
            ++shown;
            test::saveScreen(v, std::string(c.window) + "_page1");
            auto* dw = w.find<dw::DataWindow>("dw_1");
            ASSERT_NE(dw, nullptr);
            EXPECT_TRUE(dw->isPreview());
            EXPECT_EQ(dw->rowCount(), 1);
            auto* range = widgetOf<QGroupBox>(v, "gb_1");
            ASSERT_NE(range, nullptr);
            EXPECT_NE(range->title().indexOf(QStringLiteral("页, 请选择打印范围：")), -1);
            press(v, "cb_next");
            EXPECT_EQ(dw->store().dataObjectName(), c.second);
            test::saveScreen(v, std::string(c.window) + "_page2");
            press(v, "cb_cancel");
        };
    }
    p.onShown["w_mepa"] = [&](Window&, gui::WindowView& v) {
        for (const Case& c : cases) press(v, c.button);
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_EQ(shown, 2);
}
