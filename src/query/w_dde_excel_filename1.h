// The earlier filler of one record's registration form. The dialog finds
// where the word-processor program is (or lets the clerk type it) and
// answers that path; its hidden list sends row 1's columns, codes turned into
// their names, to the form document of the word-processor layer, one item
// at a time, followed by the parts of the registration date and of today.
// Nothing in the program opens it or retrieves its list.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/values/date.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

namespace office {
class WordProcessor;
}

// One item of the form document and the text it receives.
struct FormItem {
    std::string name;
    std::string text;
    bool operator==(const FormItem&) const = default;
};

// The name of a code of a column's list ("" when the list lacks it).
using CodeNameLookup = std::function<std::string(const std::string& column, const std::string& code)>;

// The items sent for row 1 of `record` (none when it has no row), in order:
// every text column under its own name (item_123 by its first character),
// replaced by its code's name when `lookup` finds one; every number column
// with its decimals; the names of item_124_1 and item_32_1; the registration
// date as item_121yy, item_121mm, item_121dd; `today` as yy1, mm1, dd1 and
// again as yy2, mm2, dd2. Columns of other types are not sent. A null sends "".
std::vector<FormItem> formItems(const dw::DataStore& record, const CodeNameLookup& lookup, Date today);

// The names of the high-tech fields ("01;" to "11;") and of the reasons an
// achievement was not applied ("A;" to "E;") of a code string, in the
// table's order whatever the stored order, each followed by ";".
std::string highTechNames(std::string_view codeString);
std::string reasonNames(std::string_view codeString);

class w_dde_excel_filename1 : public Window {
public:
    // In tab order: dw_1, cb_ok, cb_cancel, sle_path.
    dw::DataWindow dw_1{*this, "dw_1", "d_djb_print_word"};
    CommandButton cb_ok{*this, "cb_ok", "确定"};
    CommandButton cb_cancel{*this, "cb_cancel", "退出"};
    SingleLineEdit sle_path{*this, "sle_path"};
    StaticText st_windowback{*this, "st_windowback", "none"};
    StaticText st_2{*this, "st_2", "输入\"word\"的路径，然后按'确定'按键"};
    StaticText st_example{*this, "st_example", "例如: c:\\microsoft office\\office\\winword.exe"};

    explicit w_dde_excel_filename1(Application& app);

    // The word processor whose current document is the form that the
    // transfer fills; without one nothing is sent.
    void setWordProcessor(office::WordProcessor* word) { word_ = word; }

    void cb_ok_clicked();
    void dw_1_retrieveend(long rows);

    // Where the dialog looks for the program, in order, and the settings file
    // holding its path: the bare "winword.exe" in the current folder, then the
    // fixed places, which here lie in the application folder.
    static constexpr const char* kBareProgram = "winword.exe";
    static constexpr const char* kWordPlace = "word/winword.exe";
    static constexpr const char* kOfficePlace = "MSOffice office/office/winword.exe";
    static constexpr const char* kPathFile = "winpath.txt";

protected:
    void open() override;

private:
    std::filesystem::path inAppFolder(const char* name) const;
    office::WordProcessor* word_ = nullptr;
};

} // namespace tovu
