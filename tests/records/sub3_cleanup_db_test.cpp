// On a real register: the new-record prompt's years, the numbering rebuild
// (automatic, interactive, and a failure that keeps the old table), and the
// required-section check with its report file and viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "records/list_tools.h"
#include "records/sub3_fixture.h"
#include "records/w_jsxh_prompt.h"
#include "records/w_show_shjg.h"
#include "records/w_sjzl.h"
#include "records/w_year_prompts.h"
#include "runtime/files/profile.h"
#include "runtime/text/gbk.h"
#include "shared/install.h"
#include "support/db_backends.h"
#include "support/ui_expect.h"

using namespace tovu;

namespace {

// Fixture for the tests below. Each one gets a freshly created register, an application whose
// database connection is the test's own, and a scripted user interface that answers windows and
// messages. numbering() and lauto() read back the two things a rebuild changes: the table and the
// ini flag.
class Sub3Db : public test::DbTest {
protected:
    ScriptedUi ui;
    Application app{ui};
    // The application path points here, so the ini file and the check report of one test cannot
    // meet those of another.
    sub3::TempFolder folder;

    void SetUp() override
    {
        test::DbTest::SetUp();
        // An ASSERT or skip inside the base SetUp only returns from that function, so the state
        // has to be looked at before db() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(createRegister(db(), true, &err)) << err;
        sub3::loadDataObjects();
        // The deleter does nothing because the connection belongs to the test base. With a normal
        // deleter it would be destroyed a second time.
        app.sqlca = std::shared_ptr<Transaction>(&db(), [](Transaction*) {});
        app.gs_apppath = folder.path().string() + "/";
    }
    // tovu_dmtj as "year dqdm cglb xh item_4" lines, sorted.
    std::vector<std::string> numbering()
    {
        // There is no ORDER BY, so the sort below makes results comparable between calls and
        // backends. It sorts as text, so a count of 10 comes before 2.
        ResultSet rs;
        db().query("SELECT year, dqdm, cglb, xh, item_4 FROM tovu_dmtj", {}, rs);
        std::vector<std::string> out;
        for (auto& r : rs.rows)
            out.push_back(r[0].str() + " " + r[1].str() + " " + r[2].str() + " " + r[3].str() + " " + r[4].str());
        std::sort(out.begin(), out.end());
        return out;
    }
    // cglb is a Value and not a string so that a record can be stored with a NULL category. A
    // failed ASSERT here ends only this helper, and the calling test goes on.
    void addRecord(const std::string& item4, const std::string& dqdm, const Value& cglb)
    {
        ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb) VALUES (?, ?, ?)",
                               {Value(item4), Value(dqdm), cglb}),
                  0)
            << db().sqlErrText();
    }
    // The default "?" keeps a missing file or key apart from a flag that was really written as
    // "0".
    std::string lauto() { return files::profileString(folder.file("tovu10.INI"), "sjdr", "lauto", "?"); }
};

} // namespace

TEST_P(Sub3Db, NewRecordPromptOffersTheYearsAndAnswersCategoryAndYear)
{
    // The prompt takes its starting values from this window, hence category 2 and year 2022 in the
    // first answer.
    auto* mepa = app.open<sub3::w_mepa>();
    mepa->sle_year.setText("2022");
    mepa->ddlb_zblb.selectItem(2);
    // Scripts the next prompt, opens it and returns what it left in StringParm: "category%year"
    // after cb_1, "***" after cb_2. The script has to be registered before open, because it acts
    // while the window is open.
    auto run = [&](std::function<void(w_lr_year_lb&)> person) {
        ui.onOpen("w_lr_year_lb", [&](Window& w) { person(static_cast<w_lr_year_lb&>(w)); });
        app.open<w_lr_year_lb>();
        return app.message.StringParm;
    };
    EXPECT_EQ(run([](w_lr_year_lb& w) {
                  ASSERT_NE(w.dwc, nullptr);
                  std::vector<std::string> years;
                  for (long r = 1; r <= w.dwc->rowCount(); ++r) years.push_back(w.dwc->getItem(r, 1).str());
                  // Only the set of years matters here, not the order in which they are offered.
                  std::sort(years.begin(), years.end());
                  EXPECT_EQ(years, (std::vector<std::string>{"2021", "2022", "2023"}));
                  EXPECT_EQ(w.ddlb_zblb.text(), "软科学");
                  EXPECT_EQ(w.sle_year.text(), "2022");
                  EXPECT_EQ(w.dw_yy.store().getItem(1, "yyear").str(), "2022");
                  w.cb_1.click();
              }),
              "2%2022");
    EXPECT_EQ(run([](w_lr_year_lb& w) {
                  // Only the category is changed, so the year still comes from the main window.
                  w.ddlb_zblb.chooseItem(3);
                  w.cb_1.click();
              }),
              "3%2022");

    // A bad year empties the edit; a new good one joins the end of the list once.
    ui.expectMessage("年份输入必须在1980～2050之间!", "系统信息").expectMessage("必须输入年份和成果类别！", "");
    EXPECT_EQ(run([](w_lr_year_lb& w) {
                  // 2051 is one above the upper limit. The first message refuses it and empties
                  // the edit, the second refuses to confirm without a year, and so the prompt
                  // stays open.
                  w.sle_year.type("2051");
                  w.cb_1.click();
                  EXPECT_EQ(w.sle_year.text(), "");
                  EXPECT_TRUE(w.isOpen());
                  w.dw_yy.clickCell(1, "yyear");  // the picker's year comes back
                  EXPECT_EQ(w.sle_year.text(), "2022");
                  const long offered = w.dwc->rowCount();
                  // 1980 is the lower limit itself and is accepted. The second entry finds the
                  // year already listed and adds no row.
                  w.sle_year.enter("1980");
                  w.sle_year.enter("1980");
                  EXPECT_EQ(w.dwc->rowCount(), offered + 1);
                  EXPECT_EQ(w.dwc->getItem(w.dwc->rowCount(), 1).str(), "1980");
                  // The picker follows a year typed into the edit, just as the edit follows the
                  // picker above.
                  EXPECT_EQ(w.dw_yy.store().getItem(1, "yyear").str(), "1980");
                  w.cb_1.click();
              }),
              "2%1980");

    // A picked year is taken as it is.
    EXPECT_EQ(run([](w_lr_year_lb& w) {
                  // The year is entered in the picker alone; the edit is never touched.
                  w.dw_yy.typeText(1, "yyear", "2021");
                  w.cb_1.click();
              }),
              "2%2021");
    EXPECT_EQ(run([](w_lr_year_lb& w) {
                  // A valid year and category are filled in first, to show that leaving by cb_2
                  // discards them.
                  w.sle_year.type("2030");
                  w.ddlb_zblb.chooseItem(1);
                  w.cb_2.click();
              }),
              "***");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(Sub3Db, AutomaticRebuildCountsGroupsAndResetsTheFlag)
{
    // Serials 1, 2 and 7 of one group, and a second category of the same year and unit.
    for (const char* n : {"2030000001", "2030000002", "2030000007"}) addRecord(n, "999", Value("2"));
    addRecord("2030000003", "999", Value("1"));
    // Records without a category count as category "3" and never block the rebuild.
    addRecord("2030000004", "999", Value());
    addRecord("2030000005", "999", Value(""));
    addRecord("2030000006", "999", Value("3"));
    // The records of 2021 stay, only their numbering rows go, so the rebuild has to derive them
    // again.
    db().execute("DELETE FROM tovu_dmtj WHERE year = '2021'");
    // A leftover row that no record added here backs. It has to vanish, which an update of
    // existing groups alone would not achieve.
    db().execute("INSERT INTO tovu_dmtj (year, cglb, dqdm, xh, item_4) VALUES ('1999', '1', '370', 5, '1999000005')");
    db().commit();
    folder.put("TOVU10.ini", "[SJDR]\r\nLAUTO=1\r\n");  // the name and keys in another case

    // No prompt window is scripted for this call: with the flag at 1 the rebuild starts without a
    // click.
    EXPECT_TRUE(records::runNumberingCleanUp(app, false));
    EXPECT_EQ(lauto(), "0");
    auto rows = numbering();
    // xh is the number of records in the group, not the last serial: 2030000001, 2030000002 and
    // 2030000007 give 3, while item_4 keeps the highest number.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "2030 999 2 3 2030000007"), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "2030 999 1 1 2030000003"), 1);
    // NULL, the empty string and "3" end up in one group: 2030000004 to 2030000006 give a count of
    // 3.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "2030 999 3 3 2030000006"), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "2021 370 1 2 2021000002"), 1);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](auto& r) { return r.starts_with("1999"); }), 0);
    // Committed: another connection sees it.
    auto other = connectAgain();
    std::vector<Value> n;
    other->selectInto("SELECT count(*) FROM tovu_dmtj WHERE year = '2030'", {}, n);
    // Seven records were added, but the table holds one row per year, unit and category: 3 + 1 + 3
    // records make three rows.
    EXPECT_EQ(n.at(0).toLong(), 3);

    // From the clean-up window: the flag is set, the prompt runs and the window confirms.
    ui.expectMessage("数据整理完成！", "");
    // The run above left the flag at 0, so the window has to set it itself for the prompt to start
    // unasked.
    ui.onOpen("w_sjzl", [](Window& w) {
        static_cast<w_sjzl&>(w).cb_jsxh.click();
        static_cast<w_sjzl&>(w).cb_exit.click();
    });
    app.open<w_sjzl>();
    EXPECT_EQ(lauto(), "0");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(Sub3Db, InteractivePromptWaitsAndLeavingChangesNothing)
{
    const auto demo = numbering();  // the demo's table agrees with its records
    // Makes the table differ from what a rebuild would produce. Otherwise leaving and rebuilding
    // would give the same rows.
    db().execute("DELETE FROM tovu_dmtj WHERE year = '2021'");
    db().commit();
    const auto before = numbering();
    // Neither value starts the automatic run. "yes" also shows that the flag is written back as
    // "0" when the user leaves, since it did not start out that way.
    for (const char* flag : {"0", "yes"}) {
        files::setProfileString(folder.file("tovu10.INI"), "sjdr", "lauto", flag);
        ui.onOpen("w_jsxh_prompt", [](Window& w) {
            auto& p = static_cast<w_jsxh_prompt&>(w);
            EXPECT_TRUE(p.cb_js.visible());
            EXPECT_TRUE(p.cb_cancel.visible());
            p.cb_cancel.click();
        });
        EXPECT_FALSE(records::runNumberingCleanUp(app, false));
        EXPECT_EQ(lauto(), "0");
    }
    EXPECT_EQ(numbering(), before);
    // "执行" rebuilds.
    ui.onOpen("w_jsxh_prompt", [](Window& w) {
        auto& p = static_cast<w_jsxh_prompt&>(w);
        // The flag is "0" after the loop, so the prompt waits for this click.
        p.cb_js.click();
        EXPECT_FALSE(p.isOpen());
        EXPECT_EQ(p.st_1.text(), "处理完成!");
    });
    EXPECT_TRUE(records::runNumberingCleanUp(app, false));
    // The deleted 2021 rows are back exactly as they were, and no other group has changed.
    EXPECT_EQ(numbering(), demo);
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(Sub3Db, FailedRebuildRollsBackKeepsTheTableAndSaysSo)
{
    // The numbering table refuses new rows.
    if (isPg()) {
        // PostgreSQL needs a function for the trigger to call; the other branch puts the refusal
        // into the trigger body.
        ASSERT_EQ(db().execute("CREATE FUNCTION refuse_it() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                               "END $$ LANGUAGE plpgsql"), 0) << db().sqlErrText();
        ASSERT_EQ(db().execute("CREATE TRIGGER refuse_dmtj BEFORE INSERT ON tovu_dmtj FOR EACH ROW EXECUTE FUNCTION refuse_it()"), 0)
            << db().sqlErrText();
    } else {
        // ABORT undoes only the failing statement and leaves the transaction open. Rows deleted
        // earlier in it come back only through a rollback.
        ASSERT_EQ(db().execute("CREATE TRIGGER refuse_dmtj BEFORE INSERT ON tovu_dmtj BEGIN SELECT RAISE(ABORT, 'refused'); END"), 0)
            << db().sqlErrText();
    }
    // Committed so that the rollback of the failed rebuild does not take the trigger with it.
    db().commit();
    const auto before = numbering();
    // With an empty table the comparisons below would hold even if the old rows were lost.
    ASSERT_FALSE(before.empty());

    ui.expectMessage("数据整理失败", "错误");
    ui.onOpen("w_sjzl", [](Window& w) {
        static_cast<w_sjzl&>(w).cb_jsxh.click();  // no "数据整理完成！" after it
        static_cast<w_sjzl&>(w).cb_exit.click();
    });
    app.open<w_sjzl>();
    EXPECT_EQ(numbering(), before);
    // The flag is reset after a failure too, so the next start does not run the rebuild unasked.
    EXPECT_EQ(lauto(), "0");
    // A second connection sees only committed data, so this shows that the loss of rows was not
    // committed either.
    auto other = connectAgain();
    std::vector<Value> n;
    other->selectInto("SELECT count(*) FROM tovu_dmtj", {}, n);
    EXPECT_EQ(n.at(0).toLong(), static_cast<long>(before.size()));
    EXPECT_TRUE(uiDone(ui));
}

namespace {

// A small register of year 2030 for the check.
void fillCheckRecords(Transaction& t)
{
    // Values follow the column list: record number, unit code, category, then the local number,
    // name and first unit printed in the report. The last four, item_1, item_62, item_126 and
    // item_32, decide with the person's name which sections count as filled.
    auto add = [&](std::vector<Value> v) {
        ASSERT_EQ(t.execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_120, item_3, item_9, item_1, "
                            "item_62, item_126, item_32) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                            v),
                  0)
            << t.sqlErrText();
    };
    // item_187 is the person's rank within the record and item_180 the name.
    auto person = [&](const char* item4, const char* dqdm, int rank, Value name) {
        ASSERT_EQ(t.execute("INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180) VALUES (?, ?, ?, ?)",
                            {Value(item4), Value(dqdm), Value(rank), name}),
                  0)
            << t.sqlErrText();
    };
    // A default Value is stored as NULL. The records mix NULL and "" because the check has to
    // treat both as not filled.
    Value null;
    // Complete.
    add({Value("2030000001"), Value("370"), Value("1"), Value("3702030Y0001"), Value("完整成果"), Value("示例大学"),
         Value("1"), Value("2"), Value("01;"), Value("1")});
    person("2030000001", "370", 1, Value("张三"));
    // Category 1 lacking all five, without local number.
    add({Value("2030000002"), Value("370"), Value("1"), null, Value("空白成果"), Value("示例研究所"), null, Value(""),
         null, Value("")});
    // Category 2: only the project section; an empty application status is no gap there.
    add({Value("2030000003"), Value("371"), Value("2"), Value("3712030R0001"), Value("软科学成果"), Value("某单位"),
         Value("1"), Value("2"), Value(""), Value("")});
    person("2030000003", "371", 1, Value("李四"));
    person("2030000003", "371", 2, Value("王五"));
    // No category: treated as basic theory; its one person has no name.
    add({Value("2030000004"), Value("372"), null, Value("3722030J0001"), Value("未分类成果"), null, Value("1"),
         Value("3"), Value("02;"), null});
    // The row exists but has no name, so the mere presence of a person must not satisfy the check.
    person("2030000004", "372", 1, null);
    // Another year, complete.
    add({Value("2029000001"), Value("370"), Value("1"), Value("3702029Y0001"), Value("往年成果"), Value("示例大学"),
         Value("1"), Value("2"), Value("01;"), Value("1")});
    person("2029000001", "370", 1, Value("赵六"));
    t.commit();
}

// The report's blocks by their local registration number line.
std::map<std::string, std::vector<std::string>> blocks(const std::vector<std::string>& lines)
{
    // Keyed by the line after the separator, so the comparison does not depend on the order of the
    // blocks. A record without a local number gets the bare label as its key.
    std::map<std::string, std::vector<std::string>> out;
    // Points into the map, which is fine while it grows: inserting into a std::map does not move
    // existing elements. Lines before the first separator are dropped.
    std::vector<std::string>* cur = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "=====================================>>>" && i + 1 < lines.size()) cur = &out[lines[i + 1]];
        if (cur) cur->push_back(lines[i]);
    }
    return out;
}

} // namespace

TEST_P(Sub3Db, RequiredSectionCheckWritesTheBlocksAndShowsThem)
{
    fillCheckRecords(db());
    std::vector<std::string> shown;
    std::string shownFile;
    ui.onOpen("w_sjzl", [&](Window& w) {
        auto& z = static_cast<w_sjzl&>(w);
        z.dw_yy.typeText(1, "yyear", "2030");
        // Registered inside the outer script because it needs z to read the progress text while
        // the viewer is open.
        ui.onOpen("w_show_shjg", [&](Window& v) {
            auto& viewer = static_cast<w_show_shjg&>(v);
            shownFile = viewer.file();
            for (long r = 1; r <= viewer.dw_1.rowCount(); ++r) shown.push_back(viewer.dw_1.store().getItem(r, 1).str());
            // The counter has reached 4, the number of 2030 records, including the complete one
            // that gets no block.
            EXPECT_EQ(z.st_1.text(), "正在检测......4");
            viewer.cb_exit.click();
        });
        z.cb_check.click();
        EXPECT_EQ(z.st_1.text(), "");
        // A year whose records are complete, and a year without records: the pass message.
        ui.expectMessage("检测通过! 没有丢失必填的表。", "").expectMessage("检测通过! 没有丢失必填的表。", "");
        z.dw_yy.typeText(1, "yyear", "2029");
        z.cb_check.click();
        // A passing check leaves an empty file, so the gaps of the previous run do not linger in
        // it.
        EXPECT_EQ(folder.read("tovucheck.txt"), "");
        z.dw_yy.typeText(1, "yyear", "2040");
        z.cb_check.click();
        z.cb_exit.click();
    });
    app.open<w_sjzl>();
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(shownFile, folder.file("tovucheck.txt"));

    const std::map<std::string, std::vector<std::string>> expected{
        {"  部门（地方）登记号：",
         {"=====================================>>>", "  部门（地方）登记号：", "  成果名称：空白成果",
          "  成果第一完成单位：示例研究所", "  成果类别：应用技术类成果", "        成果概况未填！",
          "        第一完成单位情况未填！", "        成果立项、评价情况未填！", "        知识产权、成果应用情况未填！",
          "        成果完成人员名单未填！"}},
        {"  部门（地方）登记号：3712030R0001",
         {"=====================================>>>", "  部门（地方）登记号：3712030R0001", "  成果名称：软科学成果",
          "  成果第一完成单位：某单位", "  成果类别：软科学类成果", "        课题立项、评价情况未填！"}},
        {"  部门（地方）登记号：3722030J0001",
         {"=====================================>>>", "  部门（地方）登记号：3722030J0001", "  成果名称：未分类成果",
          "  成果第一完成单位：", "  成果类别：基础理论类成果", "        成果完成人员名单未填！"}},
    };
    // 10 + 6 + 6 lines: each block has five heading lines plus one per gap. The total also catches
    // stray lines that blocks() would drop.
    EXPECT_EQ(shown.size(), 22u);
    EXPECT_EQ(blocks(shown), expected);
}

// The person looked at is the record's first by rank, whatever order the
// rows were stored in: an unnamed first person is a gap, an unnamed later one
// is not.
TEST_P(Sub3Db, CheckLooksAtTheFirstPersonByRank)
{
    for (const char* item4 : {"2031000001", "2031000002"}) addRecord(item4, "370", Value("2"));
    // This touches every record in the table, which does no harm because the check below is
    // limited to 2031. item_120 takes the record number so that the report names it.
    db().execute("UPDATE tovu SET item_1 = '1', item_62 = '2', item_126 = '01;', item_120 = item_4");
    // Rank 2 is stored before rank 1 in both records. Going by storage order would pass 2031000001
    // and report 2031000002, the reverse of what is expected.
    const std::vector<std::vector<Value>> persons{{Value("2031000001"), Value(2), Value("李四")},
                                                  {Value("2031000001"), Value(1), Value("")},
                                                  {Value("2031000002"), Value(2), Value()},
                                                  {Value("2031000002"), Value(1), Value("王五")}};
    for (const auto& p : persons)
        ASSERT_EQ(db().execute("INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180) VALUES (?, '370', ?, ?)", p), 0)
            << db().sqlErrText();
    db().commit();
    SectionCheckResult r = checkRequiredSections(db(), "2031%", folder.file("tovucheck.txt"));
    EXPECT_EQ(r.records, 2);
    EXPECT_EQ(r.incomplete, 1);
    // Name and first unit were never filled in, so their lines end after the label.
    EXPECT_EQ(folder.read("tovucheck.txt"),
              text::toGbk("=====================================>>>\r\n  部门（地方）登记号：2031000001\r\n  成果名称：\r\n"
                          "  成果第一完成单位：\r\n  成果类别：软科学类成果\r\n        成果完成人员名单未填！\r\n"));
}

TEST_P(Sub3Db, CheckReportIsGbkWithCrLfAndFailuresAreReported)
{
    fillCheckRecords(db());
    SectionCheckResult r = checkRequiredSections(db(), "2030000003%", folder.file("tovucheck.txt"));
    EXPECT_EQ(r.outcome, SectionCheckResult::Gaps);
    // Read as raw bytes, so encoding and line ends are compared as well as the text.
    const std::string bytes = folder.read("tovucheck.txt");
    EXPECT_EQ(bytes, text::toGbk("=====================================>>>\r\n  部门（地方）登记号：3712030R0001\r\n"
                                 "  成果名称：软科学成果\r\n  成果第一完成单位：某单位\r\n  成果类别：软科学类成果\r\n"
                                 "        课题立项、评价情况未填！\r\n"));

    // A database error is an error, not a pass, and the earlier report stays.
    db().execute("DROP TABLE cgwcr");
    db().commit();
    ui.expectMessage("检测必填项失败", "错误");
    ui.onOpen("w_sjzl", [](Window& w) {
        auto& z = static_cast<w_sjzl&>(w);
        z.dw_yy.typeText(1, "yyear", "2030");
        z.cb_check.click();
        z.cb_exit.click();
    });
    app.open<w_sjzl>();
    // The report from the direct call above must survive, so a failing check may not leave the
    // file emptied or half written.
    EXPECT_EQ(folder.read("tovucheck.txt"), bytes);

    // A report that cannot be written is reported.
    app.gs_apppath = folder.file("missing-folder") + "/";
    // cgwcr is still dropped at this point, yet the expected message is the one about writing, not
    // the database one.
    ui.expectMessage("无法写入", "错误");
    ui.onOpen("w_sjzl", [](Window& w) {
        static_cast<w_sjzl&>(w).cb_check.click();
        static_cast<w_sjzl&>(w).cb_exit.click();
    });
    app.open<w_sjzl>();
    EXPECT_TRUE(uiDone(ui));
}

// TEST_P bodies run only once they are instantiated with parameters. Within a test, isPg() tells
// which backend it is on.
TOVU_INSTANTIATE_DB_TEST(Sub3Db);
