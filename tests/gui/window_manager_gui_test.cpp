// The windows as the window manager keeps them: a window opened from another
// is transient for it, stands over it and has the keys (its owner a modal
// window too); the launcher opens centred on the screen and the windows
// opened from it centred on it, every frame within the screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <string>
#include <vector>

#include "gui/convert.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "x_input.h"

using namespace tovu;
using test::Program;
namespace x = test::x;

namespace {

std::string stackText()
{
    std::string out;
    for (unsigned long w : x::stackingOrder()) out += " " + std::to_string(w);
    return out + " (active " + std::to_string(x::activeWindow()) + ")";
}

// `v` is transient for `owner`, stacked over it and active, with the keys.
void expectOver(gui::WindowView& v, gui::WindowView& owner)
{
    EXPECT_EQ(x::transientFor(&v), owner.winId());
    EXPECT_TRUE(x::waitFor([&] { return x::stackedOver(&v, &owner) && x::activeWindow() == v.winId(); }, 3000))
        << "window " << v.winId() << " over " << owner.winId() << ":" << stackText();
    EXPECT_EQ(QGuiApplication::focusWindow(), v.windowHandle());
}

} // namespace

TEST(WindowManagerGui, AWindowOpensOverTheWindowItBelongsToWithTheKeys)
{
    struct Case {
        const char* owner;   // opened from the launcher; the launcher itself
        const char* button;  // of the owner, opens the window
        const char* opens;
    };
    const std::vector<Case> cases = {
        {"w_launcher", "cb_w_mepa", "w_mepa"},        // a modal window over the launcher
        {"w_mepa", "cb_locate", "w_find"},            // a modal window over a modal one
        {"w_mepa", "cb_cgzs", "w_cgzs_print"},        // the host's window over the modal main window
        {"w_query", "cb_2", "w_query_sjdc"},          // and over the modal query window
        {"w_query", "cb_5", "w_achievesum"},          // a modeless main window over it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opens);
        Program p;
        ASSERT_TRUE(x::onX());
        gui::WindowView* owner = nullptr;
        bool checked = false;
        p.onShown[c.opens] = [&](Window& w, gui::WindowView& v) {
            checked = true;
            expectOver(v, *owner);
            test::saveScreen(v, std::string("over_owner_") + c.opens);
            if (v.isModal()) p.app->close(w);
        };
        auto openFrom = [&](gui::WindowView& from) {
            owner = &from;
            x::click(from.widgetOf(c.button));
            EXPECT_TRUE(checked);
            if (Window* w = p.app->findWindow(c.opens)) p.ui.act([&] { p.app->close(*w); });
        };
        if (std::string(c.owner) == "w_launcher") {
            openFrom(*p.launcher);
        } else {
            p.onShown[c.owner] = [&](Window& w, gui::WindowView& v) {
                openFrom(v);
                p.app->close(w);
            };
            ASSERT_TRUE(p.openFromLauncher(c.owner));
        }
        EXPECT_TRUE(checked);
        EXPECT_EQ(p.app->findWindow(c.opens), nullptr);
    }
}

namespace {

// The launcher centred on the screen's free area, and each entry window
// centred on it (on the screen, then), every frame within the free area.
void expectCentredWithinTheScreen()
{
    Program p;
    ASSERT_TRUE(x::onX());
    ASSERT_NE(p.launcher, nullptr);
    const QRect room = p.launcher->screen()->availableGeometry();
    auto expectPlaced = [&](gui::WindowView& v, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(x::waitShown(&v));
        x::settle();
        const QRect frame = v.frameGeometry();
        EXPECT_NE(frame, v.geometry()) << "no frame drawn";
        EXPECT_TRUE(room.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height();
        // Centred, but for a pixel of rounding, where the screen leaves room for it.
        const QPoint off = frame.center() - room.center();
        if (frame.width() < room.width()) {
            EXPECT_LE(std::abs(off.x()), 1) << frame.x();
        }
        if (frame.height() < room.height()) {
            EXPECT_LE(std::abs(off.y()), 1) << frame.y();
        }
        test::saveScreen(v, std::string("placed_") + what + "_" + std::to_string(room.width()));
    };
    expectPlaced(*p.launcher, "w_launcher");
    for (const char* cls : {"w_mepa", "w_tjbb", "w_query"}) {
        bool shown = false;
        p.onShown[cls] = [&](Window& w, gui::WindowView& v) {
            shown = true;
            expectPlaced(v, cls);
            // At least the size it is declared at (3653 by 2032 window units
            // for 统计报表, whose list is empty at first), where the screen
            // has room for it.
            ASSERT_TRUE(w.geometry());
            const QSize declared = gui::pixelsOf(*w.geometry()).boundedTo(room.size() - (v.frameGeometry().size() - v.size()));
            EXPECT_GE(v.width(), declared.width());
            EXPECT_GE(v.height(), declared.height());
            p.app->close(w);
        };
        ASSERT_TRUE(p.openFromLauncher(cls));
        EXPECT_TRUE(shown) << cls;
    }
}

} // namespace

TEST(WindowManagerGui, TheLauncherAndItsWindowsOpenCentredWithinTheScreen) { expectCentredWithinTheScreen(); }

TEST(WindowManagerGui, TheLauncherAndItsWindowsOpenCentredWithinTheScreen1366x768) { expectCentredWithinTheScreen(); }

// The export notice over the query window: it stays over the query window
// after the query's 保存查询结果 dialog came and went, 生成导出文件 brings it
// to the front again, Esc closes it, and it closes with the query window.
TEST(WindowManagerGui, TheExportNoticeStaysOverTheQueryWindowAndClosesWithIt)
{
    Program p;
    ASSERT_TRUE(x::onX());
    p.ui.answerMessage = [](const gui::MessageRequest&) { return 1; };
    bool checked = false;
    p.onShown["w_selitem_saveas"] = [&](Window& w, gui::WindowView&) {
        x::key(Qt::Key_Escape);
        if (w.isOpen()) p.app->close(w);
    };
    p.onShown["w_query"] = [&](Window& query, gui::WindowView& qv) {
        x::click(qv.widgetOf("cb_find"));
        auto notice = [&]() -> gui::WindowView* {
            Window* w = p.app->findWindow("w_query_sjdc");
            return w ? p.ui.view(*w) : nullptr;
        };
        x::click(qv.widgetOf("cb_2"));
        ASSERT_NE(notice(), nullptr);
        expectOver(*notice(), qv);
        x::click(qv.widgetOf("cb_saveas"));
        ASSERT_NE(notice(), nullptr);
        EXPECT_TRUE(x::waitFor([&] { return x::stackedOver(notice(), &qv); }, 3000)) << stackText();
        // Over it again and with the keys, from the query window's button.
        x::click(qv.widgetOf("cb_2"));
        EXPECT_TRUE(x::waitFor([&] { return x::activeWindow() == notice()->winId(); }, 3000)) << stackText();
        test::saveScreen(*notice(), "export_notice_over_query");
        x::key(Qt::Key_Escape);
        EXPECT_EQ(notice(), nullptr) << "Esc left it open";
        x::click(qv.widgetOf("cb_2"));
        ASSERT_NE(notice(), nullptr);
        checked = true;
        p.app->close(query);
        EXPECT_EQ(notice(), nullptr) << "it stayed open after the query window closed";
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(checked);
}

// 打印成果证书 opens modal over the main window and closes by Esc.
TEST(WindowManagerGui, TheCertificateNoticeIsModalAndClosesByEsc)
{
    Program p;
    ASSERT_TRUE(x::onX());
    bool checked = false;
    p.onShown["w_cgzs_print"] = [&](Window& w, gui::WindowView& v) {
        checked = true;
        EXPECT_TRUE(v.isModal());
        x::key(Qt::Key_Escape);
        EXPECT_FALSE(w.isOpen()) << "Esc left it open";
    };
    p.onShown["w_mepa"] = [&](Window& w, gui::WindowView& v) {
        x::click(v.widgetOf("cb_cgzs"));
        p.app->close(w);
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(checked);
}
