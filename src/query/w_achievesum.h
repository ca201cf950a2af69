// The project summary: one line per achievement record with its discipline
// name and completing persons, narrowed by unit, recommending unit, data
// years and approval dates, and saved as the spreadsheet "xmhz.xlsx" in the
// application folder. It only reads the database.
#pragma once

#include <optional>
#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_achievesum : public Window {
public:
    StaticText st_2{*this, "st_2", "完成单位："};
    SingleLineEdit sle_wcdw{*this, "sle_wcdw", " "};
    StaticText st_1{*this, "st_1", "推荐单位："};
    SingleLineEdit sle_tjdw{*this, "sle_tjdw", " "};
    StaticText st_3{*this, "st_3", "成果年份："};
    SingleLineEdit sle_year1{*this, "sle_year1"};
    StaticText st_4{*this, "st_4", "至"};
    SingleLineEdit sle_year2{*this, "sle_year2"};
    StaticText st_5{*this, "st_5", "批准登记日期："};
    SingleLineEdit sle_djdate1{*this, "sle_djdate1"};
    StaticText st_6{*this, "st_6", "(yyyy-mm-dd)"};
    StaticText st_7{*this, "st_7", "至"};
    SingleLineEdit sle_djdate2{*this, "sle_djdate2"};
    CommandButton cb_1{*this, "cb_1", "生成项目汇总表"};
    CommandButton cb_2{*this, "cb_2", "项目汇总表存储为Excel文件"};
    CommandButton cb_3{*this, "cb_3", "退出"};
    dw::DataWindow dw_1{*this, "dw_1", "d_achieve_sum"};
    dw::DataWindow dw_2{*this, "dw_2", "d_cgwcr_achievesum"};

    explicit w_achievesum(Application& app);

    // The summary file's name in the application folder.
    static constexpr const char* kFileName = "xmhz.xlsx";

private:
    void cb_1_clicked();
    void cb_2_clicked();
};

} // namespace tovu
