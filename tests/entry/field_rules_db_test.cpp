// The field rules of the section entry form: what one change of a field
// resets, ticks or shows, the second-level plan choice and the amount sums.
#include "entry/register_child_lists.h"
#include "entry/section_fixture.h"
#include "entry/w_dfjhxx_choice.h"

namespace section_test {

namespace {

// A rule is checked as a small script: stored values go in through record(), the form is opened on
// them, each Step is typed in turn through enter(), and the row is then compared with the expected
// text. runCases drives whole tables of such scripts; tests whose rules open another window or
// refuse an entry work on the form directly. A window that a step will open needs its answer
// queued with ui.onOpen before that step. Each pass through the form ends with l_tag set back to
// 0, because entries mark the form as changed.
struct Step {
    std::string column;
    std::string text;
};
// Only the columns named in expected are compared, so a side effect has to be listed to be
// noticed. Null, "" and " " are three different results: an emptied amount is "<null>", an emptied
// reason is "" and a blanked plan is " ".
struct RuleCase {
    const char* name;
    std::map<std::string, Value> stored;
    std::vector<Step> steps;
    std::map<std::string, std::string> expected;  // column -> value in the row ("<null>" for null)
};

} // namespace

class FieldRulesDbTest : public SectionDbTest {
protected:
    void runCases(const char* cglb, const char* dataObject, const std::vector<RuleCase>& cases)
    {
        // Each case has its own record and its own opening of the form, so the rules start from
        // freshly loaded values. The expectations are read after the last step only; a state
        // between two steps needs a case of its own.
        for (const RuleCase& c : cases) {
            SCOPED_TRACE(c.name);
            clear();
            record(cglb, c.stored);
            form(dataObject, [&](w_single_input& f) {
                for (const Step& s : c.steps) enter(f, s.column, s.text);
                for (const auto& [col, v] : c.expected) EXPECT_EQ(item(f, col), v) << col;
                f.l_tag = 0;  // leave without the question
            });
        }
    }
};

TEST_P(FieldRulesDbTest, ApplicationStatusReasonsAndTransferForm)
{
    const Value two(Decimal::fromInt(2));
    // Values every status case starts from. The first digit of a reason code picks its box:
    // item_160 "21" loads with nouse2 ticked and tyyyfl2 "33" with nouse2_3 ticked, while hzzhfs
    // "1;2;" ticks both hzzhfs1 and hzzhfs2.
    const std::map<std::string, Value> figures{
        {"item_45", Value(2)},    {"item_150", two}, {"item_151_1", two}, {"item_152_1", two}, {"item_153", two},
        {"item_154", two},        {"item_162", two}, {"hzzhsr", two},     {"jirgzj", two},     {"zwzhxyzsr", two},
        {"item_32_1", Value("2;")}, {"tyyyfl", Value("3")}, {"item_160", Value("21")}, {"tyyyfl2", Value("33")},
        {"hzzhfs", Value("1;2;")}};
    // map::insert skips keys that are already there, so a value given by the case itself wins over
    // the shared one.
    auto plus = [&](std::map<std::string, Value> m) {
        m.insert(figures.begin(), figures.end());
        return m;
    };
    // The two reason families are cleared by different statuses: 3 empties tyyyfl2 and its
    // nouse2_3 but leaves item_160, while 2 and 4 empty item_160 and its nouse2 but leave tyyyfl2.
    // Typing " " as a reason clears the boxes of its family, whereas typing "" leaves them ticked,
    // so the two must not be treated alike.
    runCases("1", "d_tovu_zscqcgyy",
             {
                 {"status 3 clears the ten figures and the stop reasons",
                  plus({{"item_32", Value("2")}}),
                  {{"item_32", "3"}},
                  {{"item_45", "<null>"}, {"item_150", "<null>"}, {"zwzhxyzsr", "<null>"}, {"hzzhsr", "<null>"},
                   {"jirgzj", "<null>"}, {"nouse2_3", "0"}, {"tyyyfl2", ""}, {"nouse2", "1"}, {"item_160", "21"}}},
                 {"status 2 keeps the cooperation and own-use income",
                  plus({{"item_32", Value("1")}}),
                  {{"item_32", "2"}},
                  {{"item_150", "<null>"}, {"item_154", "<null>"}, {"zwzhxyzsr", "2"}, {"hzzhsr", "2"},
                   {"jirgzj", "2"}, {"nouse2", "0"}, {"item_160", ""}, {"nouse2_3", "1"}, {"tyyyfl2", "33"}}},
                 {"status in use clears the non-use reasons only",
                  plus({{"item_32", Value("2")}}),
                  {{"item_32", "4"}},
                  {{"nouse2", "0"}, {"item_160", ""}, {"nouse2_3", "1"}, {"tyyyfl2", "33"}, {"item_150", "2"}}},
                 {"a reason ticks its class alone, the other family untouched",
                  plus({{"item_32", Value("3")}}),
                  {{"item_160", "43"}},
                  {{"nouse4", "1"}, {"nouse2", "0"}, {"nouse1", "0"}, {"nouse2_3", "1"}, {"item_160", "43"}}},
                 {"the blank reason clears its classes",
                  plus({{"item_32", Value("2")}}),
                  {{"tyyyfl2", " "}},
                  {{"nouse2_3", "0"}, {"tyyyfl2", " "}, {"nouse2", "1"}}},
                 {"a protected reason takes no entry",
                  plus({{"item_32", Value("1")}}),
                  {{"tyyyfl2", "11"}},
                  {{"nouse2_3", "1"}, {"tyyyfl2", "33"}}},
                 {"an empty reason changes no box",
                  plus({{"item_32", Value("3")}}),
                  {{"item_160", ""}},
                  {{"nouse2", "1"}}},
                 {"leaving cooperative transfer clears its ways",
                  plus({{"item_32", Value("1")}, {"item_161", Value("7")}}),
                  {{"item_161", "6"}},
                  {{"hzzhfs1", "0"}, {"hzzhfs2", "0"}}},
                 {"choosing cooperative transfer keeps them",
                  plus({{"item_32", Value("1")}, {"item_161", Value("1")}}),
                  {{"item_161", "7"}},
                  {{"hzzhfs1", "1"}, {"hzzhfs2", "1"}}},
             });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(FieldRulesDbTest, PropertyKindsShowTheirFieldsAndThePatentBoxOpensThePatentsList)
{
    record("1", {{"item_51", Value("3;")}, {"item_52", Value("软件")}});
    // The checks inside the handler prove nothing if it never runs; this flag shows that the tick
    // really opened the list.
    bool listOpened = false;
    ui.onOpen("w_multi_input", [&](Window& w) {
        // any_cast throws when the message holds another type, so the list has to be opened with a
        // str_parm by value.
        const auto p = std::any_cast<str_parm>(app().message.PowerObjectParm);
        EXPECT_EQ(p.s_title, "专利详细情况");
        EXPECT_EQ(p.s_item_4, kItem4);
        EXPECT_EQ(p.s_datawindow, "d_tovu_zlqk");
        EXPECT_EQ(p.s_item_3, "示例成果");
        listOpened = true;
        app().close(w);
    });
    form("d_tovu_zscqcgyy", [&](w_single_input& f) {
        auto& ds = f.dw_1.store();
        EXPECT_FALSE(f.cb_zlqk.visible());
        EXPECT_FALSE(ds.isVisible("t_14"));
        EXPECT_TRUE(ds.isVisible("item_53_t"));
        // The tick does three things in one entry: it marks the form as changed, opens the patents
        // list at once and shows the button for opening it later.
        enter(f, "zscqxz1", "1");
        EXPECT_EQ(f.l_tag, 1);
        EXPECT_TRUE(listOpened);
        EXPECT_TRUE(f.cb_zlqk.visible());
        EXPECT_TRUE(ds.isVisible("item_51_2"));
        EXPECT_TRUE(ds.isVisible("item_52"));  // the other kind stays as it was
        enter(f, "zscqxz2", "0");
        EXPECT_FALSE(ds.isVisible("item_52"));
        EXPECT_EQ(item(f, "item_52"), "软件");  // hiding keeps the value
        enter(f, "zscqxz1", "0");
        EXPECT_FALSE(f.cb_zlqk.visible());
        f.l_tag = 0;
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(FieldRulesDbTest, NationalPlanAndTopicSources)
{
    // The plan class decides which of the two plan fields survives: class 1 keeps gjkjjh_135 and
    // blanks gjkjjh, class 2 does the reverse. Choosing a class or a plan also makes source 1 the
    // only ticked one, so 05 or 07 loses its box. In the last case no dfjhxs is stored, so the
    // expected name has to come from the plan code 001 when the record is loaded.
    runCases("1", "d_tovu_lxpjjl",
             {
                 {"a plan class makes the national plan the only source",
                  {{"item_126", Value("05;")}, {"gjkjjh", Value("03")}, {"gjkjjh_135", Value("2")}},
                  {{"gjkjjhfl", "1"}},
                  {{"ktly1", "1"}, {"ktly5", "0"}, {"gjkjjh", " "}, {"gjkjjh_135", "2"}}},
                 {"the earlier class blanks the five-year plan",
                  {{"gjkjjh", Value("03")}, {"gjkjjh_135", Value("2")}},
                  {{"gjkjjhfl", "2"}},
                  {{"ktly1", "1"}, {"gjkjjh", "03"}, {"gjkjjh_135", " "}}},
                 {"the blank class clears the national plan and both plans",
                  {{"item_126", Value("01;")}, {"gjkjjhfl", Value("2")}, {"gjkjjh", Value("03")}},
                  {{"gjkjjhfl", " "}},
                  {{"ktly1", "0"}, {"gjkjjh", " "}, {"gjkjjh_135", " "}}},
                 {"an earlier plan ticks the national plan",
                  {{"item_126", Value("07;")}, {"gjkjjhfl", Value("2")}},
                  {{"gjkjjh", "13"}},
                  {{"ktly1", "1"}, {"ktly7", "0"}}},
                 {"the blank earlier plan clears the national plan",
                  {{"item_126", Value("01;")}, {"gjkjjhfl", Value("2")}, {"gjkjjh", Value("03")}},
                  {{"gjkjjh", " "}},
                  {{"ktly1", "0"}, {"gjkjjh", " "}, {"gjkjjhfl", "2"}}},
                 {"a source box clears the others and the plan fields",
                  {{"item_126", Value("01;02;")}, {"gjkjjh", Value("03")}, {"gjkjjhfl", Value("2")}},
                  {{"ktly7", "1"}},
                  {{"ktly7", "1"}, {"ktly1", "0"}, {"ktly2", "0"}, {"gjkjjh", " "}, {"gjkjjhfl", " "}, {"gjkjjh_135", " "},
                   {"item_41_1", ""}, {"dfjhxs", ""}}},
                 {"clearing a box changes nothing else",
                  {{"item_126", Value("05;")}, {"item_41_1", Value("001")}},
                  {{"ktly5", "0"}},
                  {{"item_41_1", "001"}, {"dfjhxs", "部门青年科学基金"}}},
             });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(FieldRulesDbTest, TickingASourceWithSecondLevelPlansOffersThemAndTheReChoiceAgain)
{
    // The three answers below are used up in the order in which they are queued, one for each tick
    // that opens the dialog: ktly2, ktly3, then ktly2 again. The steps in the form must keep that
    // order.
    record("1", {{"item_126", Value("03;")}, {"item_41_1", Value("002")}});
    // Demo source 02 has second-level plans, 07 has none.
    ui.onOpen("w_dfjhxx_choice", [&](Window& w) {
        EXPECT_EQ(app().message.StringParm, "02");
        // The answer is the plan name, a slash and the code, and the last slash divides them: this
        // one gives the name "部门/软科学研究计划" and the code "002". Splitting at the first slash would
        // cut the name short.
        app().closeWithReturn(w, std::string("部门/软科学研究计划/002"));
    });
    ui.onOpen("w_dfjhxx_choice", [&](Window& w) { app().closeWithReturn(w, std::string("")); });
    ui.onOpen("w_dfjhxx_choice", [&](Window& w) { app().closeWithReturn(w, std::string("部门重点研发计划/001")); });
    form("d_tovu_lxpjjl", [&](w_single_input& f) {
        enter(f, "ktly2", "1");
        EXPECT_EQ(f.dfjh, "02");
        EXPECT_EQ(item(f, "dfjhxs"), "部门/软科学研究计划");  // a "/" in the name stays in the name
        EXPECT_EQ(item(f, "item_41_1"), "002");
        enter(f, "ktly3", "1");  // cancelled: both emptied
        EXPECT_EQ(item(f, "item_41_1"), "");
        enter(f, "ktly2", "1");
        EXPECT_EQ(item(f, "item_41_1"), "001");
        // The re-choice: cancelling keeps the entry, no source does nothing,
        // a source without plans empties it.
        ui.onOpen("w_dfjhxx_choice", [&](Window& w) { app().closeWithReturn(w, std::string("")); });
        // The re-choice starts when the focus enters the rechoice column, so the focus is moved to
        // item_127 before each attempt. dfjh is then set by hand to pick the source. Just one
        // dialog answer is queued for the three attempts, since only source 02 gets as far as the
        // dialog.
        f.dw_1.setColumn("item_127");
        f.dfjh = "02";
        f.dw_1.setColumn("rechoice");
        EXPECT_EQ(item(f, "item_41_1"), "001");
        f.dw_1.setColumn("item_127");
        f.dfjh = "";
        f.dw_1.setColumn("rechoice");
        EXPECT_EQ(item(f, "item_41_1"), "001");
        f.dw_1.setColumn("item_127");
        f.dfjh = "07";
        f.dw_1.setColumn("rechoice");
        EXPECT_EQ(item(f, "item_41_1"), "");
        EXPECT_EQ(item(f, "dfjhxs"), "");
        // Moving the focus here is enough to fill dfjhbs; nothing is typed or ticked.
        f.dw_1.setColumn("ktly10");
        EXPECT_EQ(item(f, "dfjhbs"), "自选课题");
        enter(f, "item_127", "K");  // any other change clears the source of the re-choice
        EXPECT_EQ(f.dfjh, "");
        f.l_tag = 0;
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(FieldRulesDbTest, AmountsAreRoundedAndSummedFromTheRoundedValues)
{
    // The largest stored amount that still leaves room for 9 more: 9.5 is rounded to 10 first, and
    // 9999990 + 10 reaches 10000000, whereas the unrounded sum would be 9999999.5.
    const Value big(Decimal::fromInt(9999990));
    // Amounts feed a subtotal and a total. In the first case the 13 in item_142_2 becomes the
    // subtotal item_142, and item_149 is 3 + 13 = 16, so the part and its subtotal are not both
    // counted. An empty amount adds nothing but stays null in the row, while a subtotal without
    // parts is 0.
    runCases("1", "d_tovu_lxpjjl",
             {
                 {"3.4 stored, 12.6 typed",
                  {{"item_141", Value(Decimal::parse("3.4").value())}},
                  {{"item_142_2", "12.6"}},
                  {{"item_141", "3"}, {"item_142_2", "13"}, {"item_142", "13"}, {"item_149", "16"},
                   {"item_143", "<null>"}}},
                 {"half rounds up", {}, {{"item_143", "2.5"}}, {{"item_143", "3"}, {"item_149", "3"}, {"item_142", "0"}}},
                 {"below half rounds down", {}, {{"item_244", "2.49"}}, {{"item_244", "2"}, {"item_149", "2"}}},
                 {"emptying an amount leaves it empty",
                  {{"item_142_1", Value(Decimal::fromInt(4))}, {"item_148", Value(Decimal::fromInt(6))}},
                  {{"item_142_1", ""}},
                  {{"item_142_1", "<null>"}, {"item_142", "0"}, {"item_149", "6"}}},
             });
    // A total that the rounding takes to the limit is refused at entry with
    // the amount's message; the rows keep what they held.
    clear();
    // item_149 is stored along with item_141 so that the total already agrees with its one amount,
    // and the refused entry can be seen to leave it alone.
    record("1", {{"item_141", big}, {"item_149", big}});
    form("d_tovu_lxpjjl", [&](w_single_input& f) {
        ui.expectMessage("所输入的值9.5为负数或者超出了库中所能接受的最大值或者是它们之和超出了总计所能接受的最大值");
        // The text is only placed in the field here; acceptText below runs the check, and its -1
        // is the refusal. The message quotes 9.5 as typed, not the rounded 10.
        f.dw_1.typeText(1, "item_143", "9.5");
        f.app().dispatch([&] { EXPECT_EQ(f.dw_1.acceptText(), -1); });
        EXPECT_EQ(item(f, "item_143"), "<null>");
        EXPECT_EQ(item(f, "item_149"), "9999990");
        f.l_tag = 0;
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(FieldRulesDbTest, UnitAttributeAndConvertedInstituteAreSingleChoices)
{
    // item_62 "1" loads as dwsx1 ticked and item_163 "1" as kyzzqy1 ticked. An entry moves the
    // boxes only: both code columns are expected to hold their loaded "1" even after another box
    // is ticked.
    const std::map<std::string, Value> base{{"item_62", Value("1")}, {"item_41_3", Value("05")}, {"item_163", Value("1")}};
    for (const char* dobj : {"d_tovu_dywcdw", "d_tovu_dywcdw_jcll"})
        runCases("1", dobj,
                 {
                     {"ticking an attribute clears the others and the ownership",
                      base,
                      {{"dwsx3", "1"}},
                      {{"dwsx1", "0"}, {"dwsx3", "1"}, {"item_41_3", ""}, {"item_62", "1"}}},
                     {"unticking changes nothing else", base, {{"dwsx1", "0"}}, {{"dwsx1", "0"}, {"item_41_3", "05"}}},
                     {"the converted-institute pair", base, {{"kyzzqy2", "1"}}, {{"kyzzqy1", "0"}, {"kyzzqy2", "1"}, {"item_163", "1"}}},
                 });
    EXPECT_TRUE(uiDone(ui));
}

// A TEST_P runs only through an instantiation of its suite. gtest pairs the two when the tests are
// registered, so a test of this suite defined further down is covered as well.
TOVU_INSTANTIATE_DB_TEST(FieldRulesDbTest);

} // namespace section_test

namespace section_test {

TEST_P(FieldRulesDbTest, ThePlanChoiceDialogAnswersTheClickedEntry)
{
    // Must come before the form opens the dialog: the handler casts the window to w_dfjhxx_choice,
    // which holds only if the real class is the one created.
    registerChildListWindows(app());
    record("1", {{"item_126", Value("05;")}});
    ui.onOpen("w_dfjhxx_choice", [&](Window& w) {
        auto& d = static_cast<w_dfjhxx_choice&>(w);
        auto& ds = d.dw_1.store();
        // The row is looked up by its code instead of a fixed position, so the order of the list
        // is free. Rows count from 1, and a result of 0 or less means that the code isn't offered
        // for this source.
        const long r = ds.find([](const dw::RowView& v) { return v["item_41_1"].str() == "002"; }, 1, ds.rowCount());
        ASSERT_GT(r, 0);
        d.dw_1.clickCell(r, "xxmc");
        d.cb_1.click();
    });
    form("d_tovu_lxpjjl", [&](w_single_input& f) {
        // The tick returns after the dialog has closed, so the code and the name of the clicked
        // row can be read straight away.
        enter(f, "ktly3", "1");
        EXPECT_EQ(item(f, "item_41_1"), "002");
        EXPECT_EQ(item(f, "dfjhxs"), "省软科学研究计划");
        f.l_tag = 0;
    });
    EXPECT_TRUE(uiDone(ui));
}

} // namespace section_test
