// The host's own windows that the library opens: the unit picker, the
// import window and three small windows the library names.
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

// Picks a work unit from two levels: the first-level units, and beside the
// current one its sub-units. Opened with a str_multifl naming the two level
// DataWindows and the caption; answers the unitcode of the current row of
// the list the clerk worked in last (clicked or moved to with the keys), or
// "" when the lists are empty or it was cancelled.
class w_selectunit : public Window {
public:
    StaticText st_label{*this, "st_label"};
    dw::DataWindow dw_1{*this, "dw_1"};
    dw::DataWindow dw_2{*this, "dw_2"};
    CommandButton cb_ok{*this, "cb_ok", "确定"};
    CommandButton cb_cancel{*this, "cb_cancel", "取消"};

    std::string is_unitcode;

    explicit w_selectunit(Application& app);

protected:
    void open() override;
    void dw_1_clicked();
    void dw_2_clicked();

private:
    // The unit of a row of the first-level list (its sub-units listed) or
    // of the sub-unit list becomes the answer.
    void chooseFirstLevel(long row);
    void chooseSecondLevel(long row);
    std::string shownUnder_;  // the unit whose sub-units dw_2 lists
};

// The import window: lists the records of the register in dw_1 (newest
// registration numbers first) and opens the year change of imported data.
class w_sjdr_copy : public Window {
public:
    StaticText st_1{*this, "st_1", "导入的成果数据"};
    dw::DataWindow dw_1{*this, "dw_1", "d_sjdr_copy"};
    CommandButton cb_upyear{*this, "cb_upyear", "更改数据年份"};
    CommandButton cb_close{*this, "cb_close", "退出"};

    explicit w_sjdr_copy(Application& app);

protected:
    void open() override;
    void cb_upyear_clicked();
};

// A small window that says what it stands for; closes with its button or Esc.
class HostNoticeWindow : public Window {
public:
    StaticText st_1{*this, "st_1"};
    CommandButton cb_close{*this, "cb_close", "退出"};

    HostNoticeWindow(Application& app, const std::string& className, const std::string& title,
                     const std::string& notice, WindowKind kind = WindowKind::Main);
};

class w_cgzs_print : public HostNoticeWindow {
public:
    explicit w_cgzs_print(Application& app);
};

class w_item4 : public HostNoticeWindow {
public:
    explicit w_item4(Application& app);
};

class w_query_sjdc : public HostNoticeWindow {
public:
    explicit w_query_sjdc(Application& app);
};

} // namespace tovu
