// The certificate content form: the certificate number and evaluation date
// of one achievement record in the header dw_1, and the certificate's four
// long texts on tab pages whose DataWindows show dw_1's row. The main window
// opens it with a str_parm and waits until it closes.
//
// The evaluation date is entered as year, month and day and saved as one
// "yyyy.mm.dd" text; a month or day left empty counts as no value ("01").
// A save is one update and its COMMIT, or a ROLLBACK and "数据存盘失败!".
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "shared/structures.h"

namespace tovu {

class w_single_input_jdzs : public Window {
public:
    // --- controls, in creation order ---
    StaticText st_2{*this, "st_2", "科技成果名称:"};
    SingleLineEdit sle_2{*this, "sle_2"};
    dw::DataWindow dw_1{*this, "dw_1"};
    Tab tab_1{*this, "tab_1"};
    TabPage tabpage_13_2{tab_1, "tabpage_13_2", "推广应用前景与措施"};
    dw::DataWindow dw_13_2{tabpage_13_2, "dw_13_2"};
    TabPage tabpage_13_3{tab_1, "tabpage_13_3", "主要技术文件目录及来源"};
    dw::DataWindow dw_13_3{tabpage_13_3, "dw_13_3"};
    TabPage tabpage_133{tab_1, "tabpage_133", "评价委员会专家测试报告"};
    dw::DataWindow dw_133{tabpage_133, "dw_133"};
    TabPage tabpage_303{tab_1, "tabpage_303", "评价意见"};
    dw::DataWindow dw_303{tabpage_303, "dw_303"};
    GroupBox gb_1{*this, "gb_1"};
    CommandButton cb_save{*this, "cb_save", "存储"};
    CommandButton cb_help{*this, "cb_help", "帮助"};
    CommandButton cb_close{*this, "cb_close", "退出"};

    // --- instance variables ---
    int l_tag = 0;       // 1 while edits are not saved
    str_parm lstr_parm;  // the opener's parameter

    explicit w_single_input_jdzs(Application& app);

    void cb_save_clicked();
    void cb_close_clicked();
    void cb_help_clicked();
    // Enter sent on as Tab; answers 1.
    long ue_enter();

protected:
    void open() override;

private:
    // The four text pages with their DataWindows, in tab order.
    std::vector<dw::DataWindow*> pages();
    // The evaluation date of the header's row as "yyyy.mm.dd", "" without a
    // year; false (after "非法日期！") when it is no calendar date.
    bool evaluationDate(std::string& date);
};

} // namespace tovu
