// The program on the Qt front end, on the offscreen platform, for the
// benchmarks that time what a clerk waits for on screen: one QApplication
// per process, the system's windows over a register with QtUi, and a
// person's clicks delivered as the window system delivers them.
//
//     bench::Screen screen(url);
//     screen.run("w_query", [&](Window& w, gui::WindowView& v) {
//         ... bench::Screen::click(v, "cb_find") ...   // time what it sets going
//         bench::Screen::click(v, "cb_exit");
//     });
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "runtime/app/application.h"

class QApplication;
class QWidget;

namespace tovu::bench {

// The process's one QApplication, on the offscreen platform with the CJK font.
QApplication& offscreenApp();

class Screen {
public:
    // The system's windows on the register `url`, in a folder of their own.
    explicit Screen(const std::string& url);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    gui::QtUi ui;
    Application& app() { return *app_; }

    // Opens a window by class name as the launcher does and runs `body` once
    // it shows (for a response window inside its modal loop); what `body`
    // leaves open is closed afterwards. False when it did not show.
    bool run(const std::string& className, const std::function<void(Window&, gui::WindowView&)>& body);

    // The messages shown so far ("title: text"), each answered with OK.
    const std::vector<std::string>& messages() const { return messages_; }

    // A person's click on a widget / a window's control, through the window
    // the widget stands in; returns once what it set going has ended.
    static void click(QWidget* w);
    static void click(gui::WindowView& v, const char* control);
    // Lets Qt deliver and paint what is pending.
    static void pump();

private:
    std::filesystem::path folder_;
    std::unique_ptr<Application> app_;
    std::vector<std::string> messages_;
};

} // namespace tovu::bench
