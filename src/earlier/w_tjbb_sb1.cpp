/*
 * Turns the open statistics report and four record extracts into DBF files and packs them into one
 * archive. Opening the dialog builds the file names from the unit code and puts them in labels;
 * the run reads the names back from those labels, so their texts are data as well as display. The
 * execute button checks the folder, the report window and the year before anything is written, and
 * then a single routine writes, rereads and collects the files in order. That routine reports
 * failure by its returned text, an empty one meaning success.
 */
#include "earlier/w_tjbb_sb1.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "records/list_tools.h"
#include "runtime/db/transaction.h"
#include "runtime/files/atomic_file.h"
#include "runtime/office/zip_package.h"
#include "runtime/text/gbk.h"
#include "shared/saveas.h"
#include "shared/w_prompt.h"
#include "statistics/statistics_run.h"
#include "statistics/w_tjbb.h"
#include "statistics/w_tjbb_sb.h"

namespace tovu {

namespace {

// The record extracts of the package in the order they are written: the
// label that names the file and the data object that selects the rows.
struct Extract {
    // A pointer to member lets the constant table name a label without a dialog at hand; it is
    // resolved against the running dialog, whose label text at that moment is the file name.
    StaticText w_tjbb_sb1::*label;
    const char* dataObject;
};
constexpr Extract kExtracts[] = {
    {&w_tjbb_sb1::st_tovu, "d_tjsb_tovu"},
    {&w_tjbb_sb1::st_hzdw, "d_tjsb_cgwcdw"},
    {&w_tjbb_sb1::st_wcr, "d_tjsb_cgwcr"},
    {&w_tjbb_sb1::st_jdwy, "d_tjsb_jdwyhmd"},
};

} // namespace

w_tjbb_sb1::w_tjbb_sb1(Application& app) : Window(app, "w_tjbb_sb1", WindowKind::Response)
{
    setTitle("统计报表上报");
    dw_1.setVisible(false);
    tv_1.setVisible(false);
    for (StaticText* t : {&st_1, &st_3, &st_arj}) t->setFont({"", 0, true});
    st_arj.setTextColor(rgb(128, 0, 0));
    cb_ok.setDefault(true);
    cb_close.setCancel(true);
    cb_ok.clicked = [this] { cb_ok_clicked(); };
    cb_help.clicked = [this] { records::openHelp(this->app(), "w_tjbb_sb1"); };
    cb_close.clicked = [this] { this->app().close(*this); };
    // The folder edit has a line of its own, as wide as the dialog: folders are long.
    setLayout(column({
        group("gb_1", {row({"ddplb_drive", "pb_1"}), "sle_dir"}),
        group("gb_2", {row({"st_1", "st_arj"}), "st_3", row({"st_6", "st_tjbb"}), row({"st_7", "st_tovu"}),
                       row({"st_8", "st_hzdw"}), row({"st_9", "st_jdwy"}), row({"st_10", "st_wcr"})}),
        "tv_1",
        row({"cb_ok", "cb_help", "cb_close"}),
        "dw_1",
    }));
}

void w_tjbb_sb1::open()
{
    l_dqdm = w_tjbb_sb::submittingUnit(app());
    // Every file name contains the unit code, so without one there is nothing to run. With the
    // code 010 the report file becomes STJBB010.DBF and the archive TJBB010.ARJ.
    cb_ok.setEnabled(!l_dqdm.empty());
    st_arj.setText("TJBB" + l_dqdm + ".ARJ");
    st_hzdw.setText("SHZDW" + l_dqdm + ".DBF");
    st_jdwy.setText("SJDWY" + l_dqdm + ".DBF");
    st_tovu.setText("STOVU" + l_dqdm + ".DBF");
    st_tjbb.setText("STJBB" + l_dqdm + ".DBF");
    st_wcr.setText("SWCR" + l_dqdm + ".DBF");
    picker.ue_postopen();
    // The picker works on this same edit, so the starting folder is set after the picker has
    // started and is the text that stands.
    sle_dir.setText(app().gs_apppath.empty() ? app().currentFolder().string() : app().gs_apppath);
    sle_dir.setFocus();
}

void w_tjbb_sb1::cb_ok_clicked()
{
    const std::optional<std::string> folder = w_tjbb_sb::checkedFolder(*this, sle_dir);
    if (!folder) return;
    // The package is made of the report of the window that opened the dialog.
    w_tjbb* report = w_tjbb::openedBy(app());
    if (!report) {
        messageBox("错误", "统计报表窗口没有打开，没有可上报的统计报表。", Icon::StopSign);
        return;
    }
    // Must come before writePackage, which hands this text to std::stoi; that throws on text that
    // does not start with a number.
    if (!stats::isYear(report->year())) {
        messageBox("错误", "统计报表的年份不正确：" + report->year(), Icon::StopSign);
        return;
    }
    app().setPointer(Pointer::HourGlass);
    // The prompt may be null, and the package is then written without progress texts. writePackage
    // uses the same pointer, so the prompt is closed only after it returns.
    w_save_prompt* prompt = app().open<w_save_prompt>();
    if (prompt) prompt->st_prompt.setText("正在生成上报数据库");
    const std::string error = writePackage(*report, *folder, prompt);
    if (prompt) app().close(*prompt);
    app().setPointer(Pointer::Arrow);
    if (!error.empty()) {
        messageBox("错误", error, Icon::StopSign);
        return;
    }
    messageBox("提示", "打包完成!");
}

std::string w_tjbb_sb1::writePackage(w_tjbb& report, const std::string& folder, w_save_prompt* prompt)
{
    const std::filesystem::path dir = app().resolve(folder);
    std::vector<office::ZipEntry> entries;
    // Each file is written whole or not at all, then taken into the archive.
    auto written = [&](const std::string& name) {
        // The archive receives the bytes read back from disk, so an entry matches what saveAs left
        // there; a file that cannot be read counts as not written.
        const auto bytes = files::readFile(dir / name);
        if (!bytes) return false;
        entries.push_back({name, *bytes});
        return true;
    };
    // A file not written, with the reason.
    auto notWritten = [&](const dw::DataStore& rows, const std::string& name) {
        return "上报文件写入失败：" + folder + name + "\n" + fileFailedText(rows);
    };
    const std::string reportFile = st_tjbb.text();
    if (prompt) prompt->st_filename.setText(folder + reportFile);
    // Saved from the store of the open window without a new retrieve, so the package holds what
    // that window holds now.
    if (report.dw_1.store().saveAs((dir / reportFile).string(), dw::SaveAsType::DBase3, true) != 1)
        return notWritten(report.dw_1.store(), reportFile);
    if (!written(reportFile)) return "上报文件写入失败：" + folder + reportFile;

    const std::string year = report.year();
    // The extracts take the report year and the one after it as texts: "2023" is passed together
    // with "2024".
    const std::string next = std::to_string(std::stoi(year) + 1);
    Transaction& t = *app().sqlca;
    for (const Extract& e : kExtracts) {
        const std::string name = (this->*e.label).text();
        if (prompt) prompt->st_filename.setText(folder + name);
        dw_1.setDataObject(e.dataObject);
        dw_1.setTransObject(&t);
        const long rows = dw_1.retrieve({Value(year), Value(next)});
        // Fetched before the rollback, which works on the same transaction and could replace the
        // error text.
        const std::string error = t.sqlErrText();
        t.rollback();  // the extract only reads; end its read transaction
        // Zero rows is not a failure: the extract is still saved and packed. A return from here
        // leaves the files written so far in the folder and makes no archive.
        if (rows < 0) return "上报数据读取失败：" + name + "\n" + error;
        if (dw_1.store().saveAs((dir / name).string(), dw::SaveAsType::DBase3, true) != 1)
            return notWritten(dw_1.store(), name);
        if (!written(name)) return "上报文件写入失败：" + folder + name;
    }

    const std::string archive = st_arj.text();
    if (prompt) {
        prompt->st_prompt.setText("正在打包，生成上报文件");
        prompt->st_filename.setText(folder + archive);
    }
    // Reached only with all five files collected, so a partial set is never packed. The content is
    // written as a zip, whatever the extension in the label.
    const office::Status packed = office::writeZip((dir / archive).string(), entries);
    if (!packed) return "上报文件包写入失败：" + folder + archive + "\n" + packed.error();
    return "";
}

} // namespace tovu
