// The sort-order dialog of the record list: the clerk drags the wanted
// columns into the chosen list in order of priority and unticks those to
// sort descending. Answers the sort criteria ("item_3 A, item_dqdm D"), or
// "0" when cancelled.
#pragma once

#include "records/two_list_chooser.h"
#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_mepa_sort : public Window {
public:
    GroupBox gb_4{*this, "gb_4", "请按照您要排序的顺序拖动项目字段到右边栏中"};
    dw::DataWindow dw_1{gb_4, "dw_1", "d_fields_sort"};
    dw::DataWindow dw_selected{gb_4, "dw_selected", "d_fields_sort"};
    CommandButton cb_3{gb_4, "cb_3", "重选"};
    dw::DataWindow dw_1_bf{*this, "dw_1_bf", "d_fields_sort"};
    CommandButton cb_1{*this, "cb_1", "确定"};
    CommandButton cb_2{*this, "cb_2", "放弃"};
    StaticText st_6{*this, "st_6", "注：使用Shift+点击鼠标左键可选中多个，然后一起托动。"};

    TwoListChooser chooser{*this, dw_1, dw_selected, dw_1_bf, "c:\\tovu6.0\\row.ico", "c:\\tovu6.0\\rows.ico"};

    explicit w_mepa_sort(Application& app);

protected:
    // The same chooser under another class name, for the windows that offer
    // other fields.
    w_mepa_sort(Application& app, const char* className);
    void open() override;
    void cb_1_clicked();
};

} // namespace tovu
