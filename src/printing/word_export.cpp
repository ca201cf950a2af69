/*
 * Fills a word-processor template from the current record, then saves and opens the result.
 * runWordExport() picks the files and section list by category and retrieves the sections one
 * after another into the hidden dw_2, whose retrieveend handler passes the rows to one
 * FormSectionWriter. RunGuard keeps the window disabled for the run and undoes that before a
 * result or error message appears.
 */
#include "printing/word_export.h"

#include <exception>
#include <filesystem>

#include "printing/form_sections.h"
#include "printing/w_tovu_print.h"
#include "runtime/db/transaction.h"
#include "runtime/files/path.h"

namespace tovu::printing {

namespace {

constexpr const char* kTitle = "系统提示信息";

bool isCategory1(const std::string& category) { return category == "1"; }

// Restores the window when the run ends, however it ends.
class RunGuard {
public:
    explicit RunGuard(w_tovu_print& w) : w_(w)
    {
        w_.setEnabled(false);
        w_.st_4.setText("正在准备输出word文档，请稍后......");
    }
    // Clears the handler because it refers to locals of runWordExport()'s try block, and closes
    // the document after success and failure alike.
    ~RunGuard()
    {
        w_.dw_2.retrieveend = nullptr;
        w_.wordProcessor().close();
        w_.setEnabled(true);
        w_.st_4.setText(" ");
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

private:
    w_tovu_print& w_;
};

} // namespace

WordExportFiles wordExportFiles(const std::string& category, const std::string& templateFolder,
                                const std::string& appFolder)
{
    const bool one = isCategory1(category);
    return {files::appPath(templateFolder, one ? "djbmby.dotx" : "djbmbrj.dotx"),
            files::appPath(appFolder, one ? "\\djby.docx" : "\\djbrj.docx")};
}

const std::vector<std::string>& wordExportSections(const std::string& category)
{
    static const std::vector<std::string> applied = {
        "d_djbnew_pr2_w",      "d_djbnew_pr3_w", "d_djbnew_pr4_w", "d_tovu_djb_zlzk_ysq", "d_tovu_djb_zlzk_ysl",
        "d_djbnew_pr1_w",      "d_djbnew_pr6",   "d_djbnew_pr7",   "d_djb_hzwcdw"};
    static const std::vector<std::string> others = {"d_djbnew_pr2_jcll_w", "d_djbnew_pr3_jcll_w",
                                                    "d_djbnew_pr4_jcll_w", "d_djbnew_pr1_w",
                                                    "d_djbnew_pr6",        "d_djbnew_pr7",
                                                    "d_djb_hzwcdw"};
    // An empty category does not count as "1" here, so it gets the second list, just as it gets
    // the second template above.
    return isCategory1(category) ? applied : others;
}

void runWordExport(w_tovu_print& w)
{
    if (w.cbx_blank.checked()) {
        w.messageBox(kTitle, "对不起，空表不能生成word文档");
        return;
    }
    Application& app = w.app();
    const WordExportFiles files = wordExportFiles(w.cglb, w.templateFolder, app.gs_apppath);
    std::error_code ec;
    // The question comes only for an existing file, and any answer but the first button leaves
    // before the window or document is touched.
    if (std::filesystem::exists(files.documentPath, ec) &&
        w.messageBox(kTitle, "文档" + files.documentPath + "已经存在，是否覆盖？", Icon::Question, Buttons::YesNo,
                     2) != 1)
        return;

    office::WordProcessor& word = w.wordProcessor();
    Transaction* sqlca = app.sqlca.get();
    std::vector<std::string> warnings;
    bool saved = false;
    std::string showError;
    try {
        // Declared first inside the try block, so it is destroyed last, yet before a catch block
        // runs: the error boxes open over an enabled window.
        RunGuard guard(w);
        word.createFromTemplate(files.templatePath);
        FormSectionWriter writer(word, *sqlca);
        std::exception_ptr failure;
        w.dw_2.retrieveend = [&](long) {
            try {
                writer.write(w.dw_2.store());
            } catch (...) {
                // A write error is kept and rethrown once retrieve() has returned, not thrown
                // through it. Its type survives, so a FormReadError still reaches its own handler.
                failure = std::current_exception();
            }
        };
        for (const std::string& section : wordExportSections(w.cglb)) {
            w.dw_2.setDataObject(section);
            w.dw_2.setTransObject(sqlca);
            if (w.dw_2.retrieve({Value(w.item4), Value(w.dqdm)}) < 0)
                throw FormReadError("read " + section + ": " + w.dw_2.store().sqlErrText());
            if (failure) std::rethrow_exception(failure);
        }
        word.saveAs(files.documentPath);
        saved = true;
        warnings = writer.warnings();
        // The file is already saved, so a failed show is only a notice; "show" fills in when no
        // reason came back.
        if (!word.show(app.ui(), &showError) && showError.empty()) showError = "show";
    } catch (const FormReadError& e) {
        // Rolled back before the box waits for the user. This handler must precede the general
        // one, which would otherwise take the error.
        sqlca->rollback();
        w.messageBox("错误", std::string("生成word文档失败：") + e.what(), Icon::StopSign);
    } catch (const std::exception& e) {
        w.messageBox("错误", std::string("生成word文档失败：") + e.what(), Icon::StopSign);
    }
    // The window is enabled again before anything more is said.
    if (!showError.empty())
        w.messageBox(kTitle, "word文档已保存为" + files.documentPath + "，但不能打开它：" + showError);
    if (saved && !warnings.empty()) {
        std::string text;
        for (const std::string& line : warnings) text += (text.empty() ? "" : "\n") + line;
        w.messageBox(kTitle, text, Icon::Exclamation);
    }
}

} // namespace tovu::printing
