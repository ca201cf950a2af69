// The overview form of one achievement record: the overview DataWindow of
// the record's category, and below it the summary and bulletin texts on two
// tab pages whose DataWindows show dw_1's row. The main window opens it with
// a str_parm and waits until it closes.
//
// A save is one transaction: the update and its COMMIT, or a ROLLBACK and
// "数据存盘失败!". l_tag is 1 while the form holds edits not saved.
#pragma once

#include <optional>
#include <string>

#include "shared/structures.h"
#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

namespace entry {
struct TickFamily;
}

class w_single_input_cgkg : public Window {
public:
    // --- controls, in creation order ---
    Tab tab_1{*this, "tab_1"};
    TabPage tabpage_13_1{tab_1, "tabpage_13_1", "成果简介   "};
    dw::DataWindow dw_13_1{tabpage_13_1, "dw_13_1"};
    TabPage tabpage_13{tab_1, "tabpage_13", "成果公报内容"};
    dw::DataWindow dw_13{tabpage_13, "dw_13"};
    CommandButton cb_help{*this, "cb_help", "帮助"};
    SingleLineEdit sle_retval{*this, "sle_retval", "aa"};
    dw::DataWindow dw_1{*this, "dw_1"};
    StaticText st_2{*this, "st_2", "科技成果名称:"};
    SingleLineEdit sle_2{*this, "sle_2"};
    CommandButton cb_save{*this, "cb_save", "存储"};
    CommandButton cb_close{*this, "cb_close", "退出"};
    GroupBox gb_1{*this, "gb_1"};

    // --- instance variables ---
    int l_tag = 0;       // 1 while edits are not saved
    str_parm lstr_parm;  // the opener's parameter

    explicit w_single_input_cgkg(Application& app);

    // Keep one box of a family ticked: when the change being applied to
    // dw_1 ticks a box of the family, every other box of it in `row` gets "0".
    void setitem_200(long row);
    void setitem_124_1(long row);
    void setitem_125(long row);
    // Enter sent on as Tab; answers 1.
    long ue_enter();

protected:
    void open() override;

private:
    void tab_1_selectionchanged(int newIndex);
    long dw_1_user_enter();
    long dw_1_itemchanged(long row);
    void dw_1_itemfocuschanged(long row);
    void dw_1_retrieverow(long row);
    void cb_save_clicked();
    void cb_close_clicked();
    void cb_help_clicked();

    // True when s_datawindow, without blanks around it, names an overview object.
    bool overviewSection() const;
    void keepOneTicked(long row, const entry::TickFamily& family);
    // Joins the keyword slots, the changed one taking its new text.
    void rebuildKeywords(long row, const std::string& changed);
    // Opens the tree picker on one code tree and writes the answer into
    // `target`; the focus then goes to `focusAfter`.
    void pickCode(long row, const char* levelPrefix, const char* label, const char* target, const char* focusAfter);
    // The steps of the save; false (after the step's message and focus
    // move) when one stops it.
    bool saveChecks(long row);
    bool checkResearchPeriod(long row, std::optional<std::string>& crq1, std::optional<std::string>& crq2);
    bool checkFamily(long row, const entry::TickFamily& family, const char* message);
    bool checkOther(long row, const char* code, const char* other, const char* message);
    // Stops the save: the message, then the focus to a column of dw_1.
    bool refuse(const char* title, const std::string& text, const char* column);
    void removeCaptionFromMainWindow();
    std::optional<std::string> text(long row, const char* column) const;

    // The research-period texts of the running save.
    std::optional<std::string> crq1_, crq2_, crq_;
};

} // namespace tovu
