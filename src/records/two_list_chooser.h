// The two-list drag-and-drop chooser: a source list of available rows, a
// chosen list, and an invisible backup of the source list. Clicks and
// Shift-clicks select rows; dragging a list onto the other moves its
// selected rows to the other's end. The embedding window owns the three
// DataWindow controls, fills the source list, takes the backup and has the
// buttons; the chooser binds the lists' mouse, drop and focus events.
//
// A press on an already selected row is deferred to the release, so that a
// selected block can be pressed on and dragged whole; a release without a
// drag then leaves only that row selected, and a drop onto the other list
// ends the press without it.
#pragma once

#include <string>
#include <utility>

#include "runtime/dw/datawindow.h"
#include "runtime/window/keys.h"
#include "runtime/window/window.h"

namespace tovu {

class TwoListChooser {
public:
    // The one-row and several-rows drag icons are the embedding window's.
    TwoListChooser(Window& window, dw::DataWindow& source, dw::DataWindow& chosen, dw::DataWindow& backup,
                   std::string oneRowIcon, std::string rowsIcon);
    TwoListChooser(const TwoListChooser&) = delete;
    TwoListChooser& operator=(const TwoListChooser&) = delete;

    // Moves the selected rows of source, in their order, to the end of
    // target; the rows between them that are not selected stay. The target
    // then has the focus and its last row is current.
    void wf_change_buffer(dw::DataWindow& source, dw::DataWindow& target);
    // Selects the rows from the list's anchor to `row` (only `row` without
    // an anchor), keeping other marks; the number of rows it selected.
    int wf_shift_highlight(dw::DataWindow& list, long row);
    // Discards the selected rows of the list that has the focus.
    void wf_discard_rows();
    // Makes `key` in either list discard its selected rows (no key does
    // unless the embedding window asks for one).
    void bindDiscardKey(Key key) { discardKey_ = key; }

    // Another window's drag icons for a plain click and a Shift range.
    void setDragIcons(std::string oneRowIcon, std::string rowsIcon)
    {
        oneRowIcon_ = std::move(oneRowIcon);
        rowsIcon_ = std::move(rowsIcon);
    }

    // The backup takes copies of the source list's rows.
    void takeBackup();
    // The source list gets the backup's rows again; the chosen list is emptied.
    void restart();
    // The opposite: the chosen list gets the backup's rows, in their order;
    // the source list is emptied.
    void chooseAll();
    // The pointer moved over the window outside its controls: a button held
    // down since starts no drag.
    void windowMouseMove();

    const std::string& dragIcon(const dw::DataWindow& list) const;
    long anchor(const dw::DataWindow& list) const;

    static constexpr const char* kLayoutIcon = "c:\\tovu\\row.ico";

private:
    struct ListState {
        dw::DataWindow* list;
        long anchor = 0;        // row of the last processed click, 0 = none
        bool pressed = false;   // left button down over the list
        std::string icon = kLayoutIcon;
    };
    ListState* stateOf(const dw::DataWindow& list);
    const ListState* stateOf(const dw::DataWindow& list) const;
    void bind(ListState& s);
    void clicked(ListState& s, long row, bool fromRelease);

    Window& window_;
    ListState source_, chosen_;
    dw::DataWindow& backup_;
    std::string oneRowIcon_, rowsIcon_;
    bool alreadySelected_ = false;  // a deferred click is pending (shared by both lists)
    long selectedClicked_ = 0;      // its row
    Key discardKey_ = Key::None;
};

} // namespace tovu
