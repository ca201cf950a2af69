/*
 * Keeps the state shared by all controls and turns a person's actions into events. The setters
 * store a value and then tell observers through notify(). User actions run inside
 * Application::dispatch, note the input first and go on only when reachable() agrees, so a hidden
 * or disabled control raises nothing. The Window decides whether the focus may move, and an action
 * that needed the focus is dropped when it may not. Controls point at each other with raw
 * pointers, which the constructors and the destructor keep in step with the window's register.
 */
#include "runtime/window/control.h"

#include <algorithm>

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

const char* controlKindName(ControlKind k)
{
    switch (k) {
    case ControlKind::CommandButton: return "commandbutton";
    case ControlKind::PictureButton: return "picturebutton";
    case ControlKind::RadioButton: return "radiobutton";
    case ControlKind::CheckBox: return "checkbox";
    case ControlKind::SingleLineEdit: return "singlelineedit";
    case ControlKind::MultiLineEdit: return "multilineedit";
    case ControlKind::EditMask: return "editmask";
    case ControlKind::StaticText: return "statictext";
    case ControlKind::GroupBox: return "groupbox";
    case ControlKind::DropDownListBox: return "dropdownlistbox";
    case ControlKind::ListBox: return "listbox";
    case ControlKind::DropDownPictureListBox: return "dropdownpicturelistbox";
    case ControlKind::Tab: return "tab";
    case ControlKind::TabPage: return "tabpage";
    case ControlKind::TreeView: return "treeview";
    case ControlKind::Picture: return "picture";
    case ControlKind::DataWindow: return "datawindow";
    }
    return "?";
}

Control::Control(Window& window, std::string name, ControlKind kind)
    : window_(&window), name_(std::move(name)), kind_(kind)
{
    window_->addControl(*this);
    defineStandardEvents();
}

// Children are kept in order of construction. Tab::pages() numbers its pages by that order, so
// building pages in another order renumbers them.
Control::Control(Control& parent, std::string name, ControlKind kind)
    : window_(&parent.window()), parent_(&parent), name_(std::move(name)), kind_(kind)
{
    window_->addControl(*this);
    parent_->children_.push_back(this);
    defineStandardEvents();
}

// The window must still be alive here, since it is asked for the application and for the removal.
// A parent may go before its children: it clears their parent_, so a child destroyed later does
// not reach into a dead parent.
Control::~Control()
{
    window_->app().forget(*this);
    if (parent_) std::erase(parent_->children_, this);
    for (Control* kid : children_) kid->parent_ = nullptr;
    window_->removeControl(*this);
}

Application& Control::app() const
{
    return window_->app();
}

void Control::defineStandardEvents()
{
    defineEvent("clicked", [this] { return clicked(); });
    defineEvent("doubleclicked", [this] { return doubleclicked(); });
    defineEvent("rbuttondown", [this] { return rbuttondown(); });
    defineEvent("getfocus", [this] { return getfocus(); });
    defineEvent("losefocus", [this] { return losefocus(); });
}

// An equal value returns before notify(), so observers hear only of real changes. EditControl
// overrides this to reset its typing state as well, and calls this version when that state must
// survive.
void Control::setText(const std::string& t)
{
    if (t == text_) return;
    text_ = t;
    notify(Property::Text);
}

void Control::setFont(Font f)
{
    if (f == font_) return;
    font_ = std::move(f);
    notify(Property::Font);
}

void Control::setBorder(bool on)
{
    if (on == border_) return;
    border_ = on;
    notify(Property::Border);
}

void Control::setEnabled(bool on)
{
    if (on == enabled_) return;
    enabled_ = on;
    notify(Property::Enabled);
}

void Control::setVisible(bool on)
{
    if (on == visible_) return;
    visible_ = on;
    notify(Property::Visible);
}

// The colour is an empty optional until first set, and an empty optional equals no colour. Setting
// 0 for the first time therefore still notifies.
void Control::setTextColor(Color c)
{
    if (textColor_ == c) return;
    textColor_ = c;
    notify(Property::TextColor);
}

void Control::setBackColor(Color c)
{
    if (backColor_ == c) return;
    backColor_ = c;
    notify(Property::BackColor);
}

void Control::setTag(const std::string& t)
{
    if (t == tag_) return;
    tag_ = t;
    notify(Property::Tag);
}

void Control::setGeometry(int x, int y, int width, int height)
{
    Rect r{x, y, width, height};
    if (geometry_ == r) return;
    geometry_ = r;
    notify(Property::Geometry);
}

void Control::setChecked_(bool on)
{
    if (on == checked_) return;
    checked_ = on;
    notify(Property::Checked);
}

// Notifies without comparing and leaves selection_ as it was. The caller has to bring the selected
// positions in line with the new items.
void Control::setItems_(std::vector<std::string> items)
{
    items_ = std::move(items);
    notify(Property::Items);
}

void Control::insertItem_(std::size_t at, std::string item)
{
    // A position beyond the end is cut to the count: at 9 in a list of 3 items, the new one is
    // appended.
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(at, items_.size())), std::move(item));
    notify(Property::Items);
}

void Control::setSelection_(std::vector<int> sel)
{
    // Sorted and without duplicates, two selections can be compared directly: {3, 1, 3} becomes
    // {1, 3} and equals a stored {1, 3}, so nothing is notified. Positions are not checked against
    // the items.
    std::sort(sel.begin(), sel.end());
    sel.erase(std::unique(sel.begin(), sel.end()), sel.end());
    if (sel == selection_) return;
    selection_ = std::move(sel);
    notify(Property::Selection);
}

bool Control::hasFocus() const
{
    return window_->focused() == this;
}

bool Control::acceptsFocus() const
{
    return true;
}

bool Control::takesEnter() const
{
    return kind_ == ControlKind::MultiLineEdit;
}

bool Control::setFocus()
{
    if (!acceptsFocus() || !reachable()) return false;
    return window_->moveFocus(this);
}

// setFocus() answers false both for a control that cannot take the focus and for a refused move.
// Here the first case counts as success, so false means only that the move was refused.
bool Control::takeFocus()
{
    if (hasFocus() || !acceptsFocus() || !reachable()) return true;
    return window_->moveFocus(this);
}

// Walks from the control up to the window, so one hidden or disabled container shuts off
// everything inside it. Page numbers are 1-based: a page found at offset 2 is page 3, and is out
// of reach while selectedTab() is 2.
bool Control::reachable() const
{
    if (!window_->isOpen() || !window_->enabled()) return false;
    for (const Control* c = this; c; c = c->parent_) {
        if (!c->visible_ || !c->enabled_) return false;
        // Controls on a tab page are reachable only while their page is shown.
        if (c->kind_ == ControlKind::TabPage && c->parent_) {
            auto* tab = static_cast<const Tab*>(c->parent_);
            auto pages = tab->pages();
            auto it = std::find(pages.begin(), pages.end(), c);
            if (it == pages.end() || static_cast<int>(it - pages.begin()) + 1 != tab->selectedTab()) return false;
        }
    }
    return true;
}

// End and Cancel do the same thing, and only for the object being dragged, so a control cannot end
// another one's drag.
void Control::drag(DragMode mode)
{
    if (mode == DragMode::Begin)
        app().beginDrag(*this);
    else if (app().draggedObject() == this)
        app().endDrag();
}

// The input is noted before the reachability test, so the modifier keys are recorded even for a
// click that is then ignored. `reached` is captured by reference and read after dispatch(), which
// therefore has to run the lambda before it returns.
bool Control::mouseAction(Modifiers mods, bool focus, const std::function<void()>& action)
{
    bool reached = false;
    app().dispatch([&] {
        app().noteInput(mods);
        if (!reachable()) return;
        // A click while another field refuses its value is given up with the move.
        if (focus && acceptsFocus() && !setFocus()) return;
        reached = true;
        action();
    });
    return reached;
}

bool Control::click(Modifiers mods)
{
    return mouseAction(mods, true, [this] {
        // The state changes before the event, so a clicked script on a check box already reads the
        // new checked().
        clickAction();
        clicked();
        if (kind_ == ControlKind::CommandButton || kind_ == ControlKind::PictureButton) window_->returnFocusFrom(*this);
    });
}

bool Control::doubleClick(Modifiers mods)
{
    return mouseAction(mods, true, [this] { doubleclicked(); });
}

bool Control::rightClick(Modifiers mods)
{
    return mouseAction(mods, false, [this] { rbuttondown(); });
}

// The key passes through stages, each able to end it: keydown, the control's own keyAction(), the
// window's default or cancel button, and last closing by Escape.
void Control::pressKey(Key key, Modifiers mods)
{
    app().dispatch([&] {
        app().noteInput(mods, key);
        if (!reachable()) return;
        if (!hasFocus() && !setFocus()) return;
        if (keydown(key, mods) == 1) return;
        // Counted after keydown and before keyAction(), so a message from the keydown script does
        // not hold back the button, while one from a modified script does.
        const long spoken = app().messagesShown();
        if (keyAction(key, mods)) return;
        // A field whose own check refused its value at Enter (a message
        // said so) keeps the clerk there: no button is pressed for it.
        if (key == Key::Enter && app().messagesShown() != spoken) return;
        // Enter and Esc then click the window's default or cancel button;
        // Enter on a button is its click.
        if (Control* b = window_->buttonForKey(key, this)) {
            // Another button only has its clicked event raised: the focus stays in the field and
            // clickAction() is not run. The focused button goes through the whole click().
            if (b == this) click(mods);
            else b->clicked();
        } else if (key == Key::Escape && window_->closesByEscape()) {
            app().close(*window_);
        }
    });
}

// Notifies even when the value stays the same, unlike most setters here.
void Control::setBringToTop(bool on)
{
    bringToTop_ = on;
    notify(Property::Geometry);
}

// Unlike pressKey(), this opens no dispatch, notes no input, tests neither reachability nor focus,
// and never presses a default or cancel button.
void Control::sendKey(Key key, Modifiers mods)
{
    if (keydown(key, mods) == 1) return;
    keyAction(key, mods);
}

// Returns false for Tab too, so pressKey() carries on after the focus has moved.
bool Control::keyAction(Key key, Modifiers mods)
{
    if (key == Key::Tab) (mods & ShiftModifier) ? window_->focusPrior(*this) : window_->focusNext(*this);
    return false;
}

// Raises only the raw button event; the focus and clicked belong to click().
void Control::mouseDown(int x, int y, Modifiers mods)
{
    app().dispatch([&] {
        app().noteInput(mods);
        if (reachable()) lbuttondown(x, y);
    });
}

void Control::mouseUp(int x, int y, Modifiers mods)
{
    app().dispatch([&] {
        app().noteInput(mods);
        if (reachable()) lbuttonup(x, y);
    });
}

void Control::mouseMove(int x, int y, Modifiers mods)
{
    app().dispatch([&] {
        app().noteInput(mods);
        if (reachable()) mousemove(x, y);
    });
}

} // namespace tovu
