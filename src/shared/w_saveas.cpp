/*
 * Collects a file name, a format and a header choice in a modal dialog and hands them back as one
 * structure. Choosing a format stores its extension and answered name, then rewrites the extension
 * of the typed name; editing the name runs the same rewrite, so name and format stay in step. The
 * opener reads the answer from the application's message object after the dialog closes.
 */
#include "shared/w_saveas.h"

#include <any>

#include "runtime/text/gbk.h"

namespace tovu {

w_saveas::w_saveas(Application& app) : Window(app, "w_saveas", WindowKind::Response)
{
    setTitle("Save(存贮)");
    setCloseBox(false);
    defineEvent("ue_replfilename", [this] { ue_replfilename(); });
    sle_filename.modified = [this] { ue_replfilename(); };
    rb_dbf.clicked = [this] { chooseFormat("dbf", "dBASE3!"); };
    rb_text.clicked = [this] { chooseFormat("txt", "Text!"); };
    rb_excel.clicked = [this] { chooseFormat("xlsx", "Excel!"); };
    cbx_header.clicked = [this] { l_header = cbx_header.checked() ? "true" : "false"; };
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_2.clicked = [this] { this->app().closeWithReturn(*this, str_saveas{"", "0", ""}); };
    cb_1.setDefault(true);
    cb_2.setCancel(true);
    setLayout(column({group("gb_1", {"sle_filename"}),
                      group("gb_2", {row({"rb_excel", "rb_dbf"}), "rb_text"}), "cbx_header",
                      row({"cb_1", "cb_2"})}));
}

void w_saveas::open()
{
    // The extension, the checked button and the initial fileformat and id_fileformat must all name
    // the same format, or an untouched dialog would answer with a mismatch.
    sle_filename.setText(app().gs_apppath + "untitled.dbf");
    l_header = "false";
    rb_dbf.setChecked(true);
}

std::string w_saveas::replaceExtension(const std::string& name, const std::string& extension)
{
    const long n = text::len(name);
    if (n > 5 && text::right(name, 5) == ".xlsx") return text::left(name, n - 4) + extension;
    // Position n - 3 is the fourth character from the end: in "a.txt" n is 5, so position 2 holds
    // the dot and "a." is kept.
    if (n > 4 && text::mid(name, n - 3, 1) == ".") return text::left(name, n - 3) + extension;
    return name;
}

void w_saveas::ue_replfilename()
{
    const std::string& name = sle_filename.text();
    if (name.empty()) return;
    const std::string replaced = replaceExtension(name, fileformat);
    if (replaced != name) sle_filename.setText(replaced);
}

void w_saveas::chooseFormat(const char* extension, const char* format)
{
    fileformat = extension;
    id_fileformat = format;
    ue_replfilename();
}

void w_saveas::cb_1_clicked()
{
    // Trimming serves the test alone; the answer carries the name as typed.
    if (text::trim(sle_filename.text()).empty()) {
        messageBox("错误!", "请输入存贮文件名！", Icon::Exclamation);
        sle_filename.setFocus();
        return;
    }
    app().closeWithReturn(*this, str_saveas{sle_filename.text(), id_fileformat, l_header});
}

str_saveas openSaveAs(Application& app)
{
    app.open<w_saveas>();
    if (auto* answer = std::any_cast<str_saveas>(&app.message.PowerObjectParm)) return *answer;
    return str_saveas{"", "0", ""};
}

} // namespace tovu
