/*
 * Shows one year's statistics report in an editable grid and lets the clerk recompute, audit,
 * save, export, preview and print it. The rows of dw_1 are the working copy: a retrieve or a run
 * fills them, and auditing, saving and both exports start from them, while the print tables and
 * the save-as layout get copies made just before use. Two members tell whether that copy is
 * stored: newid is "1" after a run that has not been saved, and edited_ is true after typing.
 * Saving or showing a year clears both, and leaving the year or the window asks first when either
 * is set. Table names, layouts and the split between the printed tables come from form_, so
 * another form version can use the same handlers.
 */
#include "statistics/w_tjbb.h"

#include <charconv>

#include "records/list_tools.h"
#include "records/w_show_shjg.h"
#include "runtime/db/transaction.h"
#include "runtime/files/profile.h"
#include "shared/functions.h"
#include "shared/saveas.h"
#include "shared/structures.h"
#include "shared/w_print_page.h"
#include "shared/w_prompt.h"
#include "shared/w_saveas.h"
#include "statistics/statistics_audit.h"

namespace tovu {

using stats::Col;
using stats::kColumnCount;
using stats::kColumnNames;

namespace {

// The texts array in cb_tj_clicked is paired with these names by index, so both lists must keep
// the same order and length.
const char* const kTextColumns[] = {"xmmc", "bh", "year", "glbmdm", "tjtj", "xh"};

// The headings and form numbers of the two tables on paper.
const char* const kTableTitle[] = {"表1 全国科技成果统计汇总表", "表2  全国应用技术成果统计汇总表"};
const char* const kTableForm[] = {"CG0031", "CG0032"};

// A Describe answer as a whole number; anything else counts as 0.
int wholeOrZero(const std::string& s)
{
    int n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text must be digits with at most a leading minus: "120" gives 120, while "12px",
    // "!" and an empty answer give 0.
    return ec == std::errc() && end == s.data() + s.size() ? n : 0;
}

}  // namespace

// The values are matched to the members of ReportForm by position, so a new member has to be added
// here at the same place. "091" is the last line number printed in table 1; fillPrint sends
// greater ones to table 2.
const ReportForm w_tjbb::kForm = {
    "w_tjbb", "tovu_report", "tovu_report_result", "d_tj_report_result", "d_tj_report_result_saveas", "d_tjb_pr",
    w_tjbb::kSavedSettingsFile, "091", "w_tjbb_sb",
};

w_tjbb::w_tjbb(Application& app) : w_tjbb(app, kForm) {}

w_tjbb::w_tjbb(Application& app, const ReportForm& form) : Window(app, form.className, WindowKind::Response), form_(form)
{
    setTitle("统计报表");
    dw_1.setDataObject(form.grid);
    dw_3.setDataObject(form.exportLayout);
    dw_fm.setDataObject(form.cover);
    setGeometry(5, 268, 3653, 2032);
    st_yy.setTextColor(rgb(255, 0, 0));
    dw_3.setVisible(false);
    dw_pr1.setVisible(false);
    dw_pr2.setVisible(false);
    dw_fm.setVisible(false);
    dw::DataWindow* tables[] = {&dw_pr1, &dw_pr2};
    for (int i = 0; i < 2; ++i) {
        tables[i]->modify(std::string("title.Text='") + kTableTitle[i] + "'");
        tables[i]->modify(std::string("formno.Text='表　　号：") + kTableForm[i] + "'");
    }
    rb_1.setChecked(true);
    for (RadioButton* rb : {&rb_1, &rb_b1, &rb_b2}) rb->setTabStop(false);
    dw_1.setGeometry(37, 128, 3584, 1680);

    cb_tj.clicked = [this] { cb_tj_clicked(); };
    cb_sh.clicked = [this] { audit(); };
    cb_save.clicked = [this] { cb_save_clicked(); };
    cb_saveas.clicked = [this] { cb_saveas_clicked(); };
    cb_sb.clicked = [this] { cb_sb_clicked(); };
    cb_preview.clicked = [this] { cb_preview_clicked(); };
    cb_print.clicked = [this] { cb_print_clicked(); };
    rb_1.clicked = [this] { rb_clicked(); };
    rb_b1.clicked = [this] { rb_clicked(); };
    rb_b2.clicked = [this] { rb_clicked(); };
    sle_factor.modified = [this] { sle_factor_modified(); };
    cb_first.clicked = [this] { cb_first_clicked(); };
    cb_prior.clicked = [this] { cb_prior_clicked(); };
    cb_next.clicked = [this] { cb_next_clicked(); };
    cb_end.clicked = [this] { cb_end_clicked(); };
    // Paging starts at the first page, so there is nothing to go back to yet.
    setBackward(false);
    cb_help.clicked = [this] { records::openHelp(this->app(), form_.className); };
    cb_exit.clicked = [this] { this->app().close(*this); };
    dw_yy.itemchanged = [this](long, const std::string&, const std::string& text) {
        // Choosing the year already shown ends here, so it neither asks about unsaved work nor
        // reloads over it.
        if (text == year()) return 0;
        if (!discardUnsaved()) return 2;  // the picker keeps the year shown
        showYear(text);
        return 0;
    };
    dw_1.clicked = [this] { fitTitle(dw_1, 15); };
    dw_1.itemfocuschanged = [this](long, const std::string&) { fitTitle(dw_1, 0); };
    dw_pr1.clicked = [this] { fitTitle(dw_pr1, 15); };
    dw_pr2.clicked = [this] { fitTitle(dw_pr2, 15); };
    // Typing makes an earlier audit or save out of date. Both of those switch their own button
    // off, so setActions turns them on again here.
    dw_1.editchanged = [this](long, const std::string&, const std::string&) {
        sh_tag = "未审核";
        edited_ = true;
        setActions(true);
        return 0;
    };

    setLayout(column({
        row({"st_yy", "dw_yy", "cb_tj", "cb_sh", "cb_save", "cb_help", "cb_exit"}),
        shared({"dw_1", "dw_pr1", "dw_pr2", "dw_fm"}),
        row({"st_3", "rb_1", "rb_b1", "rb_b2", "cb_print", "cb_preview", "st_1", "sle_factor", "st_2", "cb_first",
             "cb_next", "cb_prior", "cb_end", "cb_saveas", "cb_sb"}),
        "dw_3",
    }));
}

void w_tjbb::open()
{
    Transaction* t = app().sqlca.get();
    dw_yy.setTransObject(t);
    dw::DataStore* years = dw_yy.store().getChild("yyear");
    if (years) {
        years->setTransObject(t);
        years->retrieve();
    }
    // year() and the setItem below need a row to work on; the picker has this single one.
    dw_yy.store().insertRow(0);
    dw_yy.setRow(1);
    std::string first;
    // The first year offered is the fallback for a settings file that holds no year.
    if (years && years->rowCount() > 0) first = years->getItem(1, "year").str();
    dw_1.setTransObject(t);
    dw_3.setTransObject(t);
    dw_fm.setTransObject(t);
    dw_fm.retrieve();
    // The zoom box shows the zoom the pages are previewed at from the start.
    sle_factor.setText(dw_fm.describe("datawindow.print.preview.zoom"));
    // The year saved last, when the list offers any year at all.
    const std::string remembered =
        first.empty() ? std::string() : files::profileString(app().resolve(kSettingsFile), "TjReport", "Year", first);
    if (!remembered.empty()) dw_yy.store().setItem(1, "yyear", Value(remembered));
    // With no years in the list this passes an empty text, which leaves the grid empty and the
    // actions off.
    showYear(remembered);
}

w_tjbb* w_tjbb::openedBy(const Application& app)
{
    const auto open = app.openWindows();
    // Searching from the back returns the match that stands last in the list. The cast also
    // accepts windows derived from this one.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (auto* w = dynamic_cast<w_tjbb*>(*it)) return w;
    return nullptr;
}

// A result of 1 refuses the close, which happens when the clerk chooses to keep the unsaved work.
long w_tjbb::closequery() { return discardUnsaved() ? 0 : 1; }

std::string w_tjbb::year() const { return dw_yy.rowCount() > 0 ? dw_yy.store().getItem(1, "yyear").str() : ""; }

void w_tjbb::setActions(bool on)
{
    // cb_tj is left out on purpose of this list: a year without stored lines has the actions off
    // but must still be open to a run.
    for (CommandButton* b : {&cb_save, &cb_saveas, &cb_sb, &cb_sh, &cb_print}) b->setEnabled(on);
}

void w_tjbb::showYear(const std::string& y)
{
    // The reset comes first so that an empty year shows no lines from the one before. Unsaved work
    // is dropped without a question here, so a caller that may hold some must ask through
    // discardUnsaved first.
    dw_1.store().reset();
    if (!y.empty()) dw_1.retrieve({Value(y)});
    setActions(dw_1.rowCount() > 0);
    newid = "0";
    edited_ = false;
}

bool w_tjbb::discardUnsaved()
{
    // Takes over the cell still being edited, so that the answer is about the lines as typed.
    dw_1.acceptText();
    if (newid != "1" && !edited_) return true;
    // The second button, No, is the default, so a hasty Enter keeps the work. Yes discards nothing
    // by itself; the caller then reloads or closes.
    return messageBox("系统信息", "统计报表的结果或修改尚未保存，放弃吗？", Icon::Question, Buttons::YesNo, 2) == 1;
}

// Takes a snapshot of the grid, unsaved edits included, in row order. The order matters because
// Report::find answers with the first line that has a key.
stats::Report w_tjbb::report() const
{
    std::vector<stats::ReportLine> lines;
    const dw::DataStore& ds = dw_1.store();
    for (long r = 1; r <= ds.rowCount(); ++r) {
        stats::ReportLine l;
        l.xmmc = ds.getItem(r, "xmmc").str();
        l.bh = ds.getItem(r, "bh").str();
        l.year = ds.getItem(r, "year").str();
        l.glbmdm = ds.getItem(r, "glbmdm").str();
        l.tjtj = ds.getItem(r, "tjtj").str();
        l.xh = ds.getItem(r, "xh").str();
        // A cell without a decimal value stays an empty Amount, which keeps it distinct from a
        // stored 0, although ReportLine::value reads both as 0.
        for (int c = 0; c < kColumnCount; ++c)
            if (auto d = ds.getItem(r, kColumnNames[c]).toDecimal()) l.cells[c] = *d;
        lines.push_back(std::move(l));
    }
    return stats::Report(std::move(lines));
}

stats::RunResult w_tjbb::run(Transaction& t, const std::string& year, const std::string& unitCode,
                             const std::vector<stats::ReportLine>& templ)
{
    // The current year comes from today's date and not from the report year. Ages are judged by
    // it, so repeating the run of an older year later can put persons into another age band.
    return stats::runStatistics(t, year, unitCode, templ, Date::today().year);
}

void w_tjbb::cb_tj_clicked()
{
    const std::string y = year();
    Transaction& t = *app().sqlca;
    std::vector<stats::ReportLine> templ;
    std::string unit, error;
    app().setPointer(Pointer::HourGlass);
    w_prompt* prompt = app().open<w_prompt>();
    if (prompt) prompt->st_prompt.setText("正在统计");
    stats::RunResult result;
    // The unit code is read only if the template could be. Either failure leaves result.ok at its
    // initial false, so it ends in the same message as a failed run.
    if (!stats::loadTemplate(t, form_.templateTable, templ, &error) || !stats::readUnitCode(t, unit, &error))
        result.error = error;
    else {
        runPrompt_ = prompt;
        lastRedraw_ = std::chrono::steady_clock::now();
        // showCounted can let the application handle events during a run. With the window
        // disabled, a click cannot start a second run or change the year meanwhile.
        setEnabled(false);
        result = run(t, y, unit, templ);
        setEnabled(true);
        runPrompt_ = nullptr;
    }
    t.rollback();  // the run only reads; end its read transaction
    if (prompt) app().close(*prompt);
    app().setPointer(Pointer::Arrow);
    if (!result.ok) {
        messageBox("错误", "统计失败：" + result.error, Icon::StopSign);
        return;
    }
    dw::DataStore& ds = dw_1.store();
    // The old lines are cleared only after the run has succeeded, so a failed one leaves the grid
    // and its unsaved edits as they were.
    ds.reset();
    for (const auto& l : result.report.lines()) {
        const long r = ds.insertRow(0);
        const std::string* texts[] = {&l.xmmc, &l.bh, &l.year, &l.glbmdm, &l.tjtj, &l.xh};
        for (int i = 0; i < 6; ++i) ds.setItem(r, kTextColumns[i], Value(*texts[i]));
        // An empty cell is written as null, not as 0, so that report() reads it back as empty.
        for (int c = 0; c < kColumnCount; ++c)
            ds.setItem(r, kColumnNames[c], l.cells[c] ? Value(*l.cells[c]) : Value());
    }
    if (ds.rowCount() > 0) dw_1.setRow(1);
    setActions(true);
    // Marks the rows as a fresh result: they are all newly inserted, so cb_save_clicked must
    // delete the year's stored lines before writing them.
    newid = "1";
    edited_ = false;
    // The failure has already been shown, so the completion message is skipped; the result stays
    // on screen and can still be saved.
    if (!writeTextExport()) return;
    messageBox("提示", "统计完成！");
}

void w_tjbb::showCounted(long counted)
{
    // There is no prompt outside a run, or when it could not be opened.
    if (!runPrompt_) return;
    runPrompt_->st_content.setText("已统计记录：" + std::to_string(counted));
    const auto now = std::chrono::steady_clock::now();
    // The text changes on each call, but events are handled at most about five times a second, so
    // a long run is not slowed by redrawing. With calls 50, 150, 210 and 300 ms after the start,
    // only the one at 210 yields. The time is taken again after the yield, so its own duration
    // does not count towards the next interval.
    if (now - lastRedraw_ >= std::chrono::milliseconds(200)) {
        app().yield();
        lastRedraw_ = std::chrono::steady_clock::now();
    }
}

// Writes the grid's lines to the text file and reports a failure itself, so callers need no
// message of their own.
bool w_tjbb::writeTextExport()
{
    if (dw_1.store().saveAs(app().resolve(kTextExport).string(), dw::SaveAsType::Text, false) == 1) return true;
    messageBox("错误", std::string("统计结果文件“") + kTextExport + "”写入失败。\n" + dw_1.store().sqlErrText(), Icon::StopSign);
    return false;
}

void w_tjbb::cb_save_clicked()
{
    // An entry the grid refuses stops the save before the database is touched.
    if (dw_1.acceptText() != 1) return;
    const std::string y = year();
    Transaction& t = *app().sqlca;
    dw::DataStore& ds = dw_1.store();
    // One transaction: a run's result replaces the year's stored lines.
    // Clerks saving at once take turns: the second replaces the first's
    // lines whole instead of colliding with them.
    bool ok = t.lockTable(form_.resultTable) == kSqlOk;
    // After a run the rows go in as inserts, so the year's old lines must go first. Lines that
    // were retrieved and edited are updated in place and need no delete. Deleting 0 rows is a
    // success: it is the first save of that year.
    ok = ok && (newid != "1" ||
                t.execute(std::string("DELETE FROM ") + form_.resultTable + " WHERE year = ?", {Value(y)}) >= 0);
    std::string error = ok ? std::string() : saveFailedText(t.sqlErrText());
    // A line another clerk stored since this one was read is not saved over:
    // the stored line stays whole.
    if (ok && ds.update(false) != 1) {
        ok = false;
        error = updateFailedText(ds);
    }
    if (ok && t.commit() != kSqlOk) {
        ok = false;
        error = saveFailedText(t.sqlErrText());
    }
    if (!ok) {
        // Undoes the delete together with the failed write, and ends the transaction before the
        // message box, so other clerks do not wait on the table lock while it is open.
        t.rollback();
        messageBox("错误", error, Icon::StopSign);
        return;
    }
    // update(false) left the rows' change marks standing. They are cleared only now that the
    // commit has succeeded, so after a failure the same rows can be saved again.
    ds.resetUpdate();
    newid = "0";
    edited_ = false;
    // The report is already committed here, so a year that cannot be remembered only brings a
    // warning.
    if (std::string why; files::setProfileString(app().resolve(form_.savedSettings), "TjReport", "Year", y, &why) != 1)
        messageBox("错误", std::string("年份未能记入“") + form_.savedSettings + "”：" + why, Icon::Exclamation);
    writeTextExport();
    // Nothing is left to save until an edit, a run or a passed audit turns the button on again.
    cb_save.setEnabled(false);
    for (CommandButton* b : {&cb_saveas, &cb_sb, &cb_sh, &cb_print}) b->setEnabled(true);
}

void w_tjbb::cb_saveas_clicked()
{
    const str_saveas answer = openSaveAs(app());
    // "0" is the answer of a cancelled dialog and ends without a message.
    if (answer.l_format == "0") return;
    if (answer.filename.empty()) {
        messageBox("错误!", "请输入存贮文件名!", Icon::StopSign);
        return;
    }
    // An unknown format ends here, before the export rows are filled or the prompt is opened.
    if (!dw::parseSaveAsType(answer.l_format)) return;
    if (dw_1.acceptText() != 1) return;
    app().setPointer(Pointer::HourGlass);
    const std::string name = savedFileName(answer.filename, answer.l_format);
    fillExport();
    w_save_prompt* prompt = app().open<w_save_prompt>();
    if (prompt) prompt->st_filename.setText(name);
    const int written = wf_saveas(app().resolve(name).string(), answer.l_format, answer.l_header, dw_3.store());
    if (prompt) app().close(*prompt);
    app().setPointer(Pointer::Arrow);
    if (written != 1) {
        messageBox("错误!", saveAsFailedText(dw_3.store()), Icon::StopSign);
        return;
    }
    messageBox("完成!", "另存完成!\n" + name);
}

void w_tjbb::fillExport()
{
    // The lines on screen, an unsaved run or unsaved edits included: what
    // the file holds is what the clerk sees, whether or not it is stored.
    const dw::DataStore& from = dw_1.store();
    dw::DataStore& to = dw_3.store();
    to.reset();
    for (long r = 1; r <= from.rowCount(); ++r) {
        const long row = to.insertRow(0);
        // The export layout decides which columns are taken, and they are matched by name, so a
        // column added there needs one of the same name in the grid.
        for (const dw::ColumnDef& c : to.object()->columns) to.setItem(row, c.name, from.getItem(r, c.name));
    }
}

// Checks the lines on screen against the rules of the template table. True means passed; a read or
// write failure gives a message, and broken rules open the result file in its own window.
bool w_tjbb::audit()
{
    dw_1.acceptText();
    std::vector<stats::AuditRule> rules;
    std::string error;
    Transaction& t = *app().sqlca;
    const bool read = stats::loadAuditRules(t, form_.templateTable, rules, &error);
    // The rules are in memory by now, so the read transaction ends before any message box waits
    // for the clerk.
    t.rollback();
    if (!read) {
        messageBox("错误", error, Icon::StopSign);
        return false;
    }
    const stats::AuditResult result = stats::auditReport(report(), rules);
    const std::string path = app().resolve(kAuditFile).string();
    if (!stats::writeAuditFile(path, result, &error)) {
        messageBox("错误", error, Icon::StopSign);
        return false;
    }
    if (!result.passed()) {
        app().openWithParm<w_show_shjg>(path);
        return false;
    }
    cb_save.setEnabled(true);
    // A disabled cb_sh stands for "these lines have passed". An edit, a new run, a save or loading
    // a year with lines enables it again.
    cb_sh.setEnabled(false);
    messageBox("", "审核通过! 符合全国科技成果年度统计要求。");
    return true;
}

void w_tjbb::fillPrint()
{
    const dw::DataStore& from = dw_1.store();
    dw_pr1.store().reset();
    dw_pr2.store().reset();
    for (long r = 1; r <= from.rowCount(); ++r) {
        // The line numbers are compared as text, so they must be zero-padded to the same width.
        // With "091" as the limit, "091" goes to table 1 and "092" and "100" to table 2, but an
        // unpadded "10" would also land in table 2. An empty number goes to table 1.
        dw::DataStore& to = (from.getItem(r, "xh").str() > form_.lastLineOfTable1 ? dw_pr2 : dw_pr1).store();
        const long row = to.insertRow(0);
        for (const char* c : {"xmmc", "bh", "year", "xh"}) to.setItem(row, c, from.getItem(r, c));
        for (int c = 0; c < kColumnCount; ++c) to.setItem(row, kColumnNames[c], from.getItem(r, kColumnNames[c]));
    }
    // The cover carries the year of the report shown.
    dw_fm.modify("year_t.Text='" + year() + "年'");
}

// Table 2 is the answer whenever neither of the other two buttons is checked.
dw::DataWindow& w_tjbb::chosenForm() { return rb_1.checked() ? dw_fm : rb_b1.checked() ? dw_pr1 : dw_pr2; }

// The button's caption is the only record of the preview state, so this text must stay the same as
// the one set in cb_preview_clicked.
bool w_tjbb::previewing() const { return cb_preview.text() == "取消预览"; }

void w_tjbb::showForm()
{
    dw::DataWindow& form = chosenForm();
    dw_1.setVisible(false);
    // The forms share one place in the layout, so showing one means hiding the others.
    for (dw::DataWindow* f : {&dw_fm, &dw_pr1, &dw_pr2}) f->setVisible(f == &form);
    form.modify("DataWindow.Print.Orientation=1");
    form.modify("datawindow.print.preview=Yes");
    // The zoom box shows the zoom the page is shown at.
    if (sle_factor.text().empty()) sle_factor.setText(form.describe("datawindow.print.preview.zoom"));
}

void w_tjbb::cb_preview_clicked()
{
    dw_1.acceptText();
    fillPrint();
    if (!previewing()) {
        showForm();
        cb_preview.setText("取消预览");
    } else {
        // Leaving the preview puts the grid back in that shared place.
        cb_preview.setText("打印预览");
        for (dw::DataWindow* f : {&dw_fm, &dw_pr1, &dw_pr2}) f->setVisible(false);
        dw_1.setVisible(true);
    }
}

void w_tjbb::cb_print_clicked()
{
    dw_1.acceptText();
    fillPrint();
    dw::DataWindow& form = chosenForm();
    s_print_attribute s_dwprint;
    s_dwprint.printer = form.describe("DataWindow.Printer");
    s_dwprint = openPrintPage(app(), s_dwprint);
    // Zero copies stands for a cancelled dialog.
    if (s_dwprint.copies == "0") return;
    // An option the engine would refuse would print with the one before it.
    std::string error;
    if (!printSettingsOf(s_dwprint, &error)) {
        messageBox("打印", error, Icon::Exclamation);
        return;
    }
    app().setPointer(Pointer::HourGlass);
    applyPrintAttributes(form, s_dwprint);
    // Set after the dialog's attributes, so that none of them has the last word on the
    // orientation.
    form.modify("DataWindow.Print.Orientation=1");
    const int printed = form.print();
    app().setPointer(Pointer::Arrow);
    if (printed != 1) messageBox("错误", "打印失败：" + form.printError(), Icon::StopSign);
}

void w_tjbb::fitTitle(dw::DataWindow& dw, int past)
{
    const int x = wholeOrZero(dw.describe("qt_t.x"));
    const int width = wholeOrZero(dw.describe("qt_t.width"));
    // The title reaches to the right edge of the qt_t heading plus `past`: with x 3000, width 400
    // and past 15 it becomes 3415. It is measured anew on each call, so it follows a heading that
    // has been moved or resized.
    dw.modify("title.width=\"" + std::to_string(x + width + past) + "\"");
}

// Each table keeps its own page: a table shown for the first time shows its
// first page, one shown again the page it was left on.
void w_tjbb::rb_clicked()
{
    if (!previewing()) return;  // the next preview or print takes the choice
    showForm();
    dw::DataWindow& form = chosenForm();
    // The zoom belongs to each form separately, so the one just shown is given the value in the
    // box.
    if (!sle_factor.text().empty()) form.modify("datawindow.print.preview.zoom = " + sle_factor.text());
    if (rb_1.checked()) return;
    cb_first.setEnabled(false);
    cb_next.setEnabled(true);
}

void w_tjbb::sle_factor_modified()
{
    dw_1.acceptText();
    // The tables keep the pages shown; only the scale changes.
    const long page1 = dw_pr1.currentPage(), page2 = dw_pr2.currentPage();
    // Refilling empties both tables and with that loses their position, so the pages are read
    // before it and scrolled back to after it.
    fillPrint();
    dw_pr1.scrollToPage(page1);
    dw_pr2.scrollToPage(page2);
    chosenForm().modify("datawindow.print.preview.zoom = " + sle_factor.text());
}

dw::DataWindow& w_tjbb::pageTarget()
{
    // Outside the preview the page buttons move the grid itself; inside it they move the chosen
    // form, which is brought to the front first.
    if (!previewing()) return dw_1;
    showForm();
    return chosenForm();
}

void w_tjbb::setBackward(bool on)
{
    cb_first.setEnabled(on);
    cb_prior.setEnabled(on);
}

void w_tjbb::setForward(bool on)
{
    cb_next.setEnabled(on);
    cb_end.setEnabled(on);
}

void w_tjbb::cb_prior_clicked()
{
    // The scroll returns the new top row, so 1 means the first page and anything lower that no row
    // shows.
    if (pageTarget().scrollPriorPage() <= 1) setBackward(false);
    setForward(true);
}

void w_tjbb::cb_next_clicked()
{
    dw::DataWindow& target = pageTarget();
    target.scrollNextPage();
    // When the last row is on the page, there is no further page to go to.
    if (target.lastRowOnPage() == target.rowCount()) setForward(false);
    setBackward(true);
}

void w_tjbb::cb_first_clicked()
{
    dw::DataWindow& target = pageTarget();
    target.setRedraw(false);
    // The scrolling is done by the condition itself, so the body is empty. Redrawing is off
    // meanwhile to keep the pages from flashing past.
    while (target.scrollPriorPage() > 1) {
    }
    target.setRedraw(true);
    setBackward(false);
    setForward(true);
}

void w_tjbb::cb_end_clicked()
{
    dw::DataWindow& target = pageTarget();
    target.setRedraw(false);
    // On until the top row stops moving (the last page) or no row shows.
    for (long kept = 0;;) {
        const long top = target.scrollNextPage();
        // If the top rows come back as 21, 41 and 41, the third call equals `kept` and ends the
        // loop. The test for less than 1 ends it for an empty table or a failed scroll.
        if (top == kept || top < 1) break;
        kept = top;
    }
    target.setRedraw(true);
    setForward(false);
    setBackward(true);
}

void w_tjbb::cb_sb_clicked()
{
    // A disabled cb_sh means the lines have already passed, so the audit is not repeated.
    if (cb_sh.enabled()) audit();
    // The submission window is opened by its class name, so its presence in the program is checked
    // first and its absence told to the clerk.
    if (!app().hasWindowClass(form_.submission)) {
        messageBox("提示", "此功能在本程序中尚未提供！");
        return;
    }
    app().openByName(form_.submission);
}

}  // namespace tovu
