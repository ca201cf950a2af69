// The section entry form on both databases: what an unedited save stores,
// the tick-box families, the field rules, the save checks in their order,
// closing, the patents a save or a close withdraws, and failed saves.
#include "entry/section_fixture.h"
#include "runtime/db/transaction.h"

namespace section_test {

namespace {

// A fully and consistently filled section of each kind.
const std::map<std::string, Value> kProject1{
    {"item_126", Value("05;")},        {"item_41_1", Value("001")},   {"gjkjjhfl", Value(" ")},
    {"gjkjjh", Value(" ")},            {"gjkjjh_135", Value(" ")},    {"gjkjjh_qt_sm", Value("")},
    {"ktly_qt_sm", Value("")},         {"ktlydw", Value("示例单位")}, {"item_127", Value("K-1")},
    {"item_127_1", Value("示例课题")}, {"item_141", Value(Decimal::parse("12.34").value())},
    {"item_149", Value(Decimal::parse("12.34").value())}, {"item_21", Value("1")}, {"item_130", Value("示例评价单位")},
    {"item_22", Value("R-1")},         {"item_34", Value("2020.02.05")}};
// A national source "01;" needs topic number, topic name and a plan under its class, so all are
// filled: class 1 goes with gjkjjh_135, and gjkjjh stays blank. The empty date must come back as
// empty text, not null.
const std::map<std::string, Value> kProject2{
    {"item_126", Value("01;")}, {"gjkjjhfl", Value("1")}, {"gjkjjh_135", Value("3")}, {"gjkjjh", Value(" ")},
    {"gjkjjh_qt_sm", Value("")}, {"ktly_qt_sm", Value("")}, {"item_127", Value("K-2")}, {"item_127_1", Value("国家课题")},
    {"item_21", Value("2")}, {"item_130", Value("评价单位")}, {"item_34", Value("")}};
// Cooperation (item_161 "7") is filled so that its checks pass: ways are chosen and 10.5 is not
// below 5.25. The amounts of other transfer forms are already zero, because a save zeroes such
// amounts and anything else would alter the snapshot. Code "1;" in item_51 also calls for a
// patent, which the test adds.
const std::map<std::string, Value> kProperty{
    {"item_51", Value("1;3;")},     {"item_51_1", Value("3")},      {"item_51_2", Value(0)},          {"item_51_3", Value(1)},
    {"patent_type", Value("1;")},   {"item_52", Value("示例软件")}, {"item_53", Value("2020SR1")},    {"item_32", Value("1")},
    {"item_32_1", Value("")},       {"tyyyfl", Value("")},          {"item_161", Value("7")},         {"hzzhfs", Value("1;2;")},
    {"hzzhsr", Value(Decimal::parse("10.5").value())}, {"jirgzj", Value(Decimal::parse("5.25").value())},
    {"item_150", Value(0)}, {"item_162", Value(Decimal())}, {"zwzhxyzsr", Value(Decimal())}, {"item_151_1", Value(Decimal())},
    {"item_152_1", Value(Decimal())}, {"item_153", Value(Decimal())}, {"item_154", Value(Decimal())}, {"item_45", Value(3)},
    {"yyxg", Value("1;4;")},        {"zytj", Value("9;")},          {"zytj_qt_sm", Value("网上")},    {"zhzfzc", Value("1;9;")},
    {"dwzhzczc", Value("2;")}};
// Attribute 3 is the one that carries an ownership code and a kyzzqy1 answer, so item_41_3 and
// item_163 are filled here.
const std::map<std::string, Value> kUnit1{
    {"item_9", Value("示例单位")}, {"item_37", Value("济南市")}, {"item_38", Value("250001")}, {"item_62", Value("3")},
    {"item_41_3", Value("05")},    {"item_163", Value("1")},     {"item_64", Value("370")},    {"item_63", Value("901")},
    {"dwsx_qt_sm", Value("")},     {"zhxqyx", Value("1")},       {"ncqzhfs", Value("1")},      {"ncqzhfs_qt", Value("")}};
// Attribute 2 is stored with an empty ownership and item_163 "0", the values a save gives it, so
// saving changes nothing. Columns left out, such as zhxqyx, are null and must stay null.
const std::map<std::string, Value> kUnit2{
    {"item_9", Value("示例单位")}, {"item_37", Value("济南市")}, {"item_38", Value("250001")}, {"item_62", Value("2")},
    {"item_41_3", Value("")},      {"item_163", Value("0")},     {"item_64", Value("370")},    {"dwsx_qt_sm", Value("")}};

} // namespace

class SingleInputDbTest : public SectionDbTest {
protected:
    // The whole record as committed, one "column=value" line per column.
    std::string snapshot()
    {
        // The rows are held in `rs`, so they can still be read after the rollback. The rollback
        // drops no test data, since clear(), record() and patent() commit their own work.
        ResultSet rs;
        db().query("SELECT * FROM tovu WHERE item_4 = ? AND item_dqdm = ?", {Value(kItem4), Value(kDqdm)}, rs);
        db().rollback();
        std::string out;
        if (rs.rows.empty()) return "<none>";
        // Null is written as "<null>" and empty text as nothing after the "=", so a save that
        // turns one into the other shows up as a difference.
        for (std::size_t i = 0; i < rs.columns.size(); ++i) out += rs.columns[i] + "=" + rs.rows[0][i].str("<null>") + "\n";
        return out;
    }
    // Cases share one key, so the old record and its patents must go before the next insert.
    void fresh(const std::string& cglb, const std::map<std::string, Value>& columns)
    {
        clear();
        record(cglb, columns);
    }
};

// Loading splits codes and dates into boxes and parts, and saving puts them together again;
// comparing all columns proves that this round trip loses nothing. The second snapshot is taken
// after the form has closed, so it also covers what closing does to the record.
TEST_P(SingleInputDbTest, AnUneditedSaveStoresWhatWasLoaded)
{
    struct Case {
        const char* cglb;
        const char* dataObject;
        const std::map<std::string, Value>* columns;
        int patents;
    };
    // The property case has one patent because its item_51 holds "1;", and a ticked patent box
    // without patents would stop the save. The final count shows that neither saving nor closing
    // withdrew it.
    const Case cases[] = {
        {"1", "d_tovu_lxpjjl", &kProject1, 0},     {"2", "d_tovu_pjjl_jcll", &kProject2, 0},
        {"3", "d_tovu_pjjl_jcll", &kProject1, 0},  {"1", "d_tovu_zscqcgyy", &kProperty, 1},
        {"1", "d_tovu_dywcdw", &kUnit1, 0},        {"2", "d_tovu_dywcdw_jcll", &kUnit2, 0},
        {"3", "d_tovu_dywcdw_jcll", &kUnit2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataObject + std::string(" category ") + c.cglb);
        fresh(c.cglb, *c.columns);
        for (int i = 1; i <= c.patents; ++i) patent(i, "2");
        // Must come after the patents are added and before the form opens, so that whatever the
        // form writes is part of the comparison.
        const std::string before = snapshot();
        form(c.dataObject, [&](w_single_input& f) {
            EXPECT_EQ(f.title(), "第一完成单位情况");
            EXPECT_EQ(f.sle_2.text(), "示例成果");
            EXPECT_EQ(f.l_tag, 0);
            saveOk(f);
            EXPECT_EQ(f.l_tag, 0);
        });
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(patents(), c.patents);
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(SingleInputDbTest, TickBoxFamiliesLoadFromAndSaveToTheirCodeStrings)
{
    // `stored` is loaded, `ticked` is what the form then shows, and `saved` is what an unedited
    // save writes back. The last two differ from the first where an old or odd value is put in
    // order.
    struct Case {
        const char* dataObject;
        const char* column;
        const char* stored;
        std::vector<std::string> ticked;  // boxes shown ticked; every other box of the family unticked
        std::vector<std::string> family;
        const char* saved;
    };
    const std::vector<std::string> notApplied{"nouse1", "nouse2", "nouse3", "nouse4", "nouse5"};
    const std::vector<std::string> stopped{"nouse2_1", "nouse2_2", "nouse2_3", "nouse2_4", "nouse2_5"};
    const std::vector<std::string> ways{"hzzhfs1", "hzzhfs2", "hzzhfs3", "hzzhfs4"};
    const std::vector<std::string> routes{"zytj1", "zytj2", "zytj3", "zytj4"};
    const std::vector<std::string> support{"zhzfzc1", "zhzfzc2", "zhzfzc3", "zhzfzc4", "zhzfzc5", "zhzfzc9"};
    const std::vector<std::string> policy{"dwzhzczc1", "dwzhzczc2", "dwzhzczc3", "dwzhzczc4", "dwzhzczc9"};
    // Box numbers are not always the codes: for item_51 the second box stands for "3" and the
    // third for "9". Likewise zytj4 and dwsx5 stand for "9".
    const std::vector<std::string> kinds{"zscqxz1", "zscqxz2", "zscqxz3"};
    const std::vector<std::string> sources{"ktly1", "ktly2", "ktly3", "ktly5", "ktly6", "ktly7", "ktly8", "ktly9", "ktly10", "ktly19"};
    const std::vector<std::string> attribute{"dwsx1", "dwsx2", "dwsx3", "dwsx4", "dwsx5"};
    // Saving writes the codes in box order and drops those without a box: "9;4;7;" ticks dwzhzczc4
    // and dwzhzczc9 and is saved as "4;9;". A single-choice family may show two boxes after
    // loading, yet saves one: "02;05;" becomes "05;".
    const Case cases[] = {
        {"d_tovu_zscqcgyy", "item_32_1", "2;", {"nouse2"}, notApplied, "2;"},
        {"d_tovu_zscqcgyy", "item_32_1", "1", {}, notApplied, ""},           // no code without its ";"
        {"d_tovu_zscqcgyy", "item_32_1", "3;1;", {"nouse1", "nouse3"}, notApplied, "3;"},  // single choice: the last box
        {"d_tovu_zscqcgyy", "tyyyfl", "3", {"nouse2_3"}, stopped, "3"},
        {"d_tovu_zscqcgyy", "hzzhfs", "3;1;", {"hzzhfs1", "hzzhfs3"}, ways, "1;3;"},
        {"d_tovu_zscqcgyy", "hzzhfs", "2", {"hzzhfs2"}, ways, "2;"},           // older value without ";"
        {"d_tovu_zscqcgyy", "hzzhfs", "12;", {}, ways, ""},                  // whole codes only
        {"d_tovu_zscqcgyy", "zytj", "9", {"zytj4"}, routes, "9;"},
        {"d_tovu_zscqcgyy", "zhzfzc", "9;5;1;", {"zhzfzc1", "zhzfzc5", "zhzfzc9"}, support, "1;5;9;"},
        {"d_tovu_zscqcgyy", "dwzhzczc", "9;4;7;", {"dwzhzczc4", "dwzhzczc9"}, policy, "4;9;"},
        {"d_tovu_zscqcgyy", "item_51", "9;3;", {"zscqxz2", "zscqxz3"}, kinds, "3;9;"},
        {"d_tovu_zscqcgyy", "item_51", "5;", {}, kinds, ""},
        {"d_tovu_zscqcgyy", "item_51", "9", {"zscqxz3"}, kinds, "9;"},
        {"d_tovu_lxpjjl", "item_126", "02;05;", {"ktly2", "ktly5"}, sources, "05;"},
        {"d_tovu_lxpjjl", "item_126", "1", {}, sources, ""},                 // boxes start unticked, never a copy
        {"d_tovu_lxpjjl", "item_126", "01", {}, sources, ""},
        {"d_tovu_dywcdw", "item_62", "9", {"dwsx5"}, attribute, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.stored);
        const bool project = std::string(c.dataObject) == "d_tovu_lxpjjl";
        const bool unit = std::string(c.dataObject) == "d_tovu_dywcdw";
        // The base must not stop the save itself. item_51 "3;" needs no patents, and a null
        // item_161 avoids the cooperation check, which would refuse the rows where no way is
        // ticked.
        auto columns = project ? kProject1 : unit ? kUnit1 : with(kProperty, {{"item_51", Value("3;")}, {"item_161", Value()}});
        // Set after the base is chosen, so the tested value also wins where the base holds the
        // same column, as with item_51.
        columns[c.column] = Value(c.stored);
        // Attribute 9 cannot be saved without a description, and kUnit1 has an empty one.
        if (unit) columns["dwsx_qt_sm"] = Value("说明");
        if (project) columns["item_127"] = Value("K-1");
        fresh("1", columns);
        form(c.dataObject, [&](w_single_input& f) {
            for (const auto& box : c.family) {
                // Boxes outside `ticked` are compared with "0", so a box left null fails as well
                // as one ticked by mistake.
                const bool on = std::find(c.ticked.begin(), c.ticked.end(), box) != c.ticked.end();
                EXPECT_EQ(item(f, box), on ? "1" : "0") << box;
            }
            saveOk(f);
        });
        EXPECT_EQ(stored(c.column), c.saved);
    }
    EXPECT_TRUE(uiDone(ui));
}

// Nothing is saved here; the converted values are read from the open form.
TEST_P(SingleInputDbTest, LoadingThePlanFieldsConvertsRetiredCodes)
{
    struct Case {
        const char* item126;
        const char* gjkjjh;
        const char* fl;
        const char* p135;
        const char* newGjkjjh;
    };
    // Codes 01 and 02 move to class 1 with plans 2 and 1 and keep gjkjjh. Codes 17 and 21 fall
    // under class 2 and become 99, while 05 keeps its code there. The source is recognised with
    // and without its ";".
    const Case cases[] = {
        {"01;", "01", "1", "2", "01"}, {"01;", "02", "1", "1", "02"}, {"01;", "17", "2", " ", "99"},
        {"01;", "21", "2", " ", "99"}, {"01", "05", "2", " ", "05"},  {"01", "17", "2", " ", "99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item126) + " / " + c.gjkjjh);
        // The class is stored as a blank, so the class the form shows must have been worked out
        // from gjkjjh during loading.
        fresh("1", with(kProject1, {{"item_126", Value(c.item126)}, {"gjkjjh", Value(c.gjkjjh)}, {"gjkjjhfl", Value(" ")}}));
        form("d_tovu_lxpjjl", [&](w_single_input& f) {
            EXPECT_EQ(item(f, "gjkjjhfl"), c.fl);
            EXPECT_EQ(item(f, "gjkjjh_135"), c.p135);
            EXPECT_EQ(item(f, "gjkjjh"), c.newGjkjjh);
            // Converting old codes on loading is not an edit by the clerk, so the mark stays at 0.
            EXPECT_EQ(f.l_tag, 0);
        });
    }
    // The last source of 02 to 19 gives the caption and the plan choice's source.
    fresh("1", with(kProject1, {{"item_126", Value("02;05;")}}));
    form("d_tovu_lxpjjl", [&](w_single_input& f) {
        EXPECT_EQ(item(f, "dfjhbs"), "部门基金");
        // The source is kept without its ";", unlike in item_126.
        EXPECT_EQ(f.dfjh, "05");
        EXPECT_EQ(item(f, "dfjhxs"), "部门青年科学基金");  // the entry 001 of source 05
    });
    EXPECT_TRUE(uiDone(ui));
}

} // namespace section_test

namespace section_test {
TOVU_INSTANTIATE_DB_TEST(SingleInputDbTest);
}
