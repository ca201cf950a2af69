// The starting-value dialog of the local registration numbers: shows the
// proposed first serial of a run and answers the confirmed one (DoubleParm),
// or -1 for 取消 and for the close box.
#pragma once

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_djhmax_qr : public Window {
public:
    // In tab order: 确定, the start, 取消.
    GroupBox gb_1{*this, "gb_1"};
    CommandButton cb_1{gb_1, "cb_1", "确定"};
    StaticText st_1{*this, "st_1", "请确认起始值:"};
    StaticText st_2{*this, "st_2", "应用类"};
    SingleLineEdit sle_y{*this, "sle_y"};
    CommandButton cb_2{gb_1, "cb_2", "取消"};

    long maxdjh_i = 0;

    explicit w_djhmax_qr(Application& app);

protected:
    void open() override;

private:
    void cb_1_clicked();
};

} // namespace tovu
