/*
 * Builds the concrete controls on top of Control: buttons, edits, lists, pictures and tabs. Edits
 * and editable drop-downs mark typed text as dirty and raise modified once, at Enter or when the
 * focus leaves, while text set by a script clears the mark. Lists keep items, item pictures and
 * selected positions in step, and call afterSelect() so that drop-downs can show the chosen text.
 * Actions of a person run in one dispatch, take the focus before they change anything and raise
 * events; the script counterparts change state silently.
 */
#include "runtime/window/controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/app/application.h"
#include "runtime/text/gbk.h"
#include "runtime/window/window.h"

namespace tovu {

namespace {

// Code points of a UTF-8 text, each as its bytes.
std::vector<std::string> characters(const std::string& s)
{
    std::vector<std::string> out;
    for (unsigned char c : s) {
        // Bytes of the form 10xxxxxx continue a character, so the two bytes C3 A9 become one
        // entry. A continuation byte at the very start has nothing to join and gets an entry of
        // its own.
        if ((c & 0xC0) == 0x80 && !out.empty())
            out.back() += static_cast<char>(c);
        else
            out.emplace_back(1, static_cast<char>(c));
    }
    return out;
}

std::string cutToCharacters(const std::string& s, int limit)
{
    // A limit of 0 or less means no limit. Otherwise whole characters are counted, so a cut never
    // splits one: two characters of "aéb" are the three bytes of "aé".
    if (limit <= 0) return s;
    auto chars = characters(s);
    if (static_cast<int>(chars.size()) <= limit) return s;
    std::string out;
    for (int i = 0; i < limit; ++i) out += chars[static_cast<std::size_t>(i)];
    return out;
}

} // namespace

// --- buttons, check boxes, radio buttons ---

CommandButton::CommandButton(Window& w, std::string name, const std::string& text)
    : Control(w, std::move(name), ControlKind::CommandButton)
{
    setText(text);
}

CommandButton::CommandButton(Control& parent, std::string name, const std::string& text)
    : Control(parent, std::move(name), ControlKind::CommandButton)
{
    setText(text);
}

// Changes this button's flag alone; the flags of other buttons on the window stay as they are.
void CommandButton::setDefault(bool on)
{
    default_ = on;
    notify(Property::Other);
}

void CommandButton::setCancel(bool on)
{
    cancel_ = on;
    notify(Property::Other);
}

PictureButton::PictureButton(Window& w, std::string name, const std::string& text, const std::string& picture)
    : Control(w, std::move(name), ControlKind::PictureButton), picture_(picture)
{
    setText(text);
}

void PictureButton::setPicture(const std::string& file)
{
    if (file == picture_) return;
    picture_ = file;
    notify(Property::Picture);
}

CheckBox::CheckBox(Window& w, std::string name, const std::string& text)
    : Control(w, std::move(name), ControlKind::CheckBox)
{
    setText(text);
}

CheckBox::CheckBox(Control& parent, std::string name, const std::string& text)
    : Control(parent, std::move(name), ControlKind::CheckBox)
{
    setText(text);
}

void CheckBox::clickAction()
{
    setChecked_(!checked());
}

RadioButton::RadioButton(Window& w, std::string name, const std::string& text)
    : Control(w, std::move(name), ControlKind::RadioButton)
{
    setText(text);
}

RadioButton::RadioButton(Control& parent, std::string name, const std::string& text)
    : Control(parent, std::move(name), ControlKind::RadioButton)
{
    setText(text);
}

// The other radio buttons with the same parent. Those placed directly on the window all have a
// null parent and so form one group.
std::vector<RadioButton*> RadioButton::group() const
{
    std::vector<RadioButton*> out;
    for (Control* c : window().controls()) {
        if (c == this || c->kind() != ControlKind::RadioButton || c->parent() != parent()) continue;
        out.push_back(static_cast<RadioButton*>(c));
    }
    return out;
}

void RadioButton::setChecked(bool on)
{
    // The others are switched off first, so an observer never sees two checked buttons in a group.
    // Passing false touches only this button and can leave the group with none checked.
    if (on)
        for (RadioButton* other : group()) other->setChecked_(false);
    setChecked_(on);
}

// Sets rather than toggles, so clicking a checked radio button leaves it checked; clicked is
// raised all the same.
void RadioButton::clickAction()
{
    setChecked(true);
}

// --- edits ---

EditControl::EditControl(Window& w, std::string name, ControlKind kind) : Control(w, std::move(name), kind)
{
    defineEditEvents();
}

EditControl::EditControl(Control& parent, std::string name, ControlKind kind)
    : Control(parent, std::move(name), kind)
{
    defineEditEvents();
}

void EditControl::defineEditEvents()
{
    defineEvent("modified", [this] { return modified(); });
}

namespace {
// The byte offset of the character at position n (0-based) of a UTF-8 text.
std::size_t characterOffset(const std::string& s, long n)
{
    // Skips n whole characters: for "aéb" and n = 2 the result is 3, one byte for a and two for é.
    // It stops at the end of the text, so a position that is too large gives s.size().
    std::size_t i = 0;
    for (long k = 0; k < n && i < s.size(); ++k) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}
long characterCount(const std::string& s)
{
    long n = 0;
    // The comparison adds 1 for each byte that begins a character and 0 for continuation bytes.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
} // namespace

// Text from a script cancels a pending modified, even when it equals the present text, because the
// flag is cleared before Control::setText() compares. The caret goes behind the last character and
// the selection is emptied before observers are told.
void EditControl::setText(const std::string& t)
{
    dirty_ = false;
    selStart_ = characterCount(t);
    selLength_ = 0;
    Control::setText(t);
}

std::string EditControl::selectedText() const
{
    // The selection is stored in characters and turned into bytes only here. Typing can shorten
    // the text without moving selStart_; since characterOffset() stops at the end, substr() never
    // gets a start beyond it.
    const std::size_t from = characterOffset(text(), selStart_);
    return text().substr(from, characterOffset(text(), selStart_ + selLength_) - from);
}

// `start` is 1-based, selStart_ is 0-based, and both ends are clamped to the text. For "hello",
// start 2 and length 10 select the four characters "ello" and return 4.
long EditControl::selectText(long start, long length)
{
    const long count = characterCount(text());
    selStart_ = std::clamp(start - 1, 0L, count);
    selLength_ = std::clamp(length, 0L, count - selStart_);
    notify(Property::Selection);
    return selLength_;
}

void EditControl::replaceText(const std::string& t)
{
    const std::string& old = text();
    const std::size_t from = characterOffset(old, selStart_), to = characterOffset(old, selStart_ + selLength_);
    // The caret and the dirty flag are worked out before setText(), which overwrites both, and put
    // back after it. A script replacing text thus neither causes nor cancels a modified. In
    // "hello" with "ell" selected, "ipp" gives "hippo" and the caret at 4.
    const long caret = selStart_ + characterCount(t);
    const bool wasDirty = dirty_;
    setText(old.substr(0, from) + t + old.substr(to));
    dirty_ = wasDirty;
    selStart_ = caret;
}

// Text already in the field is not cut; the limit takes effect at the next typing.
void EditControl::setLimit(int n)
{
    if (n == limit_) return;
    limit_ = n;
    notify(Property::Limit);
}

// Calls the base version on purpose: EditControl::setText() would clear the dirty flag that marks
// the text as typed. The flag is set even if the text did not change.
void EditControl::setTyped(const std::string& text)
{
    Control::setText(text);
    dirty_ = true;
}

// The given text replaces the whole content instead of going in at the caret. The focus is taken
// first, so the field being left raises its events before this one changes. Text is cut to the
// limit before accepts() sees it; a refusal leaves the old text in place, but the focus has
// already moved.
bool EditControl::type(const std::string& text)
{
    bool taken = false;
    app().dispatch([&] {
        app().noteInput(NoModifier, Key::Character);
        if (displayOnly_ || !setFocus()) return;
        std::string cut = cutToCharacters(text, limit_);
        if (!accepts(cut)) return;
        setTyped(cut);
        taken = true;
    });
    return taken;
}

// Typing and Enter are two actions, each with its own dispatch. When the text is refused, Enter is
// not pressed.
bool EditControl::enter(const std::string& text)
{
    if (!type(text)) return false;
    pressKey(Key::Enter);
    return true;
}

void EditControl::raiseModifiedIfTyped()
{
    if (!dirty_) return;
    // Cleared before the event, so a modified script that moves the focus, and so comes back here
    // through leavingFocus(), does not raise it a second time.
    dirty_ = false;
    modified();
}

// Enter reports the typed text and still returns false, so pressKey() can go on to the default
// button, unless a modified script showed a message.
bool EditControl::keyAction(Key key, Modifiers mods)
{
    if (key != Key::Enter) return Control::keyAction(key, mods);
    raiseModifiedIfTyped();
    return false;
}

void EditControl::leavingFocus()
{
    raiseModifiedIfTyped();
}

SingleLineEdit::SingleLineEdit(Window& w, std::string name, const std::string& text)
    : EditControl(w, std::move(name), ControlKind::SingleLineEdit)
{
    setText(text);
}

SingleLineEdit::SingleLineEdit(Control& parent, std::string name, const std::string& text)
    : EditControl(parent, std::move(name), ControlKind::SingleLineEdit)
{
    setText(text);
}

MultiLineEdit::MultiLineEdit(Window& w, std::string name, const std::string& text)
    : EditControl(w, std::move(name), ControlKind::MultiLineEdit)
{
    setText(text);
}

MultiLineEdit::MultiLineEdit(Control& parent, std::string name, const std::string& text)
    : EditControl(parent, std::move(name), ControlKind::MultiLineEdit)
{
    setText(text);
}

// Enter adds a line break at the end of the text and does not raise modified; that waits until the
// focus leaves. A display-only field, or one already at its limit, stays unchanged.
bool MultiLineEdit::keyAction(Key key, Modifiers mods)
{
    if (key == Key::Enter) {
        if (displayOnly() || (limit() > 0 && static_cast<int>(characters(text()).size()) >= limit())) return false;
        setTyped(text() + "\r\n");
        return false;
    }
    return EditControl::keyAction(key, mods);
}

EditMask::EditMask(Window& w, std::string name, const std::string& mask)
    : EditControl(w, std::move(name), ControlKind::EditMask), mask_(mask)
{
}

EditMask::EditMask(Control& parent, std::string name, const std::string& mask)
    : EditControl(parent, std::move(name), ControlKind::EditMask), mask_(mask)
{
}

// The present text is not tested against the new mask; only later typing is.
void EditMask::setMask(const std::string& m)
{
    if (m == mask_) return;
    mask_ = m;
    notify(Property::Mask);
}

// The range applies only when max is greater than min, so passing 0 for both leaves the value
// unbounded.
void EditMask::setSpin(bool on, double min, double max, double increment)
{
    spin_ = on;
    min_ = min;
    max_ = max;
    increment_ = increment;
    notify(Property::Other);
}

// Compares text and mask position by position. A shorter text passes, so "12" is taken under
// "##.##", but a longer one does not. Since positions must line up, "1.5" is refused there, while
// " 1.5" with its leading blank is accepted.
bool EditMask::accepts(const std::string& text) const
{
    if (mask_.empty()) return true;
    auto m = characters(mask_);
    auto t = characters(text);
    if (t.size() > m.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const std::string& mc = m[i];
        const std::string& tc = t[i];
        const bool digit = tc.size() == 1 && tc[0] >= '0' && tc[0] <= '9';
        const bool letter = tc.size() == 1 && ((tc[0] >= 'a' && tc[0] <= 'z') || (tc[0] >= 'A' && tc[0] <= 'Z'));
        // Only the kind of character is tested, not the value: "99" passes under "mm".
        if (mc == "#" || mc == "y" || mc == "m" || mc == "d" || mc == "h" || mc == "s" || mc == "f") {
            // A blank stands for a digit not typed, as in "  1.5" under "###.#".
            if (!digit && tc != " ") return false;
        } else if (mc == "a") {
            // Letters are the ASCII ones; a character of several bytes fails here and under ! and
            // ^.
            if (!digit && !letter) return false;
        } else if (mc == "!" || mc == "^") {
            if (!letter) return false;
        } else if (mc != "x" && mc != tc) {
            // Any other mask character has to be typed as it stands, like the dot in "##.##". An x
            // accepts every character, including one of several bytes.
            return false;
        }
    }
    return true;
}

bool EditMask::spinUp()
{
    return step(increment_);
}

bool EditMask::spinDown()
{
    return step(-increment_);
}

// Steps the number in the text and marks the result as typed, so modified follows at Enter or when
// the focus leaves. The result goes straight to setTyped(), without the mask or the limit being
// applied. With "9.5", a step of 1 and a range of 0 to 10, the sum 10.5 is clamped and "10" is
// shown.
bool EditMask::step(double by)
{
    bool stepped = false;
    app().dispatch([&] {
        app().noteInput(NoModifier, by > 0 ? Key::Up : Key::Down);
        if (!spin_ || !setFocus()) return;
        // An empty text or one that does not start with a number counts as 0, so the first step up
        // from it gives the increment.
        double v = std::strtod(text().c_str(), nullptr) + by;
        if (max_ > min_) v = std::clamp(v, min_, max_);
        char buf[64];
        // Whole numbers are printed in full, since %g keeps six significant digits and would turn
        // 1234567 into 1.23457e+06. The bound of 1e15 keeps the cast within the range of long
        // long.
        if (std::floor(v) == v && std::fabs(v) < 1e15)
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        else
            std::snprintf(buf, sizeof buf, "%g", v);
        // At the end of the range the text stays the same; the field is then not marked as typed
        // and the step reports false.
        if (buf == text()) return;
        setTyped(buf);
        stepped = true;
    });
    return stepped;
}

// --- static texts, group boxes, pictures ---

StaticText::StaticText(Window& w, std::string name, const std::string& text)
    : Control(w, std::move(name), ControlKind::StaticText)
{
    setText(text);
}

StaticText::StaticText(Control& parent, std::string name, const std::string& text)
    : Control(parent, std::move(name), ControlKind::StaticText)
{
    setText(text);
}

GroupBox::GroupBox(Window& w, std::string name, const std::string& text)
    : Control(w, std::move(name), ControlKind::GroupBox)
{
    setText(text);
}

Picture::Picture(Window& w, std::string name, const std::string& file)
    : Control(w, std::move(name), ControlKind::Picture), picture_(file)
{
}

Picture::Picture(Control& parent, std::string name, const std::string& file)
    : Control(parent, std::move(name), ControlKind::Picture), picture_(file)
{
}

void Picture::setPicture(const std::string& file)
{
    if (file == picture_) return;
    picture_ = file;
    notify(Property::Picture);
}

// --- lists ---

ListControl::ListControl(Window& w, std::string name, ControlKind kind) : Control(w, std::move(name), kind)
{
    defineListEvents();
}

ListControl::ListControl(Control& parent, std::string name, ControlKind kind)
    : Control(parent, std::move(name), kind)
{
    defineListEvents();
}

void ListControl::defineListEvents()
{
    // Raised by name, the event brings no index along, so the current selection is passed.
    defineEvent("selectionchanged", [this] { return selectionchanged(selectedIndex()); });
}

namespace {
// Items of a sorted list compare by their GBK bytes.
bool gbkBefore(const std::string& a, const std::string& b) { return text::toGbk(a) < text::toGbk(b); }
} // namespace

// Switching on sorts the present items through setItems(), which also clears the selection and
// sets the item pictures back to 0. Switching off keeps the present order.
void ListControl::setSorted(bool on)
{
    sorted_ = on;
    if (on) setItems(items());
}

// Returns the 1-based position the item got. In a sorted list the given index is ignored.
// Otherwise an index outside 1 to n, such as the 0 from addItem(), appends.
int ListControl::insertItemAt(const std::string& item, int index, int picture)
{
    const auto& list = items();
    const int n = static_cast<int>(list.size());
    if (sorted_) {
        const std::string key = text::toGbk(item);
        // upper_bound needs the list to be in GBK order already, and places an item behind those
        // equal to it. Adding "b" to "a", "c" finds "c" at offset 1, so the index is 2.
        index = 1 + static_cast<int>(std::upper_bound(list.begin(), list.end(), item, [&key](const std::string&, const std::string& b) {
                        return key < text::toGbk(b);
                    }) - list.begin());
    }
    if (index < 1 || index > n) index = n + 1;
    // itemPictures_ runs parallel to the items: each insertion or removal has to happen at the
    // same position in both, or pictureOf() answers for the wrong item.
    itemPictures_.insert(itemPictures_.begin() + (index - 1), picture);
    std::vector<int> sel = selection();
    // Selected positions at or behind the new item move up by one, so the same items stay
    // selected: with 2 selected, an insertion at 2 makes it 3. For that reason afterSelect() is
    // not needed.
    for (int& s : sel)
        if (s >= index) ++s;
    insertItem_(static_cast<std::size_t>(index - 1), item);
    setSelection_(std::move(sel));
    return index;
}

int ListControl::addItem(const std::string& item)
{
    return insertItemAt(item, 0, 0);
}

int ListControl::insertItem(const std::string& item, int index)
{
    return insertItemAt(item, index, 0);
}

// Returns the number of items left, or -1 for a bad index. Positions behind the deleted item move
// down: from a selection of {2, 4}, deleting 2 leaves {3}.
int ListControl::deleteItem(int index)
{
    auto list = items();
    if (index < 1 || index > static_cast<int>(list.size())) return -1;
    list.erase(list.begin() + (index - 1));
    itemPictures_.erase(itemPictures_.begin() + (index - 1));
    std::vector<int> sel;
    for (int s : selection())
        if (s != index) sel.push_back(s > index ? s - 1 : s);
    setItems_(std::move(list));
    setSelection_(std::move(sel));
    // A drop-down refreshes its text here, whichever item was deleted, and loses its dirty mark
    // with it.
    afterSelect();
    return totalItems();
}

void ListControl::reset()
{
    // Going through setItems() also empties the pictures and the selection and lets afterSelect()
    // refresh the text.
    setItems({});
}

// A new list starts with nothing selected and picture 0 for each item. The old selection is
// dropped because its positions belong to the old items.
void ListControl::setItems(std::vector<std::string> list)
{
    if (sorted_) std::stable_sort(list.begin(), list.end(), gbkBefore);
    itemPictures_.assign(list.size(), 0);
    setItems_(std::move(list));
    setSelection_({});
    afterSelect();
}

std::string ListControl::itemText(int index) const
{
    if (index < 1 || index > totalItems()) return "";
    return items()[static_cast<std::size_t>(index - 1)];
}

// Finds an item that begins with the text, with case mattering. `start` is the last position to
// skip: 2 begins the search at item 3. The search does not wrap round to the top.
int ListControl::findItem(const std::string& text, int start) const
{
    for (int i = std::max(start, 0) + 1; i <= totalItems(); ++i)
        if (itemText(i).compare(0, text.size(), text) == 0) return i;
    return -1;
}

// Index 0 clears the selection, and one out of range returns -1 and changes nothing. No
// selectionchanged is raised.
int ListControl::selectItem(int index)
{
    if (index < 0 || index > totalItems()) return -1;
    setSelection_(index == 0 ? std::vector<int>{} : std::vector<int>{index});
    afterSelect();
    return index;
}

int ListControl::selectItem(const std::string& text, int start)
{
    int i = findItem(text, start);
    // A text that is not found gives 0 here, not the -1 of the overload by index, and the
    // selection stays.
    if (i < 1) return 0;
    return selectItem(i);
}

// The result tells chooseItem() whether to raise selectionchanged; choosing the item that is
// already selected gives false.
bool ListControl::applyChoice(int index, Modifiers)
{
    if (selection() == std::vector<int>{index}) return false;
    setSelection_({index});
    afterSelect();
    return true;
}

bool ListControl::chooseItem(int index, Modifiers mods)
{
    bool reached = false;
    app().dispatch([&] {
        app().noteInput(mods);
        // The range is tested before setFocus(), so a bad index does not move the focus.
        if (index < 1 || index > totalItems() || !setFocus()) return;
        // Set before the choice is applied: the caller gets true even when the same item was
        // chosen again and no event followed.
        reached = true;
        if (applyChoice(index, mods)) selectionchanged(index);
    });
    return reached;
}

DropDownListBox::DropDownListBox(Window& w, std::string name, std::vector<std::string> list)
    : ListControl(w, std::move(name), ControlKind::DropDownListBox)
{
    setItems(std::move(list));
    init();
}

DropDownListBox::DropDownListBox(Control& parent, std::string name, std::vector<std::string> list)
    : ListControl(parent, std::move(name), ControlKind::DropDownListBox)
{
    setItems(std::move(list));
    init();
}

void DropDownListBox::init()
{
    defineEvent("modified", [this] { return modified(); });
}

void DropDownListBox::setAllowEdit(bool on)
{
    allowEdit_ = on;
    notify(Property::Other);
}

// Showing the selected item replaces typed text and drops its pending modified. The base setText()
// is enough, since a drop-down has no caret to reset.
void DropDownListBox::afterSelect()
{
    dirty_ = false;
    Control::setText(itemText(selectedIndex()));
}

// Typed text leaves selection() untouched, so the text and the selected item may differ until an
// item is next selected.
bool DropDownListBox::type(const std::string& text)
{
    bool taken = false;
    app().dispatch([&] {
        app().noteInput(NoModifier, Key::Character);
        if (!allowEdit_ || !setFocus()) return;
        Control::setText(text);
        dirty_ = true;
        taken = true;
    });
    return taken;
}

void DropDownListBox::leavingFocus()
{
    if (!dirty_) return;
    // Cleared before the event for the same reason as in the edits: a script that moves the focus
    // must not raise modified twice.
    dirty_ = false;
    modified();
}

bool DropDownListBox::keyAction(Key key, Modifiers mods)
{
    if (key != Key::Enter) return ListControl::keyAction(key, mods);
    // Enter reports typed text just as leaving does, though the focus stays.
    leavingFocus();
    return false;
}

ListBox::ListBox(Window& w, std::string name, std::vector<std::string> list)
    : ListControl(w, std::move(name), ControlKind::ListBox)
{
    setItems(std::move(list));
}

ListBox::ListBox(Control& parent, std::string name, std::vector<std::string> list)
    : ListControl(parent, std::move(name), ControlKind::ListBox)
{
    setItems(std::move(list));
}

void ListBox::setMultiSelect(bool on)
{
    multiSelect_ = on;
    notify(Property::Other);
}

// Index 0 stands for all items: true selects each one, false clears the selection. Other indexes
// out of range change nothing. No event is raised.
void ListBox::setState(int index, bool selected)
{
    std::vector<int> sel = selection();
    if (index == 0) {
        sel.clear();
        if (selected)
            for (int i = 1; i <= totalItems(); ++i) sel.push_back(i);
    } else if (index >= 1 && index <= totalItems()) {
        // Removed first in either case, so the position is never held twice; setSelection_() puts
        // the result back in order.
        std::erase(sel, index);
        if (selected) sel.push_back(index);
    }
    setSelection_(std::move(sel));
}

bool ListBox::state(int index) const
{
    const auto& sel = selection();
    return std::find(sel.begin(), sel.end(), index) != sel.end();
}

// With several allowed, a click toggles one item: {1, 3} becomes {1} after a click on 3. The
// modifier keys play no part.
bool ListBox::applyChoice(int index, Modifiers)
{
    // A click always counts in a list box, also on the selected item.
    if (multiSelect_)
        setState(index, !state(index));
    else
        setSelection_({index});
    return true;
}

DropDownPictureListBox::DropDownPictureListBox(Window& w, std::string name)
    : ListControl(w, std::move(name), ControlKind::DropDownPictureListBox)
{
}

DropDownPictureListBox::DropDownPictureListBox(Control& parent, std::string name)
    : ListControl(parent, std::move(name), ControlKind::DropDownPictureListBox)
{
}

// Returns the 1-based number of the picture for use in addItem(). Files are not compared, so
// adding one twice gives two numbers.
int DropDownPictureListBox::addPicture(const std::string& file)
{
    pictures_.push_back(file);
    notify(Property::Picture);
    return static_cast<int>(pictures_.size());
}

// The picture number is stored as given, without a check against the pictures added so far.
int DropDownPictureListBox::addItem(const std::string& item, int pictureIndex)
{
    return insertItemAt(item, 0, pictureIndex);
}

int DropDownPictureListBox::pictureOf(int index) const
{
    if (index < 1 || index > totalItems()) return 0;
    return itemPictures()[static_cast<std::size_t>(index - 1)];
}

void DropDownPictureListBox::afterSelect()
{
    Control::setText(itemText(selectedIndex()));
}

// --- tabs ---

TabPage::TabPage(Tab& tab, std::string name, const std::string& text)
    : Control(tab, std::move(name), ControlKind::TabPage)
{
    setText(text);
    // The first page becomes the shown one. With selected_ left at 0, no page would match in
    // reachable() and the controls on them would ignore every action.
    if (tab.selected_ == 0) tab.selected_ = 1;
    // The base constructor has already added this page to the tab's children, so observers who
    // call pages() now find it.
    tab.notify(Property::Pages);
}

Tab::Tab(Window& w, std::string name) : Control(w, std::move(name), ControlKind::Tab)
{
    // Raised by name there is no earlier page to report, so the current one is passed as both old
    // and new.
    defineEvent("selectionchanged", [this] { return selectionchanged(selected_, selected_); });
}

void Tab::setBoldSelectedText(bool on)
{
    boldSelected_ = on;
    notify(Property::Other);
}

void Tab::setRaggedRight(bool on)
{
    raggedRight_ = on;
    notify(Property::Other);
}

// Pages come in order of creation, and the place in this list plus 1 is the page number that
// selectTab() and reachable() use.
std::vector<TabPage*> Tab::pages() const
{
    std::vector<TabPage*> out;
    for (Control* c : children())
        if (c->kind() == ControlKind::TabPage) out.push_back(static_cast<TabPage*>(c));
    return out;
}

// Returns 1 also for the page already shown, but notifies only on a change. Neither
// selectionchanging nor selectionchanged is raised.
int Tab::selectTab(int index)
{
    if (index < 1 || index > static_cast<int>(pages().size())) return -1;
    if (index != selected_) {
        selected_ = index;
        notify(Property::Selection);
    }
    return 1;
}

bool Tab::chooseTab(int index)
{
    bool reached = false;
    app().dispatch([&] {
        app().noteInput(NoModifier);
        if (index < 1 || index > static_cast<int>(pages().size()) || !setFocus()) return;
        reached = true;
        // Read after setFocus(), because a script run by the focus move may itself have switched
        // the page.
        const int old = selected_;
        // selectionchanging runs while the old page is still shown, and a result of 1 keeps it
        // there. Going from page 1 to 3 raises selectionchanging(1, 3), switches, then raises
        // selectionchanged(1, 3). The caller gets true even if the script refused.
        if (index == old || selectionchanging(old, index) == 1) return;
        selectTab(index);
        selectionchanged(old, index);
    });
    return reached;
}

} // namespace tovu
