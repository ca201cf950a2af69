// The earlier statistics window and its multi-file submission, where they
// differ from the current window: the earlier form's own template, saved
// reports and audit rules, table 1 ending at line 084, and a package of
// five dBASE III files with one archive of exactly them.
#include <gtest/gtest.h>

#include <filesystem>

#include "earlier/register_earlier.h"
#include "earlier/w_tjbb_c.h"
#include "earlier/w_tjbb_sb1.h"
#include "records/sub3_fixture.h"
#include "runtime/files/atomic_file.h"
#include "runtime/files/path.h"
#include "runtime/files/profile.h"
#include "runtime/text/gbk.h"
#include "shared/install.h"
#include "shared/w_print_page.h"
#include "statistics/register_statistics_windows.h"
#include "support/db_backends.h"
#include "support/office_test_support.h"
#include "support/ui_expect.h"

using namespace tovu;

namespace {

// The earlier window with a run that needs no tallies: every template line
// gets the year, the unit and the figure 1 in 合计 and 企业. The window's
// own steps around the run (template, save, audit, print) are the real ones.
class w_tjbb_c_fixed : public w_tjbb_c {
public:
    using w_tjbb_c::w_tjbb_c;
    std::size_t templateLines = 0;

protected:
    stats::RunResult run(Transaction&, const std::string& year, const std::string& unit,
                         const std::vector<stats::ReportLine>& templ) override
    {
        templateLines = templ.size();
        std::vector<stats::ReportLine> lines = templ;
        for (auto& l : lines) {
            l.year = year;
            l.glbmdm = unit;
            l.cells[stats::Hj] = Decimal::fromInt(1);
            l.cells[stats::Qy] = Decimal::fromInt(1);
        }
        stats::RunResult r;
        r.ok = true;
        r.report = stats::Report(std::move(lines));
        return r;
    }
};

class TjbbCDbTest : public test::DbTest {
protected:
    ScriptedUi ui;
    Application app{ui};
    sub3::TempFolder folder;

    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(createRegister(db(), true, &err)) << err;
        dw::Catalogue::global().loadEmbedded();
        app.sqlca = std::shared_ptr<Transaction>(&db(), [](Transaction*) {});
        ASSERT_TRUE(app.changeFolder(folder.path()));
        registerStatisticsWindows(app);
        registerEarlierWindows(app);
        // A template of 90 lines and one rule of the earlier form; the current
        // form keeps its own template, rules and a stored line of 2021.
        exec("DELETE FROM tovu_report_c");
        for (int n = 1; n <= 90; ++n) {
            char xh[4];
            std::snprintf(xh, sizeof xh, "%03d", n);
            exec("INSERT INTO tovu_report_c (xh, xmmc, bh, tjtj) VALUES ('" + std::string(xh) + "', '第" + xh +
                 "行', 'C" + xh + "', 'k" + xh + "')");
        }
        exec("DELETE FROM shdmb WHERE shbmc = 'tovu_report_c'");
        exec("INSERT INTO shdmb (shbmc, tj, pmt, lb) VALUES ('tovu_report_c', 'hj >= qy', '合计不小于企业', 'H')");
        exec("INSERT INTO tovu_report_result (xh, xmmc, bh, year) VALUES ('001', '当前表', 'CZS01', '2021')");
        ASSERT_EQ(db().commit(), 0) << db().sqlErrText();
        files::setProfileString(folder.file("tovu9.ini"), "TjReport", "Year", "2021");
    }
    void exec(const std::string& sql) { ASSERT_GE(db().execute(sql), 0) << sql << ": " << db().sqlErrText(); }
    long count(const std::string& sql)
    {
        std::vector<Value> n;
        db().selectInto(sql, {}, n);
        db().rollback();
        return n.empty() ? -1 : n.at(0).toLong().value_or(-1);
    }
    // Opens the window, runs `body` on it and closes it without a question.
    void withWindow(const std::function<void(w_tjbb_c_fixed&)>& body)
    {
        ui.onOpen("w_tjbb_c", [&](Window& win) {
            auto& w = static_cast<w_tjbb_c_fixed&>(win);
            body(w);
            w.newid = "0";
            w.dw_1.store().resetUpdate();
            if (w.isOpen()) app.close(w);
        });
        app.open<w_tjbb_c_fixed>();
        EXPECT_TRUE(uiDone(ui));
    }
    void runReport(w_tjbb_c_fixed& w)
    {
        ui.expectMessage("统计完成！", "提示");
        w.cb_tj.click();
        ASSERT_EQ(w.dw_1.rowCount(), 90);
    }
};

TEST_P(TjbbCDbTest, RunSaveAndPrintUseTheEarlierFormsTables)
{
    if (IsSkipped()) return;
    withWindow([&](w_tjbb_c_fixed& w) {
        EXPECT_EQ(w.year(), "2021");
        EXPECT_EQ(w.dw_1.rowCount(), 0);  // the current form's stored line is not this report's
        EXPECT_EQ(w.sle_factor.text(), "100") << "the zoom of the preview, before any";
        runReport(w);
        EXPECT_EQ(w.templateLines, 90u);
        EXPECT_EQ(w.dw_1.store().getItem(1, "glbmdm").str(), "370");

        // Only the earlier form's rule is read: the current form's rules name
        // line codes this template has not, and would not pass.
        ui.expectMessage("审核通过!", "");
        w.cb_sh.click();

        // Saved twice after a run: each save replaces the year's lines in the
        // earlier form's table alone.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) runReport(w);
            w.cb_save.click();
            EXPECT_EQ(w.newid, "0");
            EXPECT_EQ(count("SELECT count(*) FROM tovu_report_result_c WHERE year = '2021'"), 90);
        }
        EXPECT_EQ(count("SELECT count(*) FROM tovu_report_result WHERE year = '2021'"), 1);
        EXPECT_EQ(count("SELECT count(*) FROM tovu_report_result WHERE xmmc = '当前表'"), 1);

        // On paper table 1 ends at line 084; the cover carries the year.
        // Each print goes out as the print options dialog answers.
        ui.onOpen("w_print_page", [](Window& d) { static_cast<w_print_page&>(d).cb_print.click(); });
        ui.onOpen("w_print_page", [](Window& d) { static_cast<w_print_page&>(d).cb_print.click(); });
        ui.onOpen("w_print_page", [](Window& d) { static_cast<w_print_page&>(d).cb_print.click(); });
        w.rb_b1.click();
        w.cb_print.click();
        EXPECT_EQ(w.dw_pr1.rowCount(), 84);
        w.rb_b2.click();
        w.cb_print.click();
        ASSERT_EQ(w.dw_pr2.rowCount(), 6);
        EXPECT_EQ(w.dw_pr2.store().getItem(1, "xh").str(), "085");
        w.rb_1.click();
        w.cb_print.click();
        EXPECT_EQ(w.dw_fm.rowCount(), 1);
        EXPECT_EQ(w.dw_fm.describe("year_t.Text"), "2021年");
    });
    // The year went into the one settings file, whatever the case of its name.
    std::vector<std::string> settings;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        if (files::equalsNoCase(e.path().filename().string(), "tovu9.ini")) settings.push_back(e.path().string());
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(files::profileString(settings[0], "TjReport", "Year", "?"), "2021");
}

// A rule naming a line the report lacks is not applied: the installation's
// rules never make a sound report impossible to pass.
TEST_P(TjbbCDbTest, AuditPassesOverARuleNamingAMissingLine)
{
    if (IsSkipped()) return;
    exec("INSERT INTO shdmb (shbmc, tj, pmt, lb) VALUES ('tovu_report_c', 'C999 = C001', '缺行', 'Z')");
    ASSERT_EQ(db().commit(), 0);
    withWindow([&](w_tjbb_c_fixed& w) {
        runReport(w);
        ui.expectMessage("审核通过! 符合全国科技成果年度统计要求。", "");
        w.cb_sh.click();
        EXPECT_FALSE(w.cb_sh.enabled());
        EXPECT_TRUE(w.cb_save.enabled());
        EXPECT_EQ(files::readFile(folder.file(w_tjbb::kAuditFile)).value_or("missing"), "");
    });
}

// 退出 after an unsaved run asks first; 否 keeps the window and its report.
TEST_P(TjbbCDbTest, LeavingAnUnsavedRunAsks)
{
    if (IsSkipped()) return;
    withWindow([&](w_tjbb_c_fixed& w) {
        runReport(w);
        ui.answer(2, "统计报表的结果或修改尚未保存，放弃吗？");
        w.cb_exit.click();
        EXPECT_TRUE(w.isOpen());
        EXPECT_EQ(w.dw_1.rowCount(), 90);
        ui.answer(1, "统计报表的结果或修改尚未保存，放弃吗？");
        w.cb_exit.click();
        EXPECT_FALSE(w.isOpen());
    });
}

// The archive's entries and each file's fields and records, read by Python's
// zipfile and dbfread: "name fields records same-bytes-as-on-disk" per line.
const char* kPackage = R"PY(
import sys, os, zipfile, dbfread
folder, archive = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(os.path.join(folder, archive)) as z:
    for name in z.namelist():
        data = z.read(name)
        with open(os.path.join(folder, name), 'rb') as f:
            same = f.read() == data
        t = dbfread.DBF(os.path.join(folder, name), encoding='gbk', char_decode_errors='strict')
        print(name, len(t.fields), len(list(t)), same)
)PY";

TEST_P(TjbbCDbTest, SubmissionFromTheEarlierWindowPacksExactlyItsFiveFiles)
{
    if (IsSkipped()) return;
    const auto out = folder.path() / "out";
    std::filesystem::create_directory(out);
    test::writeBytes((out / "sother.dbf").string(), "not ours");
    const long records = count("SELECT count(*) FROM tovu WHERE item_4 LIKE '2021%'");
    const long persons = count("SELECT count(*) FROM cgwcr WHERE item_4 LIKE '2021%'");
    withWindow([&](w_tjbb_c_fixed& w) {
        runReport(w);
        ui.onOpen("w_tjbb_sb1", [&](Window& d) {
            auto& sb = static_cast<w_tjbb_sb1&>(d);
            EXPECT_EQ(sb.st_arj.text(), "TJBB370.ARJ");
            EXPECT_EQ(sb.st_wcr.text(), "SWCR370.DBF");
            for (auto [typed, message] : {std::pair{"", "请确定生成上报文件位置!"},
                                          {"/no/such/folder", "非法路径!"}}) {
                sb.sle_dir.setText(typed);
                ui.expectMessage(message, "错误");
                sb.cb_ok.click();
            }
            sb.sle_dir.setText(out.string());
            ui.expectMessage("打包完成!", "提示");
            sb.cb_ok.click();
            EXPECT_EQ(sb.sle_dir.text(), out.string() + "/");
            sb.cb_close.click();
        });
        app.openByName("w_tjbb_sb1");  // as a host opens it beside the window
    });
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SHZDW370.DBF", "SJDWY370.DBF", "STJBB370.DBF", "STOVU370.DBF",
                                               "SWCR370.DBF", "TJBB370.ARJ", "sother.dbf"}));
    EXPECT_EQ(test::readBytes((out / "sother.dbf").string()), "not ours");
    const auto run = test::runPython(kPackage, {out.string(), "TJBB370.ARJ"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "STJBB370.DBF 13 90 True\n"
                          "STOVU370.DBF 75 " + std::to_string(records) + " True\n"
                          "SHZDW370.DBF 7 " + std::to_string(count("SELECT count(*) FROM cgwcdw WHERE item_4 LIKE '2021%'")) + " True\n"
                          "SWCR370.DBF 10 " + std::to_string(persons) + " True\n"
                          "SJDWY370.DBF 10 " + std::to_string(count("SELECT count(*) FROM jdwyhmd WHERE item_4 LIKE '2021%'")) + " True\n");
    EXPECT_GT(records, 0);
}

// A file of the package that cannot be written (a folder of its name stands
// in the way) stops the package with its name: no completion message, and no
// archive unless every file was written.
TEST_P(TjbbCDbTest, AFileThatCannotBeWrittenStopsThePackage)
{
    if (IsSkipped()) return;
    for (const char* blocked : {"STJBB370.DBF", "SWCR370.DBF", "TJBB370.ARJ"}) {
        SCOPED_TRACE(blocked);
        const auto out = folder.path() / "out" / blocked;
        std::filesystem::create_directories(out / blocked);
        withWindow([&](w_tjbb_c_fixed& w) {
            runReport(w);
            ui.onOpen("w_tjbb_sb1", [&](Window& d) {
                auto& sb = static_cast<w_tjbb_sb1&>(d);
                sb.sle_dir.setText(out.string());
                ui.expectMessage(std::string("写入失败：") + out.string() + "/" + blocked, "错误");
                sb.cb_ok.click();
                EXPECT_EQ(app.find<Window>("w_save_prompt"), nullptr);
                sb.cb_close.click();
            });
            app.openByName("w_tjbb_sb1");
        });
        EXPECT_TRUE(std::filesystem::is_directory(out / blocked));
        if (std::string(blocked) != "TJBB370.ARJ") {
            EXPECT_FALSE(std::filesystem::exists(out / "TJBB370.ARJ"));
        }
    }
}

TEST_P(TjbbCDbTest, SubmissionWithoutAReportWindowWritesNothing)
{
    if (IsSkipped()) return;
    ui.onOpen("w_tjbb_sb1", [&](Window& d) {
        auto& sb = static_cast<w_tjbb_sb1&>(d);
        sb.sle_dir.setText(folder.path().string());
        ui.expectMessage("没有可上报的统计报表。", "错误");
        sb.cb_ok.click();
        sb.cb_close.click();
    });
    app.openByName("w_tjbb_sb1");
    EXPECT_TRUE(uiDone(ui));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "STJBB370.DBF"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "TJBB370.ARJ"));
}

TOVU_INSTANTIATE_DB_TEST(TjbbCDbTest);

}  // namespace
