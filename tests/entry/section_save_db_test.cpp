// Saving and closing the section entry form: every save check in its order
// with its message and focus, the patents a save or a close withdraws, the
// mandatory-section list, failed saves and a record that is gone.
#include "entry/section_fixture.h"
#include "runtime/db/transaction.h"

namespace section_test {

namespace {

// A row stores a record, applies the edits through the open form, then saves once and names the
// message that must stop the save. Empty `edits` test the stored values as loaded; filled ones
// test a state that arises from the clerk's input, such as ticking zscqxz1 on a record without
// patents.
struct Check {
    const char* name;
    std::map<std::string, Value> stored;
    std::vector<std::pair<std::string, std::string>> edits;
    const char* title;
    const char* text;
    const char* focus;  // "" when the focus stays
};

// The save accepts this section as it stands: the date test below changes nothing but the date
// parts and gets the success message. A refusal in a row therefore comes from what with() or the
// edits change.
const std::map<std::string, Value> kProject{{"item_126", Value("05;")}, {"item_21", Value("1")}, {"item_130", Value("单位")}};
const std::map<std::string, Value> kProperty{{"item_32", Value("1")}, {"item_51", Value("3;")}};
const std::map<std::string, Value> kUnit{{"item_9", Value("单位")}, {"item_37", Value("地址")}, {"item_38", Value("250001")},
                                         {"item_62", Value("1")},   {"item_64", Value("370")}};

} // namespace

class SectionSaveDbTest : public SectionDbTest {
protected:
    // The rows share one record key, so the record and its patents are deleted and inserted anew
    // before the form opens; the previous row's record would otherwise still be there. The ticks
    // and texts go through the form, while the final look at item_126 reads the database after the
    // form has closed.
    void runChecks(const char* dataObject, const std::vector<Check>& checks)
    {
        for (const Check& c : checks) {
            SCOPED_TRACE(c.name);
            clear();
            record("1", c.stored);
            form(dataObject, [&](w_single_input& f) {
                for (const auto& [col, text] : c.edits) enter(f, col, text);
                // Taken after the edits and before the click, so that the later comparison shows
                // what the refused save alone did to it.
                const int tag = f.l_tag;
                ui.expectMessage(c.text, c.title);
                f.cb_save.click();
                EXPECT_EQ(f.l_tag, tag);
                // An empty string skips the focus test, as in the patent box row. The first
                // character is read directly, so a row must give at least "" and never a null
                // pointer.
                if (*c.focus) {
                    EXPECT_EQ(f.dw_1.getColumnName(), c.focus);
                }
                // form() closes the window as soon as this body returns. With l_tag back at 0, the
                // value it has after loading, the close meets the form as if it had not been
                // edited.
                f.l_tag = 0;
            });
            // A refused save must leave the column as inserted: "01;" stays "01;" in the national
            // rows, and the property and unit rows, which never set it, still read null.
            EXPECT_EQ(stored("item_126"), c.stored.count("item_126") ? c.stored.at("item_126").str() : "<null>");
        }
        EXPECT_TRUE(uiDone(ui));
    }
};

// Rows that lack several things at once prove the order. Source "01;" alone lacks topic number,
// topic name and plan, and the save stops at the number; with "K" given and a name of one blank it
// stops at the name; with both given it stops at the plan. Blank text thus counts as missing.
TEST_P(SectionSaveDbTest, ProjectChecksStopInTheirOrder)
{
    // The two date rows reach the same message by different ways: 2020.02.30 is stored as a whole
    // and refused on saving, while the other row types year 2020 and an explicitly empty month.
    // Both put the focus on the day.
    runChecks("d_tovu_lxpjjl",
              {
                  {"other plan without its explanation", with(kProject, {{"gjkjjh", Value("99")}, {"gjkjjh_qt_sm", Value("  ")}}),
                   {}, "系统提示", "国家科技计划为“其他”时请具体说明", "gjkjjh_qt_sm"},
                  {"national project without topic number, before its name", with(kProject, {{"item_126", Value("01;")}}), {},
                   "错误提示", "国家项目必须填写课题编号", "item_127"},
                  {"national project without topic name",
                   with(kProject, {{"item_126", Value("01;")}, {"item_127", Value("K")}, {"item_127_1", Value(" ")}}), {},
                   "错误提示", "国家项目必须填写课题名称", "item_127_1"},
                  {"five-year class without its plan",
                   with(kProject, {{"item_126", Value("01;")}, {"item_127", Value("K")}, {"item_127_1", Value("N")}}),
                   {{"gjkjjhfl", "1"}}, "错误提示", "请选择具体的十三五计划", "gjkjjh_135"},
                  {"earlier class without its plan", kProject, {{"gjkjjhfl", "2"}, {"item_127", "K"}, {"item_127_1", "N"}},
                   "错误提示", "请选择具体的以往国家计划", "gjkjjh"},
                  {"other source without its explanation", with(kProject, {{"item_126", Value("19;")}}), {}, "系统提示",
                   "课题来源为“其他”时请具体说明", "ktly_qt_sm"},
                  {"an impossible date", with(kProject, {{"item_34", Value("2020.02.30")}}), {}, "系统提示信息", "非法日期！",
                   "pjrq_dd"},
                  {"an empty month", kProject, {{"pjrq_yy", "2020"}, {"pjrq_mm", ""}}, "系统提示信息", "非法日期！", "pjrq_dd"},
                  {"a required field", with(kProject, {{"item_130", Value("")}}), {}, "系统提示", "评价单位为必填项，不得为空！",
                   "item_130"},
              });
}

TEST_P(SectionSaveDbTest, EvaluationDateIsAssembledFromItsParts)
{
    // A null part is never typed, which differs from typing an empty text: an untouched month
    // becomes 01 here, whereas the emptied month in the checks above is an illegal date.
    struct Case {
        const char* yy;
        const char* mm;
        const char* dd;
        const char* stored;
    };
    // The year decides: 2020 alone gives 2020.01.01, and 2020, 2, 5 is padded to 2020.02.05. A
    // blank year drops month 3 and day 9 and stores empty text, not null, which stored() would
    // show as "<null>".
    const Case cases[] = {{"2020", nullptr, nullptr, "2020.01.01"}, {"2020", "2", "5", "2020.02.05"}, {"  ", "3", "9", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        clear();
        record("1", kProject);
        form("d_tovu_lxpjjl", [&](w_single_input& f) {
            enter(f, "pjrq_yy", c.yy);
            if (c.mm) enter(f, "pjrq_mm", c.mm);
            if (c.dd) enter(f, "pjrq_dd", c.dd);
            saveOk(f);
        });
        EXPECT_EQ(stored("item_34"), c.stored);
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(SectionSaveDbTest, PropertyChecksStopInTheirOrder)
{
    // Both amounts have the same whole part, so a comparison cut to whole numbers would see 10
    // against 10 and let the save pass. Only with the cents kept is 10.2 below 10.8.
    const Value d(Decimal::parse("10.2").value()), e(Decimal::parse("10.8").value());
    // Closes the patents list at once without adding anything, so the record still has no patents
    // when the save looks for them.
    ui.onOpen("w_multi_input", [&](Window& w) { app().close(w); });
    // The licensing row also depends on the fraction: item_150 is 5 and item_162 is 5.5, which
    // would pass if the half were cut off. The cooperation rows use item_161 "7"; the one without
    // hzzhfs stops before any amounts are compared.
    runChecks("d_tovu_zscqcgyy",
              {
                  {"patent box without patents", kProperty, {{"zscqxz1", "1"}}, "系统提示信息", "请输入专利详细情况", ""},
                  {"stopped without a stop reason", with(kProperty, {{"item_32", Value("2")}}), {}, "错误提示",
                   "必须指定应用后停用原因", ""},
                  {"not applied without a reason", with(kProperty, {{"item_32", Value("3")}}), {}, "错误提示", "必须指定未应用原因",
                   ""},
                  {"cooperation without a way", with(kProperty, {{"item_161", Value("7")}}), {}, "系统提示",
                   "请选择具体合作转化方式！", "hzzhfs1"},
                  {"cooperation income below the shares, to the cent",
                   with(kProperty, {{"item_161", Value("7")}, {"hzzhfs", Value("1;")}, {"hzzhsr", d}, {"jirgzj", e}}), {},
                   "系统提示", "'合作转化收入'应不小于'技术入股股权折价'", "hzzhsr"},
                  {"licensing income below the property part",
                   with(kProperty, {{"item_161", Value("1")}, {"item_150", Value(5)}, {"item_162", Value(Decimal::parse("5.5").value())}}),
                   {}, "系统提示", "'技术转让与许可收入'应不小于'知识产权技术转让收入'", "item_150"},
                  {"other route without its description", with(kProperty, {{"zytj", Value("9;")}, {"zytj_qt_sm", Value(" ")}}), {},
                   "系统提示", "请说明其他转移途径！", "zytj_qt_sm"},
              });
}

// The same 3.75 is put into the amounts of three transfer forms. Saving under item_161 "6" keeps
// item_151_1 with its cents, sets hzzhsr and item_162 to 0, and leaves item_45 alone.
TEST_P(SectionSaveDbTest, TransferFormsKeepTheirOwnAmountsToTheCent)
{
    const Value a(Decimal::parse("3.75").value());
    record("1", with(kProperty, {{"item_161", Value("6")}, {"item_151_1", a}, {"hzzhsr", a}, {"item_162", a}, {"item_45", Value(4)}}));
    form("d_tovu_zscqcgyy", [&](w_single_input& f) { saveOk(f); });
    EXPECT_EQ(stored("item_151_1"), "3.75");
    EXPECT_EQ(stored("hzzhsr"), "0");
    EXPECT_EQ(stored("item_162"), "0");
    EXPECT_EQ(stored("item_45"), "4");
    // A whole-number amount refuses a fraction at entry (under licensing,
    // whose amounts it is).
    form("d_tovu_zscqcgyy", [&](w_single_input& f) {
        // The record was just saved under "6", so the form is switched to licensing straight in
        // the store, without going through the clerk's entry of that field.
        f.dw_1.store().setItem(1, "item_161", Value("1"));
        ui.expectMessage("必须输入整数！");
        f.dw_1.typeText(1, "item_150", "12.5");
        // The text is typed and accepted by hand because enter() drops the result of acceptText(),
        // and the -1 is what shows that 12.5 was refused.
        f.app().dispatch([&] { EXPECT_EQ(f.dw_1.acceptText(), -1); });
        f.l_tag = 0;
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(SectionSaveDbTest, UnitChecksStopInTheirOrderAndEncodeTheBoxes)
{
    runChecks("d_tovu_dywcdw",
              {
                  {"enterprise without ownership", kUnit, {{"dwsx3", "1"}}, "系统提示", "企业所有制属性必填！", "item_41_3"},
                  {"other without its description", with(kUnit, {{"item_62", Value("9")}, {"dwsx_qt_sm", Value("   ")}}), {},
                   "系统提示", "单位属性为“其他”时请具体说明", "dwsx_qt_sm"},
                  {"other mode without its description", with(kUnit, {{"ncqzhfs", Value("9")}}), {}, "系统提示",
                   "拟采取的转化方式为“其他”时请具体说明", "ncqzhfs_qt"},
              });
    struct Case {
        const char* dataObject;
        std::vector<std::pair<std::string, std::string>> edits;
        const char* item62;
        const char* item41_3;
        const char* item163;
        const char* zhxqyx;
    };
    // Ticking a box replaces the stored attribute 1. The kyzzqy1 tick is stored as "1" with
    // attribute 3 but as "0" with attribute 2, so it counts for enterprises alone. The third row
    // uses the other form, which leaves item_163 and zhxqyx null as inserted.
    const Case cases[] = {
        {"d_tovu_dywcdw", {{"dwsx3", "1"}, {"item_41_3", "01"}, {"kyzzqy1", "1"}}, "3", "01", "1", " "},
        {"d_tovu_dywcdw", {{"dwsx2", "1"}, {"kyzzqy1", "1"}}, "2", "", "0", " "},
        {"d_tovu_dywcdw_jcll", {{"dwsx3", "1"}, {"item_41_3", "06"}}, "3", "06", "<null>", "<null>"},
    };
    for (const Case& c : cases) {
        clear();
        record("2", kUnit);
        form(c.dataObject, [&](w_single_input& f) {
            for (const auto& [col, text] : c.edits) enter(f, col, text);
            saveOk(f);
        });
        EXPECT_EQ(stored("item_62"), c.item62);
        EXPECT_EQ(stored("item_41_3"), c.item41_3);
        EXPECT_EQ(stored("item_163"), c.item163);
        EXPECT_EQ(stored("zhxqyx"), c.zhxqyx);
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(SectionSaveDbTest, UnitDefaultsFillOnlyEmptyColumnsOfAnEmptyCategoryOneSection)
{
    // A work unit of attribute 2; the demo's own unit is of level 1, city 370, superior 901.
    ASSERT_EQ(db().execute("INSERT INTO unit (unitcode, item_9, item_38, item_62) VALUES ('37001', '单位', '250100', '2')"), 0);
    db().commit();
    struct Case {
        const char* name;
        std::map<std::string, Value> stored;
        const char* dataObject;
        std::map<std::string, std::string> expected;
    };
    // In the first row the typed address survives, while item_38 and item_62 come from the unit;
    // dwsx2 stays "0", so a default reaches the column but not its tick box. In the fourth row an
    // empty but non-null item_62 is enough to stop the whole filling, and item_64 stays null.
    const std::vector<Case> cases{
        {"from the work unit, blanks around its code",
         {{"outcomebelong", Value(" 37001 ")}, {"item_37", Value("已填地址")}},
         "d_tovu_dywcdw",
         {{"item_37", "已填地址"}, {"item_38", "250100"}, {"item_62", "2"}, {"item_63", ""}, {"dwsx2", "0"}}},
        {"a unit that is not there writes nothing",
         {{"outcomebelong", Value("9999999999")}},
         "d_tovu_dywcdw",
         {{"item_38", "<null>"}, {"item_63", "<null>"}}},
        {"from the own unit of level 1: province and superior only",
         {{"outcomebelong", Value("")}},
         "d_tovu_dywcdw",
         {{"item_64", "370"}, {"item_63", "901"}, {"item_37", "<null>"}}},
        {"an attribute of empty text counts as filled",
         {{"item_62", Value("")}},
         "d_tovu_dywcdw",
         {{"item_64", "<null>"}}},
        {"categories 2 and 3 get none", {}, "d_tovu_dywcdw_jcll", {{"item_64", "<null>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        record("1", c.stored);
        form(c.dataObject, [&](w_single_input& f) {
            for (const auto& [col, v] : c.expected) EXPECT_EQ(item(f, col), v) << col;
            // The defaults are written by the form itself and must not count as an edit, although
            // the columns now differ from the stored record.
            EXPECT_EQ(f.l_tag, 0);
            ui.expectMessage("为必填项，不得为空！", "系统提示");
            f.cb_close.click();  // unedited: the required-field check keeps the empty section open
            EXPECT_TRUE(f.isOpen());
        });
        // Closing without saving keeps nothing of the defaults.
        EXPECT_EQ(stored("item_64"), "<null>");
    }
    EXPECT_TRUE(uiDone(ui));
}

// Google Test runs a TEST_P body only through an instantiation of its suite, so a new suite needs
// its own line like this one.
TOVU_INSTANTIATE_DB_TEST(SectionSaveDbTest);

} // namespace section_test
