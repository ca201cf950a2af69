// The view of one runtime window: a top-level widget drawn from the
// window's controls and declared layout. Widgets follow the controls
// through the controls' observers; a person's actions on the widgets go to
// the controls' user actions (through QtUi::act), never into the widgets'
// state alone.
//
// Placement: the layout's rows, columns, groups and tab pages; controls the
// layout leaves out are appended below it, in rows by their y hint and
// ordered by their x hint (creation order when they have no hint). A group
// box or tab page named as a plain item lays out its own controls the same
// way.
#pragma once

#include <QMargins>
#include <QWidget>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/window/layout.h"

class QBoxLayout;
class QComboBox;

namespace tovu {
class Control;
class Window;
}

namespace tovu::gui {

class ControlBinding;
class QtUi;

class WindowView : public QWidget {
    Q_OBJECT
public:
    // `owner`: the window this one belongs to (it stays a window of its own,
    // stacked over its owner).
    WindowView(Window& w, QtUi& ui, QWidget* owner = nullptr);
    ~WindowView() override;

    // Gives the open window another owner (nullptr: none), where it stands.
    void setOwner(QWidget* owner);

    QtUi& ui() const { return ui_; }
    // The window while it is open; detach() forgets it.
    Window* runtimeWindow() const { return window_; }
    bool isAttached() const { return window_ != nullptr; }
    // The window is closing: stop observing it and its controls.
    void detach();
    // Brings the widgets that are not observed live (DataWindows, trees) up to date.
    void refresh();
    // Refreshes the controls and grows the window to what its contents ask
    // (a list's columns once its rows are in), within the screen.
    void growToContents();
    // Gives the widget of the control the scripts gave the focus the focus
    // on screen (when the window is not active: once it is).
    void syncFocus();
    // The size the window's contents may take on its screen: the screen's
    // free area less the window's frame.
    QSize roomOnScreen() const;
    // The window with its frame, title bar included: as drawn once shown,
    // before that as the window manager will draw it.
    QRect frameRect() const { return geometry().marginsAdded(frameMargins()); }
    // Places the window, frame and title bar included, with its centre at
    // `centre` and within the screen's free area (its top left corner first).
    void centreAt(QPoint centre);

    // The widget of a control, nullptr when none.
    QWidget* widgetOf(const std::string& controlName) const;
    // The control a widget (or one of its children) shows, nullptr when none.
    Control* controlAt(QWidget* w) const;
    // The editable drop-down that shows an edit laid over a picker, for the
    // edit and for the picker; nullptr for other controls.
    QComboBox* overCombo(const Control& c);
    // The edit and the picker shown as that one drop-down, in the window's
    // tab order; both null for other controls.
    std::pair<Control*, Control*> overPair(const Control& c) const;

    // True while its window is disabled: the window takes no input.
    bool inputBlocked() const { return blocked_; }

    // A status popup (a popup window) stands over work that may wait
    // without taking events (a lock another clerk holds, a slow disk): the
    // texts it shows are drawn on the screen before the script goes on.
    bool paintsBeforeWork() const;
    // Draws the window on the screen now, as it stands, and returns once
    // the window system has it: waits a moment for the window to be exposed
    // (taking no input meanwhile), paints it whole and waits for the X
    // server. Nothing when it is not shown.
    void paintNow();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void build();
    void place(const LayoutNode& node, QBoxLayout& into);
    void placeRest(const std::vector<Control*>& controls, QBoxLayout& into);
    void fillContainer(Control& container, const std::vector<LayoutNode>* kids);
    void syncWindow();
    // A disabled window takes no input but is drawn as it was: its widgets
    // stay enabled, and what the window system or a test sends to it or to
    // one of them is dropped (greying every widget would paint the whole
    // window twice around a short piece of work, the popup over it showing
    // why it waits).
    void blockInput(bool block);
    bool blocked_ = false;
    // The window's flags as a window of `owner` (nullptr: of none).
    Qt::WindowFlags flagsFor(const QWidget* owner) const;
    // Tells the window manager what the title bar offers (no close box, no
    // minimise or maximise box for a window without a control menu).
    void applyTitleBarHints();
    // The window manager's frame round the window: as drawn once known, else
    // room for a title bar and borders.
    QMargins frameMargins() const;
    // Moves the frame into the screen's free area (and shrinks the window to
    // it), the top left corner first.
    void keepFrameOnScreen(QRect frame);
    // Resizes the window; one a person may not resize stays at the new size.
    void takeSize(QSize s);

    Window* window_;
    QtUi& ui_;
    std::map<const Control*, std::unique_ptr<ControlBinding>> bindings_;
    std::map<std::string, const Control*> placed_;
    std::set<const Control*> inSharedPart_;         // placed in a part of several controls of a shared place
    std::map<std::string, std::string> overs_;       // edit and picker of each over node, both ways
    std::map<std::string, QComboBox*> overCombos_;   // by edit name
    int windowSub_ = 0;
    QMargins placedFor_;  // the frame the window was last placed for
};

} // namespace tovu::gui
