// The overview form: loading, the field rules, the exclusive tick-box groups
// and the pickers.
#include "entry/overview_fixture.h"

#include <optional>

#include "entry/register_child_lists.h"
#include "entry/w_selectfl.h"
#include "runtime/text/gbk.h"

namespace overview_test {
namespace {

// The suite adds nothing to its base but needs a name of its own for TEST_P and the instantiation
// at the end. SetUp leaves one record for each of two categories, and form() picks the key from
// the object name: kKey1 for kCat1, kKey2 for anything else. Most tests therefore change a stored
// column with setStored, open the form on it, type through enter() and read the row back with
// item(). Stored values must be set before form(), because the form reads them while opening.
class OverviewFormDbTest : public OverviewDbTest {};

TEST_P(OverviewFormDbTest, OpensTheRecordInTheObjectsOfItsCategory)
{
    for (const std::string& object : {kCat1, kCat2}) {
        SCOPED_TRACE(object);
        form(object, [&](w_single_input_cgkg& f) {
            EXPECT_EQ(f.title(), "成果概况");
            EXPECT_EQ(f.sle_2.text(), "示例成果" + (object == kCat1 ? kKey1 : kKey2));
            EXPECT_TRUE(f.sle_2.displayOnly());
            EXPECT_EQ(f.dw_1.store().dataObjectName(), object);
            const std::string suffix = object == kCat2 ? "_jcll" : "";
            EXPECT_EQ(f.dw_13_1.store().dataObjectName(), "d_tovu_cggk_13_1" + suffix);
            EXPECT_EQ(f.dw_13.store().dataObjectName(), "d_tovu_cggk_13" + suffix);
            // The text pages work on the row of dw_1, so all objects carry the same set of 92
            // columns.
            EXPECT_EQ(f.dw_1.store().columnCount(), 92);
            EXPECT_EQ(f.dw_13.store().columnCount(), 92);
            ASSERT_EQ(f.dw_1.rowCount(), 1);
            // Year and month come from item_121, "2024-06-15", with the month losing its leading
            // zero. The two ends of item_8, "2020.01   至2024.05", keep theirs: 2020, 01, 2024 and
            // 05 join to the string expected below.
            EXPECT_EQ(item(f, "yy"), "2024");
            EXPECT_EQ(item(f, "mm"), "6");
            EXPECT_EQ(item(f, "yy_s") + item(f, "mm_s") + item(f, "yy_e") + item(f, "mm_e"), "202001202405");
            EXPECT_EQ(item(f, "hydm20"), "1");
            // A box that loading leaves unticked holds a space, not "0"; "0" appears only once an
            // entry has changed the group.
            EXPECT_EQ(item(f, "hydm1"), " ");
            EXPECT_EQ(f.l_tag, 0);  // the load is no edit
            EXPECT_EQ(f.tab_1.selectedTab(), 1);
            EXPECT_EQ(f.focused(), &f.dw_1);
        });
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(OverviewFormDbTest, KeywordsAreSplitIntoTheFiveSlots)
{
    struct Case {
        std::optional<std::string> stored;
        std::vector<std::string> slots;
    };
    // The first four semicolons divide the text and the fifth slot takes all that remains, so six
    // keywords end with "e;f" there and nothing is lost. An empty part keeps its place ("a;;c"
    // leaves slot 2 empty), a closing semicolon adds nothing, and spaces are not trimmed.
    const Case cases[] = {
        {"a;b;c", {"a", "b", "c", "", ""}},
        {"a;b;c;d;e", {"a", "b", "c", "d", "e"}},
        {"a;b;", {"a", "b", "", "", ""}},
        {"a;;c", {"a", "", "c", "", ""}},
        {";a", {"", "a", "", "", ""}},
        {" a ; b", {" a ", " b", "", "", ""}},
        {"无分隔", {"无分隔", "", "", "", ""}},
        {"", {"", "", "", "", ""}},
        {std::nullopt, {"", "", "", "", ""}},
        {"a;b;c;d;e;f", {"a", "b", "c", "d", "e;f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<null>"));
        // Value() stores a null. Both null and "" give five empty slots, but item_14 itself must
        // come back as it was stored.
        setStored(kKey2, "item_14", c.stored ? Value(*c.stored) : Value());
        form(kCat2, [&](w_single_input_cgkg& f) {
            for (int i = 0; i < 5; ++i) EXPECT_EQ(item(f, "ztc" + std::to_string(i + 1)), c.slots[i]) << i + 1;
            EXPECT_EQ(item(f, "item_14"), c.stored.value_or("<null>"));
        });
    }
}

TEST_P(OverviewFormDbTest, EditingAKeywordSlotJoinsTheKeywords)
{
    // 50 bytes are 25 characters of two bytes each.
    const std::string fifty = summaryOf(50);
    struct Case {
        std::vector<std::string> slots;  // before the edit
        std::string column, typed, joined;
    };
    // Joining drops slots that are empty or hold only spaces, without leaving a double semicolon:
    // "a", "", "b", "", "c" gives "a;b;c". Spaces around a real keyword stay. The five long
    // keywords must remain the last case, because the length check after the loop reads what that
    // case left in the row.
    const Case cases[] = {
        {{"a", "b", "c", "", ""}, "ztc2", "", "a;c"},
        {{"", "", "", "", ""}, "ztc2", "b", "b"},
        {{"  ", "", "", "", ""}, "ztc3", "x", "x"},
        {{"", "", "", "", ""}, "ztc1", " a ", " a "},
        {{"a", "", "", "", ""}, "ztc1", "", ""},
        {{"a", "", "b", "", "c"}, "ztc4", "", "a;b;c"},
        {{fifty, fifty, fifty, fifty, ""}, "ztc5", fifty, fifty + ";" + fifty + ";" + fifty + ";" + fifty + ";" + fifty},
    };
    form(kCat1, [&](w_single_input_cgkg& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.column + "=" + c.typed);
            // All cases share one open form, so every slot is overwritten first; otherwise a
            // keyword of the case before would end up in the join.
            for (int i = 0; i < 5; ++i) f.dw_1.store().setItem(1, "ztc" + std::to_string(i + 1), c.slots[i]);
            ASSERT_EQ(enter(f, c.column, c.typed), 1);
            EXPECT_EQ(item(f, "item_14"), c.joined);
        }
        // Five keywords of 50 bytes and four semicolons make 254.
        EXPECT_EQ(text::len(item(f, "item_14")), 254);  // set in full; the save measures it
    });
}

TEST_P(OverviewFormDbTest, CodeStringsTickTheirBoxes)
{
    struct Case {
        std::string object, column, stored;
        std::vector<std::string> ticked;
    };
    // A code ticks the box with its number, the leading zero dropped: "09;" ticks hydm9. Codes
    // without a box of their own, such as 06 and 11 here or 02 among the high-tech fields, tick
    // nothing and raise no error.
    const Case cases[] = {
        {kCat1, "item_125", "21;", {"hydm21"}},
        {kCat1, "item_125", "09;", {"hydm9"}},
        {kCat2, "item_125", "03;20;", {"hydm3", "hydm20"}},
        {kCat1, "item_125", "06;11;", {}},
        {kCat1, "item_124_1", "02;", {}},
        {kCat1, "item_124_1", "13;", {"gxjsdm13"}},
        {kCat2, "item_200", "01;", {"shjjmb1"}},
        {kCat2, "item_124_1", "01;", {}},  // categories 2 and 3 have no high-tech boxes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object + " " + c.column + "=" + c.stored);
        const std::string& key = c.object == kCat1 ? kKey1 : kKey2;
        // The records of the fixture already hold codes in these columns, for example "20;" in
        // item_125, and their boxes would show up among the ticked ones.
        for (const char* column : {"item_125", "item_124_1", "item_200"}) setStored(key, column, "");
        setStored(key, c.column, Value(c.stored));
        form(c.object, [&](w_single_input_cgkg& f) {
            std::vector<std::string> ticked;
            // Every box in the object is looked at, not just the expected ones, so a stray tick is
            // caught too. The names are gathered in column order, which is the order the expected
            // lists have to follow.
            for (int i = 1; i <= f.dw_1.store().columnCount(); ++i) {
                const std::string name = f.dw_1.store().columnName(i);
                if (name.rfind("hydm", 0) == 0 || name.rfind("gxjsdm", 0) == 0 || name.rfind("shjjmb", 0) == 0) {
                    if (item(f, name) == "1") ticked.push_back(name);
                    else EXPECT_EQ(item(f, name), " ") << name;
                }
            }
            EXPECT_EQ(ticked, c.ticked);
        });
    }
}

TEST_P(OverviewFormDbTest, LoadGivesTheSecrecyDefaultAndOneFormCode)
{
    // A null secrecy grade is loaded as "1", while a stored 3 is kept. For item_123 only category
    // 1 cuts "5;" down to the single code "5"; category 2 shows it as stored.
    setStored(kKey1, "item_1", Value());
    setStored(kKey1, "item_123", "5;");
    setStored(kKey2, "item_1", "3");
    setStored(kKey2, "item_123", "5;");
    form(kCat1, [&](w_single_input_cgkg& f) {
        EXPECT_EQ(item(f, "item_1"), "1");
        EXPECT_EQ(item(f, "item_123"), "5");
    });
    form(kCat2, [&](w_single_input_cgkg& f) {
        EXPECT_EQ(item(f, "item_1"), "3");  // no warning while loading
        EXPECT_EQ(item(f, "item_123"), "5;");
    });
    // The section name's letter case counts: the object is found, nothing is loaded.
    setStored(kKey1, "item_14", "a;b");
    // formWith is called directly because form() compares the object name exactly and would choose
    // kKey2 for this spelling. Both slots showing the whole "a;b", and hydm20 staying blank
    // although 20 is stored, prove that neither the split nor the ticking took place.
    formWith({"成果概况", kKey1, "370", "D_TOVU_CGGK", "x", ""}, [&](w_single_input_cgkg& f) {
        ASSERT_EQ(f.dw_1.rowCount(), 1);
        EXPECT_EQ(item(f, "ztc1") + "|" + item(f, "ztc2"), "a;b|a;b");
        EXPECT_EQ(item(f, "hydm20"), " ");
        EXPECT_EQ(f.l_tag, 0);
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(OverviewFormDbTest, ClassifiedGradesWarnAndStay)
{
    form(kCat2, [&](w_single_input_cgkg& f) {
        // Announced before the entry that raises it. The warning does not refuse the grade: each
        // of the three entries returns 1, and the 3 stays in the row.
        ui.expectMessage("对于涉密的成果最好不要使用本系统，请按照科技保密规定处理！", "提示");
        EXPECT_EQ(enter(f, "item_1", "3"), 1);
        EXPECT_EQ(item(f, "item_1"), "3");
        EXPECT_EQ(f.l_tag, 1);
        EXPECT_EQ(enter(f, "item_1", "5"), 1);
        EXPECT_EQ(enter(f, "item_1", "1"), 1);
    });
    EXPECT_TRUE(uiDone(ui));
}

// Every pair of boxes of every group, in every object that has the group:
// ticking the second while the first is ticked leaves only the second.
TEST_P(OverviewFormDbTest, TickingABoxUnticksTheOthersOfItsGroup)
{
    struct Group {
        std::string object, prefix;
        std::vector<int> boxes;
    };
    // The numbers are not continuous: there is no box 6 and none from 11 to 19. The loops below
    // build column names from this list, so it may hold only boxes that exist.
    const std::vector<int> industry{1, 2, 3, 4, 5, 7, 8, 9, 10, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    const Group groups[] = {
        {kCat1, "hydm", industry},
        {kCat2, "hydm", industry},
        {kCat1, "gxjsdm", {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {kCat2, "shjjmb", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.object + " " + g.prefix);
        form(g.object, [&](w_single_input_cgkg& f) {
            dw::DataStore& ds = f.dw_1.store();
            // Strings together the values of one group as a fingerprint, and gives "" for the
            // group under test, whose boxes are meant to change. Comparing the strings before and
            // after the loops shows that ticking in one group never reaches another.
            auto others = [&](const std::string& prefix) {
                std::string s;
                for (int i = 1; i <= ds.columnCount(); ++i)
                    if (ds.columnName(i).rfind(prefix, 0) == 0 && prefix != g.prefix) s += item(f, ds.columnName(i));
                return s;
            };
            const std::string otherGroups = others("hydm") + others("gxjsdm") + others("shjjmb");
            // All ordered pairs are tried, so with 20 industry boxes there are 20 * 19 = 380
            // entries, each followed by a look at all 20 boxes.
            for (int a : g.boxes) {
                for (int b : g.boxes) {
                    if (a == b) continue;
                    // Written straight into the row, so that box a is ticked whatever the previous
                    // pair left behind; only the tick of b goes through entry.
                    ds.setItem(1, g.prefix + std::to_string(a), "1");
                    ASSERT_EQ(enter(f, g.prefix + std::to_string(b), "1"), 1);
                    for (int n : g.boxes)
                        ASSERT_EQ(item(f, g.prefix + std::to_string(n)), n == b ? "1" : "0") << a << " then " << b << ": box " << n;
                }
            }
            EXPECT_EQ(others("hydm") + others("gxjsdm") + others("shjjmb"), otherGroups);
            // Unticking writes nothing else: the group may be left empty.
            const int last = g.boxes.back();
            // The first box is ticked directly, then another is unticked by entry. If unticking
            // cleared the group as ticking does, the first box would come out as "0".
            ds.setItem(1, g.prefix + std::to_string(g.boxes.front()), "1");
            ASSERT_EQ(enter(f, g.prefix + std::to_string(last), "0"), 1);
            EXPECT_EQ(item(f, g.prefix + std::to_string(g.boxes.front())), "1");
            EXPECT_EQ(item(f, g.prefix + std::to_string(last)), "0");
        });
    }
}

TEST_P(OverviewFormDbTest, FieldsOutsideTheGroupsTouchNoBox)
{
    // Loading does not enforce the single choice: two stored codes give two ticked boxes, and they
    // stay so until a box of the group is ticked.
    setStored(kKey1, "item_125", "03;20;");
    form(kCat1, [&](w_single_input_cgkg& f) {
        EXPECT_EQ(enter(f, "ztc1", "新词"), 1);
        EXPECT_EQ(enter(f, "item_128", "另一单位"), 1);
        EXPECT_EQ(item(f, "hydm3") + item(f, "hydm20"), "11");
        // Unticking one of two stored codes leaves the other ticked.
        EXPECT_EQ(enter(f, "hydm3", "0"), 1);
        EXPECT_EQ(item(f, "hydm20"), "1");
    });
}

TEST_P(OverviewFormDbTest, TheTextPagesShareTheRowAndTheBulletinTakesAnEmptyPlace)
{
    struct Case {
        std::string summary, bulletin, afterSwitch;
    };
    // On switching to the second page the summary is copied, spaces included, into a bulletin that
    // is empty or only spaces. A bulletin with text, even "x", is kept, and a summary of spaces
    // alone is not copied, so the bulletin stays "".
    const Case cases[] = {
        {"  摘要  ", "", "  摘要  "},
        {"   ", "", ""},
        {"摘要", "   ", "摘要"},
        {"摘要", "x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.summary + "][" + c.bulletin + "]");
        setStored(kKey1, "item_13_1", c.summary);
        setStored(kKey1, "item_13", c.bulletin);
        form(kCat1, [&](w_single_input_cgkg& f) {
            ASSERT_TRUE(f.tab_1.chooseTab(2));
            // Read through both windows, because the copy has to land in the row they share and
            // not just in the page on display.
            EXPECT_EQ(f.dw_13.store().getItem(1, "item_13").str(), c.afterSwitch);
            EXPECT_EQ(f.dw_1.store().getItem(1, "item_13").str(), c.afterSwitch);
            EXPECT_EQ(f.l_tag, 0);  // the copy is no edit
            ASSERT_TRUE(f.tab_1.chooseTab(1));
            EXPECT_EQ(f.dw_1.store().getItem(1, "item_13_1").str(), c.summary);
        });
    }
    // Typing on the summary page is in dw_1's row at once.
    form(kCat2, [&](w_single_input_cgkg& f) {
        // No acceptText follows: the text must reach the shared row and mark the form as changed
        // while it is being typed.
        f.dw_13_1.typeText(1, "item_13_1", "新");
        EXPECT_EQ(f.l_tag, 1);
        EXPECT_EQ(item(f, "item_13_1"), "新");
    });
}

// The "other" texts and the standard number follow their choice.
TEST_P(OverviewFormDbTest, OtherTextsShowWithTheirChoice)
{
    struct Case {
        std::string object, column, value;
        std::vector<std::pair<std::string, bool>> shown;
    };
    // The cases of one category run in this order in a single open form, so a text shown by one
    // choice is seen to disappear at the next: 9 shows cgtxxs_qt_sm_yy, then A hides it and shows
    // the standard number with its caption.
    const Case cases[] = {
        {kCat1, "item_123", "9", {{"cgtxxs_qt_sm_yy", true}, {"cgtxxs_bzh", false}, {"t_bzh", false}}},
        {kCat1, "item_123", "A", {{"cgtxxs_qt_sm_yy", false}, {"cgtxxs_bzh", true}, {"t_bzh", true}}},
        // Without its caption the standard number is not shown: the save
        // would empty what was typed there.
        {kCat1, "item_123", "1", {{"cgtxxs_qt_sm_yy", false}, {"cgtxxs_bzh", false}, {"t_bzh", false}}},
        {kCat1, "item_201", "9", {{"yjxs_qt_sm", true}}},
        {kCat2, "item_201", "2", {{"yjxs_qt_sm", false}}},
        {kCat2, "item_210", "9", {{"cgtxxs_qt_sm_rj", true}}},
        {kCat2, "item_210", "1", {{"cgtxxs_qt_sm_rj", false}}},
    };
    for (const std::string& object : {kCat1, kCat2}) {
        form(object, [&](w_single_input_cgkg& f) {
            for (const Case& c : cases) {
                if (c.object != object) continue;
                SCOPED_TRACE(c.column + "=" + c.value);
                ASSERT_EQ(enter(f, c.column, c.value), 1);
                for (auto& [name, visible] : c.shown) EXPECT_EQ(f.dw_1.store().isVisible(name, 1), visible) << name;
            }
        });
    }
}

TEST_P(OverviewFormDbTest, EnterMovesOnLikeTab)
{
    // Enter is expected to leave the field and go to the next one in tab order, which need not be
    // the next by name: item_120, item_128, then yy.
    form(kCat1, [&](w_single_input_cgkg& f) {
        f.dw_1.setColumn("item_120");
        f.dw_1.pressKey(Key::Enter);
        EXPECT_EQ(f.dw_1.getColumnName(), "item_128");
        f.dw_1.pressKey(Key::Enter);
        EXPECT_EQ(f.dw_1.getColumnName(), "yy");
    });
}

TEST_P(OverviewFormDbTest, HelpShowsTheTextOfTheCategorysKey)
{
    // Stands in for the lookup of help texts: it puts the key into v_help, so the text handed to
    // the help window reveals which key the form asked for.
    app().f_open_title = [](Application& a, const std::string& key) {
        a.v_help = "帮助:" + key;
        return 1;
    };
    app().registerWindowClass("w_help", [](Application& a) { return std::make_unique<mepa_test::StandIn>(a, "w_help"); });
    std::vector<std::string> shown;
    for (const std::string& object : {kCat1, kCat2}) {
        ui.onOpen("w_help", [&](Window& w) {
            shown.push_back(app().message.StringParm);
            app().close(w);
        });
        form(object, [&](w_single_input_cgkg& f) { f.cb_help.click(); });
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"帮助:w_mepa_yy_cggk", "帮助:w_mepa_rj_cggk"}));
}

// --- the pickers -------------------------------------------------------------

TEST_P(OverviewFormDbTest, PickersWriteTheChosenCodeAndMoveOn)
{
    struct Case {
        std::string object, picker, answer, target, focus;
        bool written;
    };
    // The text "null" means the picker was cancelled: the field keeps its value and the form
    // counts as unchanged. An empty answer is a real choice that empties the field and counts as
    // an edit. After a ztflh picker the focus goes to the field it serves, after an xkfl picker to
    // item_12.
    const Case cases[] = {
        {kCat1, "ztflh2", "TP311", "item_12_1", "item_12_1", true},
        {kCat1, "ztflh1", "null", "item_12", "item_12", false},
        {kCat2, "xkfl2", "1101010", "item_15_1", "item_12", true},
        {kCat2, "xkfl1", "null", "item_15", "item_12", false},
        {kCat1, "xkfl1", "", "item_15", "item_12", true},  // an empty answer empties the field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object + " " + c.picker + " " + c.answer);
        form(c.object, [&](w_single_input_cgkg& f) {
            const std::string before = item(f, c.target);
            // Filled inside the handler but checked after the click, which returns only once the
            // picker has closed.
            str_multifl asked;
            ui.onOpen("w_selectfl", [&](Window& w) {
                asked = std::any_cast<str_multifl>(app().message.PowerObjectParm);
                app().closeWithReturn(w, c.answer);
            });
            f.dw_1.clickCell(1, c.picker);
            const bool ztflh = c.picker.rfind("ztflh", 0) == 0;
            EXPECT_EQ(asked.fl1_dwname, ztflh ? "d_cdxx_ztflh1" : "d_cdxx_xkfl1");
            EXPECT_EQ(asked.fl4_dwname, ztflh ? "d_cdxx_ztflh4" : "d_cdxx_xkfl4");
            EXPECT_EQ(asked.fl_label, ztflh ? "中图分类号" : "学科分类");
            EXPECT_EQ(item(f, c.target), c.written ? c.answer : before);
            // The raw answer is kept here in every case, "null" included.
            EXPECT_EQ(f.sle_retval.text(), c.answer);
            EXPECT_EQ(f.dw_1.getColumnName(), c.focus);
            EXPECT_EQ(f.l_tag, c.written ? 1 : 0);
        });
    }
    // Entering the same picker again opens it again; a code longer than its
    // field is refused.
    form(kCat1, [&](w_single_input_cgkg& f) {
        // The first choice moves the focus on to item_12, so the second click enters the picker
        // column afresh and opens it again. Its answer has 15 bytes against a limit of 12, so a
        // message comes up and the field still holds TP1.
        ui.onOpen("w_selectfl", [&](Window& w) { app().closeWithReturn(w, "TP1"); });
        f.dw_1.clickCell(1, "ztflh1");
        ui.onOpen("w_selectfl", [&](Window& w) { app().closeWithReturn(w, "TP1234567890123"); });
        ui.expectMessage("超过本栏长度（12个字节）", "系统提示");
        f.dw_1.clickCell(1, "ztflh1");
        EXPECT_EQ(item(f, "item_12"), "TP1");
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(OverviewFormDbTest, TheRealTreePickerFillsTheClassificationNumber)
{
    registerChildListWindows(app());
    form(kCat2, [&](w_single_input_cgkg& f) {
        ui.onOpen("w_selectfl", [&](Window& w) {
            auto& picker = static_cast<w_selectfl&>(w);
            TreeView& tv = picker.tv_1;
            const long root = tv.findItem(TreeNavigation::Root);
            EXPECT_EQ(tv.item(root)->label, "中图分类号");
            long t = 0;
            for (long c : tv.childrenOf(root))
                if (tv.item(c)->label == "工业技术") t = c;
            ASSERT_GT(t, 0);
            // The branch is expanded before its children are searched, as a user would do it. The
            // class is found by its label, the entry below it by the code in its data, and that
            // code is what the form receives.
            tv.userExpand(t);
            for (long c : tv.childrenOf(t))
                if (tv.item(c)->data.str() == "TP") tv.clickItem(c);
            picker.cb_1.click();
        });
        f.dw_1.clickCell(1, "ztflh2");
        EXPECT_EQ(item(f, "item_12_1"), "TP");
        EXPECT_EQ(f.dw_1.getColumnName(), "item_12_1");
        EXPECT_EQ(f.l_tag, 1);
    });
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(OverviewFormDbTest);

} // namespace
} // namespace overview_test
