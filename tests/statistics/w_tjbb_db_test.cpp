// The statistics window on the demo register, driven as a clerk would: run,
// audit, a save that fails and is retried, the text export, the question
// before unsaved results are dropped.
#include <gtest/gtest.h>

#include <barrier>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "records/sub3_fixture.h"
#include "records/w_show_shjg.h"
#include "runtime/files/atomic_file.h"
#include "runtime/files/profile.h"
#include "runtime/text/gbk.h"
#include "shared/install.h"
#include "shared/w_print_page.h"
#include "shared/w_saveas.h"
#include "statistics/register_statistics_windows.h"
#include "statistics/w_tjbb.h"
#include "statistics/w_tjbb_sb.h"
#include "support/db_backends.h"
#include "support/office_test_support.h"
#include "support/small_disk.h"
#include "support/ui_expect.h"

using namespace tovu;

namespace {

class TjbbWindowDbTest : public test::DbTest {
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
        files::setProfileString(folder.file("tovu9.ini"), "TjReport", "Year", "2021");
    }
    long stored(const char* year)
    {
        std::vector<Value> n;
        db().selectInto("SELECT count(*) FROM tovu_report_result WHERE year = ?", {Value(year)}, n);
        db().rollback();
        return n.at(0).toLong().value_or(-1);
    }
    std::string fileText(const char* name)
    {
        return text::fromGbk(files::readFile(folder.file(name)).value_or("missing"));
    }
    // Runs the statistics, then 上报 (its audit passes): `inDialog` works
    // in the submission dialog, which is closed after it.
    void submit(const std::function<void(w_tjbb_sb&)>& inDialog)
    {
        registerStatisticsWindows(app);
        ui.onOpen("w_tjbb", [&](Window& win) {
            auto& w = static_cast<w_tjbb&>(win);
            ui.expectMessage("统计完成！", "提示");
            w.cb_tj.click();
            ui.expectMessage("审核通过!", "");
            ui.onOpen("w_tjbb_sb", [&](Window& d) {
                auto& sb = static_cast<w_tjbb_sb&>(d);
                inDialog(sb);
                if (sb.isOpen()) sb.cb_close.click();
            });
            w.cb_sb.click();
            ui.answer(1, "尚未保存");
            w.cb_exit.click();
        });
        app.open<w_tjbb>();
        EXPECT_TRUE(uiDone(ui));
    }
};

TEST_P(TjbbWindowDbTest, RunAuditSaveAndLeave)
{
    if (IsSkipped()) return;
    ui.onOpen("w_tjbb", [&](Window& win) {
        auto& w = static_cast<w_tjbb&>(win);
        EXPECT_EQ(w.year(), "2021");
        EXPECT_EQ(w.dw_1.rowCount(), 0);
        EXPECT_FALSE(w.cb_save.enabled());
        EXPECT_FALSE(w.cb_sh.enabled());
        EXPECT_EQ(w.sle_factor.text(), "100") << "the zoom of the preview, before any";

        ui.expectMessage("统计完成！", "提示");
        w.cb_tj.click();
        EXPECT_EQ(w.newid, "1");
        ASSERT_EQ(w.dw_1.rowCount(), 191);
        for (CommandButton* b : {&w.cb_save, &w.cb_saveas, &w.cb_sb, &w.cb_sh}) EXPECT_TRUE(b->enabled());
        const auto records = w.dw_1.store().getItem(1, "hj").toDecimal();
        ASSERT_TRUE(records);
        EXPECT_GT(*records, Decimal{});
        // The text export: one line per report line, 13 fields, no heading.
        std::istringstream lines(fileText(w_tjbb::kTextExport));
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            ++count;
            EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 12) << line;
        }
        EXPECT_EQ(count, 191);

        // Printing asks for the print options first: a cancel prints nothing;
        // the cover (its one template line), table 1 the lines 001 to 091 with
        // the copies, collation and range asked for, table 2 the rest.
        auto printWith = [&](std::function<void(w_print_page&)> options) {
            ui.onOpen("w_print_page", [options](Window& d) { options(static_cast<w_print_page&>(d)); });
            w.cb_print.click();
        };
        printWith([](w_print_page& d) {
            EXPECT_EQ(d.st_printer.text(), "PDF");
            d.cb_cancel.click();
        });
        EXPECT_TRUE(ui.printJobs().empty());
        printWith([](w_print_page& d) { d.cb_print.click(); });
        EXPECT_EQ(w.dw_fm.rowCount(), 1);
        w.rb_b1.click();
        printWith([](w_print_page& d) {
            d.em_copies.type("2");
            d.cbx_collate.click();
            d.sle_range.type("2-3");
            d.cb_print.click();
        });
        EXPECT_EQ(w.dw_pr1.rowCount(), 91);
        ui.expectMessage("8-2", "打印");  // a malformed range is told, nothing printed
        printWith([](w_print_page& d) {
            d.sle_range.type("8-2");
            d.cb_print.click();
        });
        w.rb_b2.click();
        printWith([](w_print_page& d) { d.cb_print.click(); });
        EXPECT_EQ(w.dw_pr2.rowCount(), 100);
        EXPECT_EQ(w.dw_pr2.store().getItem(1, "xh").str(), "092");
        ASSERT_EQ(ui.printJobs().size(), 3u);
        const auto& table1 = ui.printJobs()[1].settings;
        EXPECT_EQ(table1.copies, 2);
        EXPECT_TRUE(table1.collate);
        ASSERT_EQ(table1.range.size(), 1u);
        EXPECT_EQ(table1.range[0].first, 2);
        EXPECT_EQ(table1.range[0].last, 3);
        // Table 2 prints all its pages once again: each print sets every option.
        EXPECT_EQ(ui.printJobs()[2].settings.copies, 1);
        EXPECT_TRUE(ui.printJobs()[2].settings.range.empty());
        EXPECT_TRUE(ui.printJobs()[2].settings.fileName.empty());

        ui.expectMessage("审核通过! 符合全国科技成果年度统计要求。", "");
        w.cb_sh.click();
        EXPECT_FALSE(w.cb_sh.enabled());
        EXPECT_TRUE(w.cb_save.enabled());
        EXPECT_EQ(fileText(w_tjbb::kAuditFile), "");

        // A save the database refuses keeps the run's mark, so it can be retried.
        w.dw_1.store().setItem(5, "bh", Value("TOOLONG"));
        ui.expectMessage("数据存盘失败!", "错误");
        w.cb_save.click();
        EXPECT_EQ(w.newid, "1");
        EXPECT_EQ(stored("2021"), 0);
        w.dw_1.store().setItem(5, "bh", Value("CPJ01"));
        w.cb_save.click();
        EXPECT_EQ(w.newid, "0");
        EXPECT_EQ(stored("2021"), 191);
        EXPECT_FALSE(w.cb_save.enabled());
        EXPECT_EQ(files::profileString(folder.file("tovu10.INI"), "TjReport", "Year", "?"), "2021");

        // 另存: the stored lines of the year as a text file with its heading row.
        ui.onOpen("w_saveas", [&](Window& d) {
            auto& s = static_cast<w_saveas&>(d);
            s.rb_text.click();
            s.sle_filename.type(folder.file("report.txt"));
            s.cbx_header.click();
            s.cb_1.click();
        });
        ui.expectMessage("另存完成!", "完成!");
        w.cb_saveas.click();
        std::istringstream saved(fileText("report.txt"));
        std::string savedLine;
        int savedLines = 0;
        while (std::getline(saved, savedLine)) ++savedLines;
        EXPECT_EQ(savedLines, 192);

        // An edit breaks the horizontal rule; the viewer is told the report file.
        w.dw_1.typeText(5, "dzyx", "999");
        EXPECT_TRUE(w.cb_save.enabled());
        EXPECT_EQ(w.sh_tag, "未审核");
        std::string shown;
        ui.onOpen("w_show_shjg", [&](Window& v) {
            shown = static_cast<w_show_shjg&>(v).file();
            app.close(v);
        });
        w.cb_sh.click();
        EXPECT_EQ(shown, folder.file(w_tjbb::kAuditFile));
        EXPECT_TRUE(fileText(w_tjbb::kAuditFile).starts_with("审核未通过！\r\n \r\n横向条件审核未通过记录如下：\r\n  第5行"));

        // Leaving with the edit asks; No keeps the window open.
        ui.answer(2, "尚未保存");
        w.cb_exit.click();
        EXPECT_TRUE(w.isOpen());
        ui.answer(1, "尚未保存");
        w.cb_exit.click();
    });
    app.open<w_tjbb>();
    EXPECT_EQ(stored("2021"), 191);  // the unsaved edit was dropped, the stored report stays
    EXPECT_TRUE(uiDone(ui));
}

// Two clerks on one year's report: a correction saved over another clerk's
// newer run is refused, and the stored line stays that run's whole, never a
// mix of the two.
TEST_P(TjbbWindowDbTest, ACorrectionOverAnotherClerksNewerRunIsRefused)
{
    if (IsSkipped()) return;
    ScriptedUi otherUi;
    Application other{otherUi};
    other.sqlca = connectAgain();
    ASSERT_TRUE(other.changeFolder(folder.path()));
    std::string theirQt;
    ui.onOpen("w_tjbb", [&](Window& win) {
        auto& a = static_cast<w_tjbb&>(win);
        ui.expectMessage("统计完成！", "提示");
        a.cb_tj.click();
        a.cb_save.click();
        otherUi.onOpen("w_tjbb", [&](Window& win2) {
            auto& b = static_cast<w_tjbb&>(win2);
            ASSERT_EQ(b.dw_1.rowCount(), 191);  // the stored report
            // The first clerk runs again and stores other figures.
            ui.expectMessage("统计完成！", "提示");
            a.cb_tj.click();
            a.dw_1.typeText(1, "dlkyjg", "1234");
            theirQt = a.dw_1.store().getItem(1, "qt").str();
            a.cb_save.click();
            EXPECT_FALSE(a.cb_save.enabled());
            // The second corrects a figure of the line it read.
            b.dw_1.typeText(1, "qt", "7");
            otherUi.expectMessage("记录已被其他用户修改，请重新检索！", "错误");
            b.cb_save.click();
            EXPECT_TRUE(b.cb_save.enabled());
            otherUi.answer(1, "尚未保存");
            b.cb_exit.click();
        });
        other.open<w_tjbb>();
        a.cb_exit.click();
    });
    app.open<w_tjbb>();
    std::vector<Value> line;
    ASSERT_EQ(db().selectInto("SELECT dlkyjg, qt FROM tovu_report_result WHERE year = '2021' AND xh = '001'", {}, line), 0);
    db().rollback();
    EXPECT_EQ(line.at(0).str(), "1234");
    EXPECT_EQ(line.at(1).str(), theirQt);
    EXPECT_EQ(stored("2021"), 191);
    EXPECT_TRUE(uiDone(ui));
    EXPECT_TRUE(uiDone(otherUi));
}

// Three clerks storing a run of one year at the same moment: each waits for
// the one before and replaces the year's lines whole, and none is refused.
TEST_P(TjbbWindowDbTest, RunsSavedAtOnceEachReplaceTheYearWhole)
{
    if (IsSkipped()) return;
    // One run and save first, so that the year has stored lines to replace.
    ui.onOpen("w_tjbb", [&](Window& win) {
        auto& w = static_cast<w_tjbb&>(win);
        ui.expectMessage("统计完成！", "提示");
        w.cb_tj.click();
        w.cb_save.click();
        w.cb_exit.click();
    });
    app.open<w_tjbb>();
    ASSERT_EQ(stored("2021"), 191);

    constexpr int kClerks = 3;
    std::vector<std::unique_ptr<Transaction>> connections;
    std::vector<std::unique_ptr<sub3::TempFolder>> folders;
    for (int i = 0; i < kClerks; ++i) {
        connections.push_back(connectAgain());
        folders.push_back(std::make_unique<sub3::TempFolder>());
        files::setProfileString(folders.back()->file("tovu9.ini"), "TjReport", "Year", "2021");
    }
    std::barrier ready(kClerks);
    std::vector<std::string> shown(kClerks);
    std::vector<std::thread> clerks;
    for (int i = 0; i < kClerks; ++i)
        clerks.emplace_back([&, i] {
            ScriptedUi clerkUi;
            Application clerk{clerkUi};
            clerk.sqlca = std::shared_ptr<Transaction>(connections[i].get(), [](Transaction*) {});
            clerk.changeFolder(folders[i]->path());
            clerkUi.onOpen("w_tjbb", [&](Window& win) {
                auto& w = static_cast<w_tjbb&>(win);
                clerkUi.expectMessage("统计完成！", "提示");
                w.cb_tj.click();
                ready.arrive_and_wait();
                w.cb_save.click();
                w.cb_exit.click();
            });
            try {
                clerk.open<w_tjbb>();
            } catch (const UiScriptError& e) {
                shown[i] += e.what();  // a message no clerk expects
            }
            for (const auto& m : clerkUi.messages()) shown[i] += m.text + "|";
        });
    for (auto& t : clerks) t.join();
    for (int i = 0; i < kClerks; ++i) EXPECT_EQ(shown[i], "统计完成！|") << "clerk " << i;
    EXPECT_EQ(stored("2021"), 191);
    std::vector<Value> lines;
    ASSERT_EQ(db().selectInto("SELECT count(DISTINCT xh) FROM tovu_report_result WHERE year = '2021'", {}, lines), 0);
    db().rollback();
    EXPECT_EQ(lines.at(0).str(), "191");
}

TEST_P(TjbbWindowDbTest, FailedRunIsReportedAndEnablesNothing)
{
    if (IsSkipped()) return;
    ASSERT_EQ(db().execute("DELETE FROM userid"), 0);
    ASSERT_EQ(db().commit(), 0);
    ui.onOpen("w_tjbb", [&](Window& win) {
        auto& w = static_cast<w_tjbb&>(win);
        ui.expectMessage("userid", "错误");
        w.cb_tj.click();
        EXPECT_EQ(w.newid, "0");
        EXPECT_EQ(w.dw_1.rowCount(), 0);
        EXPECT_FALSE(w.cb_save.enabled());
        w.cb_exit.click();
    });
    app.open<w_tjbb>();
    EXPECT_TRUE(uiDone(ui));
}

// A year change with a run's result not stored asks first: No keeps the
// year and the result, Yes shows the stored lines of the new year.
TEST_P(TjbbWindowDbTest, YearChangeAsksBeforeDroppingARun)
{
    if (IsSkipped()) return;
    ui.onOpen("w_tjbb", [&](Window& win) {
        auto& w = static_cast<w_tjbb&>(win);
        const dw::DataStore* years = w.dw_yy.store().getChild("yyear");
        ASSERT_NE(years, nullptr);
        std::string other;
        for (long r = 1; r <= years->rowCount() && other.empty(); ++r)
            if (years->getItem(r, "year").str() != "2021") other = years->getItem(r, "year").str();
        ASSERT_FALSE(other.empty());
        ui.expectMessage("统计完成！", "提示");
        w.cb_tj.click();
        ASSERT_EQ(w.newid, "1");

        ui.answer(2, "尚未保存");
        w.dw_yy.typeText(1, "yyear", other);
        w.dw_yy.acceptText();
        EXPECT_EQ(w.year(), "2021");
        EXPECT_EQ(w.newid, "1");
        EXPECT_EQ(w.dw_1.rowCount(), 191);

        ui.answer(1, "尚未保存");
        w.dw_yy.typeText(1, "yyear", other);
        w.dw_yy.acceptText();
        EXPECT_EQ(w.year(), other);
        EXPECT_EQ(w.newid, "0");
        EXPECT_EQ(w.dw_1.rowCount(), 0);
        EXPECT_FALSE(w.cb_save.enabled());
        w.cb_exit.click();  // nothing unsaved: no question
    });
    app.open<w_tjbb>();
    EXPECT_TRUE(uiDone(ui));
}

// Rules an installation may hold are read to their end and never make a sound
// report impossible to pass; one that the reading makes fail is reported as
// any failure, in its own block.
TEST_P(TjbbWindowDbTest, InstalledRulesAreReadToTheirEnd)
{
    if (IsSkipped()) return;
    const char* const rules[][2] = {
        {"H", "hj"},
        {"H", "hj => qy"},
        {"H", "hj = hj X qy"},
        {"H", "qt >= qt +"},
        {"Z", "CLB01 >= CLB01 +"},
        {"Z", "CLB01 = CLB01 X CLB02"},
        {"Z", "CLB01 = NOSUCH"},
        {"*", "CLB01 + CLB01"},
        {"*", "CLB01 + CLB02 X CLB02 = CLB02 + CLB01 -"},
        {"h", "hj = 1"},
    };
    for (const auto& [lb, tj] : rules)
        ASSERT_EQ(db().execute("INSERT INTO shdmb (shbmc, tj, pmt, lb) VALUES ('tovu_report', ?, '装入的条件', ?)",
                               {Value(tj), Value(lb)}),
                  0)
            << tj;
    ASSERT_EQ(db().commit(), 0);
    ui.onOpen("w_tjbb", [&](Window& win) {
        auto& w = static_cast<w_tjbb&>(win);
        ui.expectMessage("统计完成！", "提示");
        w.cb_tj.click();
        ui.expectMessage("审核通过! 符合全国科技成果年度统计要求。", "");
        w.cb_sh.click();
        EXPECT_TRUE(w.cb_save.enabled());
        EXPECT_FALSE(w.cb_sh.enabled());
        EXPECT_EQ(fileText(w_tjbb::kAuditFile), "");

        // A comparison with a trailing operator fails in every column.
        ASSERT_EQ(db().execute("INSERT INTO shdmb (shbmc, tj, pmt, lb) VALUES ('tovu_report', 'CLB01 > CLB01 +', "
                               "'应大于自身', 'Z')"),
                  0);
        ASSERT_EQ(db().commit(), 0);
        w.cb_sh.setEnabled(true);
        w.cb_save.setEnabled(false);
        bool shown = false;
        ui.onOpen("w_show_shjg", [&](Window& v) {
            shown = true;
            app.close(v);
        });
        w.cb_sh.click();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(w.cb_save.enabled());
        std::string expected = "审核未通过！\r\n \r\n纵向条件审核未通过记录如下：\r\n";
        int column = 3;
        for (const char* caption : {"合计", "独立科研机构", "大专院校", "企业", "其中：科研机构转制型企业", "医疗机构", "其他"})
            expected += "  第" + std::to_string(column++) + "栏：" + caption + " 不满足如下条件:\r\n    应大于自身\r\n";
        EXPECT_EQ(fileText(w_tjbb::kAuditFile), expected);
        ui.answer(1, "尚未保存");
        w.cb_exit.click();
    });
    app.open<w_tjbb>();
    EXPECT_TRUE(uiDone(ui));
}

// An audit that cannot write its report or read its rules says so and never
// passes; 上报 still opens the submission dialog after it.
TEST_P(TjbbWindowDbTest, AuditThatCannotWriteOrReadNeverPasses)
{
    if (IsSkipped()) return;
    registerStatisticsWindows(app);
    ui.onOpen("w_tjbb", [&](Window& win) {
        auto& w = static_cast<w_tjbb&>(win);
        ui.expectMessage("统计完成！", "提示");
        w.cb_tj.click();
        w.cb_save.setEnabled(false);  // so that a pass would show in it

        std::filesystem::create_directory(folder.path() / w_tjbb::kAuditFile);  // in the report's way
        ui.expectMessage("审核结果文件写入失败", "错误");
        EXPECT_FALSE(w.audit());
        EXPECT_TRUE(w.cb_sh.enabled());
        EXPECT_FALSE(w.cb_save.enabled());
        std::filesystem::remove(folder.path() / w_tjbb::kAuditFile);

        ASSERT_EQ(db().execute("DROP TABLE shdmb"), 0);
        ASSERT_EQ(db().commit(), 0);
        ui.expectMessage("审核条件读取失败", "错误");
        bool submission = false;
        ui.onOpen("w_tjbb_sb", [&](Window& d) {
            submission = true;
            app.close(d);
        });
        w.cb_sb.click();
        EXPECT_TRUE(submission);
        EXPECT_TRUE(w.cb_sh.enabled());
        EXPECT_FALSE(w.cb_save.enabled());
        EXPECT_FALSE(std::filesystem::exists(folder.path() / w_tjbb::kAuditFile));
        ui.answer(1, "尚未保存");
        w.cb_exit.click();
    });
    app.open<w_tjbb>();
    EXPECT_TRUE(uiDone(ui));
}

// The submission file as dbfread reads it in GBK: the fields as NAME:TYPE
// LENGTH, the record count, and the first record's caption and code.
const char* const kReadDbf = R"(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='gbk')
print(' '.join('%s:%s%d' % (f.name, f.type, f.length) for f in t.fields))
rows = list(t)
print(len(rows))
print(rows[0]['XMMC'], rows[0]['BH'], rows[0]['XH'])
)";

// Submitting into a folder on a full disk names the file and the reason, in
// Chinese alone, as 另存 does.
TEST_P(TjbbWindowDbTest, SubmissionIntoAFullFolderSaysWhy)
{
    if (IsSkipped()) return;
    test::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    disk.fill();
    submit([&](w_tjbb_sb& sb) {
        sb.sle_dir.setText(disk.path().string());
        const std::string told = "上报文件写入失败：" + (disk.path() / "TJBB370.DBF").string() + "\n磁盘空间不足";
        ui.expectMessage(told, "错误");
        sb.cb_ok.click();
        EXPECT_EQ(ui.messages().back().text, told);
    });
    EXPECT_FALSE(std::filesystem::exists(disk.path() / "TJBB370.DBF"));
}

TEST_P(TjbbWindowDbTest, SubmissionWritesTheDbfOfTheUnit)
{
    if (IsSkipped()) return;
    std::filesystem::create_directory(folder.path() / "out");
    // Submitting audits first (it passes), then the dialog writes the file.
    submit([&](w_tjbb_sb& sb) {
        EXPECT_EQ(sb.l_dqdm, "370");
        sb.sle_dir.setText((folder.path() / "missing").string());
        ui.expectMessage("非法路径!", "错误");
        sb.cb_ok.click();
        // Blanks around the folder go; the final "/" is added and shown.
        sb.sle_dir.setText(" " + (folder.path() / "out").string() + " ");
        ui.expectMessage("生成上报数据库完成!", "提示");
        sb.cb_ok.click();
        EXPECT_EQ(sb.sle_dir.text(), (folder.path() / "out").string() + "/");
    });
    const test::PythonRun dbf = test::runPython(kReadDbf, {(folder.path() / "out" / "TJBB370.DBF").string()});
    ASSERT_EQ(dbf.exitCode, 0) << dbf.output;
    std::istringstream lines(dbf.output);
    std::string fields, records, first;
    std::getline(lines, fields);
    std::getline(lines, records);
    std::getline(lines, first);
    EXPECT_EQ(fields.substr(0, fields.find(" HJ:")), "XMMC:C60 BH:C6");
    EXPECT_NE(fields.find(" YEAR:C4 GLBMDM:C3 TJTJ:C60 XH:C3"), std::string::npos) << fields;
    EXPECT_EQ(std::count(fields.begin(), fields.end(), ':'), 13) << fields;
    EXPECT_EQ(records, "191");
    EXPECT_EQ(first, "成果总数 CZS01 001");
}

// Neither a unit code of "." nor an ambiguous one (two rows) names a file.
TEST_P(TjbbWindowDbTest, SubmissionWithoutAUnitCodeWritesNothing)
{
    if (IsSkipped()) return;
    for (const char* sql : {"UPDATE userid SET unit_code = '.'", "INSERT INTO userid (unit_code) VALUES ('999')"}) {
        ASSERT_EQ(db().execute(sql), 0) << sql;
        ASSERT_EQ(db().commit(), 0);
        ui.onOpen("w_tjbb_sb", [&](Window& d) {
            auto& sb = static_cast<w_tjbb_sb&>(d);
            EXPECT_EQ(sb.l_dqdm, "") << sql;
            EXPECT_FALSE(sb.cb_ok.enabled()) << sql;
            EXPECT_EQ(sb.st_tjbb.text(), "本单位代码缺失，不能生成上报文件。") << sql;
            sb.cb_close.click();
        });
        app.open<w_tjbb_sb>();
    }
    EXPECT_TRUE(uiDone(ui));
}

// The server process of the window's connection ends before a run, and in
// the middle of one (as it reads the patents, after the persons): each time
// the clerk is told once that the connection was lost, and the next run
// works on the connection made again.
TEST_P(TjbbWindowDbTest, ALostConnectionIsToldOnceAndTheNextRunWorks)
{
    if (!isPg()) GTEST_SKIP() << "a server connection is PostgreSQL's";
    const char* midway[] = {
        "CREATE SEQUENCE end_run",
        "CREATE FUNCTION end_run() RETURNS boolean AS $$ BEGIN IF nextval('end_run') = 2 THEN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(10); END IF; RETURN true; END $$ "
        "LANGUAGE plpgsql VOLATILE",
        "ALTER TABLE zlqk RENAME TO zlqk_rows",
        "CREATE VIEW zlqk AS SELECT * FROM zlqk_rows WHERE end_run()",
        "SELECT nextval('end_run')",
    };
    for (const char* sql : midway) ASSERT_NE(db().execute(sql), kSqlError) << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    ui.onOpen("w_tjbb", [&](Window& win) {
        auto& w = static_cast<w_tjbb&>(win);
        endBackend(db());
        for (int lost = 0; lost < 2; ++lost) {
            ui.expectMessage(kConnectionLost, "错误");
            w.cb_tj.click();
            EXPECT_EQ(w.newid, "0");
            EXPECT_FALSE(w.cb_save.enabled());
        }
        ui.expectMessage("统计完成！", "提示");
        w.cb_tj.click();
        EXPECT_EQ(w.newid, "1");
        EXPECT_EQ(w.dw_1.rowCount(), 191);
        ui.answer(1, "尚未保存");
        w.cb_exit.click();
    });
    app.open<w_tjbb>();
    EXPECT_EQ(db().lossCount(), 2);
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(TjbbWindowDbTest);

}  // namespace
