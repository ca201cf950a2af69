// What holds for the widgets of every window of the front end: a line or
// text box entered by keys, or a line entered by the program, has its whole
// text selected (a text box the program returns to has the caret at its
// end; a click puts the caret at the pointer); the mouse wheel changes a
// drop-down or spin box only while it has the keyboard focus (else it
// scrolls what lies under it, a form); the widget that takes
// the focus is scrolled into view in every scroll area that holds it; a
// drop-down's list is as wide as its widest entry.
#pragma once

class QComboBox;
class QKeyEvent;
class QObject;
class QWidget;

namespace tovu::gui {

// Puts the rules in place for the application (once; later calls do nothing).
void useInputRules();

// Whether the key is one that opens a drop-down's list: F4, or Alt with Down.
bool isOpenListKey(const QKeyEvent& k);

// Whether the key pressed in `watched` opens the list of the drop-down it
// belongs to: F4, or Alt with Down.
bool opensList(QObject* watched, const QKeyEvent& k);

// Makes the drop-down's list at least as wide as its widest entry (of the
// column it shows); call after its items change.
void widenListToItems(QComboBox* box);

// Scrolls every scroll area holding w so that w shows.
void scrollIntoView(QWidget* w);

} // namespace tovu::gui
