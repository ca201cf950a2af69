// A person's input through the X server: the pointer, its buttons, the
// wheel and the keyboard driven by the XTest extension at the widgets'
// places on the screen, so that the events reach the program as a person's
// do (spontaneous, through the window manager's focus and stacking). Every
// helper returns once Qt has handled the events it caused.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QTimer;
class QWidget;

namespace tovu::test::x {

// Whether the tests run on an X server (Qt's xcb platform).
bool onX();

// Waits until the X server has handled every request sent so far and Qt has
// handled every event it has sent back (processing events until idle).
void settle();
// Processes events until `done` holds or `timeoutMs` has passed; whether it holds.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);
// Waits until the top-level window of `w` is mapped and exposed; whether it is.
bool waitShown(QWidget* w, int timeoutMs = 5000);
// Waits until the top-level window of `w` is mapped and activated by the
// window manager (it has the keys); whether it is.
bool waitActive(QWidget* w, int timeoutMs = 5000);

// What the window manager knows of the windows (their properties on the X
// server), read through the tests' own connection.
// The window the top-level window of `w` is transient for (WM_TRANSIENT_FOR), 0 when none.
unsigned long transientFor(QWidget* w);
// The managed windows from the bottom of the stack to its top (_NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> stackingOrder();
// The window the window manager has made active (_NET_ACTIVE_WINDOW), 0 when none.
unsigned long activeWindow();
// Whether the top-level window of `w` asks the window manager for a close
// box and Alt+F4 (its Motif hints allow closing, or give no functions).
bool asksForClose(QWidget* w);
// Whether the window manager offers to close it (its close box, Alt+F4:
// _NET_WM_ACTION_CLOSE in _NET_WM_ALLOWED_ACTIONS).
bool offersClose(QWidget* w);
// Whether the top-level window of `upper` stands over that of `lower` in the window manager's stack.
bool stackedOver(QWidget* upper, QWidget* lower);

// The pixels the X server holds of `area` of the native window `window`,
// read through a connection of its own: callable from any thread, also
// while the program's thread is busy and takes no events. A null image when
// the window is not shown (or the area lies outside it).
QImage serverImage(unsigned long window, const QRect& area);

// A point of `w` on the screen: `at` in its coordinates, its centre when `at` is (-1, -1).
QPoint globalPoint(const QWidget* w, QPoint at = {-1, -1});

// Moves the pointer to `at` of `w` (its centre by default).
void moveTo(QWidget* w, QPoint at = {-1, -1});
// Moves the pointer to a point on the screen.
void moveToGlobal(QPoint global);
// Presses (and holds) the mouse button at `at` of `w`; Qt::LeftButton, RightButton or MiddleButton.
void press(QWidget* w, QPoint at = {-1, -1}, Qt::MouseButton button = Qt::LeftButton);
// Releases the mouse button at `at` of `w`.
void release(QWidget* w, QPoint at = {-1, -1}, Qt::MouseButton button = Qt::LeftButton);
// Clicks at `at` of `w` with the button, holding the modifiers (Shift, Ctrl, Alt).
void click(QWidget* w, QPoint at = {-1, -1}, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = Qt::NoModifier);
// Double-clicks at `at` of `w` with the left button.
void doubleClick(QWidget* w, QPoint at = {-1, -1});
// Drags with the left button from `from` of `source` to `to` of `target`,
// moving the pointer there in steps.
void drag(QWidget* source, QPoint from, QWidget* target, QPoint to);
// Turns the wheel `notches` notches over `at` of `w`: above 0 away from the
// person (up), below 0 towards them (down).
void wheel(QWidget* w, int notches, QPoint at = {-1, -1});

// Presses and releases a key (Qt::Key_Tab, Key_Return, Key_Escape, Key_F4,
// Key_Down, Key_A…) holding the modifiers (Shift, Ctrl, Alt): key(Qt::Key_O, Qt::AltModifier).
void key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Presses and releases a key through the X server and returns at once,
// without processing Qt's events (for a timer inside a running loop).
void keyNoWait(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Types the text as key presses, any script: a character that the keyboard
// map lacks is first given to a spare key code (its Unicode keysym).
void type(const QString& text);

// A key with its modifiers, as a person presses it.
struct Key {
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

// Answers real message boxes (QMessageBox) by keys through the X server:
// once a box is shown, modal and activated by the window manager, it is
// recorded as "title: text" and answered. Armed from construction until
// destruction; works inside the box's own loop.
class BoxAnswerer {
public:
    // The next boxes, each with the next of `answers` pressed.
    explicit BoxAnswerer(std::vector<Key> answers);
    // Every box: `button` gives, from its text, the caption of the button to
    // press (empty: the default button); Tab walks the focus to it, Space presses it.
    explicit BoxAnswerer(std::function<QString(const std::string& text)> button);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // The boxes answered so far, each "title: text".
    const std::vector<std::string>& boxes() const { return boxes_; }
    // Whether every answer has been given (with `button`: no box is being answered).
    bool done() const { return button_ ? !answered_ : next_ >= answers_.size(); }
    // Waits until every answer has been given and the last box has closed; whether it has.
    bool waitDone(int timeoutMs = 10000);

private:
    void poll();

    std::vector<Key> answers_;
    std::size_t next_ = 0;
    std::function<QString(const std::string&)> button_;
    QString wanted_;              // the caption to press in the box being answered
    QPointer<QWidget> walked_;    // the focus before the last Tab, until it moves
    int tabs_ = 0;
    std::vector<std::string> boxes_;
    QPointer<QWidget> answered_;  // the box the last answer went to, until it closes
    QTimer* timer_;
};

} // namespace tovu::test::x
