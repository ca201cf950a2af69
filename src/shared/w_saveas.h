// The save-as dialog of the report windows: the file name, the format
// (dBASE III, tab-separated text, Excel workbook) and whether the column
// headings are written. Opened without a parameter; answers a str_saveas
// whose l_format is "0" when cancelled.
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "shared/structures.h"

namespace tovu {

class w_saveas : public Window {
public:
    GroupBox gb_1{*this, "gb_1", "请输入存贮文件名："};
    SingleLineEdit sle_filename{gb_1, "sle_filename"};
    GroupBox gb_2{*this, "gb_2", "选择存贮格式："};
    RadioButton rb_excel{gb_2, "rb_excel", "Excel(Microsoft Excel表格式)"};
    RadioButton rb_dbf{gb_2, "rb_dbf", "DBF(Dbase Ⅲ 数据库)"};
    RadioButton rb_text{gb_2, "rb_text", "Text(文本文件,用TAB键分隔值)"};
    CheckBox cbx_header{*this, "cbx_header", "包含列标题"};
    CommandButton cb_1{*this, "cb_1", "&Save(存贮)"};
    CommandButton cb_2{*this, "cb_2", "&Cancel(放弃)"};

    std::string fileformat = "dbf";        // extension of the chosen format
    std::string id_fileformat = "dBASE3!"; // the format name answered
    std::string l_header;

    explicit w_saveas(Application& app);

    // The file name with its extension replaced by `extension` when it has
    // one of three bytes (GBK), or is ".xlsx": "a.txt" -> "a.dbf",
    // "a.xlsx" -> "a.txt"; names without such an extension, and ".txt" or
    // ".xlsx" alone, are unchanged.
    static std::string replaceExtension(const std::string& name, const std::string& extension);

protected:
    void open() override;
    void ue_replfilename();
    void chooseFormat(const char* extension, const char* format);
    void cb_1_clicked();
};

// Opens w_saveas and returns its answer; a dialog closed without an answer
// counts as cancelled (l_format "0").
str_saveas openSaveAs(Application& app);

} // namespace tovu
