// The statistics report window: the report of one year as a grid of report
// lines, computed from the records, audited against the stored rules, saved,
// exported and handed to the submission dialog.
//
// The state of the report lives in the Enabled state of the action buttons
// and in `newid`: "1" while the grid holds a run's result that is not stored.
#pragma once

#include <chrono>
#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "statistics/statistics_run.h"

namespace tovu {

class w_prompt;

// What a form version of the report window has of its own: the tables its
// report lives in and the data objects over them, the settings file its save
// remembers the year in, where table 1 ends on paper, and the dialog its
// submission opens. Everything else the forms share.
struct ReportForm {
    const char* className;
    const char* templateTable;  // template lines; also the audit rules' shbmc
    const char* resultTable;    // the saved reports, one row per line and year
    const char* grid;           // dw_1, updatable into resultTable
    const char* exportLayout;   // dw_3
    const char* cover;          // dw_fm
    const char* savedSettings;  // the file the save writes the year into
    const char* lastLineOfTable1;
    const char* submission;
};

class w_tjbb : public Window {
public:
    // In tab order; the page choices are no tab stops.
    StaticText st_yy{*this, "st_yy", "请选择年份:"};
    dw::DataWindow dw_yy{*this, "dw_yy", "d_tovu_year_list"};
    CommandButton cb_tj{*this, "cb_tj", "统计"};
    CommandButton cb_sh{*this, "cb_sh", "审核"};
    CommandButton cb_save{*this, "cb_save", "保存"};
    CommandButton cb_help{*this, "cb_help", "帮助"};
    CommandButton cb_exit{*this, "cb_exit", "退出"};
    dw::DataWindow dw_1{*this, "dw_1", "d_tj_report_result"};
    StaticText st_3{*this, "st_3", "打印:"};
    RadioButton rb_1{*this, "rb_1", "封面"};
    RadioButton rb_b1{*this, "rb_b1", "表1"};
    RadioButton rb_b2{*this, "rb_b2", "表2"};
    CommandButton cb_preview{*this, "cb_preview", "打印预览"};
    StaticText st_1{*this, "st_1", "显示比例："};
    SingleLineEdit sle_factor{*this, "sle_factor"};
    StaticText st_2{*this, "st_2", "%"};
    CommandButton cb_first{*this, "cb_first", "第一页"};
    CommandButton cb_next{*this, "cb_next", "下一页"};
    CommandButton cb_prior{*this, "cb_prior", "上一页"};
    CommandButton cb_end{*this, "cb_end", "最末页"};
    CommandButton cb_print{*this, "cb_print", "打印"};
    CommandButton cb_saveas{*this, "cb_saveas", "另存"};
    CommandButton cb_sb{*this, "cb_sb", "上报"};
    dw::DataWindow dw_3{*this, "dw_3", "d_tj_report_result_saveas"};
    dw::DataWindow dw_pr1{*this, "dw_pr1", "d_tj_report_pr"};  // table 1 on paper
    dw::DataWindow dw_pr2{*this, "dw_pr2", "d_tj_report_pr"};  // table 2 on paper
    dw::DataWindow dw_fm{*this, "dw_fm", "d_tjb_pr"};         // the cover on paper

    // The current form version's tables and files.
    static const ReportForm kForm;

    std::string newid = "0";
    std::string sh_tag;

    explicit w_tjbb(Application& app);

    // The report window (of any form) whose dialog is open: the last opened.
    static w_tjbb* openedBy(const Application& app);
    const ReportForm& form() const { return form_; }

    // The year shown in the picker.
    std::string year() const;
    // The grid as a report (for the audit and the submission).
    stats::Report report() const;
    // The audit; true when the report passed.
    bool audit();

    // The settings file the year is read from (section TjReport, key Year),
    // the one the save writes it into, the text export and the audit report.
    static constexpr const char* kSettingsFile = "tovu9.ini";
    static constexpr const char* kSavedSettingsFile = "tovu10.INI";
    static constexpr const char* kTextExport = "TOVUTJ.TXT";
    static constexpr const char* kAuditFile = "tjbbshjg.txt";

protected:
    // Another form version of the window.
    w_tjbb(Application& app, const ReportForm& form);

    void open() override;
    long closequery() override;
    // The statistics run of the form version over its template.
    virtual stats::RunResult run(Transaction& t, const std::string& year, const std::string& unitCode,
                                 const std::vector<stats::ReportLine>& templ);
    // Shows in the run's popup how many records are counted so far; now and
    // then lets the screen redraw (the window takes no input while it runs).
    void showCounted(long counted);

private:
    w_prompt* runPrompt_ = nullptr;
    std::chrono::steady_clock::time_point lastRedraw_;
    void setActions(bool on);
    void showYear(const std::string& year);
    bool discardUnsaved();
    void cb_tj_clicked();
    void cb_save_clicked();
    void cb_saveas_clicked();
    void cb_sb_clicked();
    bool writeTextExport();
    // Puts the grid's lines, as the clerk sees them, into the export layout.
    void fillExport();
    // Puts the grid's lines into the two tables on paper.
    void fillPrint();
    // The control of the chosen page: the cover, table 1 or table 2.
    dw::DataWindow& chosenForm();
    void showForm();
    // Preview mode: the caption of 打印预览 is the mode.
    bool previewing() const;
    void cb_preview_clicked();
    void cb_print_clicked();
    // The table's heading ends `past` units after the right edge of the
    // heading of the last column (其他).
    static void fitTitle(dw::DataWindow& dw, int past);
    // The table of a radio button shown in place of the previous one.
    void rb_clicked();
    void sle_factor_modified();
    // The page buttons page through the preview, or the grid outside it.
    dw::DataWindow& pageTarget();
    void setBackward(bool on);
    void setForward(bool on);
    void cb_first_clicked();
    void cb_prior_clicked();
    void cb_next_clicked();
    void cb_end_clicked();

    const ReportForm& form_;
    bool edited_ = false;
};

} // namespace tovu
