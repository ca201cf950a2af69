// The sort chooser of the query list: the clerk drags the fields to sort by
// into the chosen list in order of priority and unticks those to sort
// descending. Answers the sort criteria ("item_3 A, item_dqdm D"), or "0"
// when cancelled, for the query window to apply.
#pragma once

#include "records/two_list_chooser.h"
#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_selitem_sort : public Window {
public:
    CommandButton cb_3{*this, "cb_3", "重选"};
    dw::DataWindow dw_1_bf{*this, "dw_1_bf", "d_fields_sort"};
    StaticText st_6{*this, "st_6", "注：使用Shift+点击鼠标左键可选中多个，然后一起托动。"};
    CommandButton cb_1{*this, "cb_1", "确定"};
    CommandButton cb_2{*this, "cb_2", "放弃"};
    dw::DataWindow dw_1{*this, "dw_1", "d_fields_sort"};
    dw::DataWindow dw_selected{*this, "dw_selected", "d_fields_sort"};
    GroupBox gb_4{*this, "gb_4", "请按照您要排序的顺序拖动项目字段到右边栏中"};

    TwoListChooser chooser{*this, dw_1, dw_selected, dw_1_bf, "row.ico", "c:\\tovu6.0\\rows.ico"};

    explicit w_selitem_sort(Application& app);

    void cb_1_clicked();

protected:
    void open() override;
};

} // namespace tovu
