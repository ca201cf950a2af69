// The base of every control of a window.
//
// A control holds the state a person sees (text, enabled, visible, checked,
// colours, items, selection, focus, tag) and tells its observers of every
// change. It raises its events in two ways:
//   - user actions (click(), type(), selectItem(), pressKey(), the mouse
//     actions) act as a person would: each runs as one dispatched action of
//     the Application, raises the events a person's action raises, and is
//     followed by the posted events (Application::dispatch);
//   - script setters (setText(), setChecked(), selectItem() of a list from a
//     script…) change state and raise no user event, as in the original.
// The data window engine derives its DataWindow control from this class.
#pragma once

#include <functional>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/window/event.h"
#include "runtime/window/event_target.h"
#include "runtime/window/keys.h"

namespace tovu {

class Application;
class Window;

enum class ControlKind {
    CommandButton, PictureButton, RadioButton, CheckBox,
    SingleLineEdit, MultiLineEdit, EditMask, StaticText, GroupBox,
    DropDownListBox, ListBox, DropDownPictureListBox,
    Tab, TabPage, TreeView, Picture, DataWindow,
};
const char* controlKindName(ControlKind k);

// What changed, as told to observers.
enum class Property {
    Text, Enabled, Visible, Checked, TextColor, BackColor, Items, Selection,
    Focus, Tag, Geometry, Limit, Mask, Picture, Pages, TreeItems, Title, Font, Border, Other,
};

// RGB colour as the original writes it: red + 256 * green + 65536 * blue.
using Color = std::uint32_t;
constexpr Color rgb(int r, int g, int b)
{
    return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}

// The font of a control's text; an empty face or a size of 0 leaves the
// front end's own.
struct Font {
    std::string face;
    int points = 0;
    bool bold = false;
    friend bool operator==(const Font&, const Font&) = default;
};

// A position and size hint in the original's layout units.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class DragMode { Begin, End, Cancel };

class Control : public EventTarget {
public:
    // A control directly on a window, or inside a container control (a group
    // box or a tab page); it registers itself in the window by name.
    Control(Window& window, std::string name, ControlKind kind);
    Control(Control& parent, std::string name, ControlKind kind);
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    Window& window() const { return *window_; }
    Application& app() const;
    // The group box or tab page the control stands in; nullptr on the window.
    Control* parent() const { return parent_; }
    const std::vector<Control*>& children() const { return children_; }

    // --- state (script setters raise no user event) ---
    const std::string& text() const { return text_; }
    virtual void setText(const std::string& t);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool visible() const { return visible_; }
    void setVisible(bool on);
    bool checked() const { return checked_; }
    const std::optional<Color>& textColor() const { return textColor_; }
    void setTextColor(Color c);
    const std::optional<Color>& backColor() const { return backColor_; }
    void setBackColor(Color c);
    const Font& font() const { return font_; }
    void setFont(Font f);
    // Whether a frame is drawn round the control (static texts).
    bool border() const { return border_; }
    void setBorder(bool on);
    const std::string& tag() const { return tag_; }
    void setTag(const std::string& t);
    const std::optional<Rect>& geometry() const { return geometry_; }
    void setGeometry(int x, int y, int width, int height);
    // BringToTop: drawn in front of the controls it overlaps.
    bool bringToTop() const { return bringToTop_; }
    void setBringToTop(bool on);
    // Items and selected positions (1-based) of list-like controls; empty
    // for the others.
    const std::vector<std::string>& items() const { return items_; }
    const std::vector<int>& selection() const { return selection_; }

    // Focus. setFocus() from a script moves the focus as a click does: the
    // control that loses it raises losefocus (an edited edit first raises
    // modified), this one raises getfocus. Returns false when the control
    // cannot take the focus (kind, hidden, disabled) or the control that
    // has it keeps it (a DataWindow refusing the value typed into it).
    bool hasFocus() const;
    bool setFocus();
    virtual bool acceptsFocus() const;
    // Whether Tab and Shift+Tab stop at the control (its tab order is not
    // 0); a click still gives it the focus.
    bool tabStop() const { return tabStop_; }
    void setTabStop(bool on) { tabStop_ = on; }
    // Whether Enter is this control's own key (a new line, the next field)
    // rather than the window's default button's.
    virtual bool takesEnter() const;
    // The focus moved here for a person's action on the control: false only
    // when the control that has the focus keeps it, and the action is then
    // given up. A control that cannot take the focus leaves it where it is.
    bool takeFocus();

    // Drag(Begin) puts the control into drag mode: it becomes the
    // application's dragged object until a drop or End/Cancel.
    void drag(DragMode mode);

    // --- observers ---
    Signal<Control&, Property> changed;

    // --- events every control has ---
    Event<> clicked;
    Event<> doubleclicked;
    Event<> rbuttondown;
    Event<> getfocus;
    Event<> losefocus;
    // A key went down while the control had the focus; a result of 1 stops
    // the control's own processing of the key (Tab moving on, Enter…).
    Event<Key, Modifiers> keydown;
    Event<int, int> lbuttondown;  // x, y; modifier flags through Application::keyDown
    Event<int, int> lbuttonup;
    Event<int, int> mousemove;
    Event<Control&> dragdrop;   // the dragged object
    Event<Control&> dragenter;
    Event<Control&> dragleave;

    // --- user actions (each one dispatched action) ---
    // Click as a person would: a disabled or hidden control ignores it.
    // Returns whether the click reached the control.
    bool click(Modifiers mods = NoModifier);
    bool doubleClick(Modifiers mods = NoModifier);
    bool rightClick(Modifiers mods = NoModifier);
    // A key pressed while this control has (or first takes) the focus.
    void pressKey(Key key, Modifiers mods = NoModifier);
    void mouseDown(int x = 0, int y = 0, Modifiers mods = NoModifier);
    void mouseUp(int x = 0, int y = 0, Modifiers mods = NoModifier);
    void mouseMove(int x = 0, int y = 0, Modifiers mods = NoModifier);

    // The key as the original's Send of a key-down message: processed now,
    // inside the current script (keydown event, then the control's own
    // handling of the key).
    void sendKey(Key key, Modifiers mods = NoModifier);

protected:
    // What a click does to this kind after the focus moved (check, toggle…),
    // before clicked is raised.
    virtual void clickAction() {}
    // The control's own handling of a key that keydown did not stop; true
    // when the key is used up (Enter and Esc then press no default or
    // cancel button). Tab moves to the next control, Shift+Tab back.
    virtual bool keyAction(Key key, Modifiers mods);
    // Called when the control loses the focus, before losefocus.
    virtual void leavingFocus() {}
    // After Tab (forward) or Shift+Tab gave the control the focus.
    virtual void enteredByTab(bool /*forward*/) {}
    // After leavingFocus: whether the control keeps the focus, since it
    // refused what was typed into it (the move is then given up).
    virtual bool holdsFocus() const { return false; }

    void setChecked_(bool on);
    void setItems_(std::vector<std::string> items);
    // Puts `item` before the entry at 0-based `at` (at the end when `at` is
    // the count), without copying the others.
    void insertItem_(std::size_t at, std::string item);
    void setSelection_(std::vector<int> sel);
    void notify(Property p) { changed.emit(*this, p); }
    // Runs a mouse action of the person as one script: notes the modifier
    // keys, and when the control can be reached, focuses it (if asked) and
    // runs `action`. False when the control could not be reached.
    bool mouseAction(Modifiers mods, bool focus, const std::function<void()>& action);

    Window& ownerWindow() override { return *window_; }
    std::string targetName() const override { return name_; }

private:
    friend class Window;
    void defineStandardEvents();
    bool reachable() const;

    Window* window_;
    Control* parent_ = nullptr;
    std::vector<Control*> children_;
    std::string name_;
    ControlKind kind_;
    std::string text_;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    std::optional<Color> textColor_, backColor_;
    Font font_;
    bool border_ = false;
    std::string tag_;
    std::optional<Rect> geometry_;
    bool bringToTop_ = false;
    bool tabStop_ = true;
    std::vector<std::string> items_;
    std::vector<int> selection_;
};

} // namespace tovu
