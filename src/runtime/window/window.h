// A window: its kind, class name, title, controls by name, events, layout.
//
// A window class derives from Window, declares its controls as members in
// tab order, binds their events to its member functions in its constructor
// and overrides the window events it has (open, closequery, close):
//
//   class w_find : public Window {
//   public:
//       SingleLineEdit sle_1{*this, "sle_1"};
//       CommandButton cb_ok{*this, "cb_ok", "确定"};
//       explicit w_find(Application& app) : Window(app, "w_find", WindowKind::Response)
//       { cb_ok.clicked = [this] { cb_ok_clicked(); }; }
//   protected:
//       void open() override { ... }
//       void cb_ok_clicked() { app().closeWithReturn(*this, sle_1.text()); }
//   };
//
// Windows are opened and closed through the Application (open<T>(),
// openWithParm<T>(), close(), closeWithReturn()); the window events open(),
// closequery() and close() are only raised by those. Note that close() here
// is the close event: a window closes itself with app().close(*this).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ui/ui.h"
#include "runtime/window/control.h"
#include "runtime/window/layout.h"

namespace tovu {

class Application;

enum class WindowKind { Main, Response, Popup, Child };
const char* windowKindName(WindowKind k);

class Window : public EventTarget {
public:
    Window(Application& app, std::string className, WindowKind kind);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Application& app() const { return *app_; }
    const std::string& className() const { return className_; }
    WindowKind kind() const { return kind_; }
    bool isOpen() const { return open_; }
    // A unique number per window object, for posted events and front ends.
    long id() const { return id_; }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& t);
    // Whether the title bar offers a close box (the control menu).
    bool hasCloseBox() const { return closeBox_; }
    void setCloseBox(bool on) { closeBox_ = on; }
    // Whether a person may resize (and so maximise) the window; one that may
    // not keeps the size it opens at.
    bool resizable() const { return resizable_; }
    void setResizable(bool on) { resizable_ = on; }
    // A window that stands beside work in hand (a progress popup) appears
    // once the work has lasted this long: work done sooner ends before the
    // person could read it, and the screen is not disturbed for it. Zero,
    // the default: it appears as it opens.
    int appearsAfterMs() const { return appearsAfterMs_; }
    void setAppearsAfterMs(int ms) { appearsAfterMs_ = ms; }
    const std::optional<Rect>& geometry() const { return geometry_; }
    void setGeometry(int x, int y, int width, int height) { geometry_ = Rect{x, y, width, height}; }
    const std::optional<Color>& backColor() const { return backColor_; }
    void setBackColor(Color c) { backColor_ = c; changed.emit(*this, Property::BackColor); }

    // Controls in creation (tab) order, and by name.
    const std::vector<Control*>& controls() const { return controls_; }
    Control* control(const std::string& name) const;
    template <class T>
    T* find(const std::string& name) const { return dynamic_cast<T*>(control(name)); }

    // The control with the focus, or nullptr.
    Control* focused() const { return focus_; }
    // The control other than a button that last had the focus: where the
    // person was working when a button took the focus.
    Control* workedIn() const { return worked_; }
    // After the work of a button that took the focus with its click: a
    // button still there keeps it; one its work disabled or hid leaves the
    // window with no control focused, unless the script put it elsewhere.
    void returnFocusFrom(Control& button);
    // Moves the focus to the next control in tab order after from that can
    // take it (wrapping round), as Tab does; returns it, or nullptr.
    Control* focusNext(Control& from);
    // The same backwards, as Shift+Tab does.
    Control* focusPrior(Control& from);
    // Gives the focus to the first control of the tab order that can take
    // it, as a window opens; returns it, or nullptr.
    Control* focusFirst();
    // The edit laid over `picker` in the layout (an over node), or nullptr:
    // the two are one field, whose focus is the edit's.
    Control* editOver(const Control& picker) const;

    // The button a person's Enter or Esc presses: for Enter the button with
    // the focus, else the default button (unless the control with the focus
    // takes Enter itself, see Control::takesEnter), the cancel button for Esc,
    // hidden or not; nullptr when there is none or it is disabled. Its
    // clicked script runs; the focus stays where it is.
    Control* buttonForKey(Key key, const Control* focused) const;
    // The window's own way out: its cancel button, else its 退出 button
    // (shown and enabled); nullptr when it has neither.
    Control* wayOut() const;
    // Whether Esc closes it as its close box does: a dialog with a close box
    // and no way out of its own (a picker left by 确定 or the close box).
    bool closesByEscape() const;

    // Enabled(false) disables the whole window: no control takes a person's
    // click, key or mouse (the controls keep their own Enabled).
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    // The pointer moved over the window's own surface, outside its controls
    // (user action: raises mousemove).
    void mouseMove(int x = 0, int y = 0, Modifiers mods = NoModifier);
    Event<int, int> mousemove;

    const LayoutNode& layout() const { return layout_; }
    void setLayout(LayoutNode root) { layout_ = std::move(root); }
    // Names in the layout that are no control of this window, or that stand
    // in it more than once; empty when the layout is sound.
    std::vector<std::string> layoutProblems() const;

    // Posts a script to run after the current one (see Application::post);
    // it is dropped when the window closes first.
    void post(std::function<void()> script);

    // Shows a message box through the application's Ui; the answer is the
    // number of the button (1 for the first).
    int messageBox(const std::string& title, const std::string& text, Icon icon = Icon::Information,
                   Buttons buttons = Buttons::OK, int defaultButton = 1);

    Signal<Window&, Property> changed;

protected:
    friend class Application;
    // Window events, raised by the Application.
    virtual void open() {}
    // Return 1 to refuse closing.
    virtual long closequery() { return 0; }
    virtual void close() {}

    Window& ownerWindow() override { return *this; }
    std::string targetName() const override { return ""; }

private:
    friend class Control;
    void addControl(Control& c);
    void removeControl(Control& c);
    // False when the control that has the focus keeps it.
    bool moveFocus(Control* to);
    Control* focusStep(Control& from, bool forward);

    Application* app_;
    std::string className_;
    WindowKind kind_;
    long id_;
    long opened_ = 0;  // its number among the windows the Application opened
    bool open_ = false;
    bool closing_ = false;
    std::string title_;
    bool closeBox_ = true;
    bool resizable_ = true;
    int appearsAfterMs_ = 0;
    bool enabled_ = true;
    std::optional<Rect> geometry_;
    std::optional<Color> backColor_;
    std::vector<Control*> controls_;
    Control* focus_ = nullptr;
    Control* worked_ = nullptr;
    LayoutNode layout_;
};

} // namespace tovu
