// The find dialog of the main window's record list: searches dw_mepa of
// w_mepa, forward, backward or from the top, for the next row whose chosen
// column contains the typed text, Latin letters in any case.
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_find : public Window {
public:
    GroupBox gb_1{*this, "gb_1"};
    DropDownListBox ddlb_r{*this, "ddlb_r", {"从头找", "向后", "向前"}};
    CommandButton cb_3{gb_1, "cb_3", "&H帮助"};
    CommandButton cb_1{gb_1, "cb_1", "&F找下一个"};
    DropDownListBox ddlb_c{*this, "ddlb_c"};
    CommandButton cb_2{gb_1, "cb_2", "&C取消查找"};
    SingleLineEdit sle_1{*this, "sle_1"};
    StaticText st_1{*this, "st_1", "检索列："};
    StaticText st_2{*this, "st_2", "检索内容："};
    StaticText st_3{*this, "st_3", "方向："};

    std::string is_text_ddlb_c, is_text_ddlb_r, is_text_sle_1;
    std::string ddlb_c_cow = "2";  // column number in d_tovumain of the search column
    int i_bz = 0;                  // 1: column, text or direction changed since the last search
    long ll_found_row = 0;         // the search position

    explicit w_find(Application& app);

protected:
    void open() override;
    // The modified script of the three inputs: a changed text restarts the search.
    void inputModified(const Control& c, const std::string& remembered);
    void cb_1_clicked();
    void cb_3_clicked();
};

} // namespace tovu
