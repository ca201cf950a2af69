// The small window beside a running retrieval of the query list: the count
// of records fetched so far and the abort, which only clears the host's
// flag ib_cancelbut_open. The opener opens it, writes st_count and closes it.
#pragma once

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_cancel_button : public Window {
public:
    StaticText st_2{*this, "st_2", "正在生成报表......"};
    CommandButton cb_1{*this, "cb_1", "中止检索"};
    StaticText st_count{*this, "st_count", "0"};
    StaticText st_1{*this, "st_1", "已检索到的记录数:"};

    explicit w_cancel_button(Application& app);

    // The abort button's script; Enter and Esc in the window press the
    // (hidden) button.
    void cb_1_clicked();
};

} // namespace tovu
