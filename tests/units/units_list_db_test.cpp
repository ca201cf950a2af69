// The first-level and sub-unit lists as a clerk uses them: codes made by the
// add, names saved under the uniqueness rule, deletes with their sub-units
// and experts, failures that leave everything as it was, the find and two
// clerks adding at once.
#include "units_fixture.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "support/helper_process.h"
#include "units/w_unit.h"

using namespace units_test;

namespace {

class UnitListDbTest : public UnitsDbTest {
protected:
    static std::string codes(const w_unit& w)
    {
        std::string out;
        for (long r = 1; r <= w.dw_1.rowCount(); ++r)
            out += (out.empty() ? "" : ",") + w.dw_1.store().getItem(r, "unitcode").str();
        return out;
    }
    // Two clerks, each in w_unit on a connection of their own: `body` runs
    // with both windows open and closes the second clerk's.
    void twoClerks(const std::function<void(w_unit& first, w_unit& second, ScriptedUi& ui2)>& body)
    {
        ScriptedUi ui2;
        Application other(ui2);
        other.sqlca = connectAgain();
        registerUnitWindows(other);
        run<w_unit>("w_unit", "", [&](w_unit& w) {
            ui2.onOpen("w_unit", [&](Window& win) { body(w, dynamic_cast<w_unit&>(win), ui2); });
            other.openByName("w_unit");
            w.cb_exit.click();
        });
        EXPECT_TRUE(uiDone(ui));
        EXPECT_TRUE(uiDone(ui2));
    }
    static long rowOf(const UnitList& w, const std::string& code)
    {
        const auto& ds = w.dw_1.store();
        return ds.find([&](const dw::RowView& r) { return r["unitcode"].str() == code; }, 1, ds.rowCount());
    }
};

} // namespace

TEST_P(UnitListDbTest, AddSaveAndDeleteAFirstLevelUnitWithItsSubUnitsAndExperts)
{
    run<w_unit>("w_unit", "", [&](w_unit& w) {
        EXPECT_EQ(w.title(), "单位情况");
        EXPECT_EQ(codes(w), "K120001000,K120003000");  // sub-units are not listed
        EXPECT_EQ(w.sle_2.text(), "单位名称" + std::string(40, ' ') + "1/2");
        EXPECT_FALSE(w.cb_save.enabled());

        // Add: the next number under the installation, the ministry code as province.
        w.cb_add.click();
        ASSERT_EQ(w.dw_1.rowCount(), 3);
        EXPECT_EQ(w.dw_1.store().getItem(3, "unitcode").str(), "K120004000");
        EXPECT_EQ(w.sle_2.text(), "单位名称" + std::string(40, ' ') + "3/3");
        EXPECT_FALSE(w.cb_1.enabled());
        // The code takes no typing.
        w.dw_1.typeText(3, "unitcode", "K129999000");
        EXPECT_EQ(w.dw_1.store().getItem(3, "unitcode").str(), "K120004000");
        w.dw_1.typeText(3, "item_9", "丁公司");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 0);
        EXPECT_TRUE(w.cb_1.enabled());

        // Delete unit 0001: refused while a record belongs to one of its sub-units.
        exec({"INSERT INTO tovu (item_4, item_dqdm, outcomebelong) VALUES ('2020000001', 'K12', 'K120001030')"});
        w.dw_1.clickCell(rowOf(w, "K120001000"), "item_9");
        ui.expectMessage("有成果归属到该单位", "系统信息");
        w.cb_del.click();
        EXPECT_EQ(codes(w), "K120001000,K120003000,K120004000");

        exec({"UPDATE tovu SET outcomebelong = 'K120003000'"});
        ui.answer(1, "删除本单位信息将同时其二级单位信息", "系统信息");
        w.cb_del.click();
        EXPECT_EQ(codes(w), "K120003000,K120004000");
        EXPECT_EQ(w.cur_row, 1);
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(column("SELECT unitcode || ':' || unitlevel || ':' || endlevel || ':' || coalesce(item_64, '-') FROM unit "
                     "WHERE unitcode = 'K120004000'"),
              "K120004000:1:1:K12");
    EXPECT_EQ(column("SELECT unitcode FROM unit ORDER BY unitcode"), "K120003000,K120004000");
    EXPECT_EQ(column("SELECT unitcode FROM unitexpert ORDER BY unitcode"), "K120003000");
}

TEST_P(UnitListDbTest, SubUnitsAreNumberedUnderTheirParentAndDeletedWithTheirExperts)
{
    run<w_unit_2>("w_unit_2", "K120001000%甲大学%本部", [&](w_unit_2& w) {
        EXPECT_EQ(w.sle_2.text(), "甲大学%本部");
        EXPECT_EQ(w.upunitcode, "K120001");
        ASSERT_EQ(w.dw_1.rowCount(), 2);
        w.cb_add.click();
        EXPECT_EQ(w.dw_1.store().getItem(3, "unitcode").str(), "K120001040");  // after the highest, 03
        w.dw_1.typeText(3, "item_9", "甲大学四院");
        w.cb_save.click();

        // Deleting sub-unit 01 takes its experts only; a record of a sibling does not stop it.
        exec({"INSERT INTO tovu (item_4, item_dqdm, outcomebelong) VALUES ('2020000001', 'K12', 'K120001030')",
              "INSERT INTO unitexpert (unitcode, item_187, item_180) VALUES ('K120001030', 1, '赵四')"});
        w.dw_1.clickCell(1, "item_9");
        ui.answer(1, "删除本单位信息将同时其所属所有学科带头人信息");
        w.cb_del.click();
        w.dw_1.clickCell(1, "item_9");  // now 03, which a record names
        ui.expectMessage("有成果归属到该单位");
        w.cb_del.click();
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(column("SELECT unitcode || ':' || unitlevel || ':' || endlevel || ':' || upunitcode FROM unit WHERE "
                     "unitlevel = '2' ORDER BY unitcode"),
              "K120001030:2:0:K120001000,K120001040:2:0:K120001000");
    EXPECT_EQ(column("SELECT unitcode FROM unitexpert ORDER BY unitcode"), "K120001000,K120001030,K120003000");
}

TEST_P(UnitListDbTest, NamesAreUniqueOnEverySaveAndNeverEmpty)
{
    run<w_unit>("w_unit", "", [&](w_unit& w) {
        // A sub-unit's name counts, on the first save and again on the second.
        w.dw_1.typeText(1, "item_9", "甲大学一院");
        ui.expectMessage("所输入的单位名称库中已经存在", "系统提示");
        w.cb_save.click();
        ui.expectMessage("所输入的单位名称库中已经存在", "系统提示");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 1);
        // A name of blanks is refused; the row's own name is no duplicate.
        w.dw_1.typeText(1, "item_9", "  ");
        ui.expectMessage("单位名称不能为空", "系统提示信息");
        w.cb_save.click();
        w.dw_1.typeText(1, "item_9", "甲大学");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 0);
        // Leaving an edited row is undone by the guard.
        w.dw_1.clickCell(2, "item_9");
        w.dw_1.typeText(2, "item_9", "丙研究院");
        ui.expectMessage("当前记录已经修改，但未存盘");
        w.dw_1.clickCell(1, "item_9");
        EXPECT_EQ(w.dw_1.getRow(), 2);
        // A double-click beside the rows opens nothing.
        w.dw_1.doubleClickCell(0, "item_9");
        // Exit: answered Yes, saves and closes.
        ui.answer(1, "已做改动,希望存储所做的更新吗?");
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(column("SELECT item_9 FROM unit WHERE unitlevel = '1' ORDER BY unitcode"), "甲大学,丙研究院");
}

TEST_P(UnitListDbTest, AFailedSaveOrDeleteLeavesEverythingAsItWas)
{
    refuse("unit", "INSERT");
    refuse("unitexpert", "DELETE");
    run<w_unit>("w_unit", "", [&](w_unit& w) {
        w.cb_add.click();
        w.dw_1.typeText(3, "item_9", "丁公司");
        ui.expectMessage("数据存盘失败!", "系统信息");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 1);
        EXPECT_TRUE(w.cb_save.enabled());
        // Yes at exit: the save fails again and the window stays open.
        ui.answer(1, "已做改动").expectMessage("数据存盘失败!");
        w.cb_exit.click();
        EXPECT_TRUE(w.isOpen());
        // The new row is dropped without the database; then a stored unit
        // whose experts cannot be deleted stays whole.
        ui.answer(1, "删除本单位信息");
        w.cb_del.click();
        EXPECT_EQ(w.dw_1.rowCount(), 2);
        w.dw_1.clickCell(1, "item_9");
        ui.answer(1, "删除本单位信息").expectMessage("数据删除失败!");
        w.cb_del.click();
        EXPECT_EQ(codes(w), "K120001000,K120003000");
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(column("SELECT unitcode FROM unit ORDER BY unitcode"), "K120001000,K120001010,K120001030,K120003000");
    EXPECT_EQ(value("SELECT count(*) FROM unitexpert"), "3");
}

TEST_P(UnitListDbTest, PendingEditsAreSavedOrDroppedBeforeADelete)
{
    run<w_unit>("w_unit", "", [&](w_unit& w) {
        w.dw_1.clickCell(2, "item_9");
        w.dw_1.typeText(2, "item_9", "丙研究院");
        // No: the edit is dropped, and then the unit is deleted.
        ui.answer(2, "已做改动").answer(1, "删除本单位信息");
        w.cb_del.click();
        EXPECT_EQ(codes(w), "K120001000");
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(column("SELECT item_9 FROM unit WHERE unitlevel = '1'"), "甲大学");
}

TEST_P(UnitListDbTest, FindMatchesTheTypedTextAsPlainText)
{
    exec({"UPDATE unit SET item_9 = 'O''Brien 50%_lab' WHERE unitcode = 'K120003000'",
          "UPDATE unit SET item_9 = 'abc lab' WHERE unitcode = 'K120001000'"});
    run<w_unit>("w_unit", "", [&](w_unit& w) {
        struct Case {
            const char* text;
            long row;
        };
        for (const Case& c : {Case{"ABC", 1}, Case{"'b", 2}, Case{"%_", 2}, Case{" lab", 1}, Case{"50%", 2}}) {
            w.dw_1.clickCell(1, "item_9");
            w.sle_1.setText(c.text);
            w.cb_loca.click();
            EXPECT_EQ(w.cur_row, c.row) << c.text;
            EXPECT_EQ(w.dw_1.getRow(), c.row) << c.text;
        }
        for (const char* none : {"a%c", "b_c", "x'"}) {
            w.sle_1.setText(none);
            ui.expectMessage("没有您要查找的单位信息！！！");
            w.cb_loca.click();
        }
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(UnitListDbTest, TwoClerksAddingAtOnceGetTwoCodes)
{
    twoClerks([&](w_unit& w, w_unit& w2, ScriptedUi&) {
        w.cb_add.click();
        w.dw_1.typeText(3, "item_9", "丁公司");
        w2.cb_add.click();
        EXPECT_EQ(w2.dw_1.store().getItem(3, "unitcode").str(), "K120004000");
        w2.dw_1.typeText(3, "item_9", "戊公司");
        // The first clerk stores the same code first.
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 0);
        w2.cb_save.click();
        EXPECT_EQ(w2.l_tag, 0);
        EXPECT_EQ(w2.dw_1.store().getItem(3, "unitcode").str(), "K120005000");
        w2.cb_exit.click();
    });
    EXPECT_EQ(column("SELECT unitcode || ':' || item_9 FROM unit WHERE unitcode > 'K120003000' ORDER BY unitcode"),
              "K120004000:丁公司,K120005000:戊公司");
}

TEST_P(UnitListDbTest, TwoClerksAddingOneNameStoreItOnce)
{
    // Both add a unit under the same provisional code and name; the first
    // stores it, the second is refused once its code is fixed.
    twoClerks([&](w_unit& w, w_unit& w2, ScriptedUi& ui2) {
        w.cb_add.click();
        w.dw_1.typeText(3, "item_9", "同名单位");
        w2.cb_add.click();
        w2.dw_1.typeText(3, "item_9", "同名单位");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 0);
        ui2.expectMessage("所输入的单位名称库中已经存在", "系统提示");
        w2.cb_save.click();
        EXPECT_EQ(w2.l_tag, 1);
        ui2.answer(2, "已做改动");
        w2.cb_exit.click();
    });
    EXPECT_EQ(column("SELECT unitcode || ':' || item_9 FROM unit WHERE item_9 = '同名单位'"), "K120004000:同名单位");
}

TEST_P(UnitListDbTest, ACodeTakenWhileTheSaveWaitsIsTakenAgain)
{
    run<w_unit>("w_unit", "", [&](w_unit& w) {
        w.cb_add.click();
        w.dw_1.typeText(3, "item_9", "丁公司");
        // Another clerk has inserted the same code and commits it while this
        // save waits for it.
        ASSERT_EQ(db().execute("INSERT INTO unit (unitcode, item_9, unitlevel, endlevel) VALUES ('K120004000', "
                               "'戊公司', '1', 1)"),
                  kSqlOk);
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            db().commit();
        });
        w.cb_save.click();
        other.join();
        EXPECT_EQ(w.l_tag, 0);
        EXPECT_EQ(w.dw_1.store().getItem(3, "unitcode").str(), "K120005000");
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(column("SELECT unitcode || ':' || item_9 FROM unit WHERE unitcode > 'K120003000' ORDER BY unitcode"),
              "K120004000:戊公司,K120005000:丁公司");
}

// Three programs adding units at once, each saving one after another: every
// save takes the next free code and is stored, none is refused.
TEST_P(UnitListDbTest, ThreeProgramsAddingAtOnceStoreEveryUnit)
{
    constexpr int kEach = 30;
    std::vector<std::unique_ptr<tovu::test::Helper>> programs;
    for (const char* name : {"甲方", "乙方", "丙方"})
        programs.push_back(std::make_unique<tovu::test::Helper>(
            std::vector<std::string>{"addunits", url(), std::to_string(kEach), name}));
    std::set<std::string> codes;
    for (auto& p : programs) {
        std::string line;
        int saved = 0;
        while (p->line(line)) {
            EXPECT_EQ(line.rfind("saved K12", 0), 0u) << line;
            if (line.rfind("saved ", 0) == 0 && codes.insert(line.substr(6)).second) ++saved;
        }
        EXPECT_EQ(p->finish(), 0);
        EXPECT_EQ(saved, kEach);
    }
    // The codes follow the highest one before, without a gap.
    std::string expected;
    for (int n = 4; n < 4 + 3 * kEach; ++n) {
        char code[16];
        std::snprintf(code, sizeof code, "K12%04d000", n);
        expected += (expected.empty() ? "" : ",") + std::string(code);
    }
    EXPECT_EQ(column("SELECT unitcode FROM unit WHERE unitlevel = '1' AND unitcode > 'K120003000' ORDER BY unitcode"),
              expected);
    EXPECT_EQ(column("SELECT count(DISTINCT item_9) FROM unit WHERE unitcode > 'K120003000'"), std::to_string(3 * kEach));
}

TEST_P(UnitListDbTest, CodesPastTheirLastNumberAreRefused)
{
    exec({"INSERT INTO unit (unitcode, item_9, unitlevel, endlevel) VALUES ('K129999000', '末单位', '1', 1)",
          "INSERT INTO unit (unitcode, item_9, unitlevel, upunitcode, endlevel) VALUES ('K120003990', '末院', '2', "
          "'K120003000', 0)"});
    run<w_unit>("w_unit", "", [&](w_unit& w) {
        ui.expectMessage("不能再增加单位");
        w.cb_add.click();
        EXPECT_EQ(w.dw_1.rowCount(), 3);
        EXPECT_EQ(w.l_tag, 0);
        w.cb_exit.click();
    });
    run<w_unit_2>("w_unit_2", "K120003000%丙研究所", [&](w_unit_2& w) {
        ui.expectMessage("不能再增加二级单位");
        w.cb_add.click();
        EXPECT_EQ(w.dw_1.rowCount(), 1);
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(UnitListDbTest);
