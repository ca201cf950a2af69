// The academic leaders and technical experts of one work unit, edited as a
// list and saved at once. Opened with the unit code, "%" and the unit name.
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_unitexpert : public Window {
public:
    CommandButton cb_save{*this, "cb_save", "存储"};
    CommandButton cb_exit{*this, "cb_exit", "退出"};
    CommandButton cb_del{*this, "cb_del", "删除"};
    CommandButton cb_add{*this, "cb_add", "新增"};
    SingleLineEdit sle_1{*this, "sle_1"};
    dw::DataWindow dw_1{*this, "dw_1", "d_unitexpert"};
    StaticText st_1{*this, "st_1", "单位名称"};
    GroupBox gb_1{*this, "gb_1"};

    int l_tag = 0;
    std::string unitcode;

    explicit w_unitexpert(Application& app);

    // The save of 存储; true when the list was written.
    bool cb_save_clicked();

protected:
    void open() override;

private:
    void cb_add_clicked();
    void cb_del_clicked();
    void cb_exit_clicked();
};

} // namespace tovu
