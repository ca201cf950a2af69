#include "front_end.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

#include "gui/fonts.h"
#include "host/system.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"
#include "runtime/window/window.h"

namespace tovu::bench {

QApplication& offscreenApp()
{
    static int argc = 1;
    static char name[] = "tovu_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        gui::useCjkFont();
        return a;
    }();
    return *app;
}

Screen::Screen(const std::string& url)
{
    offscreenApp();
    dw::Catalogue::global().loadEmbedded();
    folder_ = std::filesystem::temp_directory_path() / ("tovu-bench-screen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "app");
    app_ = std::make_unique<Application>(ui);
    app_->sqlca = Transaction::connect(url);
    app_->gs_apppath = (folder_ / "app").string() + "/";
    app_->gs_usertype = Value(std::string("1"));
    app_->changeFolder(folder_);
    registerSystemWindows(*app_);
    ui.answerMessage = [this](const gui::MessageRequest& m) {
        messages_.push_back(m.title + ": " + m.text);
        return 1;
    };
}

Screen::~Screen()
{
    ui.windowShown = nullptr;
    app_.reset();
    std::filesystem::remove_all(folder_);
}

bool Screen::run(const std::string& className, const std::function<void(Window&, gui::WindowView&)>& body)
{
    bool shown = false;
    ui.windowShown = [&](Window& w, gui::WindowView& v) {
        if (w.className() != className || shown) return;
        shown = true;
        pump();
        body(w, v);
        if (w.isOpen()) ui.act([&] { app_->close(w); });
    };
    ui.act([&] { app_->openByName(className); });
    ui.windowShown = nullptr;
    pump();
    return shown;
}

void Screen::click(QWidget* w)
{
    if (!w) return;
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, w->rect().center()));
    pump();
}

void Screen::click(gui::WindowView& v, const char* control) { click(v.widgetOf(control)); }

void Screen::pump()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

} // namespace tovu::bench
