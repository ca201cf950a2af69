// The program on the Qt front end for the benchmarks that time what a clerk
// waits for on screen: one QApplication per process, on the X server the
// run was given (as the gui tests run) or else on the offscreen platform,
// the system's windows over a register with QtUi, and a person's clicks
// through the X server at the widgets' places (offscreen: as the window
// system delivers them).
//
//     bench::Screen screen(url);
//     screen.run("w_query", [&](Window& w, gui::WindowView& v) {
//         ... bench::Screen::click(v, "cb_find") ...   // time what it sets going
//         bench::Screen::click(v, "cb_exit");
//     });
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "runtime/app/application.h"

class QApplication;
class QComboBox;
class QPoint;
class QTimer;
class QWidget;

namespace tovu::bench {

// The process's one QApplication with the CJK font: on Qt's xcb platform
// when QT_QPA_PLATFORM says xcb and DISPLAY names a server, else offscreen.
QApplication& offscreenApp();

// A timer as short as Qt has (0 ms), standing for the events a person's
// input brings, runs while this lives: longest() is the longest stretch so
// far, in seconds, in which it did not fire (the one under way included),
// so the longest the program did not answer.
class InputGaps {
public:
    InputGaps();
    ~InputGaps();
    InputGaps(const InputGaps&) = delete;
    InputGaps& operator=(const InputGaps&) = delete;
    double longest() const;

private:
    std::unique_ptr<QTimer> timer_;
    std::chrono::steady_clock::time_point last_;
    double longest_ = 0;
};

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
    // While run's body works: each window of class `className` that shows
    // from then on runs `body` (a response window inside its modal loop).
    void whenShown(const std::string& className, std::function<void(Window&, gui::WindowView&)> body);

    // The messages shown so far ("title: text"), each answered with OK.
    const std::vector<std::string>& messages() const { return messages_; }

    // A person's click on a widget / a window's control, through the window
    // the widget stands in; returns once what it set going has ended.
    static void click(QWidget* w);
    static void click(QWidget* w, const QPoint& at);
    static void click(gui::WindowView& v, const char* control);
    // A click on a window's control timed as a person waits for it: the
    // seconds from the program taking the button's release until what the
    // click set going has ended and (on X) the server has drawn it.
    static double timedClick(gui::WindowView& v, const char* control);
    // The same for a click at `at` of a widget (a list's row).
    static double timedClick(QWidget* w, const QPoint& at);
    // A double click at `at` in the widget's coordinates.
    static void doubleClick(QWidget* w, const QPoint& at);
    // Opens the drop-down's list with a click and clicks its entry `index`
    // (from 0) in it.
    static void pick(QComboBox* box, int index);
    // Lets Qt deliver and paint what is pending (on X: until the server has
    // drawn it and Qt has taken every event it sent back).
    static void pump();
    // The clerk's Esc, to the window `w` that has the keys; returns at once.
    static void escape(QWidget* w);

private:
    std::filesystem::path folder_;
    std::unique_ptr<Application> app_;
    std::vector<std::string> messages_;
    std::map<std::string, std::function<void(Window&, gui::WindowView&)>> shown_;
};

} // namespace tovu::bench
