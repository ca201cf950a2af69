/*
 * Drives the program's Qt windows from a benchmark by playing the user. Screen builds the
 * application over a register; run() hooks the ui's windowShown callback and opens a window, and
 * the bodies given to run() and whenShown() are called from that callback while openByName() is
 * still under way. Bodies act through the static helpers, which go through the X server when
 * test::x::onX() holds and otherwise through QTest, then let the results settle. Handlers from
 * whenShown() last for one run().
 */
#include "front_end.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QTimer>
#include <QStyleOptionComboBox>
#include <QCoreApplication>
#include <QTest>
#include <QEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "gui/fonts.h"
#include "gui/x_input.h"
#include "host/system.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"
#include "runtime/window/window.h"

namespace tovu::bench {

QApplication& offscreenApp()
{
    // QApplication keeps references to argc and argv, so both must outlive it.
    static int argc = 1;
    static char name[] = "tovu_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // On the X server the run was given (scripts/bench.sh runs the
        // program on a display of its own with a window manager), else offscreen.
        if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qgetenv("DISPLAY").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt picks its platform in this constructor, so the environment has to be set before it.
        auto* a = new QApplication(argc, argv);
        gui::useCjkFont();
        return a;
    }();
    return *app;
}

InputGaps::InputGaps() : timer_(std::make_unique<QTimer>()), last_(std::chrono::steady_clock::now())
{
    // An interval of 0 fires on each turn of the event loop, so a gap between two firings is time
    // the loop was held up.
    timer_->setInterval(0);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        const auto now = std::chrono::steady_clock::now();
        longest_ = std::max(longest_, std::chrono::duration<double>(now - last_).count());
        last_ = now;
    });
    timer_->start();
}

InputGaps::~InputGaps() = default;

double InputGaps::longest() const
{
    // With a longest finished gap of 0.05 s and the last firing 0.2 s ago, this gives 0.2.
    return std::max(longest_, std::chrono::duration<double>(std::chrono::steady_clock::now() - last_).count());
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
    // The application goes before the folder it works in is deleted.
    ui.windowShown = nullptr;
    app_.reset();
    std::filesystem::remove_all(folder_);
}

bool Screen::run(const std::string& className, const std::function<void(Window&, gui::WindowView&)>& body)
{
    bool shown = false;
    ui.windowShown = [&](Window& w, gui::WindowView& v) {
        // Handlers from whenShown() come first: if one is registered for run's own className,
        // run's body is not called and run() returns false.
        if (auto other = shown_.find(w.className()); other != shown_.end()) {
            const auto body = other->second;  // the body may replace itself
            if (test::x::onX()) test::x::waitActive(&v);
            pump();
            body(w, v);
            return;
        }
        // The flag is set before the body runs, so a second window of this class opened from
        // inside the body does not start it again.
        if (w.className() != className || shown) return;
        shown = true;
        if (test::x::onX()) test::x::waitActive(&v);
        pump();
        body(w, v);
        if (w.isOpen()) ui.act([&] { app_->close(w); });
    };
    ui.act([&] { app_->openByName(className); });
    // The callback refers to this call's locals and must not outlive it.
    ui.windowShown = nullptr;
    shown_.clear();
    pump();
    return shown;
}

void Screen::whenShown(const std::string& className, std::function<void(Window&, gui::WindowView&)> body)
{
    shown_[className] = std::move(body);
}

void Screen::click(QWidget* w)
{
    if (w) click(w, w->rect().center());
}

void Screen::click(QWidget* w, const QPoint& at)
{
    if (!w) return;
    // On X through the X server at the widget's place, returning once the
    // server has drawn what the click made the program draw.
    if (test::x::onX()) return test::x::click(w, at);
    // QTest needs the native window, so the point is mapped: (5, 5) in a widget placed at (10, 20)
    // becomes (15, 25).
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, at));
    pump();
}

void Screen::click(gui::WindowView& v, const char* control) { click(v.widgetOf(control)); }

namespace {

// Notes when a widget takes a mouse button's release.
class ReleaseClock : public QObject {
public:
    std::chrono::steady_clock::time_point taken;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // A filter sees the event before the widget does, so the stamp precedes the click's work;
        // returning false lets the event through.
        if (e->type() == QEvent::MouseButtonRelease) taken = std::chrono::steady_clock::now();
        return false;
    }
};

} // namespace

double Screen::timedClick(gui::WindowView& v, const char* control)
{
    QWidget* w = v.widgetOf(control);
    return w ? timedClick(w, w->rect().center()) : 0;
}

double Screen::timedClick(QWidget* w, const QPoint& at)
{
    if (!w) return 0;
    ReleaseClock clock;
    w->installEventFilter(&clock);
    click(w, at);
    const auto end = std::chrono::steady_clock::now();
    w->removeEventFilter(&clock);
    // An unset stamp means the widget received no release, reported as 0 rather than as a time.
    return clock.taken == std::chrono::steady_clock::time_point{} ? 0 : std::chrono::duration<double>(end - clock.taken).count();
}

void Screen::doubleClick(QWidget* w, const QPoint& at)
{
    if (!w) return;
    if (test::x::onX()) return test::x::doubleClick(w, at);
    QWidget* top = w->window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, at));
    pump();
}

void Screen::pick(QComboBox* box, int index)
{
    if (!box) return;
    // On its arrow: an editable drop-down opens its list only there.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    click(box, box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box).center());
    QAbstractItemView* list = box->view();
    // If the list did not open nothing is picked and no error is given, so callers check the box's
    // text themselves.
    if (!list->isVisible()) return;
    const QModelIndex entry = list->model()->index(index, box->modelColumn());
    // A long list shows the entry as the wheel scrolls it into view.
    for (int turns = 0; turns < 100 && !list->viewport()->rect().contains(list->visualRect(entry)); ++turns) {
        // An entry with its top at 450 in a 200 high viewport is below, so the wheel turns down
        // one notch (-120); one at -30 turns it up.
        const bool down = list->visualRect(entry).top() > 0;
        QWidget* vp = list->viewport();
        const QPoint at = vp->rect().center();
        QWheelEvent wheel(at, vp->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(vp, &wheel);
        pump();
    }
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list.
    click(list->viewport(), list->visualRect(entry).center());
}

void Screen::pump()
{
    if (test::x::onX()) return test::x::settle();
    // Handling one event can queue others, such as a repaint, hence several passes.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void Screen::escape(QWidget* w)
{
    if (test::x::onX()) return test::x::keyNoWait(Qt::Key_Escape);
    // There is no pump() here, so what the key sets going may still be pending on return.
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
}

} // namespace tovu::bench
