// The control kinds of a window, except the tree view (treeview.h) and the
// DataWindow control (the data window engine's).
#pragma once

#include <string>
#include <vector>

#include "runtime/window/control.h"

namespace tovu {

// A command button. Clicking it takes the focus and raises clicked. The
// window's default button is clicked by Enter, its cancel button by Esc
// (Window::buttonForKey), wherever the focus is; a dialog with no cancel
// button and no 退出 closes by Esc as by its close box.
class CommandButton : public Control {
public:
    CommandButton(Window& w, std::string name, const std::string& text = "");
    CommandButton(Control& parent, std::string name, const std::string& text = "");
    bool isDefault() const { return default_; }
    void setDefault(bool on);
    bool isCancel() const { return cancel_; }
    void setCancel(bool on);

private:
    bool default_ = false, cancel_ = false;
};

class PictureButton : public Control {
public:
    PictureButton(Window& w, std::string name, const std::string& text = "", const std::string& picture = "");
    const std::string& picture() const { return picture_; }
    void setPicture(const std::string& file);

private:
    std::string picture_;
};

// A check box: a click toggles it, then raises clicked.
class CheckBox : public Control {
public:
    CheckBox(Window& w, std::string name, const std::string& text = "");
    CheckBox(Control& parent, std::string name, const std::string& text = "");
    void setChecked(bool on) { setChecked_(on); }

protected:
    void clickAction() override;
};

// A radio button. The radio buttons with the same parent (a group box, a tab
// page, or the window itself) form one group: checking one, by a click or a
// script, unchecks the others. A click on a checked one changes nothing but
// still raises clicked.
class RadioButton : public Control {
public:
    RadioButton(Window& w, std::string name, const std::string& text = "");
    RadioButton(Control& parent, std::string name, const std::string& text = "");
    void setChecked(bool on);
    // The other radio buttons of the group, in creation order.
    std::vector<RadioButton*> group() const;

protected:
    void clickAction() override;
};

// What single-line edits, multi-line edits and edit masks share: typed text,
// a limit on what a person can type, and the modified event.
//
// modified is raised when the text a person typed since the last modified
// (or since a script set the text) leaves the edit: the edit loses the
// focus, or Enter is pressed in it. A script setText() clears that state and
// raises nothing.
class EditControl : public Control {
public:
    Event<> modified;

    void setText(const std::string& t) override;
    // At most this many characters can be typed; 0 = no limit. A script's
    // setText is not limited.
    int limit() const { return limit_; }
    void setLimit(int n);
    bool displayOnly() const { return displayOnly_; }
    void setDisplayOnly(bool on) { displayOnly_ = on; notify(Property::Other); }
    // True while typed text has not yet been reported by modified.
    bool typedSinceModified() const { return dirty_; }

    // The selection, in characters: the insertion point (0 = before the
    // first character) and the length of the selected span after it. A
    // script's setText puts the insertion point after the last character.
    long selectedStart() const { return selStart_; }
    long selectedLength() const { return selLength_; }
    std::string selectedText() const;
    // SelectText: selects length characters from position start (1 = the
    // first); length 0 only places the insertion point before start. Out of
    // range positions are kept to the text. Also the person's click or drag
    // in the text. Returns the length selected.
    long selectText(long start, long length);
    // ReplaceText: the selection (or nothing, at the insertion point) is
    // replaced by text; the insertion point then stands after it. Display
    // only edits take it too, as scripts write them.
    void replaceText(const std::string& text);

    // User action: takes the focus and replaces the text with what the
    // person types (cut at the limit). Ignored when disabled, hidden or
    // display-only. modified follows when the focus leaves or Enter is hit.
    bool type(const std::string& text);
    // User action: type() then Enter.
    bool enter(const std::string& text);

protected:
    EditControl(Window& w, std::string name, ControlKind kind);
    EditControl(Control& parent, std::string name, ControlKind kind);
    bool keyAction(Key key, Modifiers mods) override;
    void leavingFocus() override;
    // Checks typed text; edit masks refuse what does not fit the mask.
    virtual bool accepts(const std::string&) const { return true; }
    // Text entered by the person: shown, and modified due.
    void setTyped(const std::string& text);

private:
    void defineEditEvents();
    void raiseModifiedIfTyped();
    int limit_ = 0;
    bool displayOnly_ = false;
    bool dirty_ = false;
    long selStart_ = 0;
    long selLength_ = 0;
};

class SingleLineEdit : public EditControl {
public:
    SingleLineEdit(Window& w, std::string name, const std::string& text = "");
    SingleLineEdit(Control& parent, std::string name, const std::string& text = "");
};

// Enter in a multi-line edit starts a new line; modified is raised when the
// focus leaves.
class MultiLineEdit : public EditControl {
public:
    MultiLineEdit(Window& w, std::string name, const std::string& text = "");
    MultiLineEdit(Control& parent, std::string name, const std::string& text = "");

protected:
    bool keyAction(Key key, Modifiers mods) override;
};

// An edit with a mask: '#' stands for a digit, any other mask character
// must be typed as it stands; an empty mask takes anything. With spin on,
// spinUp/spinDown step the number by the increment within min and max.
class EditMask : public EditControl {
public:
    EditMask(Window& w, std::string name, const std::string& mask = "");
    EditMask(Control& parent, std::string name, const std::string& mask = "");
    const std::string& mask() const { return mask_; }
    void setMask(const std::string& m);
    bool spin() const { return spin_; }
    void setSpin(bool on, double min = 0, double max = 0, double increment = 1);
    double spinMin() const { return min_; }
    double spinMax() const { return max_; }
    double spinIncrement() const { return increment_; }

    // User actions on the spin arrows; as typing, they make modified due.
    bool spinUp();
    bool spinDown();

protected:
    bool accepts(const std::string& text) const override;

private:
    bool step(double by);
    std::string mask_;
    bool spin_ = false;
    double min_ = 0, max_ = 0, increment_ = 1;
};

class StaticText : public Control {
public:
    StaticText(Window& w, std::string name, const std::string& text = "");
    StaticText(Control& parent, std::string name, const std::string& text = "");
    bool acceptsFocus() const override { return false; }
};

// A group box frames controls; those created with it as parent stand in it
// (and its radio buttons form one group).
class GroupBox : public Control {
public:
    GroupBox(Window& w, std::string name, const std::string& text = "");
    bool acceptsFocus() const override { return false; }
};

class Picture : public Control {
public:
    Picture(Window& w, std::string name, const std::string& file = "");
    Picture(Control& parent, std::string name, const std::string& file = "");
    bool acceptsFocus() const override { return false; }
    const std::string& picture() const { return picture_; }
    void setPicture(const std::string& file);

private:
    std::string picture_;
};

// What the list controls share: items, positions from 1, 0 = none.
// selectionchanged(index) is raised only by a person's selection, never by
// a script's selectItem.
class ListControl : public Control {
public:
    Event<int> selectionchanged;

    int addItem(const std::string& item);                  // position of the new item
    int insertItem(const std::string& item, int index);    // before index; beyond the end appends
    int deleteItem(int index);                             // items left, or -1
    void reset();                                          // no items
    void setItems(std::vector<std::string> items);
    int totalItems() const { return static_cast<int>(items().size()); }
    std::string itemText(int index) const;                 // "" outside the list
    // First item from position start+1 on that begins with text; -1 when none.
    int findItem(const std::string& text, int start = 0) const;
    // The first (or only) selected position; 0 when none.
    int selectedIndex() const { return selection().empty() ? 0 : selection().front(); }
    // A sorted list keeps its items in GBK byte order: setItems sorts them,
    // addItem and insertItem put the item where it belongs (the index given
    // to insertItem is not used).
    bool sorted() const { return sorted_; }
    void setSorted(bool on);

    // Script: selects the item at index (0 clears); returns the index, or -1
    // outside the list. Raises no event.
    int selectItem(int index);
    // Script: selects the first item from start+1 on that begins with text;
    // returns its index, 0 when none.
    int selectItem(const std::string& text, int start = 0);

    // User action: the person picks the item at index; raises
    // selectionchanged(index).
    bool chooseItem(int index, Modifiers mods = NoModifier);

protected:
    ListControl(Window& w, std::string name, ControlKind kind);
    ListControl(Control& parent, std::string name, ControlKind kind);
    // How the selection takes a picked item (single or multiple choice);
    // false when nothing changed.
    virtual bool applyChoice(int index, Modifiers mods);
    // After every script or person's change of the selection.
    virtual void afterSelect() {}
    int insertItemAt(const std::string& item, int index, int picture);
    const std::vector<int>& itemPictures() const { return itemPictures_; }

private:
    void defineListEvents();
    std::vector<int> itemPictures_;  // picture index per item (picture lists)
    bool sorted_ = false;
};

// A drop-down list box. Its text is the selected item, or what a person
// typed when it allows editing (modified is raised as for an edit).
class DropDownListBox : public ListControl {
public:
    Event<> modified;

    DropDownListBox(Window& w, std::string name, std::vector<std::string> items = {});
    DropDownListBox(Control& parent, std::string name, std::vector<std::string> items = {});
    bool allowEdit() const { return allowEdit_; }
    void setAllowEdit(bool on);
    // User action: typing into an editable drop-down list.
    bool type(const std::string& text);

protected:
    void afterSelect() override;
    void leavingFocus() override;
    bool keyAction(Key key, Modifiers mods) override;

private:
    void init();
    bool allowEdit_ = false;
    bool dirty_ = false;
};

// A list box; with multiple selection a person's click toggles an item and
// keeps the others, otherwise it selects that item only.
class ListBox : public ListControl {
public:
    ListBox(Window& w, std::string name, std::vector<std::string> items = {});
    ListBox(Control& parent, std::string name, std::vector<std::string> items = {});
    bool multiSelect() const { return multiSelect_; }
    void setMultiSelect(bool on);
    // Script: sets or clears the mark of one item (index 0 = every item).
    void setState(int index, bool selected);
    bool state(int index) const;
    int totalSelected() const { return static_cast<int>(selection().size()); }

protected:
    bool applyChoice(int index, Modifiers mods) override;

private:
    bool multiSelect_ = false;
};

// A drop-down list whose items carry a picture (an index into its pictures).
class DropDownPictureListBox : public ListControl {
public:
    DropDownPictureListBox(Window& w, std::string name);
    DropDownPictureListBox(Control& parent, std::string name);
    int addPicture(const std::string& file);               // picture index from 1
    const std::vector<std::string>& pictures() const { return pictures_; }
    using ListControl::addItem;
    int addItem(const std::string& item, int pictureIndex);
    int pictureOf(int index) const;                        // 0 when none

protected:
    void afterSelect() override;

private:
    std::vector<std::string> pictures_;
};

class Tab;

// One page of a tab; its text is the page's caption, and the controls created
// with it as parent stand on it.
class TabPage : public Control {
public:
    TabPage(Tab& tab, std::string name, const std::string& text = "");
    bool acceptsFocus() const override { return false; }
};

// A tab with pages; selectedTab() is the page shown, from 1.
class Tab : public Control {
public:
    // Raised by a person's choice of page: selectionchanging(old, new) may
    // refuse the change with 1, then selectionchanged(old, new).
    Event<int, int> selectionchanging;
    Event<int, int> selectionchanged;

    Tab(Window& w, std::string name);
    std::vector<TabPage*> pages() const;
    int selectedTab() const { return selected_; }
    // Script: shows page index; raises nothing. Returns -1 outside the pages.
    int selectTab(int index);
    // User action: the person clicks the caption of page index.
    bool chooseTab(int index);

    // How the captions are drawn: the selected page's caption bold; captions
    // as wide as their text rather than stretched over the whole width.
    bool boldSelectedText() const { return boldSelected_; }
    void setBoldSelectedText(bool on);
    bool raggedRight() const { return raggedRight_; }
    void setRaggedRight(bool on);

private:
    friend class TabPage;
    int selected_ = 0;
    bool boldSelected_ = false;
    bool raggedRight_ = true;
};

} // namespace tovu
