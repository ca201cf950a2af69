// The print-options dialog of the report windows: copies, collation, all
// pages or a range, all/even/odd pages of it, and printing to a file. It is
// opened with a s_print_attribute and answers with it (copies "0" when
// cancelled, also by the title-bar close box).
#pragma once

#include <optional>
#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/print/settings.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "shared/structures.h"

namespace tovu {

class w_print_page : public Window {
public:
    StaticText st_1{*this, "st_1", "打印机:"};
    StaticText st_printer{*this, "st_printer", "printer"};
    StaticText st_2{*this, "st_2", "拷贝份数："};
    EditMask em_copies{*this, "em_copies", "#####"};
    GroupBox gb_1{*this, "gb_1", " 打印页 "};
    RadioButton rb_all{gb_1, "rb_all", "所有页"};
    RadioButton rb_range{gb_1, "rb_range", "页范围"};
    SingleLineEdit sle_range{gb_1, "sle_range"};
    StaticText st_3{gb_1, "st_3", "输入页号和/或页范围，用逗号分隔。例：2,5,8-10"};
    StaticText st_4{*this, "st_4", "打印："};
    dw::DataWindow dw_1{*this, "dw_1", "d_print_rangeinclude"};
    CheckBox cbx_filename{*this, "cbx_filename", "打印到文件"};
    SingleLineEdit sle_filename{*this, "sle_filename"};
    CheckBox cbx_collate{*this, "cbx_collate", "校勘拷贝"};
    CommandButton cb_print{*this, "cb_print", "打印"};
    CommandButton cb_cancel{*this, "cb_cancel", "取消"};
    CommandButton cb_2{*this, "cb_2", "打印机..."};

    s_print_attribute s_attr_print;

    explicit w_print_page(Application& app);

protected:
    void open() override;
    void cbx_filename_clicked();
    // Closes with the answer; a count of no copies is refused.
    void cb_print_clicked();
    void cb_2_clicked();
};

// Opens w_print_page with `attr` (its printer set by the caller) and returns
// the answer. A dialog closed without an answer (the title-bar close box)
// answers as "取消": the structure it was given with copies "0".
s_print_attribute openPrintPage(Application& app, const s_print_attribute& attr);

// Puts an answer's collation, copies, file name, page range and its
// all/even/odd choice into the print properties of `dw`, as a report window
// does before it prints. A value the engine refuses leaves the earlier one
// (printSettingsOf tells such an answer beforehand).
void applyPrintAttributes(dw::DataWindow& dw, const s_print_attribute& answer);

// The print settings of an answer, as the printing layer takes them.
// nullopt when the answer was a cancel (copies "0"); nullopt with `error`
// set when a value does not parse (a malformed page range or copies).
std::optional<print::PrintSettings> printSettingsOf(const s_print_attribute& answer, std::string* error);

// What every report window does with the print options: opens the dialog
// (the printer shown is the Ui's current one) and returns the settings to
// print with; nullopt when the person cancelled, or after telling the person
// (titled "打印") that an option was malformed. Nothing is printed here.
std::optional<print::PrintSettings> askPrintSettings(Window& reportWindow);

} // namespace tovu
