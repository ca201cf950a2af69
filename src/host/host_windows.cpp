/*
 * Runs the unit picker, the import list and a family of notice windows. In the picker, clicks, row
 * changes and focus changes all lead to chooseFirstLevel or chooseSecondLevel, which keep the
 * answer in is_unitcode until cb_ok returns it. The first level also decides what dw_2 lists.
 */
#include "host/host_windows.h"

#include <any>

#include "shared/structures.h"

namespace tovu {

w_selectunit::w_selectunit(Application& app) : Window(app, "w_selectunit", WindowKind::Response)
{
    setTitle("选择单位");
    // The current row of either list is the choice, whether the clerk
    // clicked it or moved to it with the keys; Enter accepts it.
    dw_1.clicked = [this] { dw_1_clicked(); };
    dw_2.clicked = [this] { dw_2_clicked(); };
    // Row changes count only in the list that has the focus. Were dw_2 to report one while
    // chooseFirstLevel fills it, the answer would otherwise jump to a sub-unit nobody picked.
    dw_1.rowfocuschanged = [this](long row) { if (dw_1.hasFocus()) chooseFirstLevel(row); };
    dw_2.rowfocuschanged = [this](long row) { if (dw_2.hasFocus()) chooseSecondLevel(row); };
    // Coming back to a list makes its current row the answer again, even though that row has not
    // changed.
    dw_1.getfocus = [this] { chooseFirstLevel(dw_1.getRow()); };
    dw_2.getfocus = [this] { chooseSecondLevel(dw_2.getRow()); };
    cb_ok.clicked = [this] { this->app().closeWithReturn(*this, is_unitcode); };
    cb_cancel.clicked = [this] { this->app().closeWithReturn(*this, ""); };
    cb_ok.setDefault(true);
    cb_cancel.setCancel(true);
    setLayout(column({"st_label", row({"dw_1", "dw_2"}), row({"cb_ok", "cb_cancel"})}));
}

void w_selectunit::open()
{
    str_multifl fl;
    // The pointer form of any_cast gives null instead of throwing when the parameter holds another
    // type; fl then stays empty and the defaults below apply.
    if (auto* given = std::any_cast<str_multifl>(&app().message.PowerObjectParm)) fl = *given;
    st_label.setText(fl.fl_label.empty() ? "单位名称" : fl.fl_label);
    dw_1.setDataObject(fl.fl1_dwname.empty() ? "d_cdxx_unit1" : fl.fl1_dwname);
    dw_2.setDataObject(fl.fl2_dwname.empty() ? "d_cdxx_unit2" : fl.fl2_dwname);
    dw_1.setTransObject(app().sqlca.get());
    dw_2.setTransObject(app().sqlca.get());
    dw_1.retrieve();
    // Focus is set after the rows are in, so that the getfocus handler finds a current row to take
    // as the first answer.
    dw_1.setFocus();
}

void w_selectunit::dw_1_clicked() { chooseFirstLevel(dw_1.clickedRow()); }

void w_selectunit::dw_2_clicked() { chooseSecondLevel(dw_2.clickedRow()); }

void w_selectunit::chooseFirstLevel(long row)
{
    // Rows count from 1; a number outside the list leaves the earlier answer standing.
    if (row <= 0 || row > dw_1.rowCount()) return;
    const std::string code = dw_1.store().getItemString(row, "unitcode").value_or("");
    // Going from unit 01 to its sub-unit 0102 and back makes 01 the answer again without a new
    // query, so dw_2 keeps its rows.
    if (code == shownUnder_) {
        is_unitcode = code;
        return;
    }
    is_unitcode = shownUnder_ = code;
    dw_2.retrieve({Value(code)});
}

void w_selectunit::chooseSecondLevel(long row)
{
    if (row <= 0 || row > dw_2.rowCount()) return;
    is_unitcode = dw_2.store().getItemString(row, "unitcode").value_or("");
}

w_sjdr_copy::w_sjdr_copy(Application& app) : Window(app, "w_sjdr_copy", WindowKind::Main)
{
    setTitle("数据导入");
    cb_upyear.clicked = [this] { cb_upyear_clicked(); };
    cb_close.clicked = [this] { this->app().close(*this); };
    setLayout(column({"st_1", "dw_1", row({"cb_upyear", "cb_close"})}));
}

void w_sjdr_copy::open()
{
    dw_1.setTransObject(app().sqlca.get());
    if (dw_1.retrieve() > 0) dw_1.setRow(1);
}

void w_sjdr_copy::cb_upyear_clicked()
{
    // The year window is known here by name alone, so a program that has not registered it gets a
    // message instead of an attempt to open it.
    if (!app().hasWindowClass("w_sjdr_upyear")) {
        messageBox("提示", "更改数据年份的窗口不可用。");
        return;
    }
    app().openByName("w_sjdr_upyear");
}

// Holds the whole behaviour of the notice windows; the classes below supply just name, title, text
// and kind.
HostNoticeWindow::HostNoticeWindow(Application& app, const std::string& className, const std::string& title,
                                   const std::string& notice, WindowKind kind)
    : Window(app, className, kind)
{
    setTitle(title);
    st_1.setText(notice);
    cb_close.clicked = [this] { this->app().close(*this); };
    cb_close.setCancel(true);
    setLayout(column({"st_1", "cb_close"}));
}

w_cgzs_print::w_cgzs_print(Application& app)
    : HostNoticeWindow(app, "w_cgzs_print", "打印成果证书", "打印成果证书：本安装不提供成果证书的打印。",
                       WindowKind::Response)
{
}

w_item4::w_item4(Application& app)
    : HostNoticeWindow(app, "w_item4", "登记号", "登记号维护：本安装不提供登记号的单独维护。")
{
}

w_query_sjdc::w_query_sjdc(Application& app)
    : HostNoticeWindow(app, "w_query_sjdc", "生成导出文件",
                       "生成导出文件：本安装不提供上报导出文件，查询结果可从查询窗口另存。", WindowKind::Popup)
{
}

} // namespace tovu
