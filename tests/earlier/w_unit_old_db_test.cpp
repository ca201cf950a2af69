// The earlier first-level register, where the list and the detail of its
// current unit share one window: the detail follows the list, a typed name
// goes only into the detail of its own unit, adds and deletes keep the two
// together, and a failed save leaves the clerk with the edits.
#include "../units/units_fixture.h"

#include "earlier/register_earlier.h"
#include "earlier/w_unit_old.h"
#include "entry/w_selectfl.h"
#include "units/w_unit_filltxt.h"

using namespace units_test;

namespace {

class UnitOldDbTest : public UnitsDbTest {
protected:
    void SetUp() override
    {
        UnitsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        registerEarlierWindows(app());
    }
    void open(const std::function<void(w_unit_old&)>& body) { run<w_unit_old>("w_unit_old", "", body); }
    static std::string detail(const w_unit_old& w, const std::string& column)
    {
        return w.dw_2.rowCount() > 0 ? w.dw_2.store().getItem(1, column).str("<null>") : "<none>";
    }
    static std::string codes(const w_unit_old& w)
    {
        std::string out;
        for (long r = 1; r <= w.dw_1.rowCount(); ++r)
            out += (out.empty() ? "" : ",") + w.dw_1.store().getItem(r, "unitcode").str();
        return out;
    }
};

} // namespace

TEST_P(UnitOldDbTest, ATypedNameReachesOnlyTheDetailOfItsOwnUnit)
{
    exec({"UPDATE unit SET item_37 = '地址'"});
    open([&](w_unit_old& w) {
        EXPECT_EQ(w.title(), "单位情况");
        EXPECT_EQ(w.sle_2.text(), "单位名称" + std::string(40, ' ') + "1/2");
        EXPECT_EQ(detail(w, "unitcode"), "K120001000");
        EXPECT_EQ(detail(w, "sxkfl1") + "|" + detail(w, "sxkfl2") + "|" + detail(w, "sxkfl3"), "0101|0302|");
        EXPECT_EQ(w.newrow2, 1);

        // A keyboard move brings the detail of the new current unit.
        w.dw_1.pressKey(Key::Down);
        ASSERT_EQ(w.dw_1.getRow(), 2);
        EXPECT_EQ(detail(w, "unitcode"), "K120003000");
        w.dw_1.typeText(2, "item_9", "丙研究院");
        EXPECT_EQ(detail(w, "item_9"), "丙研究院");
        EXPECT_EQ(w.l_tag, 1);
        EXPECT_FALSE(w.cb_add.enabled());

        // While modified neither a click on another row, nor a click below
        // the rows, nor a find moves the list or replaces the detail.
        ui.expectMessage("当前记录已经修改，但未存盘", "系统提示");
        w.dw_1.clickCell(1, "item_9");
        w.dw_1.clickCell(0, "item_9");
        w.sle_1.setText("甲");
        ui.expectMessage("当前记录已经修改，但未存盘", "系统提示");
        w.cb_loca.click();
        EXPECT_EQ(w.dw_1.getRow(), 2);
        EXPECT_EQ(w.cur_row, 2);
        EXPECT_EQ(detail(w, "unitcode"), "K120003000");

        // The long text goes into this window's detail; no detail form is open.
        ui.onOpen("w_unit_filltxt", [](Window& win) {
            auto& d = dynamic_cast<w_unit_filltxt&>(win);
            EXPECT_EQ(d.st_1.text(), "请输入单位简介");
            d.mle_1.setText("简介");
            d.cb_1.click();
        });
        w.dw_2.setColumn("unitintroduce");
        EXPECT_EQ(detail(w, "unitintroduce"), "简介");

        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 0);
        EXPECT_TRUE(w.cb_add.enabled());
        // Clean again: the find brings the found unit into the detail.
        w.cb_loca.click();
        EXPECT_EQ(w.dw_1.getRow(), 1);
        EXPECT_EQ(detail(w, "unitcode"), "K120001000");
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(column("SELECT unitcode || ':' || item_9 || ':' || coalesce(unitintroduce, '-') FROM unit WHERE "
                     "unitlevel = '1' ORDER BY unitcode"),
              "K120001000:甲大学:-,K120003000:丙研究院:简介");
}

TEST_P(UnitOldDbTest, AddedUnitsAreStoredThroughTheDetailAndDeletedWithTheirSubUnits)
{
    exec({"INSERT INTO tovu (item_4, item_dqdm, outcomebelong) VALUES ('2020000001', 'K12', 'K120001030')"});
    open([&](w_unit_old& w) {
        w.cb_add.click();
        ASSERT_EQ(codes(w), "K120001000,K120003000,K120004000");
        EXPECT_EQ(detail(w, "unitcode") + "|" + detail(w, "item_64"), "K120004000|K12");
        EXPECT_FALSE(w.cb_1.enabled());
        w.dw_1.typeText(3, "item_9", "丁公司");
        EXPECT_EQ(detail(w, "item_9"), "丁公司");
        ui.onOpen("w_selectfl", [](Window& win) { win.app().closeWithReturn(win, "0203"); });
        w.dw_2.setColumn("xkfl11");
        EXPECT_EQ(detail(w, "sxkfl11"), "0203");
        // The detail's required field is checked before anything is written.
        ui.expectMessage("详细通讯地址为必填项");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 1);
        w.dw_2.typeText(1, "item_37", "地址");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 0);
        EXPECT_TRUE(w.cb_1.enabled());

        // A record of a sub-unit keeps the unit; without it the unit goes
        // with its sub-units and all their experts.
        w.dw_1.clickCell(1, "item_9");
        EXPECT_EQ(detail(w, "unitcode"), "K120001000");
        ui.expectMessage("有成果归属到该单位", "系统信息");
        w.cb_del.click();
        EXPECT_EQ(codes(w), "K120001000,K120003000,K120004000");
        exec({"DELETE FROM tovu"});
        ui.answer(1, "删除本单位信息将同时其二级单位信息", "系统信息");
        w.cb_del.click();
        EXPECT_EQ(codes(w), "K120003000,K120004000");
        EXPECT_EQ(w.dw_1.getRow(), 1);
        EXPECT_EQ(detail(w, "unitcode"), "K120003000");
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(column("SELECT unitcode || ':' || item_9 || ':' || unitlevel || ':' || item_15_1 || ':' || item_64 FROM "
                     "unit WHERE unitcode = 'K120004000'"),
              "K120004000:丁公司:1:0203;:K12");
    EXPECT_EQ(column("SELECT count(*) FROM unit WHERE substr(unitcode, 1, 7) = 'K120001'"), "0");
    EXPECT_EQ(column("SELECT unitcode FROM unitexpert ORDER BY unitcode"), "K120003000");
}

TEST_P(UnitOldDbTest, AFailedSaveKeepsTheEditsAndTheWindowOpen)
{
    exec({"UPDATE unit SET item_37 = '地址'"});
    refuse("unit", "UPDATE");
    open([&](w_unit_old& w) {
        w.dw_2.typeText(1, "item_61", "a@b.c");
        EXPECT_EQ(w.l_tag, 1);
        ui.answer(1, "已做改动,希望存储所做的更新吗?", "系统提示信息");
        ui.expectMessage("数据存盘失败!", "系统信息");
        w.cb_exit.click();
        EXPECT_NE(app().findWindow("w_unit_old"), nullptr);
        EXPECT_EQ(w.l_tag, 1);
        EXPECT_TRUE(w.cb_save.enabled());
        EXPECT_EQ(detail(w, "item_61"), "a@b.c");
        ui.answer(2, "已做改动,希望存储所做的更新吗?");
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(column("SELECT coalesce(item_61, '-') FROM unit WHERE unitcode = 'K120001000'"), "-");
}

// In both registers 存储 stores a slot emptied through 放弃 even when nothing
// else changed; a picked code is an edit like a typed one.
TEST_P(UnitOldDbTest, ASlotEmptiedByCancellingAndAPickedCodeAreStoredBySaving)
{
    for (const char* register_ : {"w_unit_old", "w_unit_copy"}) {
        SCOPED_TRACE(register_);
        exec({"UPDATE unit SET item_37 = '地址', item_15_1 = '0203;', item_124_2 = '10101;' WHERE "
              "unitcode = 'K120001000'"});
        run<w_unit_old>(register_, "", [&](w_unit_old& w) {
            ASSERT_EQ(detail(w, "sgxjs11"), "10101");
            ASSERT_FALSE(w.cb_save.enabled());
            ui.onOpen("w_selectfl", [](Window& win) { dynamic_cast<w_selectfl&>(win).cb_2.click(); });
            w.dw_2.setColumn("gxjs11");
            EXPECT_EQ(detail(w, "sgxjs11"), "");
            EXPECT_EQ(detail(w, "sxkfl11"), "0203");
            EXPECT_EQ(w.dw_2.getColumnName(), "item_61");
            EXPECT_EQ(w.l_tag, 0);
            EXPECT_TRUE(w.cb_save.enabled());
            w.cb_save.click();
            EXPECT_EQ(column("SELECT coalesce(item_124_2, '<null>') FROM unit WHERE unitcode = 'K120001000'"), "");

            ui.onOpen("w_selectfl", [](Window& win) { win.app().closeWithReturn(win, "0304"); });
            w.dw_2.setColumn("xkfl12");
            EXPECT_EQ(w.l_tag, 1);
            EXPECT_TRUE(w.cb_save.enabled());
            EXPECT_FALSE(w.cb_add.enabled());
            w.cb_save.click();
            EXPECT_EQ(w.l_tag, 0);
            w.cb_exit.click();
        });
        EXPECT_TRUE(uiDone(ui));
        EXPECT_EQ(column("SELECT item_15_1 FROM unit WHERE unitcode = 'K120001000'"), "0203;0304;");
    }
}

// A long text written into a clean register makes it modified as typing
// does: 存储 is offered and the list keeps the unit until it is stored.
TEST_P(UnitOldDbTest, ALongTextMakesTheRegisterModifiedLikeTyping)
{
    exec({"UPDATE unit SET item_37 = '地址'"});
    for (const auto& [register_, dialog] : {std::pair{"w_unit_old", "w_unit_filltxt"},
                                            std::pair{"w_unit_copy", "w_unit_filltxt_copy"}}) {
        SCOPED_TRACE(register_);
        const std::string textDialog = dialog;
        run<w_unit_old>(register_, "", [&](w_unit_old& w) {
            ui.onOpen(textDialog, [](Window& win) {
                auto& d = dynamic_cast<w_unit_filltxt&>(win);
                d.mle_1.setText(d.mle_1.text() + "优势");
                d.cb_1.click();
            });
            w.dw_2.setColumn("advantage");
            EXPECT_EQ(w.l_tag, 1);
            EXPECT_TRUE(w.cb_save.enabled());
            EXPECT_FALSE(w.cb_add.enabled());
            ui.expectMessage("当前记录已经修改，但未存盘", "系统提示");
            w.dw_1.clickCell(2, "item_9");
            EXPECT_EQ(w.dw_1.getRow(), 1);
            EXPECT_EQ(detail(w, "unitcode"), "K120001000");
            w.cb_save.click();
            EXPECT_EQ(w.l_tag, 0);
            w.cb_exit.click();
        });
        EXPECT_TRUE(uiDone(ui));
    }
    EXPECT_EQ(column("SELECT advantage FROM unit WHERE unitcode = 'K120001000'"), "优势优势");
}

TOVU_INSTANTIATE_DB_TEST(UnitOldDbTest);

// The older register differs in its save (no required fields) and writes
// its long texts through the older dialog; a unit with records still stays.
TEST_P(UnitOldDbTest, TheOlderRegisterSavesWithoutRequiredFieldsThroughItsOwnTextDialog)
{
    exec({"INSERT INTO tovu (item_4, item_dqdm, outcomebelong) VALUES ('2020000001', 'K12', 'K120001000')"});
    run<w_unit_copy>("w_unit_copy", "", [&](w_unit_copy& w) {
        EXPECT_EQ(w.cb_2.text(), "单位学科带头人");
        EXPECT_FALSE(w.cb_3.visible());
        EXPECT_EQ(detail(w, "unitcode"), "K120001000");
        ui.onOpen("w_unit_filltxt_copy", [](Window& win) {
            auto& d = dynamic_cast<w_unit_filltxt&>(win);
            EXPECT_EQ(d.st_1.text(), "请输入研发优势简介");
            d.mle_1.setText("优势");
            d.cb_1.click();
        });
        w.dw_2.setColumn("advantage");
        ui.onOpen("w_unit_filltxt_copy", [](Window& win) {
            auto& d = dynamic_cast<w_unit_filltxt&>(win);
            d.mle_1.setText("放弃的");
            d.cb_2.click();
        });
        w.dw_2.setColumn("unitintroduce");
        EXPECT_EQ(detail(w, "advantage") + "|" + detail(w, "unitintroduce"), "优势|<null>");
        // The delete saves the pending text first; item_37 is empty, which
        // the older register does not ask for. The record keeps the unit.
        ui.answer(1, "已做改动,希望存储所做的更新吗?");
        ui.expectMessage("有成果归属到该单位", "系统信息");
        w.cb_del.click();
        EXPECT_EQ(w.l_tag, 0);
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(column("SELECT coalesce(item_37, '-') || '|' || advantage FROM unit WHERE unitcode = 'K120001000'"),
              "-|优势");
}

// Every window of the unit register that saves, run into a change another
// clerk stored meanwhile: the clerk gets the one message of the engine,
// without any database text, and the other clerk's value stays.
TEST_P(UnitOldDbTest, EveryUnitWindowTellsAChangeMeanwhileInOneMessage)
{
    exec({"UPDATE unit SET item_37 = '地址'"});
    auto other = connectAgain();
    const struct Case {
        const char* window;
        const char* parm;
        const char* list;  // the DataWindow typed into
        const char* column;
        const char* code;  // the unit of the row typed into
        const char* meanwhile;
        const char* stored;  // the column afterwards
    } cases[] = {
        {"w_unit", "", "dw_1", "item_9", "K120003000", "UPDATE unit SET item_9 = '丙所' WHERE unitcode = 'K120003000'",
         "SELECT item_9 FROM unit WHERE unitcode = 'K120003000'"},
        {"w_unit_2", "K120001000%甲大学", "dw_1", "item_9", "K120001010",
         "UPDATE unit SET item_9 = '一院' WHERE unitcode = 'K120001010'",
         "SELECT item_9 FROM unit WHERE unitcode = 'K120001010'"},
        {"w_unit_detail", "K120001000/甲大学", "dw_1", "item_37", "K120001000",
         "UPDATE unit SET item_37 = '他址' WHERE unitcode = 'K120001000'",
         "SELECT item_37 FROM unit WHERE unitcode = 'K120001000'"},
        {"w_unit_detail_2", "K120001010/甲大学一院", "dw_1", "item_37", "K120001010",
         "UPDATE unit SET item_37 = '他址二' WHERE unitcode = 'K120001010'",
         "SELECT item_37 FROM unit WHERE unitcode = 'K120001010'"},
        {"w_unitexpert", "K120001000%甲大学", "dw_1", "item_180", "K120001000",
         "UPDATE unitexpert SET item_180 = '张二' WHERE unitcode = 'K120001000'",
         "SELECT item_180 FROM unitexpert WHERE unitcode = 'K120001000'"},
        {"w_unit_old", "", "dw_2", "item_37", "K120001000",
         "UPDATE unit SET item_37 = '他址三' WHERE unitcode = 'K120001000'",
         "SELECT item_37 FROM unit WHERE unitcode = 'K120001000'"},
        {"w_unit_copy", "", "dw_2", "item_37", "K120001000",
         "UPDATE unit SET item_37 = '他址四' WHERE unitcode = 'K120001000'",
         "SELECT item_37 FROM unit WHERE unitcode = 'K120001000'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const std::string before = column(c.stored);
        ui.onOpen(c.window, [&](Window& w) {
            auto* dw = w.find<dw::DataWindow>(c.list);
            ASSERT_NE(dw, nullptr);
            const long row = std::string(c.list) == "dw_2" ? 1
                                                           : dw->store().find(
                                                                 [&](const dw::RowView& r) {
                                                                     return r["unitcode"].str() == c.code;
                                                                 },
                                                                 1, dw->rowCount());
            ASSERT_GT(row, 0);
            dw->setRow(row);
            w.app().yield();  // the row's focus change is taken in
            dw->typeText(row, c.column, "本人改");
            ASSERT_EQ(other->execute(c.meanwhile), 0) << other->sqlErrText();
            ASSERT_EQ(other->commit(), 0);
            const std::size_t shown = ui.messages().size();
            ui.expectMessage("记录已被其他用户修改，请重新检索！", "系统信息");
            w.find<CommandButton>("cb_save")->click();
            ASSERT_EQ(ui.messages().size(), shown + 1);
            EXPECT_EQ(ui.messages().back().text, "记录已被其他用户修改，请重新检索！");
            // The edit stays; leaving without saving.
            EXPECT_EQ(dw->store().getItem(row, c.column).str(), "本人改");
            w.app().close(w);
        });
        app().openByNameWithParm(c.window, std::string(c.parm));
        EXPECT_TRUE(uiDone(ui));
        EXPECT_NE(column(c.stored), before);
        EXPECT_EQ(column(c.stored).find("本人改"), std::string::npos);
    }
}
