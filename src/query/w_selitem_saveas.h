// The field export: the clerk drags fields of the query list into the chosen
// list in the order the file is to have them, names the file and picks its
// form (Excel workbook, tab-separated text, dBASE III) and whether the column
// headings are written; 存贮 writes one record per listed row of the query
// window, code columns written as the names of their codes. The window stays
// open for another export.
#pragma once

#include <string>
#include <vector>

#include "records/two_list_chooser.h"
#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class CodeNames;

class w_selitem_saveas : public Window {
public:
    dw::DataWindow dw_1_bf{*this, "dw_1_bf", "d_fields"};
    GroupBox gb_4{*this, "gb_4", "请拖动要保存的项目字段到右边栏中"};
    dw::DataWindow dw_1{gb_4, "dw_1", "d_fields"};
    CommandButton cb_all{gb_4, "cb_all", "全选＞"};
    CommandButton cb_none{gb_4, "cb_none", "＜全清"};
    dw::DataWindow dw_selected{gb_4, "dw_selected", "d_fields"};
    StaticText st_6{*this, "st_6", "注：使用Shift+点击鼠标左键可选中多个，然后一起托动。"};
    dw::DataWindow dw_2{*this, "dw_2"};
    GroupBox gb_1{*this, "gb_1", "请输入存贮文件名："};
    SingleLineEdit sle_filename{gb_1, "sle_filename"};
    GroupBox gb_2{*this, "gb_2", "选择存贮格式："};
    RadioButton rb_excel{gb_2, "rb_excel", "Excel(Microsoft Excel表格式)"};
    RadioButton rb_text{gb_2, "rb_text", "Text(文本文件,用TAB键分隔值)"};
    RadioButton rb_dbf{gb_2, "rb_dbf", "DBF(Dbase Ⅲ 数据库)"};
    CheckBox cbx_header{*this, "cbx_header", "包含列标题"};
    CommandButton cb_1{*this, "cb_1", "存贮"};
    CommandButton cb_2{*this, "cb_2", "退出"};

    TwoListChooser chooser{*this, dw_1, dw_selected, dw_1_bf, "row.ico", "rows.ico"};

    std::string is_report_type = "form";
    std::string fileformat = "xlsx";        // extension of the chosen form
    std::string id_fileformat = "Excel!";   // its save-as form
    std::string l_header = "false";

    explicit w_selitem_saveas(Application& app);

    void cb_1_clicked();
    void ue_replfilename();

    // The SELECT of the export over tovu_query: the chosen columns in their
    // order, each once.
    static std::string exportSelect(const std::vector<std::string>& columns);
    // Fills `out` (made from exportSelect) with one row per primary row of
    // `list`: character columns decoded to names, the research period's
    // months cut from item_8, dates and numbers as they are. Text columns are
    // then made as wide as their widest name, so that no form cuts one.
    static void fillExport(const dw::DataStore& list, dw::DataStore& out, CodeNames& names);
    // The name a stored code of `column` is exported as; the code itself when
    // the column is no code column or its list lacks the code.
    static std::string exportedText(CodeNames& names, const std::string& column, const std::string& code);

protected:
    void open() override;

private:
    void chooseFormat(const char* extension, const char* format);
    // The column names of the chosen fields, in order; only names of the
    // offered list, each once.
    std::vector<std::string> chosenColumns() const;
};

} // namespace tovu
