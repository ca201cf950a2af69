// The cross-tabulation window: a row item and a column item chosen from the
// statistics catalogue, the values of the column item chosen in the value
// picker, and the run that counts the query window's list (or the persons of
// its records) or sums its amounts into the cross table dw_tj, which can be
// previewed, paged, printed and saved.
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_query;

class w_query_tj : public Window {
public:
    GroupBox gb_1{*this, "gb_1", "请选择统计选项："};
    StaticText st_zl{gb_1, "st_zl", "统计主栏:"};
    DropDownListBox ddlb_zl{gb_1, "ddlb_zl"};
    StaticText st_bl{gb_1, "st_bl", "统计宾栏:"};
    DropDownListBox ddlb_bl{gb_1, "ddlb_bl"};
    CommandButton cb_tj{*this, "cb_tj", "统计"};
    CommandButton cb_help{*this, "cb_help", "帮助"};
    CommandButton cb_exit{*this, "cb_exit", "退出"};
    StaticText st_3{*this, "st_3", "正在统计，请稍候:"};
    dw::DataWindow dw_tj{*this, "dw_tj"};
    CommandButton cb_preview{*this, "cb_preview", "打印预览"};
    CommandButton cb_cancel_preview{*this, "cb_cancel_preview", "取消预览"};
    StaticText st_1{*this, "st_1", "显示比例："};
    SingleLineEdit sle_factor{*this, "sle_factor"};
    StaticText st_2{*this, "st_2", "%"};
    CommandButton cb_first{*this, "cb_first", "第一页"};
    CommandButton cb_next{*this, "cb_next", "下一页"};
    CommandButton cb_prior{*this, "cb_prior", "上一页"};
    CommandButton cb_end{*this, "cb_end", "最末页"};
    CommandButton cb_print{*this, "cb_print", "打印"};
    CommandButton cb_1{*this, "cb_1", "保存"};
    dw::DataWindow dw_zl{*this, "dw_zl"};
    dw::DataWindow dw_bl{*this, "dw_bl"};
    dw::DataWindow dw_1{*this, "dw_1"};
    dw::DataWindow dw_cgwcr{*this, "dw_cgwcr", "d_tovu_cgwcr"};

    explicit w_query_tj(Application& app);

    // The person-name row entry and the person-rank column entry.
    static std::string personNameEntry();
    static std::string personRankEntry();

    void cb_tj_clicked();
    void ddlb_zl_selectionchanged();
    void ddlb_bl_selectionchanged();
    void dw_tj_clicked();
    void cb_preview_clicked();
    void cb_cancel_preview_clicked();
    void sle_factor_modified();
    void cb_first_clicked();
    void cb_next_clicked();
    void cb_prior_clicked();
    void cb_end_clicked();
    void cb_print_clicked();
    void cb_1_clicked();

protected:
    void open() override;

private:
    void setBusy(bool busy);
    void clearTable();
    // Loads the row item's code list into dw_zl.
    void loadRowList(const std::string& column, const std::string& codeList);
    // The query window (of any form) whose list is tabulated; null (after a
    // message) when none is open.
    w_query* queryWindow();
};

} // namespace tovu
