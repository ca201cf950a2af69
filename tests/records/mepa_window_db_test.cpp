// The main window: opening, the list, adding, saving and the row guards.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "records/mepa_fixture.h"
#include "support/small_disk.h"
#include "runtime/db/transaction.h"
#include "runtime/files/profile.h"
#include "runtime/text/gbk.h"

namespace mepa_test {

namespace {
const std::string kApplied = "成果概况,成果立项、评价情况,知识产权、成果转移转化情况,第一完成单位情况,成果完成人员名单, ";
const std::string kOther = "成果概况,课题立项、评价情况,第一完成单位情况,成果完成人员名单, ";
} // namespace

class MepaWindowDbTest : public MepaDbTest {};

TEST_P(MepaWindowDbTest, OpensOnTheLatestYearAndRebuildsTheUnitList)
{
    run([&](w_mepa& m) {
        EXPECT_EQ(m.sle_year.text(), "2023");
        EXPECT_EQ(m.ddlb_zblb.text(), "应用技术");
        EXPECT_EQ(m.l_cglb, "1");
        EXPECT_EQ(m.dw_mepa.rowCount(), 3);
        EXPECT_EQ(m.sle_1.text(), " 当前记录: 1/3");
        EXPECT_EQ(m.dwc->rowCount(), 3);
        EXPECT_EQ(m.dw_yy.getRow(), 1);  // the picker's row is ready for the clerk
        EXPECT_EQ(m.dw_yy.getText(), "2023");
        EXPECT_TRUE(m.rb_1.checked());
        EXPECT_FALSE(m.rb_8.visible());
        EXPECT_FALSE(m.rb_10.visible());
        EXPECT_TRUE(m.cb_del.enabled());
        EXPECT_TRUE(m.cb_locate.enabled());
        EXPECT_FALSE(m.cb_save.enabled());
        EXPECT_FALSE(m.cb_3.visible());  // no full rights
        EXPECT_EQ(m.modified_table, " ");
        EXPECT_EQ(m.old_item4, m.dw_mepa.store().getItem(1, "item_4").str());
    });
    // The unit work list is committed: own unit first, then the marked ones.
    EXPECT_EQ(count("SELECT count(*) FROM userlist_lr"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM userlist_lr WHERE unit_code IN ('370', '371', '372')"), 3);
    EXPECT_TRUE(uiDone(ui));
}

// Within a unit the records without a local number stand first, then by
// number, and records of one number (or none) by their key, whatever order
// the database keeps them in: the same list on either database, at every
// opening.
TEST_P(MepaWindowDbTest, RecordsOfOneUnitStandInOneOrderOnEitherDatabase)
{
    const std::pair<const char*, const char*> stored[] = {
        {"2023000099", nullptr}, {"2023000095", "3792023Y0001"}, {"2023000098", nullptr},
        {"2023000096", ""},      {"2023000097", nullptr},        {"2023000094", "3792023Y0001"}};
    for (const auto& [item4, number] : stored)
        ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_3, item_9, item_120) "
                               "VALUES (?, '379', '1', '名称', '单位', ?)",
                               {Value(item4), number ? Value(number) : Value()}),
                  0)
            << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    for (int opening = 0; opening < 2; ++opening) {
        std::vector<std::string> listed;
        run([&](w_mepa& m) {
            ASSERT_EQ(m.sle_year.text(), "2023");
            for (long r = 1; r <= m.dw_mepa.rowCount(); ++r)
                if (m.dw_mepa.store().getItem(r, "item_dqdm").str() == "379")
                    listed.push_back(m.dw_mepa.store().getItem(r, "item_4").str());
        });
        EXPECT_EQ(listed, (std::vector<std::string>{"2023000097", "2023000098", "2023000099", "2023000096",
                                                    "2023000094", "2023000095"}));
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaWindowDbTest, EmptyNumberingTableAndNoMarkedUnits)
{
    db().execute("DELETE FROM tovu_dmtj");
    db().execute("UPDATE userlist SET unit_lrbz = '0'");
    db().commit();
    run([&](w_mepa& m) {
        char year[8];
        std::snprintf(year, sizeof year, "%04d", Date::today().year);
        EXPECT_EQ(m.sle_year.text(), year);
        EXPECT_EQ(m.dwc->rowCount(), 1);  // the year shown, added by the year change
        EXPECT_EQ(m.sle_1.text(), " 当前记录: 0/0 ");
        EXPECT_FALSE(m.cb_del.enabled());
        EXPECT_TRUE(m.cb_add.enabled());
    });
    EXPECT_EQ(count("SELECT count(*) FROM userlist_lr"), 0);
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaWindowDbTest, ImportFlagRunsTheCleanUpFirst)
{
    // After an import the numbering table is stale (here: empty). The
    // clean-up runs at once, before the year picker reads the table.
    files::setProfileString(folder_ / "tovu9.ini", "sjdr", "sjdrid", "1");
    db().execute("DELETE FROM tovu_dmtj");
    db().commit();
    run([&](w_mepa& m) {
        EXPECT_EQ(m.sle_year.text(), "2023");
        EXPECT_EQ(m.dw_mepa.rowCount(), 3);
    });
    EXPECT_EQ(std::count(ui.openedWindows().begin(), ui.openedWindows().end(), "w_jsxh_prompt"), 1);
    EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2023' AND cglb = '1' AND dqdm = '370'"), "2");
    // The prompt read lauto from the application folder's settings file and reset it.
    EXPECT_EQ(files::profileString(folder_ / "app" / "tovu10.INI", "sjdr", "lauto", "?"), "0");
    EXPECT_EQ(files::profileString(folder_ / "tovu9.ini", "sjdr", "lauto", "?"), "?");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaWindowDbTest, AFailedCleanUpAtOpenKeepsTheNumberingAndIsReported)
{
    files::setProfileString(folder_ / "tovu9.ini", "sjdr", "sjdrid", "1");
    const long before = count("SELECT count(*) FROM tovu_dmtj");
    refuse("tovu_dmtj", "INSERT");
    ui.expectMessage("数据整理失败，编号表保持原样。", "错误");
    run([&](w_mepa& m) { EXPECT_EQ(m.dw_mepa.rowCount(), 3); });
    EXPECT_EQ(count("SELECT count(*) FROM tovu_dmtj"), before);
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaWindowDbTest, AddsWithTheNextNumberAndSwitchesTheList)
{
    struct Case {
        std::string answer, year, caption, number, sections;
        long rows;
    };
    // 2023/370 holds serials up to 000004; 2022/370 up to 000002 (category 3).
    for (const Case& c : {Case{"1%2023", "2023", "应用技术", "2023000005", kApplied, 4},
                          Case{"2%2022", "2022", "软科学", "2022000003", kOther, 2},
                          Case{"3%2049", "2049", "基础理论", "2049000001", kOther, 1}}) {
        SCOPED_TRACE(c.answer);
        answer("w_lr_year_lb", c.answer);
        run([&](w_mepa& m) {
            m.cb_add.click();
            EXPECT_EQ(m.sle_year.text(), c.year);
            EXPECT_EQ(m.ddlb_zblb.text(), c.caption);
            ASSERT_EQ(m.dw_mepa.rowCount(), c.rows);
            EXPECT_EQ(m.dw_mepa.getRow(), c.rows);
            EXPECT_EQ(m.dw_mepa.store().getItem(c.rows, "item_4").str(), c.number);
            EXPECT_EQ(m.dw_mepa.store().getItem(c.rows, "item_dqdm").str(), "370");
            EXPECT_EQ(m.dw_mepa.store().getItem(c.rows, "item_sjdc").str(), "0");
            EXPECT_EQ(m.dw_mepa.store().getItem(c.rows, "unit_code").str(), "370");
            EXPECT_EQ(m.l_tag, 2);
            EXPECT_EQ(m.modified_table, c.sections);
            EXPECT_EQ(m.modified_row, c.rows);
            EXPECT_EQ(m.rb_7.textColor(), rgb(0, 0, 255));
            EXPECT_TRUE(m.cb_save.enabled());
            EXPECT_FALSE(m.cb_next.enabled());
            EXPECT_EQ(m.rb_2.visible(), c.caption == "应用技术");
            EXPECT_EQ(m.rb_8.visible(), c.caption != "应用技术");
            m.modified_table = " ";  // let the window close
        });
    }
    // Nothing was written by the adds.
    EXPECT_EQ(count("SELECT count(*) FROM tovu"), 14);
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaWindowDbTest, SavesANewRecordAfterItsChecks)
{
    answer("w_lr_year_lb", "1%2023");
    run([&](w_mepa& m) {
        m.cb_add.click();
        // Required field first.
        ui.expectMessage("成果名称为必填项，不得为空！", "系统提示");
        m.cb_save.click();
        EXPECT_EQ(m.l_tag, 2);
        EXPECT_EQ(m.dw_mepa.getColumnName(), "item_3");
        // A name in use in another year is refused.
        m.dw_mepa.typeText(4, "item_3", "区域科技创新政策评估研究");
        m.dw_mepa.typeText(4, "item_9", "示例单位");
        ui.expectMessage("所输入的成果名称库中已经存在，请重新修改！", "系统提示");
        m.cb_save.click();
        EXPECT_EQ(m.l_tag, 2);
        EXPECT_EQ(m.st_prompt.text(), "  ");
        // A new name, typed with blanks around it.
        m.dw_mepa.typeText(4, "item_3", "  新型成果  ");
        ui.expectMessage("数据存盘成功!", "系统信息");
        m.cb_save.click();
        EXPECT_EQ(m.l_tag, 0);
        EXPECT_FALSE(m.cb_save.enabled());
        EXPECT_TRUE(m.cb_del.enabled());
        EXPECT_FALSE(m.cb_add.enabled());  // its sections are still pending
        EXPECT_EQ(m.old_item4, "2023000005");
        m.modified_table = " ";
    });
    EXPECT_EQ(value("SELECT item_3 FROM tovu WHERE item_4 = '2023000005' AND item_dqdm = '370'"), "新型成果");
    EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2023' AND cglb = '1' AND dqdm = '370'"), "3");
    EXPECT_EQ(value("SELECT item_4 FROM tovu_dmtj WHERE year = '2023' AND cglb = '1' AND dqdm = '370'"), "2023000005");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaWindowDbTest, ANumberStoredMeanwhileIsNotTakenTwice)
{
    answer("w_lr_year_lb", "1%2023");
    run([&](w_mepa& m) {
        m.cb_add.click();
        ASSERT_EQ(m.dw_mepa.store().getItem(4, "item_4").str(), "2023000005");
        // Another clerk stores 2023000005 first.
        db().execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_3) VALUES ('2023000005', '370', '1', '他人')");
        db().commit();
        m.dw_mepa.typeText(4, "item_3", "新型成果");
        m.dw_mepa.typeText(4, "item_9", "示例单位");
        ui.expectMessage("数据存盘成功!");
        m.cb_save.click();
        EXPECT_EQ(m.dw_mepa.store().getItem(4, "item_4").str(), "2023000006");
        m.modified_table = " ";
    });
    EXPECT_EQ(value("SELECT item_4 FROM tovu WHERE item_3 = '新型成果'"), "2023000006");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaWindowDbTest, AFailedSaveWritesNothingAndSaysSo)
{
    refuse("tovu_dmtj", "UPDATE");
    answer("w_lr_year_lb", "1%2023");
    run([&](w_mepa& m) {
        m.cb_add.click();
        m.dw_mepa.typeText(4, "item_3", "新型成果");
        m.dw_mepa.typeText(4, "item_9", "示例单位");
        ui.expectMessage("数据存盘失败!", "系统信息");
        m.cb_save.click();
        EXPECT_EQ(m.l_tag, 2);
        EXPECT_TRUE(m.cb_save.enabled());
        EXPECT_EQ(count("SELECT count(*) FROM tovu WHERE item_3 = '新型成果'"), 0);
        EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2023' AND cglb = '1' AND dqdm = '370'"), "2");
        // The edits are still there: once the table takes writes again the
        // same record is stored whole.
        db().execute("DROP TRIGGER refuse_tovu_dmtj" + std::string(isPg() ? " ON tovu_dmtj" : ""));
        db().commit();
        ui.expectMessage("数据存盘成功!", "系统信息");
        m.cb_save.click();
        EXPECT_EQ(m.l_tag, 0);
        m.modified_table = " ";
    });
    EXPECT_EQ(count("SELECT count(*) FROM tovu WHERE item_3 = '新型成果'"), 1);
    EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2023' AND cglb = '1' AND dqdm = '370'"), "3");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaWindowDbTest, TheNameCheckLeavesTheRecordItselfOut)
{
    // The stored name carries a trailing blank; saving trims it and must not
    // find the record itself.
    db().execute("UPDATE tovu SET item_3 = '智能温室环境监测与控制装置 ' WHERE item_4 = '2023000001' AND item_dqdm = '370'");
    db().commit();
    run([&](w_mepa& m) {
        const long r = goTo(m, "2023000001", "370");
        ASSERT_GT(r, 0);
        m.dw_mepa.typeText(r, "item_120", "3702023Y0009");
        EXPECT_EQ(m.l_tag, 1);
        EXPECT_FALSE(m.cb_upcglb.enabled());
        EXPECT_FALSE(m.cb_top.enabled());
        ui.expectMessage("数据存盘成功!");
        m.cb_save.click();
    });
    EXPECT_EQ(value("SELECT item_3 FROM tovu WHERE item_4 = '2023000001' AND item_dqdm = '370'"), "智能温室环境监测与控制装置");
    EXPECT_EQ(value("SELECT item_120 FROM tovu WHERE item_4 = '2023000001' AND item_dqdm = '370'"), "3702023Y0009");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaWindowDbTest, RowGuardsKeepTheClerkOnTheRecord)
{
    answer("w_lr_year_lb", "1%2023");
    run([&](w_mepa& m) {
        // An edited record cannot be left; the counter stays on it.
        m.dw_mepa.typeText(1, "item_120", "X");
        ui.expectMessage("当前记录已经修改，但未存盘，请存盘后再移动！", "系统提示");
        m.dw_mepa.clickCell(2, "item_3");
        EXPECT_EQ(m.dw_mepa.getRow(), 1);
        EXPECT_EQ(m.dw_mepa.getColumnName(), "item_3");
        EXPECT_EQ(m.sle_1.text(), " 当前记录: 1/3");
        // The category list refuses too.
        ui.expectMessage("当前记录已经修改，请先存盘！", "系统提示");
        m.ddlb_zblb.chooseItem(2);
        EXPECT_EQ(m.ddlb_zblb.text(), "应用技术");
        EXPECT_EQ(m.l_cglb, "1");
        ui.expectMessage("数据存盘成功!");
        m.cb_save.click();
        // A saved new record with its sections pending cannot be left either.
        m.cb_add.click();
        m.dw_mepa.typeText(4, "item_3", "新型成果");
        m.dw_mepa.typeText(4, "item_9", "示例单位");
        ui.expectMessage("数据存盘成功!");
        m.cb_save.click();
        ui.expectMessage("当前记录" + kApplied + "尚未输入！请输入完成后再移动！", "系统提示");
        m.dw_mepa.clickCell(1, "item_3");
        EXPECT_EQ(m.dw_mepa.getRow(), 4);
        ui.expectMessage("第4条" + kApplied + "尚未输入！不能更改成果类型！", "系统提示");
        m.ddlb_zblb.chooseItem(3);
        ui.expectMessage("第4条" + kApplied + "尚未输入！不能退出！", "系统提示");
        m.cb_exit.click();
        EXPECT_TRUE(m.isOpen());
        // A section form saved removes its caption; the last one frees the record.
        ui.onOpen("w_single_input_cgkg", [&](Window& w) {
            auto* mm = app().find<w_mepa>("w_mepa");
            auto parm = std::any_cast<str_parm>(app().message.PowerObjectParm);
            EXPECT_EQ(parm.s_item_4, "2023000005");
            EXPECT_EQ(parm.s_title, "成果概况");
            mm->modified_table = kApplied.substr(std::string("成果概况,").size());
            app().close(w);
        });
        m.rb_1.click();
        EXPECT_EQ(m.rb_1.textColor(), rgb(0, 0, 0));
        EXPECT_EQ(m.rb_2.textColor(), rgb(0, 0, 255));
        EXPECT_FALSE(m.cb_next.enabled());
        m.modified_table = " ";
        m.cb_exit.click();
        EXPECT_FALSE(m.isOpen());
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaWindowDbTest, YearEntryIsChecked)
{
    run([&](w_mepa& m) {
        for (const char* bad : {"1979", "2051", "abcd", "20"}) {
            ui.expectMessage("年份输入必须在1980～2050之间!", "系统信息");
            m.sle_year.enter(bad);
            EXPECT_EQ(m.oldyy, "2023");
            EXPECT_EQ(m.dw_mepa.rowCount(), 3);
        }
        m.sle_year.enter("2021");
        EXPECT_EQ(m.oldyy, "2021");
        EXPECT_EQ(m.dw_mepa.rowCount(), 3);
        EXPECT_EQ(m.dw_mepa.store().getItem(1, "item_4").str(), "2021000001");
        m.sle_year.enter("2049");
        EXPECT_EQ(m.dw_mepa.rowCount(), 0);
        EXPECT_EQ(m.sle_1.text(), " 当前记录: 0/0 ");
        EXPECT_EQ(m.dwc->rowCount(), 4);
        m.sle_year.enter("2049");
        EXPECT_EQ(m.dwc->rowCount(), 4);
    });
    EXPECT_TRUE(uiDone(ui));
}

// Two clerks on one record: the second save does not overwrite the first's
// committed change; the edits stay until the clerk reads the list again.
TEST_P(MepaWindowDbTest, ASaveOverAnotherClerksChangeIsRefusedAndTheListCanBeReloaded)
{
    run([&](w_mepa& m) {
        const long r = goTo(m, "2023000001", "370");
        ASSERT_GT(r, 0);
        m.dw_mepa.typeText(r, "item_120", "3702023Y0009");
        // Meanwhile the other clerk saves the same record.
        db().execute("UPDATE tovu SET item_120 = '3702023Y0001' WHERE item_4 = '2023000001' AND item_dqdm = '370'");
        db().commit();
        ui.answer(2, "记录已被其他用户修改，请重新检索！", "系统信息");  // keep the edits for now
        m.cb_save.click();
        EXPECT_EQ(m.l_tag, 1);
        EXPECT_TRUE(m.cb_save.enabled());
        EXPECT_EQ(m.dw_mepa.store().getItem(r, "item_120").str(), "3702023Y0009");
        EXPECT_EQ(value("SELECT item_120 FROM tovu WHERE item_4 = '2023000001' AND item_dqdm = '370'"), "3702023Y0001");
        // Saving again asks again; this time the list is read again.
        ui.answer(1, "记录已被其他用户修改，请重新检索！", "系统信息");
        m.cb_save.click();
        EXPECT_EQ(m.l_tag, 0);
        EXPECT_FALSE(m.cb_save.enabled());
        const long again = goTo(m, "2023000001", "370");
        ASSERT_GT(again, 0);
        EXPECT_EQ(m.dw_mepa.store().getItem(again, "item_120").str(), "3702023Y0001");
        // Now a change saves over the stored record.
        m.dw_mepa.typeText(again, "item_120", "3702023Y0009");
        ui.expectMessage("数据存盘成功!");
        m.cb_save.click();
    });
    EXPECT_EQ(value("SELECT item_120 FROM tovu WHERE item_4 = '2023000001' AND item_dqdm = '370'"), "3702023Y0009");
    EXPECT_TRUE(uiDone(ui));
}

// A delete is refused as a save is when another clerk changed the record
// since the list was read, or deleted it: the record and its child rows stay.
// A record another clerk has deleted is only taken off the list.
TEST_P(MepaWindowDbTest, ADeleteOverAnotherClerksChangeIsRefused)
{
    struct Case {
        const char* theirs;
        const char* stored;
        bool gone;
    };
    const Case cases[] = {
        {"UPDATE tovu SET item_3 = '他人改名' WHERE item_4 = '2023000001' AND item_dqdm = '370'", "他人改名", false},
        {"DELETE FROM tovu WHERE item_4 = '2023000001' AND item_dqdm = '370'", "<null>", true},
    };
    const char* persons = "SELECT count(*) FROM cgwcr WHERE item_4 = '2023000001' AND item_dqdm = '370'";
    const long before = count(persons);
    for (const auto& [theirs, stored, gone] : cases) {
        SCOPED_TRACE(theirs);
        run([&](w_mepa& m) {
            const long r = goTo(m, "2023000001", "370");
            ASSERT_GT(r, 0);
            const long rows = m.dw_mepa.rowCount();
            ASSERT_GE(db().execute(theirs), 0) << db().sqlErrText();
            ASSERT_EQ(db().commit(), 0);
            ui.answer(1, "删除本记录将同时删除", "系统信息");
            if (gone) ui.expectMessage("该记录已被其他用户删除或移走！", "系统信息");
            else ui.answer(2, "记录已被其他用户修改，请重新检索！", "系统信息");
            m.cb_del.click();
            EXPECT_EQ(m.dw_mepa.rowCount(), gone ? rows - 1 : rows);
            const long at = m.dw_mepa.store().find("item_4 = '2023000001' and item_dqdm = '370'", 1, m.dw_mepa.rowCount());
            EXPECT_EQ(at > 0, !gone);
            EXPECT_EQ(m.dw_mepa.store().deletedCount(), 0);
            EXPECT_EQ(m.l_tag, 0);
        });
        EXPECT_EQ(value("SELECT item_3 FROM tovu WHERE item_4 = '2023000001' AND item_dqdm = '370'"), stored);
        EXPECT_EQ(count(persons), before);
        EXPECT_TRUE(uiDone(ui));
    }
}

// Clerk B has saved a new record whose sections are still to be entered;
// clerk A (another connection) moves it away or deletes it. B's save is
// refused without touching A's work; once B declines the re-read, a record
// no longer under its number wants no sections; once B reads the list
// again, or deletes the deleted record, nothing refers to the record that
// is gone, B is told where it is, and the window can be left.
TEST_P(MepaWindowDbTest, AReloadAfterAConflictFreesTheClerkFromARecordGoneElsewhere)
{
    struct Case {
        const char* what;
        std::vector<std::string> byOther;  // what clerk A commits
        bool reloadByDelete;               // B reads again from 删除, else from 存储
        bool goneFromItsNumber;            // no record is stored under its number any more
        std::string told;
        std::string left;  // SELECT of the record as A left it
        std::string stored;
    };
    std::vector<Value> group;
    ASSERT_EQ(db().selectInto("SELECT xh, item_4 FROM tovu_dmtj WHERE year = '2023' AND cglb = '1' AND dqdm = '370'", {}, group), 0);
    db().rollback();
    const std::string byName = "SELECT item_4 || '/' || item_cglb || '/' || item_120 FROM tovu WHERE item_3 = '新型成果'";
    for (const Case& c : {
             Case{"moved to 2024",
                  {"UPDATE tovu SET item_4 = '2024000001' WHERE item_4 = '2023000005' AND item_dqdm = '370'"},
                  false, true, "该记录已被其他用户移至2024年应用技术，登记号2024000001。", byName, "2024000001/1/A"},
             Case{"category and number changed",
                  {"UPDATE tovu SET item_cglb = '2', item_120 = 'B' WHERE item_4 = '2023000005' AND item_dqdm = '370'"},
                  false, false, "该记录已被其他用户移至2023年软科学，登记号2023000005。", byName, "2023000005/2/B"},
             Case{"deleted",
                  {"DELETE FROM tovu WHERE item_4 = '2023000005' AND item_dqdm = '370'"},
                  true, true, "该记录已被其他用户删除或移走！", "SELECT count(*) FROM tovu WHERE item_3 = '新型成果'", "0"},
         }) {
        SCOPED_TRACE(c.what);
        answer("w_lr_year_lb", "1%2023");
        auto other = connectAgain();
        run([&](w_mepa& m) {
            m.cb_add.click();
            m.dw_mepa.typeText(4, "item_3", "新型成果");
            m.dw_mepa.typeText(4, "item_9", "示例单位");
            m.dw_mepa.typeText(4, "item_120", "A");
            ui.expectMessage("数据存盘成功!");
            m.cb_save.click();
            ASSERT_EQ(m.modified_table, kApplied);
            for (const auto& sql : c.byOther) ASSERT_EQ(other->execute(sql), 0) << other->sqlErrText();
            other->commit();

            m.dw_mepa.typeText(4, "item_120", "X");
            ui.answer(2, "记录已被其他用户修改，请重新检索！", "系统信息");
            m.cb_save.click();
            EXPECT_EQ(m.l_tag, 1);
            EXPECT_EQ(m.modified_table, c.goneFromItsNumber ? " " : kApplied);
            if (c.reloadByDelete) {
                ui.answer(1, "删除本记录", "系统信息");
                ui.expectMessage(c.told, "系统信息");
                m.cb_del.click();
            } else {
                ui.answer(1, "记录已被其他用户修改，请重新检索！", "系统信息");
                ui.expectMessage(c.told, "系统信息");
                m.cb_save.click();
            }
            EXPECT_EQ(m.l_tag, 0);
            EXPECT_EQ(m.modified_table, " ");
            EXPECT_EQ(m.dw_mepa.rowCount(), 3);
            EXPECT_EQ(m.rb_2.textColor(), rgb(0, 0, 0));
            EXPECT_TRUE(m.cb_add.enabled());
            EXPECT_TRUE(m.cb_next.enabled());
            // Rows can be visited again, and the window closes.
            m.dw_mepa.clickCell(2, "item_3");
            EXPECT_EQ(m.dw_mepa.getRow(), 2);
            m.cb_exit.click();
            EXPECT_FALSE(m.isOpen());
        });
        EXPECT_EQ(value(c.left), c.stored);
        EXPECT_TRUE(uiDone(ui));
        // The next case starts from the seeded register again.
        db().execute("DELETE FROM tovu WHERE item_3 = '新型成果'");
        db().execute("UPDATE tovu_dmtj SET xh = ?, item_4 = ? WHERE year = '2023' AND cglb = '1' AND dqdm = '370'",
                     {group[0], group[1]});
        db().commit();
    }
}

// The sections of a new record that another clerk has deleted meanwhile
// hold nobody: 退出 closes the window.
TEST_P(MepaWindowDbTest, SectionsPendingForARecordDeletedElsewhereDoNotHoldTheExit)
{
    auto other = connectAgain();
    run([&](w_mepa& m) {
        // As after the add and the first save of 2023000001.
        m.modified_row = goTo(m, "2023000001", "370");
        ASSERT_GT(m.modified_row, 0);
        m.modified_table = kApplied;
        ASSERT_EQ(other->execute("DELETE FROM tovu WHERE item_4 = '2023000001' AND item_dqdm = '370'"), 0)
            << other->sqlErrText();
        other->commit();
        m.cb_exit.click();
        EXPECT_FALSE(m.isOpen());
    });
    EXPECT_TRUE(uiDone(ui));
}

// Two clerks adding at once: the number both were shown is written by the
// other first, after this save checked it; this save takes the next number
// inside its own transaction instead of failing.
TEST_P(MepaWindowDbTest, ConcurrentAddsThatCollideOnTheNumberRetryWithTheNext)
{
    answer("w_lr_year_lb", "1%2023");
    auto other = connectAgain();
    std::jthread clerk;  // joined however the test ends
    run([&](w_mepa& m) {
        m.cb_add.click();
        ASSERT_EQ(m.dw_mepa.store().getItem(4, "item_4").str(), "2023000005");
        m.dw_mepa.typeText(4, "item_3", "新型成果");
        m.dw_mepa.typeText(4, "item_9", "示例单位");
        // The other clerk's save holds 2023000005, not yet committed: this
        // save's check does not see it, and its write waits for the other.
        ASSERT_EQ(other->execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_3) VALUES ('2023000005', '370', '1', '他人')"),
                  0)
            << other->sqlErrText();
        clerk = std::jthread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            other->commit();
        });
        ui.expectMessage("数据存盘成功!");
        m.cb_save.click();
        clerk.join();
        EXPECT_EQ(m.dw_mepa.store().getItem(4, "item_4").str(), "2023000006");
        m.modified_table = " ";
    });
    EXPECT_EQ(value("SELECT item_4 FROM tovu WHERE item_3 = '新型成果'"), "2023000006");
    EXPECT_EQ(value("SELECT item_3 FROM tovu WHERE item_4 = '2023000005' AND item_dqdm = '370'"), "他人");
    EXPECT_TRUE(uiDone(ui));
}

// Clerks opening the record list while another clerk's opening rebuilds its
// unit work list rebuild it in turn: no unit is in it twice, so no record is
// listed twice.
TEST_P(MepaWindowDbTest, OpeningsAtOnceNeverDoubleTheUnitWorkList)
{
    std::vector<Value> own;
    ASSERT_EQ(db().selectInto("SELECT unit_code, unit_name FROM userid", {}, own), 0);
    const long marked = count("SELECT count(*) FROM userlist WHERE unit_lrbz = '1'");
    ASSERT_GT(marked, 0);
    // The other clerk's rebuild, written but not yet committed.
    ASSERT_GE(db().execute("DELETE FROM userlist_lr"), 0);
    ASSERT_EQ(db().execute("INSERT INTO userlist_lr (unit_code, unit_name) VALUES (?, ?)", own), 0);
    ASSERT_EQ(db().execute("INSERT INTO userlist_lr (unit_code, unit_name) "
                           "SELECT unit_code, unit_name FROM userlist WHERE unit_lrbz = '1'"),
              0);
    constexpr int kClerks = 3;
    std::vector<std::unique_ptr<Transaction>> clerks;
    for (int i = 0; i < kClerks; ++i) clerks.push_back(connectAgain());
    std::vector<std::string> failures(kClerks);
    {
        std::vector<std::jthread> openings;
        for (int i = 0; i < kClerks; ++i)
            openings.emplace_back([&, i] {
                std::string why;
                if (!rebuildUnitWorkList(*clerks[i], own[0].str(), own[1].str(), marked, &why)) failures[i] = "failed: " + why;
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ASSERT_EQ(db().commit(), 0);
    }
    for (const auto& f : failures) EXPECT_EQ(f, "");
    EXPECT_EQ(count("SELECT count(*) FROM userlist_lr"), marked + 1);
    EXPECT_EQ(count("SELECT count(DISTINCT unit_code) FROM userlist_lr"), marked + 1);
    run([&](w_mepa& m) {
        EXPECT_EQ(m.dw_mepa.rowCount(), count("SELECT count(*) FROM tovu WHERE item_4 LIKE '2023%' AND item_cglb = '1'"));
    });
    EXPECT_TRUE(uiDone(ui));
}

// A record saved while another clerk's 数据整理 rebuilds the numbering table
// waits for the rebuild and is then counted into its group.
TEST_P(MepaWindowDbTest, ASaveDuringANumberingRebuildWaitsAndIsCounted)
{
    answer("w_lr_year_lb", "1%2023");
    std::jthread rebuild;
    run([&](w_mepa& m) {
        m.cb_add.click();
        const long r = m.dw_mepa.rowCount();
        m.dw_mepa.typeText(r, "item_3", "整理时新增的成果");
        m.dw_mepa.typeText(r, "item_9", "示例单位");
        // The rebuild, written but not yet committed.
        ASSERT_GE(db().execute("DELETE FROM tovu_dmtj"), 0);
        ASSERT_EQ(db().execute("INSERT INTO tovu_dmtj (xh, item_4, year, dqdm, cglb) "
                               "SELECT count(*), max(item_4), substr(item_4, 1, 4), item_dqdm, item_cglb FROM tovu "
                               "GROUP BY substr(item_4, 1, 4), item_dqdm, item_cglb"),
                  0)
            << db().sqlErrText();
        rebuild = std::jthread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            db().commit();
        });
        ui.expectMessage("数据存盘成功!");
        m.cb_save.click();
        rebuild.join();
        m.modified_table = " ";
    });
    EXPECT_TRUE(uiDone(ui));
    const char* group = " FROM tovu_dmtj WHERE year = '2023' AND cglb = '1' AND dqdm = '370'";
    EXPECT_EQ(count(std::string("SELECT xh") + group),
              count("SELECT count(*) FROM tovu WHERE item_4 LIKE '2023%' AND item_cglb = '1' AND item_dqdm = '370'"));
    EXPECT_EQ(value(std::string("SELECT item_4") + group), value("SELECT item_4 FROM tovu WHERE item_3 = '整理时新增的成果'"));
}

// A register that takes no writes: the save says so in Chinese, then with the
// database's own text.
TEST_P(MepaWindowDbTest, AReadOnlyRegisterShowsTheDatabasesReason)
{
    run([&](w_mepa& m) {
        ASSERT_EQ(app().sqlca->execute(isPg() ? "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY" : "PRAGMA query_only = 1"),
                  0);
        app().sqlca->commit();
        const long r = goTo(m, "2023000001", "370");
        ASSERT_GT(r, 0);
        m.dw_mepa.typeText(r, "item_120", "3702023Y0009");
        ui.expectMessage("数据存盘失败!\n", "系统信息");
        m.cb_save.click();
        ASSERT_FALSE(ui.messages().empty());
        const std::string shown = ui.messages().back().text;
        EXPECT_GT(shown.size(), std::string("数据存盘失败!\n").size()) << shown;
        EXPECT_NE(shown.find("read"), std::string::npos) << shown;
        EXPECT_EQ(shown.rfind("数据存盘失败!\n数据库只读，不能写入：", 0), 0u) << shown;
        EXPECT_EQ(m.l_tag, 1);
        app().sqlca->execute(isPg() ? "SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE" : "PRAGMA query_only = 0");
        app().sqlca->commit();
        m.l_tag = 0;
    });
    EXPECT_TRUE(uiDone(ui));
}

// The fields of the list refuse what cannot be stored as every field does,
// naming the field: a control character, a NUL or text that is no UTF-8,
// also in the name that the save looks up before it writes; nothing is
// stored. A name of blanks is refused by its rule in a titled box.
TEST_P(MepaWindowDbTest, AValueThatCannotBeStoredIsRefusedNamingItsField)
{
    struct Case {
        const char* column;
        std::string typed;
        const char* told;
    };
    const Case cases[] = {
        {"item_3", "节水\x01灌溉", "成果名称：内容含有控制字符"},
        {"item_9", "第一\x01单位", "第一完成单位名称：内容含有控制字符"},
        {"item_120", "3702023Y\x01", "批准登记号：内容含有控制字符"},
        {"item_3", std::string("节水\0灌溉", 10), "成果名称：内容含有空字符"},
        {"item_3", "节水\xff", "成果名称：内容不是有效的文字编码"},
    };
    const std::vector<Value> key{Value("2023000001")};
    const std::string stored = "SELECT item_3 || '/' || coalesce(item_9, '') || '/' || coalesce(item_120, '') FROM tovu "
                               "WHERE item_4 = ? AND item_dqdm = '370'";
    const std::string before = value(stored, key);
    run([&](w_mepa& m) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.told);
            const long r = goTo(m, "2023000001", "370");
            ASSERT_GT(r, 0);
            m.dw_mepa.typeText(r, c.column, c.typed);
            ui.expectMessage(std::string("数据存盘失败!\n第") + std::to_string(r) + "行 " + c.told, "系统信息");
            m.cb_save.click();
            EXPECT_EQ(m.l_tag, 1);
            EXPECT_EQ(value(stored, key), before);
            m.dw_mepa.store().setItem(r, c.column, m.dw_mepa.store().getItem(r, c.column, dw::Buffer::Primary, true));
            m.l_tag = 0;
        }
        const long r = goTo(m, "2023000001", "370");
        m.dw_mepa.typeText(r, "item_3", "   ");
        ui.expectMessage("必填项，不能为空!", "系统提示");
        m.dw_mepa.acceptText();
        m.l_tag = 0;
    });
    EXPECT_TRUE(uiDone(ui));
}

// A register on a full disk, opened for reading only: the list opens and
// reads without a write (no rebuild of the unit work list, so no box).
TEST_P(MepaWindowDbTest, AReadOnlyRegisterOpensWithoutAWrite)
{
    if (isPg()) GTEST_SKIP() << "a register file is SQLite's";
    tovu::test::SmallDisk disk(8 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string file = (disk.path() / "reg.db").string();
    std::string err;
    ASSERT_TRUE(db().copyTo(file, &err)) << err;
    disk.fill();
    app().sqlca = Transaction::connect("sqlite:" + file);
    ASSERT_FALSE(app().sqlca->readOnlyReason().empty());
    run([&](w_mepa& m) {
        EXPECT_EQ(m.dw_mepa.rowCount(), 3);
        EXPECT_EQ(m.sle_year.text(), "2023");
    });
    app().sqlca.reset();
    EXPECT_TRUE(uiDone(ui));
}

// A register file whose disk fills up: the save and the delete say so in
// Chinese, then with the database's text, and keep the edits and the record.
TEST_P(MepaWindowDbTest, ASaveOrADeleteOnAFullDiskSaysSoInChinese)
{
    if (isPg()) GTEST_SKIP() << "a register file is SQLite's";
    const std::vector<std::pair<const char*, std::function<void(w_mepa&, long)>>> writers = {
        {"save", [&](w_mepa& m, long r) {
             m.dw_mepa.typeText(r, "item_120", "3702023Y0009");
             ui.expectMessage("数据存盘失败!\n磁盘空间不足或数据库已满，数据未能存入：", "系统信息");
             m.cb_save.click();
             EXPECT_EQ(m.l_tag, 1);
             EXPECT_EQ(m.dw_mepa.store().getItem(r, "item_120").str(), "3702023Y0009");
             m.l_tag = 0;
         }},
        {"delete", [&](w_mepa& m, long r) {
             const long rows = m.dw_mepa.rowCount();
             ui.answer(1, "删除本记录将同时删除与该记录有关的所有子数据", "系统信息");
             ui.expectMessage("数据删除失败!\n磁盘空间不足或数据库已满，数据未能存入：", "系统信息");
             m.cb_del.click();
             EXPECT_EQ(m.dw_mepa.rowCount(), rows);
             EXPECT_EQ(m.dw_mepa.store().getItem(r, "item_4").str(), "2023000001");
         }},
    };
    for (const auto& [what, write] : writers) {
        SCOPED_TRACE(what);
        tovu::test::SmallDisk disk(8 << 20);
        if (!disk.mounted()) GTEST_SKIP() << disk.why();
        const std::string file = (disk.path() / "reg.db").string();
        std::string err;
        ASSERT_TRUE(db().copyTo(file, &err)) << err;
        app().sqlca = Transaction::connect("sqlite:" + file);
        run([&](w_mepa& m) {
            disk.fill();
            const long r = goTo(m, "2023000001", "370");
            ASSERT_GT(r, 0);
            write(m, r);
        });
        app().sqlca.reset();
        EXPECT_TRUE(uiDone(ui));
    }
}

// The server process of the window's connection ends before or in the
// middle of a save and of a delete: the clerk is told once that the
// connection was lost and what the action held rolled back; the edits stay,
// nothing of the action is stored, and doing it again works on the
// connection made again.
TEST_P(MepaWindowDbTest, ALostConnectionIsToldOnceAndTheActionWorksAgain)
{
    if (!isPg()) GTEST_SKIP() << "a server connection is PostgreSQL's";
    struct Case {
        const char* item4;
        bool during;  // the connection is lost by the action's own UPDATE or DELETE
    };
    for (const Case& c : {Case{"2023000001", false}, Case{"2023000004", true}}) {
        SCOPED_TRACE(c.item4);
        const std::vector<Value> key{Value(c.item4)};
        const char* persons = "SELECT count(*) FROM cgwcr WHERE item_4 = ? AND item_dqdm = '370'";
        const char* code = "SELECT item_120 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'";
        const long before = count(persons, key);
        ASSERT_GT(before, 0);
        if (c.during) {
            endBackendAt("tovu", "UPDATE");
            endBackendAt("cgwcr", "DELETE");
        }
        run([&](w_mepa& m) {
            const long r = goTo(m, c.item4, "370");
            ASSERT_GT(r, 0);
            m.dw_mepa.typeText(r, "item_120", "3702023Y0009");
            if (!c.during) endBackend(*app().sqlca);
            ui.expectMessage(kConnectionLost);
            m.cb_save.click();
            EXPECT_EQ(m.l_tag, 1);
            EXPECT_EQ(m.dw_mepa.store().getItem(r, "item_120").str(), "3702023Y0009");
            EXPECT_NE(value(code, key), "3702023Y0009");
            ui.expectMessage("数据存盘成功!");
            m.cb_save.click();
            EXPECT_EQ(value(code, key), "3702023Y0009");

            if (!c.during) endBackend(*app().sqlca);
            ui.answer(1, "删除本记录将同时删除", "系统信息").expectMessage(kConnectionLost);
            m.cb_del.click();
            EXPECT_EQ(m.dw_mepa.store().getItem(r, "item_4").str(), c.item4);
            EXPECT_EQ(count(persons, key), before);
            ui.answer(1, "删除本记录将同时删除", "系统信息");
            m.cb_del.click();
            EXPECT_EQ(value(code, key), "<null>");
            EXPECT_EQ(count(persons, key), 0);
        });
        EXPECT_TRUE(uiDone(ui));
    }
}

TOVU_INSTANTIATE_DB_TEST(MepaWindowDbTest);

} // namespace mepa_test
