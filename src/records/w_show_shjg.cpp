/*
 * Fills a one-column list from a text file when the window opens and sends the same rows to the
 * printer on request. The file name arrives in the application's message. Printing works from the
 * rows that open() left, so the file is not read again.
 */
#include "records/w_show_shjg.h"

#include "runtime/files/linefile.h"
#include "runtime/print/settings.h"
#include "runtime/print/textjob.h"

namespace tovu {

w_show_shjg::w_show_shjg(Application& app) : Window(app, "w_show_shjg", WindowKind::Response)
{
    setTitle("显示审核结果");
    setGeometry(160, 400, 2807, 1684);
    setBackColor(rgb(192, 192, 192));
    cb_print.clicked = [this] { cb_print_clicked(); };
    // The parameter app hides the method app(), and the lambda runs after the constructor has
    // returned, so it goes through this->.
    cb_exit.clicked = [this] { this->app().close(*this); };
    // Esc and Enter leave the viewer, as 返回 does.
    cb_exit.setCancel(true);
    cb_exit.setDefault(true);
    setLayout(column({"dw_1", row({"cb_print", "cb_exit"})}));
}

void w_show_shjg::open()
{
    // A name that was passed is used as it stands; only the default goes through resolve().
    file_ = app().message.StringParm.empty() ? app().resolve("tjbbshjg.txt").string() : app().message.StringParm;
    dw_1.setTransObject(app().sqlca.get());
    dw_1.store().reset();
    // Each line as it stands, one row per line; a missing or unreadable
    // report leaves the list empty.
    try {
        files::LineFile in(file_, files::OpenMode::Read);
        while (auto line = in.readLine()) {
            long row = dw_1.store().insertRow(0);
            dw_1.store().setItem(row, 1, Value(*line));
        }
    } catch (const std::exception&) {
    }
    dw_1.store().resetUpdate();
    if (dw_1.rowCount() > 0) dw_1.setRow(1);
}

void w_show_shjg::cb_print_clicked()
{
    print::TextPrintJob job("显示审核结果");
    for (long r = 1; r <= dw_1.rowCount(); ++r) job.printLine(dw_1.store().getItem(r, 1).str());
    std::string error;
    if (!app().ui().print(job.close(), print::PrintSettings{}, &error))
        messageBox("错误", "打印失败：" + error, Icon::StopSign);
}

} // namespace tovu
