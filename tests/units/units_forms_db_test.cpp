// The experts editor, the detail forms with their slots and the long-text
// dialog, as a clerk uses them.
#include "units_fixture.h"

#include <ctime>

#include "entry/w_selectfl.h"
#include "units/unit_detail.h"
#include "units/w_unit_filltxt.h"
#include "units/w_unitexpert.h"

using namespace units_test;

namespace {

// Adds what the detail forms need: a scripted answer for the code picker and a reader for the
// slots. A slot column is named after its button column with an "s" in front, so button xkfl2
// fills slot sxkfl2.
class UnitFormsDbTest : public UnitsDbTest {
protected:
    // The picker answers `code`, or gives up when it is empty.
    void pickerAnswers(const std::string& code)
    {
        // Has to be registered before the setColumn that opens the picker. The code is captured by
        // value because the handler runs after pickerAnswers has returned.
        ui.onOpen("w_selectfl", [code](Window& w) {
            if (code.empty())
                dynamic_cast<w_selectfl&>(w).cb_2.click();
            else
                w.app().closeWithReturn(w, code);
        });
    }
    static std::string slot(UnitDetail& w, const std::string& name) { return w.dw_1.store().getItem(1, name).str(); }
};

int thisYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm.tm_year + 1900;
}

} // namespace

TEST_P(UnitFormsDbTest, ExpertsAreRenumberedWithoutConflictsAndStoreTheirBirthMonth)
{
    // Inserted as 3, 2, 4 beside the fixture's serial 1, so insertion order and serial order
    // differ and the list has to sort.
    exec({"INSERT INTO unitexpert (unitcode, item_187, item_180) VALUES ('K120001000', 3, '张三')",
          "INSERT INTO unitexpert (unitcode, item_187, item_180) VALUES ('K120001000', 2, '张二')",
          "INSERT INTO unitexpert (unitcode, item_187, item_180) VALUES ('K120001000', 4, '张四')"});
    run<w_unitexpert>("w_unitexpert", "K120001000%甲大学", [&](w_unitexpert& w) {
        EXPECT_EQ(w.sle_1.text(), "甲大学");
        auto& ds = w.dw_1.store();
        ASSERT_EQ(ds.rowCount(), 4);
        EXPECT_EQ(ds.getItem(2, "item_180").str(), "张二");  // in serial order
        // Delete the second: the rows below move up one serial each.
        w.dw_1.clickCell(2, "item_180");
        // Serials 3 and 4 become 2 and 3. That leaves three rows, so the added expert gets serial
        // 4.
        w.cb_del.click();
        w.cb_add.click();
        EXPECT_EQ(ds.getItem(4, "item_187").toLong(), 4);
        w.dw_1.typeText(4, "item_180", "新人");
        // Year and month are typed in two columns and stored as one text in item_182: this year
        // and "3" end in ".03".
        w.dw_1.typeText(4, "wyy", std::to_string(thisYear()));
        w.dw_1.typeText(4, "wmm", "3");
        // A year without a month is stored as January, here "1900.01".
        w.dw_1.typeText(1, "wyy", "1900");
        // A year after this one is refused by the rule.
        ui.expectMessage("非法年份");
        w.dw_1.typeText(2, "wyy", std::to_string(thisYear() + 1));
        w.dw_1.acceptText();
        // The refused year is emptied again, so this row has no birth month when it is saved.
        w.dw_1.typeText(2, "wyy", "");
        EXPECT_TRUE(w.cb_save_clicked());
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
    // The "-" stands for a null item_182; an empty string would leave nothing after the colon.
    EXPECT_EQ(column("SELECT item_187 || ':' || item_180 || ':' || coalesce(item_182, '-') FROM unitexpert WHERE "
                     "unitcode = 'K120001000' ORDER BY item_187"),
              "1:张一:1900.01,2:张三:-,3:张四:-,4:新人:" + std::to_string(thisYear()) + ".03");
}

// Two clerks on one unit's experts, each having read the list before the
// other saved: the serials stay 1 to n after both saves, experts the first
// clerk added follow the second clerk's, and only a clerk whose save meets a
// row the other changed or removed is told so (her typing stays).
TEST_P(UnitFormsDbTest, TwoClerksOnOneUnitsExpertsKeepBothAndTheSerialsWhole)
{
    // The second clerk gets an Application, a script and a database connection of her own, so her
    // saves are separate from the first clerk's.
    ScriptedUi otherUi;
    Application other(otherUi);
    other.sqlca = connectAgain();
    registerUnitWindows(other);
    // Each step is a function returning a function, so the table below can name it with its
    // arguments and run it on either clerk's window. The new expert is the last row, hence
    // rowCount() as the row to type in.
    auto add = [](const char* name) {
        return [name](w_unitexpert& w) {
            w.cb_add.click();
            w.dw_1.typeText(w.dw_1.rowCount(), "item_180", name);
        };
    };
    auto remove = [](long row) {
        return [row](w_unitexpert& w) {
            w.dw_1.setRow(row);
            w.cb_del.click();
        };
    };
    auto rename = [](long row, const char* name) { return [=](w_unitexpert& w) { w.dw_1.typeText(row, "item_180", name); }; };
    struct Case {
        const char* name;
        std::function<void(w_unitexpert&)> first, second;  // saved in this order
        bool secondSaves;
        std::string stored;
    };
    // Both clerks have read 1:A, 2:B, 3:C. With two adds, D is stored as 4 first; the second
    // clerk's E then takes 4 and D moves to 5. After an add and a delete of A, B and C move up and
    // D follows as 3. Once the first clerk has deleted A, the second clerk's rows no longer match
    // the stored ones, so her save is refused and 1:B, 2:C stays. Deleting B moves C from 3 to 2,
    // so an edit of row 3 is refused as well.
    const Case cases[] = {
        {"two adds", add("D"), add("E"), true, "1:A,2:B,3:C,4:E,5:D"},
        {"an add, then a delete", add("D"), remove(1), true, "1:B,2:C,3:D"},
        {"a delete, then an add", remove(1), add("D"), false, "1:B,2:C"},
        {"a delete, then an edit of a row it moved", remove(2), rename(3, "C2"), false, "1:A,2:C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same three experts, with 'A' + i - 1 giving A for serial 1
        // and C for serial 3.
        std::vector<std::string> sql{"DELETE FROM unitexpert WHERE unitcode = 'K120001000'"};
        for (int i = 1; i <= 3; ++i)
            sql.push_back("INSERT INTO unitexpert (unitcode, item_187, item_180) VALUES ('K120001000', " + std::to_string(i) +
                          ", '" + std::string(1, static_cast<char>('A' + i - 1)) + "')");
        exec(sql);
        bool secondSaved = false;
        run<w_unitexpert>("w_unitexpert", "K120001000%甲大学", [&](w_unitexpert& first) {
            // The second window opens inside the first one's handler, before the first clerk
            // changes anything, so both lists show the same stored rows.
            otherUi.onOpen("w_unitexpert", [&](Window& win) {
                auto& second = dynamic_cast<w_unitexpert&>(win);
                c.first(first);
                EXPECT_TRUE(first.cb_save_clicked());
                c.second(second);
                // The message is scripted just for the refused cases; a message in the others
                // would be unexpected and show up in uiDone.
                if (!c.secondSaves) otherUi.expectMessage("记录已被其他用户修改，请重新检索！", "系统信息");
                secondSaved = second.cb_save_clicked();
                // l_tag is 1 while a window holds unsaved changes, so a refused save must leave it
                // at 1.
                EXPECT_EQ(second.l_tag, c.secondSaves ? 0 : 1);
                // Closed through the Application and not with cb_exit, as no answer to the
                // question about unsaved data is scripted.
                other.close(second);
            });
            other.openByNameWithParm("w_unitexpert", std::string("K120001000%甲大学"));
            first.app().close(first);
        });
        EXPECT_EQ(secondSaved, c.secondSaves);
        EXPECT_EQ(column("SELECT item_187 || ':' || item_180 FROM unitexpert WHERE unitcode = 'K120001000' ORDER BY item_187"),
                  c.stored);
        EXPECT_TRUE(uiDone(ui));
        EXPECT_TRUE(uiDone(otherUi));
    }
}

TEST_P(UnitFormsDbTest, AnExpertWithoutANameIsNotSavedAndTheEditorStaysOpen)
{
    run<w_unitexpert>("w_unitexpert", "K120003000%丙研究所", [&](w_unitexpert& w) {
        w.cb_add.click();
        // Answer 1 asks for the save, which fails on the missing name and keeps the window open.
        // Answer 2 below gives up the changes and lets it close.
        ui.answer(1, "数据窗中有尚未存盘的信息").expectMessage("姓名为必填项，不得为空！");
        w.cb_exit.click();
        EXPECT_TRUE(w.isOpen());
        ui.answer(2, "数据窗中有尚未存盘的信息");
        w.cb_exit.click();
    });
    EXPECT_TRUE(uiDone(ui));
    // The one row is the fixture's own expert; the nameless one was not stored.
    EXPECT_EQ(value("SELECT count(*) FROM unitexpert WHERE unitcode = 'K120003000'"), "1");
}

TEST_P(UnitFormsDbTest, SlotsShowTheCodesAndSavingKeepsThoseTheyCannotShow)
{
    // Eleven codes, an empty entry and a last code without ";".
    exec({"UPDATE unit SET item_37 = '地址', item_15 = '01;02;;03;04;05;06;07;08;09;10;11', item_124_1 = NULL "
          "WHERE unitcode = 'K120001000'"});
    run<w_unit_detail>("w_unit_detail", "K120001000/甲大学", [&](w_unit_detail& w) {
        EXPECT_EQ(w.title(), "单位详细信息");
        // The form has ten slots for this family. The empty entry is skipped, so slot 3 holds 03
        // and slot 10 holds 10, while 11 has no slot to show in.
        EXPECT_EQ(slot(w, "sxkfl1"), "01");
        EXPECT_EQ(slot(w, "sxkfl3"), "03");
        EXPECT_EQ(slot(w, "sxkfl10"), "10");
        EXPECT_EQ(slot(w, "sgxjs1"), "");
        EXPECT_EQ(w.l_tag, 0);
        // 放弃 empties the slot of its button, and 存储 writes that alone.
        pickerAnswers("");
        // Moving to a button column acts as pressing it, which opens the picker.
        w.dw_1.setColumn("xkfl2");
        EXPECT_EQ(slot(w, "sxkfl2"), "");
        // The later slots stay where they are; the gap closes when the codes are joined for the
        // save.
        EXPECT_EQ(slot(w, "sxkfl3"), "03");
        EXPECT_EQ(w.l_tag, 1);
        EXPECT_EQ(w.dw_1.getColumnName(), "item_61");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 0);
        // Slot 2 is left out, the code without a slot follows the visible ones, and the last code
        // now ends in ";".
        EXPECT_EQ(value("SELECT item_15 FROM unit WHERE unitcode = 'K120001000'"), "01;03;04;05;06;07;08;09;10;11;");
        // A pick fills the slot of its button.
        pickerAnswers(" 0701 ");
        // The picker returns the code with blanks around it; the slot holds it trimmed.
        w.dw_1.setColumn("gxjs13");
        EXPECT_EQ(slot(w, "sgxjs13"), "0701");
        EXPECT_EQ(w.l_tag, 1);
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 0);
        w.cb_2.click();
    });
    EXPECT_TRUE(uiDone(ui));
    // The second save changed another family, and the code without a slot is neither lost nor
    // written twice.
    EXPECT_EQ(value("SELECT item_15 FROM unit WHERE unitcode = 'K120001000'"), "01;03;04;05;06;07;08;09;10;11;");
    // Slot 13 of this family is stored in item_124_2. item_124_1 was null before and is now an
    // empty string, or "<null>" would stand before the bar.
    EXPECT_EQ(value("SELECT coalesce(item_124_1, '<null>') || '|' || item_124_2 FROM unit WHERE unitcode = "
                    "'K120001000'"),
              "|0701;");

    // The sub-unit form: 放弃 on the one code of a family leaves it empty.
    exec({"UPDATE unit SET item_37 = '地址', item_124_1 = '10101;' WHERE unitcode = 'K120001010'"});
    run<w_unit_detail_2>("w_unit_detail_2", "K120001010/甲大学一院", [&](w_unit_detail_2& w) {
        EXPECT_EQ(slot(w, "sgxjs1"), "10101");
        pickerAnswers("");
        w.dw_1.setColumn("gxjs1");
        EXPECT_EQ(slot(w, "sgxjs1"), "");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 0);
        w.cb_2.click();
    });
    EXPECT_TRUE(uiDone(ui));
    // The emptied family is stored as an empty string, not as null.
    EXPECT_EQ(value("SELECT coalesce(item_124_1, '<null>') FROM unit WHERE unitcode = 'K120001010'"), "");
}

TEST_P(UnitFormsDbTest, ACodeStringLongerThanItsColumnIsRefused)
{
    // The four codes with their ";" take 25 + 25 + 25 + 21 = 96 bytes. Adding "0701;" in the fifth
    // slot makes 101, one more than the column takes.
    exec({"UPDATE unit SET item_37 = '地址', item_124_1 = 'AAAAAAAAAAAAAAAAAAAAAAAA;BBBBBBBBBBBBBBBBBBBBBBBB;"
          "CCCCCCCCCCCCCCCCCCCCCCCC;DDDDDDDDDDDDDDDDDDDD;' WHERE unitcode = 'K120001000'"});
    run<w_unit_detail>("w_unit_detail", "K120001000/甲大学", [&](w_unit_detail& w) {
        pickerAnswers("0701");
        w.dw_1.setColumn("gxjs5");
        // Answer 1 tries the save on the way out. The length check stops it and the form stays
        // open, so a second exit with answer 2 is needed to drop the pick.
        ui.answer(1, "已做改动").expectMessage("优势领域的代码超过100个字节");
        w.cb_2.click();
        EXPECT_TRUE(w.isOpen());
        ui.answer(2, "已做改动");
        w.cb_2.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(value("SELECT item_124_1 FROM unit WHERE unitcode = 'K120001000'"),
              "AAAAAAAAAAAAAAAAAAAAAAAA;BBBBBBBBBBBBBBBBBBBBBBBB;CCCCCCCCCCCCCCCCCCCCCCCC;DDDDDDDDDDDDDDDDDDDD;");
}

TEST_P(UnitFormsDbTest, LongTextsAreWrittenAndClearedThroughTheirDialog)
{
    // item_37 is filled because the fixture's rules make it a required field of the detail forms
    // and its units have none; without it the saves below would be refused.
    exec({"UPDATE unit SET item_37 = '地址', unitintroduce = '旧简介' WHERE unitcode = 'K120001010'"});
    run<w_unit_detail_2>("w_unit_detail_2", "K120001010/甲大学一院", [&](w_unit_detail_2& w) {
        EXPECT_EQ(w.title(), "二级单位详细信息");
        // The handler belongs to the next opening of the dialog. The label and the old text show
        // that the dialog was opened for the column entered below.
        ui.onOpen("w_unit_filltxt", [](Window& win) {
            auto& d = dynamic_cast<w_unit_filltxt&>(win);
            EXPECT_EQ(d.st_1.text(), "请输入单位简介");
            EXPECT_EQ(d.mle_1.text(), "旧简介");
            d.mle_1.setText("");
            d.cb_1.click();
        });
        w.dw_1.setColumn("unitintroduce");
        // Confirming the dialog counts as a change of the form; the database is written later, by
        // cb_save.
        EXPECT_EQ(w.l_tag, 1);
        ui.onOpen("w_unit_filltxt", [](Window& win) {
            auto& d = dynamic_cast<w_unit_filltxt&>(win);
            // The line break and the trailing blank are there to show that the text is stored
            // exactly as typed.
            d.mle_1.setText("第一行\n第二行 ");
            d.cb_1.click();
        });
        w.dw_1.setColumn("advantage");
        // A required field left empty stops the save.
        w.dw_1.typeText(1, "item_37", "");
        ui.expectMessage("详细通讯地址为必填项");
        w.cb_save.click();
        // The refused save leaves the changes pending, so filling the field and saving again
        // stores the long texts too.
        EXPECT_EQ(w.l_tag, 1);
        w.dw_1.typeText(1, "item_37", "新地址");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 0);
        w.cb_2.click();
    });
    EXPECT_TRUE(uiDone(ui));
    // A cleared long text is stored as null, unlike an emptied code family, which becomes an empty
    // string.
    EXPECT_EQ(value("SELECT coalesce(unitintroduce, '<null>') || '|' || advantage || '|' || item_37 FROM unit WHERE "
                    "unitcode = 'K120001010'"),
              "<null>|第一行\n第二行 |新地址");
}

TEST_P(UnitFormsDbTest, TheEnterpriseOwnershipIsClearedForAnotherAttribute)
{
    // Starts with attribute 3, under which item_41_3 is open for typing, and with values in both
    // dependent fields so that their clearing can be seen.
    exec({"UPDATE unit SET item_37 = '地址', item_62 = '3', item_41_3 = '05', item_163 = '1' WHERE unitcode = "
          "'K120003000'"});
    run<w_unit_detail>("w_unit_detail", "K120003000/丙研究所", [&](w_unit_detail& w) {
        EXPECT_FALSE(w.dw_1.store().isProtected(1, "item_41_3"));
        w.dw_1.typeText(1, "item_62", "1");
        // Takes the typed attribute over before the protection is checked; the new value 1 closes
        // item_41_3.
        w.dw_1.acceptText();
        EXPECT_TRUE(w.dw_1.store().isProtected(1, "item_41_3"));
        w.cb_save.click();
        w.cb_2.click();
    });
    EXPECT_TRUE(uiDone(ui));
    // item_41_3 goes from "05" to a single blank, not to null, and item_163 from 1 to 0. A null in
    // any part would make the whole joined text null.
    EXPECT_EQ(value("SELECT item_62 || '|' || item_41_3 || '|' || item_163 FROM unit WHERE unitcode = 'K120003000'"),
              "1| |0");
}

// gtest runs TEST_P bodies for the parameters their suite is instantiated with, so without this
// line none of the tests above would run.
TOVU_INSTANTIATE_DB_TEST(UnitFormsDbTest);
