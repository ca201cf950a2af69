/*
 * Turns the mouse, key, drop and focus events of two lists into row marks and row moves. The same
 * handlers are bound to both lists; presses and releases go through clicked(), which decides the
 * row to act on and leaves it as the anchor, while a drop goes to wf_change_buffer(). Anchor,
 * press and icon are kept per list, but the deferred click is shared by both. restart() and
 * chooseAll() refill a list from the backup, so takeBackup() has to run before them, once the
 * source list is filled.
 */
#include "records/two_list_chooser.h"

#include <vector>

#include "runtime/app/application.h"

namespace tovu {

namespace {

// The selected rows in ascending order.
std::vector<long> selectedRows(const dw::DataWindow& list)
{
    // getSelectedRow(r) looks for the next marked row after r, and 0 ends the loop. The numbers
    // are collected first because moving or discarding rows shifts those that follow.
    std::vector<long> rows;
    for (long r = list.getSelectedRow(0); r > 0; r = list.getSelectedRow(r)) rows.push_back(r);
    return rows;
}

} // namespace

TwoListChooser::TwoListChooser(Window& window, dw::DataWindow& source, dw::DataWindow& chosen,
                               dw::DataWindow& backup, std::string oneRowIcon, std::string rowsIcon)
    : window_(window), source_{&source}, chosen_{&chosen}, backup_(backup), oneRowIcon_(std::move(oneRowIcon)),
      rowsIcon_(std::move(rowsIcon))
{
    bind(source_);
    bind(chosen_);
    // The pointer over the window outside its controls: a button held down
    // since starts no drag.
    window.mousemove = [this](int, int) { windowMouseMove(); };
}

TwoListChooser::ListState* TwoListChooser::stateOf(const dw::DataWindow& list)
{
    return &list == source_.list ? &source_ : &list == chosen_.list ? &chosen_ : nullptr;
}

const TwoListChooser::ListState* TwoListChooser::stateOf(const dw::DataWindow& list) const
{
    return &list == source_.list ? &source_ : &list == chosen_.list ? &chosen_ : nullptr;
}

// The handlers hold the address of s and of this chooser, so the chooser must stay in place for as
// long as the lists can raise events.
void TwoListChooser::bind(ListState& s)
{
    dw::DataWindow& list = *s.list;
    list.lbuttondown = [&s](int, int) { s.pressed = true; };
    list.lbuttonup = [this, &s](int, int) {
        s.pressed = false;
        if (alreadySelected_) clicked(s, 0, true);
    };
    list.mousemove = [&s](int, int) {
        if (s.pressed && s.list->rowCount() > 0) s.list->drag(DragMode::Begin);
    };
    list.clicked = [this, &s] { clicked(s, s.list->clickedRow(), false); };
    list.dragdrop = [this, &s](Control& dragged) {
        auto* from = dynamic_cast<dw::DataWindow*>(&dragged);
        if (!from || from == s.list) return;
        // The release that ends a drag is no click: the deferred click of
        // the press that began it is dropped, and so is the press.
        alreadySelected_ = false;
        if (ListState* f = stateOf(*from)) f->pressed = false;
        wf_change_buffer(*from, *s.list);
    };
    // Marks and anchor go together, so a later Shift-click cannot stretch a range from a row
    // chosen before the focus left.
    list.losefocus = [&s] {
        s.list->selectRow(0, false);
        s.anchor = 0;
    };
    list.keydown = [this](Key key, Modifiers) -> long {
        // The key is compared at each press, so bindDiscardKey() also works after the handlers are
        // bound.
        if (discardKey_ == Key::None || key != discardKey_) return 0;
        wf_discard_rows();
        return 1;
    };
}

void TwoListChooser::clicked(ListState& s, long row, bool fromRelease)
{
    dw::DataWindow& list = *s.list;
    if (!fromRelease) {
        if (row == 0) return;
        // Unmarking the other rows now would break up a block that is about to be dragged, so the
        // row is only remembered; the release handler finishes the click.
        if (list.isSelected(row) && !alreadySelected_) {
            alreadySelected_ = true;
            selectedClicked_ = row;
            return;
        }
    }
    const bool deferred = alreadySelected_;
    const long acted = deferred ? selectedClicked_ : row;
    // A deferred click ignores Shift and always ends with its one row marked.
    if (window_.app().keyDown(Key::Shift) && !deferred) {
        wf_shift_highlight(list, acted);
    } else {
        list.selectRow(0, false);
        list.selectRow(acted, true);
        s.icon = oneRowIcon_;
    }
    alreadySelected_ = false;
    s.anchor = acted;
}

// The range runs in either direction: with the anchor on 5 and row 2 it marks 5, 4, 3 and 2 and
// returns 4. A non-zero anchor means that the list was found, so s is set from there on.
int TwoListChooser::wf_shift_highlight(dw::DataWindow& list, long row)
{
    if (row <= 0) return 0;
    ListState* s = stateOf(list);
    const long anchor = s ? s->anchor : 0;
    if (anchor == 0) {
        list.selectRow(row, true);
        return 1;
    }
    const long step = anchor <= row ? 1 : -1;
    int n = 0;
    for (long r = anchor;; r += step) {
        list.selectRow(r, true);
        ++n;
        if (r == row) break;
    }
    s->icon = rowsIcon_;
    return n;
}

void TwoListChooser::wf_change_buffer(dw::DataWindow& source, dw::DataWindow& target)
{
    const std::vector<long> rows = selectedRows(source);
    if (rows.empty()) return;
    // Each move takes one row out above the next selected one.
    long moved = 0;
    // With rows 2, 4 and 5 marked, the moves take place at 2, 3 and 3. A move that fails is not
    // counted, so the later positions still fit.
    for (long r : rows) {
        const long at = r - moved;
        if (source.store().rowsMove(at, at, dw::Buffer::Primary, target.store(), 0, dw::Buffer::Primary) == 1) ++moved;
    }
    target.setFocus();
    if (target.rowCount() > 0) target.scrollToRow(target.rowCount());
}

void TwoListChooser::wf_discard_rows()
{
    auto* list = dynamic_cast<dw::DataWindow*>(window_.focused());
    if (!list) return;
    const std::vector<long> rows = selectedRows(*list);
    if (rows.empty()) return;
    // Positions shift as in wf_change_buffer(). The first failure ends the loop; rows discarded
    // before it stay discarded.
    long discarded = 0;
    for (long r : rows) {
        const long at = r - discarded;
        if (list->store().rowsDiscard(at, at, dw::Buffer::Primary) != 1) {
            window_.messageBox("Error", "An error occured performing RowsDiscard function.", Icon::Exclamation);
            return;
        }
        ++discarded;
    }
}

void TwoListChooser::takeBackup()
{
    // Emptied first, so that a second backup replaces the earlier one instead of adding to it.
    backup_.store().rowsDiscard(1, backup_.rowCount(), dw::Buffer::Primary);
    source_.list->store().rowsCopy(1, source_.list->rowCount(), dw::Buffer::Primary, backup_.store(), 0,
                                   dw::Buffer::Primary);
}

void TwoListChooser::restart()
{
    dw::DataStore& source = source_.list->store();
    source.rowsDiscard(1, source.rowCount(), dw::Buffer::Primary);
    backup_.store().rowsCopy(1, backup_.rowCount(), dw::Buffer::Primary, source, 0, dw::Buffer::Primary);
    dw::DataStore& chosen = chosen_.list->store();
    chosen.rowsDiscard(1, chosen.rowCount(), dw::Buffer::Primary);
}

void TwoListChooser::chooseAll()
{
    dw::DataStore& chosen = chosen_.list->store();
    chosen.rowsDiscard(1, chosen.rowCount(), dw::Buffer::Primary);
    backup_.store().rowsCopy(1, backup_.rowCount(), dw::Buffer::Primary, chosen, 0, dw::Buffer::Primary);
    dw::DataStore& source = source_.list->store();
    source.rowsDiscard(1, source.rowCount(), dw::Buffer::Primary);
}

void TwoListChooser::windowMouseMove()
{
    source_.pressed = false;
    chosen_.pressed = false;
}

const std::string& TwoListChooser::dragIcon(const dw::DataWindow& list) const
{
    // Gives the returned reference something lasting to refer to when the list is neither of the
    // two.
    static const std::string none;
    const ListState* s = stateOf(list);
    return s ? s->icon : none;
}

long TwoListChooser::anchor(const dw::DataWindow& list) const
{
    const ListState* s = stateOf(list);
    return s ? s->anchor : 0;
}

} // namespace tovu
