// The second-level plan choice: lists the second-level plan entries of one
// first-level topic source and lets the clerk pick one. Opened with the
// two-character first-level code.
//
// The answer comes back in both forms of the Message object: PowerObjectParm
// holds a str_dfjhxx with the name and the code apart, StringParm the name,
// "/" and the code (empty when nothing was chosen). answer() reads it.
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "shared/structures.h"

namespace tovu {

class w_dfjhxx_choice : public Window {
public:
    StaticText st_1{*this, "st_1", "选择"};
    StaticText st_2{*this, "st_2"};
    StaticText st_3{*this, "st_3", "二级分类:"};
    dw::DataWindow dw_1{*this, "dw_1", "d_cdxx_dfjhxx"};
    CommandButton cb_1{*this, "cb_1", "确定"};
    CommandButton cb_cancel{*this, "cb_cancel", "放弃"};

    // The entry clicked or double-clicked last; empty until then. 确定
    // answers the list's current row.
    str_dfjhxx ret;

    explicit w_dfjhxx_choice(Application& app);

    // The dialog's answer as its opener reads it after the dialog closed:
    // the name and code apart; a joined "name/code" text alone is split at
    // its last "/" (codes hold none). Empty when nothing was chosen.
    static str_dfjhxx answer(const Message& m);

protected:
    void open() override;
    void dw_1_clicked();
    void dw_1_doubleclicked();
    void cb_1_clicked();
    void cb_cancel_clicked();

private:
    void takeRow(long row);
    void closeWith(const str_dfjhxx& a);
};

} // namespace tovu
