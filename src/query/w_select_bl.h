// The column value picker of the cross-tabulation: lists every value of the
// column item's code list, lets the clerk select values (click, Ctrl-click,
// Shift-click, all, none) and on 确定 copies the chosen rows, at most twenty,
// into the column list of w_query_tj. No value selected means every value.
// Closing with the close box is a cancel: the column list stays empty.
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_select_bl : public Window {
public:
    StaticText st_2{*this, "st_2", "请选择宾栏项目："};
    dw::DataWindow dw_1{*this, "dw_1", "d_cdxx_sort"};
    StaticText st_6{*this, "st_6", "注：使用CTRL或Shift+点击鼠标左键可选中多个。"};
    StaticText st_1{*this, "st_1", "不选择与全选等同。"};
    CommandButton cb_none{*this, "cb_none", "全不选"};
    CommandButton cb_all{*this, "cb_all", "全选"};
    CommandButton cb_ok{*this, "cb_ok", "确定"};
    dw::DataWindow dw_2{*this, "dw_2"};

    long lastclickedrow = 0;
    bool ib_action_on_buttonup = false;

    static constexpr long kMaxValues = 20;

    explicit w_select_bl(Application& app);

    // Selects the rows from the anchor to `clicked` alone; none without an anchor.
    int wf_shift_highlight(long clicked, dw::DataWindow& list, long anchor);

    void dw_1_clicked(long row);
    void ue_lbuttonup();
    void cb_ok_clicked();

protected:
    void open() override;

private:
    void sortList();
};

} // namespace tovu
