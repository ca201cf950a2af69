// The keyboard through the X server in the windows a clerk opens from the
// launcher: Tab from a window's first focus reaches every button and comes
// round (Ctrl+Tab leaves a list, Shift+Tab goes back), and Enter presses the
// button with the focus.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTableView>

#include <set>
#include <string>

#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "runtime/window/window.h"
#include "x_input.h"

using namespace tovu;
using test::Program;
namespace x = test::x;

namespace {

bool inList(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<QTableView*>(w)) return true;
    return false;
}

// The buttons of the window a person can press: shown and enabled.
std::set<QPushButton*> pressable(gui::WindowView& v)
{
    std::set<QPushButton*> out;
    for (QPushButton* b : v.findChildren<QPushButton*>())
        if (b->isVisibleTo(&v) && b->isEnabled() && b->window() == &v) out.insert(b);
    return out;
}

// Walks the window by Tab (Ctrl+Tab out of a list) from where its focus
// starts until the focus is back there; the buttons it met, and whether it came round.
bool walk(gui::WindowView& v, std::set<QPushButton*>& met, bool back, std::string* path)
{
    const Qt::KeyboardModifiers shift = back ? Qt::ShiftModifier : Qt::NoModifier;
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != &v) return false;
    for (int i = 0; i < 300; ++i) {
        QWidget* f = QApplication::focusWidget();
        x::key(Qt::Key_Tab, inList(f) ? shift | Qt::ControlModifier : shift);
        f = QApplication::focusWidget();
        if (!f) return false;
        *path += f->metaObject()->className() + std::string(" ") + f->objectName().toStdString() + "; ";
        if (auto* b = qobject_cast<QPushButton*>(f)) met.insert(b);
        if (f == start) return true;
    }
    return false;
}

} // namespace

TEST(KeyboardGui, TabFromEachWindowsFirstFocusReachesEveryButtonAndComesRound)
{
    Program p;
    ASSERT_TRUE(x::onX());
    int walked = 0;
    auto walkBothWays = [&](Window& w, gui::WindowView& v) {
        ++walked;
        SCOPED_TRACE(w.className());
        ASSERT_TRUE(x::waitActive(&v));
        for (bool back : {false, true}) {
            std::set<QPushButton*> met;
            std::string path;
            EXPECT_TRUE(walk(v, met, back, &path)) << (back ? "Shift+Tab: " : "Tab: ") << path;
            for (QPushButton* b : pressable(v))
                EXPECT_TRUE(met.count(b)) << b->text().toStdString() << " not reached by " << (back ? "Shift+Tab" : "Tab");
        }
        if (w.kind() == WindowKind::Response) p.app->close(w);
    };
    const char* windows[] = {"w_mepa", "w_query", "w_tjbb", "w_sjzl", "w_unit"};
    for (const char* cls : windows) p.onShown[cls] = walkBothWays;
    walkBothWays(*p.app->findWindow("w_launcher"), *p.launcher);
    for (const char* cls : windows) {
        ASSERT_TRUE(p.openFromLauncher(cls)) << cls;
        if (Window* w = p.app->findWindow(cls)) p.app->close(*w);
        test::pump();
    }
    EXPECT_EQ(walked, 1 + static_cast<int>(std::size(windows)));
}

TEST(KeyboardGui, EnterPressesTheFocusedButtonAndInAFieldTheDefaultButton)
{
    Program p;
    ASSERT_TRUE(x::onX());
    // Leaving the main window with the record just added: no save.
    p.ui.answerMessage = [](const gui::MessageRequest& m) { return m.text.find("存盘") != std::string::npos ? 2 : 1; };
    ASSERT_TRUE(x::waitActive(p.launcher));
    // The launcher starts on its first entry button: Enter opens that window.
    auto* first = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->objectName(), "cb_w_mepa");
    bool opened = false;
    std::string answered;
    p.onShown["w_mepa"] = [&](Window& main, gui::WindowView& v) {
        opened = true;
        ASSERT_TRUE(x::waitActive(&v));
        // The add prompt from 增加: Tab to its 确定 and Enter answers it.
        p.onShown["w_lr_year_lb"] = [&](Window& w, gui::WindowView& prompt) {
            EXPECT_TRUE(x::waitActive(&prompt));
            auto* ok = test::widgetOf<QPushButton>(prompt, "cb_1");
            for (int i = 0; i < 10 && QApplication::focusWidget() != ok; ++i) x::key(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), ok);
            x::key(Qt::Key_Return);
            EXPECT_FALSE(w.isOpen()) << "Enter on 确定 left the prompt open";
            if (w.isOpen()) p.app->close(w);
        };
        auto* add = test::widgetOf<QPushButton>(v, "cb_add");
        ASSERT_NE(add, nullptr);
        x::click(add);
        answered = p.app->message.StringParm;
        p.app->close(main);
    };
    x::key(Qt::Key_Return);
    EXPECT_TRUE(opened);
    EXPECT_NE(answered, "");
    EXPECT_NE(answered, "***");
}
