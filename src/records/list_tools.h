// What the record list tools share: reaching the window that opened a
// dialog, the data-year rule of the year prompts, the host's help, and the
// numbering clean-up as its openers run it.
#pragma once

#include <string>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/dw/datastore.h"
#include "runtime/window/window.h"

namespace tovu {

// The main window's record total (its instance variable rec_count), which
// the find dialog reads. The find dialog needs no more of the main window,
// so it can be tried against any window that gives it.
class MepaRecordTotal {
public:
    virtual ~MepaRecordTotal() = default;
    virtual long recordTotal() const = 0;
};

namespace records {

// The open window of that class, or nullptr after telling the person, in a
// message box of `dialog`, that it is not open.
Window* requireOpener(Window& dialog, const std::string& className);

// A control of the opener by name and kind, nullptr when missing.
template <class T>
T* openerControl(Window* opener, const std::string& name)
{
    return opener ? opener->find<T>(name) : nullptr;
}

// The text of a control of the opener; "" when it has none.
std::string openerText(Window* opener, const std::string& name);

// A typed data year: four digits from 1980 to 2050. A text that is no
// number counts as 0 and fails.
bool yearInRange(const std::string& text);
// Checks the year and, when it fails, shows the range message in `w`.
bool checkYear(Window& w, const std::string& text);

// Adds a year at the end of a year picker's list (the drop-down rows of
// d_tovu_year) unless the list has it already; nothing without a list.
void offerYear(dw::DataStore* years, const std::string& year);

// The category code of a category name: "应用技术" 1, "软科学" 2,
// "基础理论" 3; "" for any other text.
std::string categoryCode(const std::string& name);
// The category names in the order of their codes.
const std::vector<std::string>& categoryNames();

// The host's help for a help key: clears v_help, lets the host's
// f_open_title put the key's text there, and opens the host's help window
// w_help with v_help, each when the host has it.
void openHelp(Application& app, const std::string& key);

// The settings file of the automatic-run flag: the application folder's
// "tovu10.INI".
std::string autoRunSettingsFile(const Application& app);

// Opens the numbering clean-up prompt and waits until it has closed. With
// `automatic` the flag lauto is set first, so the prompt rebuilds at once.
// True when the prompt rebuilt the numbering table (and committed it).
bool runNumberingCleanUp(Application& app, bool automatic);

} // namespace records
} // namespace tovu
