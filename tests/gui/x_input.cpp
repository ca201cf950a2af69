#include "x_input.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace tovu::test::x {
namespace {

void primeKeyboard(Display* d);

// The tests' own connection to the X server, through which the input is sent.
Display* display()
{
    static Display* d = [] {
        Display* opened = XOpenDisplay(nullptr);
        if (!opened) ADD_FAILURE() << "cannot open the X display " << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(none)");
        else primeKeyboard(opened);
        return opened;
    }();
    return d;
}

// Waits until the window manager has handled every event the server sent it
// so far: it answers a request for a window's frame extents by setting them
// on that window; whether it answered within 5 s.
bool wmSync(Display* d)
{
    static Window probe = 0;
    static Atom request = 0, extents = 0;
    if (!probe) {
        probe = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(d, probe, PropertyChangeMask);
        request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
        extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    }
    XDeleteProperty(d, probe, extents);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = probe;
    e.xclient.message_type = request;
    e.xclient.format = 32;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(d, False);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        XEvent got;
        while (XCheckTypedWindowEvent(d, probe, PropertyNotify, &got))
            if (got.xproperty.atom == extents && got.xproperty.state == PropertyNewValue) return true;
        if (clock.elapsed() > 5000) return false;
        QThread::usleep(200);
        XSync(d, False);
    }
}

// The first key faked makes the server switch the keyboard to the XTest
// device, a keyboard map change that the window manager reloads its
// bindings for; it is done once here, and waited for, so that no click
// meets the window manager in the middle of it.
void primeKeyboard(Display* d)
{
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    XTestFakeKeyEvent(d, shift, True, CurrentTime);
    XTestFakeKeyEvent(d, shift, False, CurrentTime);
    XSync(d, False);
    if (!wmSync(d)) ADD_FAILURE() << "the window manager did not answer within 5 s";
}

// Marks a point in the stream of events the X server sends Qt: a property
// change on a window of the tests' own connection, which Qt's connection
// watches. Once Qt has handled the change, it has handled every event the
// server sent it before, among them all the input faked so far.
class StreamMark : public QAbstractNativeEventFilter {
public:
    StreamMark()
    {
        Display* d = display();
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!d || !x11 || !x11->connection()) return;
        qt_ = x11->connection();
        window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
        atom_ = XInternAtom(d, "_TOVU_TEST_MARK", False);
        XSync(d, False);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        std::free(xcb_request_check(qt_, xcb_change_window_attributes_checked(qt_, static_cast<xcb_window_t>(window_),
                                                                              XCB_CW_EVENT_MASK, &mask)));
        qApp->installNativeEventFilter(this);
    }
    StreamMark(const StreamMark&) = delete;
    StreamMark& operator=(const StreamMark&) = delete;

    // Sends a mark and processes events until Qt has handled it; whether it did within 5 s.
    bool pass()
    {
        if (!qt_) return false;
        const long mark = ++sent_;
        XChangeProperty(display(), window_, atom_, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&mark), 1);
        XFlush(display());
        QElapsedTimer clock;
        clock.start();
        while (seen_ < sent_) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (seen_ >= sent_) break;
            if (clock.elapsed() > 5000) return false;
            QThread::usleep(200);
        }
        return true;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        auto* e = static_cast<xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
        if (p->window != window_ || p->atom != atom_) return false;
        ++seen_;
        return true;
    }

private:
    xcb_connection_t* qt_ = nullptr;
    Window window_ = 0;
    Atom atom_ = 0;
    long sent_ = 0;
    long seen_ = 0;
};

StreamMark& streamMark()
{
    static StreamMark* mark = new StreamMark;
    return *mark;
}

// Processes events until a few rounds in a row find nothing to do.
void processUntilIdle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    int idle = 0;
    for (int i = 0; i < 1000 && idle < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        const bool worked = dispatcher ? dispatcher->processEvents(QEventLoop::AllEvents) : false;
        idle = worked ? 0 : idle + 1;
    }
}

bool needX()
{
    if (onX() && display()) return true;
    ADD_FAILURE() << "input through the X server needs Qt on xcb and an X display";
    return false;
}

// Sends the requests and waits until the server has handled them (and the
// input they fake), without processing Qt's events.
void flush()
{
    XSync(display(), False);
}

unsigned int xButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton: return 3;
    case Qt::MiddleButton: return 2;
    default: return 1;
    }
}

KeySym keysymOfQtKey(int k)
{
    static const std::map<int, KeySym> named = {
        {Qt::Key_Tab, XK_Tab}, {Qt::Key_Backtab, XK_Tab}, {Qt::Key_Return, XK_Return},
        {Qt::Key_Enter, XK_KP_Enter}, {Qt::Key_Escape, XK_Escape}, {Qt::Key_Backspace, XK_BackSpace},
        {Qt::Key_Delete, XK_Delete}, {Qt::Key_Insert, XK_Insert}, {Qt::Key_Home, XK_Home},
        {Qt::Key_End, XK_End}, {Qt::Key_PageUp, XK_Page_Up}, {Qt::Key_PageDown, XK_Page_Down},
        {Qt::Key_Up, XK_Up}, {Qt::Key_Down, XK_Down}, {Qt::Key_Left, XK_Left}, {Qt::Key_Right, XK_Right},
        {Qt::Key_Space, XK_space}, {Qt::Key_Menu, XK_Menu},
    };
    if (auto it = named.find(k); it != named.end()) return it->second;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return XK_F1 + static_cast<KeySym>(k - Qt::Key_F1);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return XK_a + static_cast<KeySym>(k - Qt::Key_A);
    if (k > 0x20 && k <= 0xff) return static_cast<KeySym>(k);
    return NoSymbol;
}

// The keysym a character is typed with.
KeySym keysymOfChar(char32_t c)
{
    if (c == U'\n' || c == U'\r') return XK_Return;
    if (c == U'\t') return XK_Tab;
    if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) return static_cast<KeySym>(c);
    return 0x01000000 + static_cast<KeySym>(c);
}

// Where a keysym lies on the keyboard map: its key code and whether Shift
// reaches it; code 0 when no key gives it.
struct Place {
    KeyCode code = 0;
    bool shift = false;
};

// The keyboard map as the server started with it (before any spare code was
// lent): each keysym at its first key code, level 1 before level 2.
const std::map<KeySym, Place>& originalMap()
{
    static const std::map<KeySym, Place> places = [] {
        std::map<KeySym, Place> m;
        int lo = 0, hi = 0;
        XDisplayKeycodes(display(), &lo, &hi);
        for (int level = 0; level < 2; ++level)
            for (int kc = lo; kc <= hi; ++kc) {
                const KeySym sym = XkbKeycodeToKeysym(display(), static_cast<KeyCode>(kc), 0, level);
                if (sym != NoSymbol) m.emplace(sym, Place{static_cast<KeyCode>(kc), level == 1});
            }
        return m;
    }();
    return places;
}

Place placeOf(KeySym sym)
{
    const auto& m = originalMap();
    auto it = m.find(sym);
    return it == m.end() ? Place{} : it->second;
}

// The key codes lent to the characters the map lacks: the longest run of
// consecutive codes that give nothing or only vendor keys (XF86 media and
// launch keys, which no test presses), so that one change of the map lends
// them all.
const std::vector<KeyCode>& spareCodes()
{
    static const std::vector<KeyCode> spare = [] {
        int lo = 0, hi = 0;
        XDisplayKeycodes(display(), &lo, &hi);
        int per = 0;
        KeySym* map = XGetKeyboardMapping(display(), static_cast<KeyCode>(lo), hi - lo + 1, &per);
        auto free = [&](int kc) {
            const KeySym* syms = map + (kc - lo) * per;
            return std::all_of(syms, syms + per, [](KeySym s) { return s == NoSymbol || (s >= 0x10080000 && s < 0x10090000); });
        };
        int bestFirst = 0, bestLength = 0;
        for (int kc = lo; kc <= hi;) {
            int end = kc;
            while (end <= hi && free(end)) ++end;
            if (end - kc > bestLength) {
                bestFirst = kc;
                bestLength = end - kc;
            }
            kc = end + 1;
        }
        XFree(map);
        std::vector<KeyCode> codes;
        for (int i = 0; i < std::min(bestLength, 64); ++i) codes.push_back(static_cast<KeyCode>(bestFirst + i));
        return codes;
    }();
    return spare;
}

KeyCode codeOf(KeySym sym)
{
    return XKeysymToKeycode(display(), sym);
}

void fakeKey(KeyCode code, bool down)
{
    XTestFakeKeyEvent(display(), code, down ? True : False, CurrentTime);
}

std::vector<KeyCode> modifierCodes(Qt::KeyboardModifiers mods)
{
    std::vector<KeyCode> codes;
    if (mods & Qt::ControlModifier) codes.push_back(codeOf(XK_Control_L));
    if (mods & Qt::AltModifier) codes.push_back(codeOf(XK_Alt_L));
    if (mods & Qt::ShiftModifier) codes.push_back(codeOf(XK_Shift_L));
    if (mods & Qt::MetaModifier) codes.push_back(codeOf(XK_Super_L));
    return codes;
}

// Holds the modifiers down for the life of the object (the requests only).
class Held {
public:
    explicit Held(Qt::KeyboardModifiers mods) : codes_(modifierCodes(mods))
    {
        for (KeyCode c : codes_) fakeKey(c, true);
    }
    ~Held()
    {
        for (auto it = codes_.rbegin(); it != codes_.rend(); ++it) fakeKey(*it, false);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    std::vector<KeyCode> codes_;
};

// Sends a key's press and release with its modifiers, without waiting for Qt.
void sendKey(int qtKey, Qt::KeyboardModifiers mods)
{
    const KeySym sym = keysymOfQtKey(qtKey);
    const Place at = placeOf(sym);
    if (!at.code) {
        ADD_FAILURE() << "no key gives Qt key 0x" << std::hex << qtKey;
        return;
    }
    {
        Held held(at.shift ? (mods | Qt::ShiftModifier) : mods);
        fakeKey(at.code, true);
        fakeKey(at.code, false);
    }
    flush();
}

void sendButton(unsigned int button, bool down)
{
    XTestFakeButtonEvent(display(), button, down ? True : False, CurrentTime);
}

} // namespace

bool onX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QImage serverImage(unsigned long window, const QRect& area)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QImage out;
    if (c && !xcb_connection_has_error(c) && !area.isEmpty()) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(window), static_cast<int16_t>(area.x()),
                          static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                          static_cast<uint16_t>(area.height()), ~0u),
            &error);
        const int bytes = reply ? xcb_get_image_data_length(reply) : 0;
        // The 24-bit screens of the tests' servers: 32 bits a pixel, blue first.
        if (reply && reply->depth == 24 && bytes == area.width() * area.height() * 4)
            out = QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32)
                      .copy();
        std::free(reply);
        std::free(error);
    }
    if (c) xcb_disconnect(c);
    return out;
}

void settle()
{
    if (onX() && display()) {
        flush();
        if (!wmSync(display())) ADD_FAILURE() << "the window manager did not answer within 5 s";
        if (!streamMark().pass()) ADD_FAILURE() << "Qt did not receive the X server's events within 5 s";
    }
    processUntilIdle();
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    settle();
    return QTest::qWaitFor(done, timeoutMs);
}

bool waitShown(QWidget* w, int timeoutMs)
{
    QWidget* top = w->window();
    return waitFor([top] { return top->isVisible() && top->windowHandle() && top->windowHandle()->isExposed(); },
                   timeoutMs);
}

bool waitActive(QWidget* w, int timeoutMs)
{
    QWidget* top = w->window();
    return waitFor(
        [top] {
            return top->isVisible() && top->windowHandle() && top->windowHandle()->isExposed() && top->isActiveWindow();
        },
        timeoutMs);
}

namespace {

// The 32-bit items of a property of an X window; empty when it has none.
std::vector<unsigned long> windowProperty(Window window, const char* name, Atom type)
{
    std::vector<unsigned long> items;
    Display* d = display();
    if (!d) return items;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 4096, False, type, &actual, &format, &count,
                           &left, &data) == Success && data && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);  // Xlib hands 32-bit items as longs
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
}

Window topLevelOf(QWidget* w) { return static_cast<Window>(w->window()->winId()); }

} // namespace

unsigned long transientFor(QWidget* w)
{
    const auto v = windowProperty(topLevelOf(w), "WM_TRANSIENT_FOR", XA_WINDOW);
    return v.empty() ? 0 : v.front();
}

std::vector<unsigned long> stackingOrder()
{
    Display* d = display();
    return d ? windowProperty(DefaultRootWindow(d), "_NET_CLIENT_LIST_STACKING", XA_WINDOW) : std::vector<unsigned long>{};
}

unsigned long activeWindow()
{
    Display* d = display();
    const auto v = d ? windowProperty(DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW) : std::vector<unsigned long>{};
    return v.empty() ? 0 : v.front();
}

bool asksForClose(QWidget* w)
{
    Display* d = display();
    if (!d) return true;
    const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    const auto hints = windowProperty(topLevelOf(w), "_MOTIF_WM_HINTS", motif);
    enum : unsigned long { FunctionsGiven = 1, All = 1, Close = 32 };
    if (hints.size() < 2 || !(hints[0] & FunctionsGiven)) return true;
    return (hints[1] & All) || (hints[1] & Close);
}

bool offersClose(QWidget* w)
{
    Display* d = display();
    if (!d) return false;
    const Atom close = XInternAtom(d, "_NET_WM_ACTION_CLOSE", False);
    for (unsigned long a : windowProperty(topLevelOf(w), "_NET_WM_ALLOWED_ACTIONS", XA_ATOM))
        if (a == close) return true;
    return false;
}

bool stackedOver(QWidget* upper, QWidget* lower)
{
    const std::vector<unsigned long> stack = stackingOrder();
    const auto up = std::find(stack.begin(), stack.end(), topLevelOf(upper));
    const auto low = std::find(stack.begin(), stack.end(), topLevelOf(lower));
    return up != stack.end() && low != stack.end() && up > low;
}

QPoint globalPoint(const QWidget* w, QPoint at)
{
    if (at == QPoint(-1, -1)) at = w->rect().center();
    return w->mapToGlobal(at);
}

void moveToGlobal(QPoint global)
{
    if (!needX()) return;
    XTestFakeMotionEvent(display(), -1, global.x(), global.y(), CurrentTime);
    settle();
}

void moveTo(QWidget* w, QPoint at)
{
    waitShown(w);
    moveToGlobal(globalPoint(w, at));
}

void press(QWidget* w, QPoint at, Qt::MouseButton button)
{
    moveTo(w, at);
    if (!needX()) return;
    sendButton(xButton(button), true);
    settle();
}

void release(QWidget* w, QPoint at, Qt::MouseButton button)
{
    moveTo(w, at);
    if (!needX()) return;
    sendButton(xButton(button), false);
    settle();
}

// Presses and releases the button where the pointer is. The window manager
// takes the press first (it may raise and activate the window), but Qt sees
// the release before it acts on the press, as with a person's click: a press
// that opens a modal window finds the button released inside the window's loop.
static void sendClick(unsigned int button)
{
    sendButton(button, true);
    flush();
    if (!wmSync(display())) ADD_FAILURE() << "the window manager did not answer within 5 s";
    sendButton(button, false);
}

void click(QWidget* w, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    moveTo(w, at);
    if (!needX()) return;
    {
        Held held(mods);
        sendClick(xButton(button));
    }
    settle();
}

void doubleClick(QWidget* w, QPoint at)
{
    moveTo(w, at);
    if (!needX()) return;
    sendClick(1);
    sendClick(1);
    settle();
}

void drag(QWidget* source, QPoint from, QWidget* target, QPoint to)
{
    press(source, from, Qt::LeftButton);
    const QPoint a = globalPoint(source, from);
    waitShown(target);
    const QPoint b = globalPoint(target, to);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) moveToGlobal(a + (b - a) * i / steps);
    if (!needX()) return;
    sendButton(1, false);
    settle();
}

void wheel(QWidget* w, int notches, QPoint at)
{
    moveTo(w, at);
    if (!needX()) return;
    const unsigned int button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        sendButton(button, true);
        sendButton(button, false);
        settle();
    }
}

void key(int qtKey, Qt::KeyboardModifiers mods)
{
    if (!needX()) return;
    sendKey(qtKey, mods);
    settle();
}

void keyNoWait(int qtKey, Qt::KeyboardModifiers mods)
{
    if (needX()) sendKey(qtKey, mods);
}

void type(const QString& text)
{
    if (!needX()) return;
    const std::vector<KeyCode>& spare = spareCodes();
    const QList<uint> chars = text.toUcs4();
    const auto count = static_cast<std::size_t>(chars.size());
    std::size_t i = 0;
    while (i < count) {
        // The characters up to the next one that no spare code is left for:
        // those the map lacks are given spare codes in one change of the map,
        // which Qt and the window manager take in before the first key.
        std::map<KeySym, KeyCode> lent;
        std::size_t end = i;
        for (; end < count; ++end) {
            const KeySym sym = keysymOfChar(chars[static_cast<qsizetype>(end)]);
            if (placeOf(sym).code || lent.count(sym)) continue;
            if (lent.size() == spare.size()) break;
            const KeyCode code = spare[lent.size()];
            lent[sym] = code;
        }
        if (!lent.empty()) {
            std::vector<KeySym> syms(2 * lent.size(), NoSymbol);
            for (const auto& [sym, code] : lent) {
                const std::size_t at = 2 * static_cast<std::size_t>(code - spare.front());
                syms[at] = syms[at + 1] = sym;
            }
            XChangeKeyboardMapping(display(), spare.front(), 2, syms.data(), static_cast<int>(lent.size()));
            settle();
        }
        if (end == i) {
            ADD_FAILURE() << "no spare key code to type U+" << std::hex << chars[static_cast<qsizetype>(i)];
            return;
        }
        for (; i < end; ++i) {
            const KeySym sym = keysymOfChar(chars[static_cast<qsizetype>(i)]);
            Place at = placeOf(sym);
            if (!at.code) at.code = lent.at(sym);
            {
                Held held(at.shift ? Qt::ShiftModifier : Qt::NoModifier);
                fakeKey(at.code, true);
                fakeKey(at.code, false);
            }
            settle();
        }
    }
}

BoxAnswerer::BoxAnswerer(std::vector<Key> answers) : answers_(std::move(answers)), timer_(new QTimer)
{
    timer_->setInterval(20);
    QObject::connect(timer_, &QTimer::timeout, [this] { poll(); });
    timer_->start();
}

BoxAnswerer::BoxAnswerer(std::function<QString(const std::string& text)> button)
    : button_(std::move(button)), timer_(new QTimer)
{
    timer_->setInterval(20);
    QObject::connect(timer_, &QTimer::timeout, [this] { poll(); });
    timer_->start();
}

BoxAnswerer::~BoxAnswerer()
{
    delete timer_;
}

void BoxAnswerer::poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    const bool ready = box && box->isVisible() && box->windowHandle() && box->windowHandle()->isExposed() &&
                       box->isActiveWindow() && box->focusWidget();
    if (answered_) {
        if (answered_->isVisible() && answered_ != box) return;  // another box over it
        if (!answered_->isVisible()) {
            answered_ = nullptr;  // closed: done with it
            return;
        }
        // Walking the focus to the wanted button of this box.
        if (!button_ || !ready) return;
        if (walked_ && box->focusWidget() == walked_) return;  // the last Tab is not handled yet
        auto* focus = qobject_cast<QAbstractButton*>(box->focusWidget());
        if (wanted_.isEmpty() || (focus && focus->text() == wanted_) || tabs_ > 12) {
            walked_ = nullptr;
            wanted_.clear();
            sendKey(Qt::Key_Space, Qt::NoModifier);
            tabs_ = 100;  // pressed: wait for it to close
            return;
        }
        if (tabs_ >= 100) return;
        walked_ = box->focusWidget();
        ++tabs_;
        sendKey(Qt::Key_Tab, Qt::NoModifier);
        return;
    }
    if (!ready || !onX()) return;
    if (!button_ && done()) return;
    const std::string text = box->text().toStdString();
    boxes_.push_back(box->windowTitle().toStdString() + ": " + text);
    answered_ = box;
    if (button_) {
        wanted_ = button_(text);
        tabs_ = 0;
        walked_ = nullptr;
        if (wanted_.isEmpty()) {
            // The default button has the focus; Enter presses it as a person would.
            sendKey(Qt::Key_Return, Qt::NoModifier);
            tabs_ = 100;
        }
        return;
    }
    const Key k = answers_[next_++];
    // Only sent here: the box's own loop handles the key.
    sendKey(k.key, k.mods);
}

bool BoxAnswerer::waitDone(int timeoutMs)
{
    return waitFor([this] { return done() && !answered_; }, timeoutMs);
}

} // namespace tovu::test::x
