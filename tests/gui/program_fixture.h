// The program on the demo register as a clerk starts it: the host
// application on the Qt front end with the launcher open, what the clerk
// does in each window as it shows, and a person's click.
#pragma once

#include <QMouseEvent>
#include <QPushButton>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "host/host_app.h"
#include "host/startup.h"
#include "runtime/app/application.h"
#include "runtime/window/window.h"

namespace tovu::test {

struct Program {
    DemoRegister reg;
    gui::QtUi ui;
    std::unique_ptr<Application> app;
    OpenedRegister opened;
    gui::WindowView* launcher = nullptr;
    // What the clerk does in a window once it shows, by class name. A
    // response window's handler runs inside its nested loop and must close it.
    std::map<std::string, std::function<void(Window&, gui::WindowView&)>> onShown;

    Program() : Program(std::string()) {}
    // The program on a new demo register at `url` (empty: a SQLite file).
    explicit Program(const std::string& url) : reg(url)
    {
        guiApp();
        const StartupOptions options = reg.startupOptions();
        opened = reg.open(options);
        std::vector<std::string> problems;
        app = createHostApplication(ui, options, opened, &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        ui.answerMessage = [this](const gui::MessageRequest& m) {
            ADD_FAILURE() << "unexpected message: " << m.title << ": " << m.text;
            return 1;
        };
        ui.windowShown = [this](Window& w, gui::WindowView& v) {
            auto it = onShown.find(w.className());
            if (it == onShown.end()) return;
            // The clerk acts once the window manager has activated the window
            // (a window that never takes the focus is given two seconds).
            (void)x::waitActive(&v, 2000);
            it->second(w, v);
            // A response window the handler left open (a failed assertion)
            // is closed, so that the test fails instead of waiting in its loop.
            if (w.isOpen() && v.isModal()) {
                ADD_FAILURE() << w.className() << " was left open";
                app->close(w);
            }
        };
        ui.act([&] { app->openByNameWithParm("w_launcher", opened.description); });
        if (Window* w = app->findWindow("w_launcher")) launcher = ui.view(*w);
        // The clerk starts once the window manager has placed and activated it.
        if (launcher) {
            EXPECT_TRUE(x::waitActive(launcher)) << "the launcher was not activated";
        }
    }

    // Clicks the launcher's button of an entry window; false when it has none.
    // A response window has closed again when this returns.
    bool openFromLauncher(const char* className)
    {
        auto* b = qobject_cast<QPushButton*>(launcher->widgetOf(std::string("cb_") + className));
        if (!b) return false;
        b->click();
        pump();
        return true;
    }

    std::string scalar(const std::string& sql, std::vector<Value> args = {})
    {
        std::vector<Value> out;
        app->sqlca->selectInto(sql, args, out);
        return out.empty() ? "" : out[0].str();
    }
};

template <class W>
W* widgetOf(gui::WindowView& v, const char* name)
{
    return qobject_cast<W*>(v.widgetOf(name));
}

inline void click(QWidget* viewport, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

// A person's click on the window's button `button`, and what it sets going.
inline void press(gui::WindowView& v, const char* button)
{
    auto* b = widgetOf<QPushButton>(v, button);
    ASSERT_NE(b, nullptr) << button;
    click(b, b->rect().center());
    pump();
}

} // namespace tovu::test
