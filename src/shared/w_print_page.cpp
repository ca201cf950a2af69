#include "shared/w_print_page.h"

#include <any>

#include "runtime/text/gbk.h"

namespace tovu {

namespace {
// What the print-to-file box puts into the file name when ticked and unticked.
constexpr const char* kDefaultPrintFile = "report1.prn    ";
constexpr const char* kNoPrintFile = "  ";
} // namespace

w_print_page::w_print_page(Application& app) : Window(app, "w_print_page", WindowKind::Response)
{
    setTitle("打印");
    em_copies.setSpin(true, 1, 99999, 1);
    sle_filename.setVisible(false);

    em_copies.modified = [this] { s_attr_print.copies = em_copies.text(); };
    dw_1.itemchanged = [this](long, std::string, std::string data) { s_attr_print.page_rangeinclude = data; };
    sle_filename.modified = [this] { s_attr_print.filename = sle_filename.text(); };
    cbx_collate.clicked = [this] { s_attr_print.collate = cbx_collate.checked() ? "YES" : "NO"; };
    cbx_filename.clicked = [this] { cbx_filename_clicked(); };
    cb_2.clicked = [this] { cb_2_clicked(); };
    sle_range.getfocus = [this] { rb_range.setChecked(true); };
    rb_range.clicked = [this] { sle_range.setFocus(); };
    sle_range.modified = [this] { s_attr_print.page_range = sle_range.text(); };
    rb_all.clicked = [this] { s_attr_print.page_range = kNoPrintFile; };
    cb_print.clicked = [this] { cb_print_clicked(); };
    cb_print.setDefault(true);
    cb_cancel.setCancel(true);
    cb_cancel.clicked = [this] {
        s_attr_print.copies = "0";
        this->app().closeWithReturn(*this, s_attr_print);
    };

    setLayout(column({row({"st_1", "st_printer"}), row({"st_2", "em_copies"}),
                      group("gb_1", {"rb_all", row({"rb_range", "sle_range"}), "st_3"}),
                      row({"st_4", "dw_1"}), row({"cbx_filename", "sle_filename"}), "cbx_collate",
                      row({"cb_print", "cb_cancel", "cb_2"})}));
}

void w_print_page::open()
{
    if (auto* given = std::any_cast<s_print_attribute>(&app().message.PowerObjectParm)) s_attr_print = *given;
    s_attr_print.collate = "no";
    s_attr_print.copies = "1";
    s_attr_print.page_rangeinclude = "0";
    dw_1.setTransObject(app().sqlca.get());
    dw_1.store().reset();
    dw_1.store().insertRow(0);
    dw_1.store().setItem(1, "p_rangeinclude", Value(std::string("0")));
    st_printer.setText(app().ui().currentPrinter());
    em_copies.setText("1");
    rb_all.setChecked(true);
}

void w_print_page::cbx_filename_clicked()
{
    if (cbx_filename.checked()) {
        sle_filename.setText(kDefaultPrintFile);
        s_attr_print.filename = kDefaultPrintFile;
        sle_filename.setVisible(true);
        sle_filename.setFocus();
    } else {
        sle_filename.setText(kNoPrintFile);
        s_attr_print.filename = kNoPrintFile;
        sle_filename.setVisible(false);
    }
}

void w_print_page::cb_print_clicked()
{
    // A count of no copies would come back as the answer of 取消 and print
    // nothing without a word: it is refused here.
    const std::string copies = text::trim(em_copies.text());
    if (!copies.empty() && copies.find_first_not_of('0') == std::string::npos) {
        messageBox("打印", "拷贝份数至少为1份！", Icon::Exclamation);
        em_copies.setFocus();
        return;
    }
    app().closeWithReturn(*this, s_attr_print);
}

void w_print_page::cb_2_clicked()
{
    app().ui().printerName(app().ui().currentPrinter());
    st_printer.setText(app().ui().currentPrinter());
}

s_print_attribute openPrintPage(Application& app, const s_print_attribute& attr)
{
    app.openWithParm<w_print_page>(attr);
    if (auto* answer = std::any_cast<s_print_attribute>(&app.message.PowerObjectParm)) return *answer;
    s_print_attribute cancelled = attr;
    cancelled.copies = "0";
    return cancelled;
}

void applyPrintAttributes(dw::DataWindow& dw, const s_print_attribute& answer)
{
    dw.modify("datawindow.print.collate=" + answer.collate);
    dw.modify("datawindow.print.copies=" + answer.copies);
    dw.modify("datawindow.print.filename='" + answer.filename + "'");
    dw.modify("datawindow.print.page.range='" + answer.page_range + "'");
    dw.modify("datawindow.print.page.rangeinclude=" + answer.page_rangeinclude);
}

std::optional<print::PrintSettings> printSettingsOf(const s_print_attribute& answer, std::string* error)
{
    if (answer.copies == "0") {
        if (error) error->clear();
        return std::nullopt;
    }
    return print::PrintSettings::parse(answer.copies, answer.collate, answer.filename, answer.page_range,
                                       answer.page_rangeinclude, error);
}

std::optional<print::PrintSettings> askPrintSettings(Window& reportWindow)
{
    Application& app = reportWindow.app();
    s_print_attribute attr;
    attr.printer = app.ui().currentPrinter();
    const s_print_attribute answer = openPrintPage(app, attr);
    std::string error;
    auto settings = printSettingsOf(answer, &error);
    if (!settings && !error.empty()) reportWindow.messageBox("打印", error, Icon::Exclamation);
    return settings;
}

} // namespace tovu
