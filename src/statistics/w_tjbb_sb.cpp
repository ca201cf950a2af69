/*
 * Writes the grid of the open report window to a dBASE III file named after the installation's
 * unit code. Opening the dialog reads that code into l_dqdm, which decides whether 执行 is enabled.
 * A click then checks the folder, looks up the report window and saves its dw_1 rows, so the
 * report must still be open at that moment.
 */
#include "statistics/w_tjbb_sb.h"

#include <filesystem>

#include "records/list_tools.h"
#include "runtime/db/transaction.h"
#include "runtime/text/gbk.h"
#include "shared/saveas.h"
#include "shared/w_prompt.h"
#include "statistics/statistics_run.h"
#include "statistics/w_tjbb.h"

namespace tovu {

w_tjbb_sb::w_tjbb_sb(Application& app) : Window(app, "w_tjbb_sb", WindowKind::Response)
{
    setTitle("统计报表上报");
    cb_help.setVisible(false);
    tv_1.setVisible(false);
    st_3.setFont({"", 0, true});
    cb_ok.setDefault(true);
    cb_close.setCancel(true);
    cb_ok.clicked = [this] { cb_ok_clicked(); };
    cb_close.clicked = [this] { this->app().close(*this); };
    cb_help.clicked = [this] { records::openHelp(this->app(), "w_tjbb_sb"); };
    // The folder edit has a line of its own, as wide as the dialog: folders are long.
    setLayout(column({group("gb_1", {row({"ddplb_drive", "pb_1"}), "sle_dir"}), "tv_1",
                      group("gb_2", {"st_3", row({"st_6", "st_tjbb"})}), row({"cb_ok", "cb_help", "cb_close"})}));
}

void w_tjbb_sb::open()
{
    l_dqdm = submittingUnit(app());
    st_tjbb.setText(l_dqdm.empty() ? "本单位代码缺失，不能生成上报文件。" : fileName(l_dqdm));
    // Without a code the button stays off, so cb_ok_clicked never builds a name from an empty
    // l_dqdm.
    cb_ok.setEnabled(!l_dqdm.empty());
    sle_dir.setText(app().gs_apppath.empty() ? app().currentFolder().string() : app().gs_apppath);
    picker.ue_postopen();
    sle_dir.setFocus();
}

std::string w_tjbb_sb::submittingUnit(Application& app)
{
    Transaction& t = *app.sqlca;
    std::string code, error;
    // A failed read and the code "." both end as an empty string; the error text is dropped
    // because callers only test for empty.
    if (!stats::readUnitCode(t, code, &error) || code == ".") code.clear();
    t.rollback();
    return code;
}

std::optional<std::string> w_tjbb_sb::checkedFolder(Window& dialog, SingleLineEdit& edit)
{
    if (edit.text().empty()) {
        dialog.messageBox("错误", "请确定生成上报文件位置!", Icon::StopSign);
        edit.setFocus();
        return std::nullopt;
    }
    // Text of blanks passes the first test, becomes empty here and gets the path message instead.
    std::string dir = text::trim(edit.text());
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dialog.app().resolve(dir), ec)) {
        dialog.messageBox("错误", "非法路径!", Icon::StopSign);
        edit.setFocus();
        return std::nullopt;
    }
    // A folder "/data/out" becomes "/data/out/", while one already ending in "/" is left alone.
    if (dir.back() != '/') dir += '/';
    edit.setText(dir);
    return dir;
}

void w_tjbb_sb::cb_ok_clicked()
{
    const std::optional<std::string> folder = checkedFolder(*this, sle_dir);
    if (!folder) return;
    const std::string& dir = *folder;
    auto* report = w_tjbb::openedBy(app());
    if (!report) {
        messageBox("错误", "统计报表窗口没有打开，没有可上报的统计报表。", Icon::StopSign);
        return;
    }
    app().setPointer(Pointer::HourGlass);
    w_save_prompt* prompt = app().open<w_save_prompt>();
    const std::string path = (app().resolve(dir) / fileName(l_dqdm)).string();
    if (prompt) {
        prompt->st_prompt.setText("正在生成上报数据库");
        prompt->st_filename.setText(path);
    }
    const dw::DataStore& rows = report->dw_1.store();
    const int written = rows.saveAs(path, dw::SaveAsType::DBase3, true);
    // The popup is closed and the pointer reset before the result is tested, so failure and
    // success both leave the screen restored.
    if (prompt) app().close(*prompt);
    app().setPointer(Pointer::Arrow);
    if (written != 1) {
        messageBox("错误", "上报文件写入失败：" + path + "\n" + fileFailedText(rows),
                   Icon::StopSign);
        return;
    }
    messageBox("提示", "生成上报数据库完成!");
}

} // namespace tovu
