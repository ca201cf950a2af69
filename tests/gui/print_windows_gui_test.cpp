// The two print windows on the Qt front end, opened from the main window's
// print buttons as a clerk opens them: the page in preview, the range and
// zoom controls, a page turned with the mouse. The pictures go to screens/.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "gui/page_view.h"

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

// The zoom box's percentage is the page's scale against its printed size:
// the windows open at 100, a zoom typed by the clerk holds on the next page.
TEST(PrintWindowsGui, TheZoomTypedIsThePagesScaleOnEveryPage)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    // The sheet's width on screen against its width on paper, in per cent.
    auto shownAt = [](gui::WindowView& v) {
        auto* pages = v.findChild<gui::PageView*>();
        if (!pages || pages->pageCount() < 1) return -1.0;
        const double paperInches = pages->document().pageWidth() / print::kUnitsPerInch;
        return (pages->size().width() - 40) / (paperInches * pages->logicalDpiX()) * 100;
    };
    auto typeZoom = [](gui::WindowView& v, const char* text) {
        auto* edit = widgetOf<QLineEdit>(v, "sle_factor");
        ASSERT_NE(edit, nullptr);
        // The clerk's click and keys, through the X server.
        test::x::click(edit);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, edit) << (focus ? focus->metaObject()->className() : "none") << " " << (focus ? focus->objectName().toStdString() : "");
        test::x::key(Qt::Key_A, Qt::ControlModifier);
        test::x::type(QString::fromLatin1(text));
        test::x::key(Qt::Key_Return);
    };
    int shown = 0;
    for (const char* window : {"w_tovu_print", "w_tovu_printzs"}) {
        p.onShown[window] = [&, window](Window&, gui::WindowView& v) {
            ++shown;
            SCOPED_TRACE(window);
            v.resize(1366, 768);
            ASSERT_TRUE(test::x::waitActive(&v));
            EXPECT_EQ(widgetOf<QLineEdit>(v, "sle_factor")->text(), "100");
            // The room the larger window gives goes to the pages, not to the range group.
            auto* range = widgetOf<QGroupBox>(v, "gb_1");
            ASSERT_NE(range, nullptr);
            EXPECT_LE(range->height(), range->sizeHint().height() + 4);
            EXPECT_NEAR(shownAt(v), 100, 1);
            typeZoom(v, "200");
            EXPECT_NEAR(shownAt(v), 200, 1);
            press(v, "cb_next");
            EXPECT_NEAR(shownAt(v), 200, 1);
            press(v, "cb_end");
            EXPECT_NEAR(shownAt(v), 200, 1);
            typeZoom(v, "50");
            EXPECT_NEAR(shownAt(v), 50, 1);
            press(v, "cb_first");
            EXPECT_NEAR(shownAt(v), 50, 1);
            test::saveScreen(v, std::string(window) + "_zoom50");
            press(v, "cb_cancel");
        };
    }
    p.onShown["w_mepa"] = [&](Window&, gui::WindowView& v) {
        press(v, "cb_print");
        press(v, "cb_printzs");
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_EQ(shown, 2);
}
