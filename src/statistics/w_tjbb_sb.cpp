#include "statistics/w_tjbb_sb.h"

#include <filesystem>

#include "runtime/db/transaction.h"
#include "statistics/statistics_run.h"
#include "statistics/w_tjbb.h"

namespace tovu {

w_tjbb_sb::w_tjbb_sb(Application& app) : Window(app, "w_tjbb_sb", WindowKind::Response)
{
    setTitle("统计报表上报");
    cb_dir.clicked = [this] {
        if (auto folder = this->app().ui().folderName("选择上报文件存放目录", sle_dir.text())) sle_dir.setText(*folder);
    };
    cb_save.clicked = [this] { cb_save_clicked(); };
    cb_exit.clicked = [this] { this->app().close(*this); };
    setLayout(column({row({"st_1", "sle_dir", "cb_dir"}), "st_file", row({"cb_save", "cb_exit"})}));
}

void w_tjbb_sb::open()
{
    std::string error;
    Transaction& t = *app().sqlca;
    if (!stats::readUnitCode(t, l_dqdm, &error)) l_dqdm.clear();
    t.rollback();
    st_file.setText(l_dqdm.empty() ? "本单位代码缺失，不能生成上报文件。" : "上报文件：" + fileName(l_dqdm));
    sle_dir.setText(app().currentFolder().string());
    cb_save.setEnabled(!l_dqdm.empty());
    sle_dir.setFocus();
}

void w_tjbb_sb::cb_save_clicked()
{
    auto* report = w_tjbb::openedBy(app());
    if (!report || report->dw_1.rowCount() == 0) {
        messageBox("错误", "没有可上报的统计报表。", Icon::StopSign);
        return;
    }
    const std::string dir = sle_dir.text();
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(app().resolve(dir), ec)) {
        messageBox("错误", "上报文件存放目录不存在：" + dir, Icon::StopSign);
        return;
    }
    const std::string path = (app().resolve(dir) / fileName(l_dqdm)).string();
    if (report->dw_1.store().saveAs(path, dw::SaveAsType::DBase3, false) != 1) {
        messageBox("错误", "上报文件写入失败：" + path, Icon::StopSign);
        return;
    }
    messageBox("提示", "生成上报数据库完成!");
}

} // namespace tovu
