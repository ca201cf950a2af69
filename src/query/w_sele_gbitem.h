// The bulletin item chooser: the clerk drags the fields of the query list
// (and the four fixed items) into the chosen list in the order the bulletin
// is to show them; 确定 replaces the stored choice of table gbitem in one
// transaction, or keeps it whole and says why.
#pragma once

#include <string>

#include "records/two_list_chooser.h"
#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_sele_gbitem : public Window {
public:
    GroupBox gb_4{*this, "gb_4", "请按照您要的顺序拖动项目字段到右边栏中"};
    StaticText st_1{gb_4, "st_1", "可选择字段："};
    dw::DataWindow dw_1{gb_4, "dw_1", "d_fields_gbitem"};
    CommandButton cb_3{gb_4, "cb_3", "重选"};
    StaticText st_2{gb_4, "st_2", "已选择字段："};
    dw::DataWindow dw_selected{gb_4, "dw_selected", "d_fields_selected_gbitem"};
    StaticText st_6{*this, "st_6", "注：使用Shift+点击鼠标左键可选中多个，然后一起托动。"};
    CommandButton cb_1{*this, "cb_1", "确定"};
    CommandButton cb_2{*this, "cb_2", "放弃"};
    dw::DataWindow dw_1_bf{*this, "dw_1_bf", "d_fields_gbitem"};

    TwoListChooser chooser{*this, dw_1, dw_selected, dw_1_bf, "row.ico", "rows.ico"};

    explicit w_sele_gbitem(Application& app);

    void cb_1_clicked();

protected:
    void open() override;

private:
    void addItem(const std::string& caption, const std::string& key);
    // Replaces the rows of gbitem by the chosen list; the database's message
    // when a statement fails (everything rolled back), "" when stored.
    std::string storeChoice();
};

} // namespace tovu
