// The child-list form on each of its four lists: opening, editing, the
// save as one transaction with its renumbering and patent figures, and the
// way out.
#include "child_lists_fixture.h"

#include "entry/w_multi_input.h"
#include "runtime/dw/datawindow.h"
#include "support/dw_support.h"
#include "support/small_disk.h"

using namespace child_lists_test;

namespace {

// Each test works on this one record. The seed statements spell out '2024000001' and '370' as
// literals, so a change here has to be made in those SQL strings too, or the lists open without
// rows.
constexpr const char* kRec = "2024000001";
constexpr const char* kUnit = "370";

// The section form's patent fields, as far as the patents list writes them.
const char* kSectionRow = R"xml(<dataobject name="d_test_section_zscq" style="freeform">
  <argument name="a" type="string"/>
  <argument name="b" type="string"/>
  <select>SELECT item_4, item_dqdm, item_51, item_51_1, item_51_2, item_51_3, patent_type FROM tovu
          WHERE item_4 = :a AND item_dqdm = :b</select>
  <update table="tovu"/>
  <column name="item_4" db="tovu.item_4" type="char(10)" key="yes" update="yes"/>
  <column name="item_dqdm" db="tovu.item_dqdm" type="char(3)" key="yes" update="yes"/>
  <column name="item_51" db="tovu.item_51" type="char(20)" update="yes"/>
  <column name="item_51_1" db="tovu.item_51_1" type="char(1)" update="yes"/>
  <column name="item_51_2" db="tovu.item_51_2" type="decimal(0)" update="yes"/>
  <column name="item_51_3" db="tovu.item_51_3" type="decimal(0)" update="yes"/>
  <column name="patent_type" db="tovu.patent_type" type="char(6)" update="yes"/>
</dataobject>)xml";

// The open section form beneath the patents list.
class SectionForm : public Window {
public:
    // Loads its row through the data object that SetUp puts in the global catalogue, so SetUp has
    // to run before this form is opened.
    dw::DataWindow dw_1{*this, "dw_1", "d_test_section_zscq"};
    // Shows whether the list told the form about a save: it starts at 0 and becomes 1 only when
    // ue_zlqk_saved fires. The patents tests expect 1 after a good save and 0 after a refused one.
    int l_tag = 0;
    explicit SectionForm(Application& app) : Window(app, "w_single_input", WindowKind::Main)
    {
        defineEvent("ue_zlqk_saved", [this] { l_tag = 1; });
    }

protected:
    void open() override
    {
        // The connection has to be set before the retrieve. The two values bind in the order the
        // data object declares its arguments, first :a for item_4, then :b for item_dqdm, and
        // bring in the one seeded record as row 1.
        dw_1.setTransObject(app().sqlca.get());
        dw_1.retrieve({Value(kRec), Value(kUnit)});
    }
};

// Seeds one register record and opens the four lists on it through scripted clerks. The helpers
// compare two views of a list: grid reads what the open form holds in memory, stored reads what
// reached the database.
class ChildListDbTest : public ChildListsDbTest {
protected:
    void SetUp() override
    {
        ChildListsDbTest::SetUp();
        // A skip or fatal failure in the base SetUp does not end this function by itself, so
        // without the return the seeding below would run on a fixture that was never set up.
        if (IsSkipped() || HasFatalFailure()) return;
        dw::Catalogue::global().add(tovu::test::parseDataObject(kSectionRow));
        // The record starts with item_51 '1;' and patent_type '9;', which the patents test
        // compares against. The item_191 codes 1 to 3 give the committee its sort order, and the
        // captions 姓名 and 性别 are the ones the required-field messages show.
        exec({"INSERT INTO tovu (item_4, item_dqdm, item_3, item_cglb, item_51, patent_type) "
              "VALUES ('2024000001', '370', '示例成果', '1', '1;', '9;')",
              "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_191', '1', '主任委员', '01')",
              "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_191', '2', '副主任委员', '02')",
              "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_191', '3', '委员', '03')",
              "INSERT INTO cgbtb (dwname, fddm, fdmc, xh) VALUES ('d_tovu_zyyzry', 'item_180', '姓名', 1)",
              "INSERT INTO cgbtb (dwname, fddm, fdmc, xh) VALUES ('d_tovu_zyyzry', 'item_181', '性别', 2)"});
    }

    // Five persons A..E, ranked 1..5.
    void fivePersons()
    {
        // Sequence and name run together: i = 3 gives sequence 3 and 'A' + 2, which is C. Name and
        // sex are filled in, so these rows pass the required-field check, while the birth month
        // item_182 stays NULL.
        std::vector<std::string> sql;
        for (int i = 1; i <= 5; ++i)
            sql.push_back("INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180, item_181, item_188) VALUES ('2024000001', "
                          "'370', " + std::to_string(i) + ", '" + std::string(1, static_cast<char>('A' + i - 1)) + "', '0', '0')");
        exec(sql);
    }

    // Opens the list; `body` acts in it as the clerk, and the form is closed
    // afterwards if the body left it open.
    void openList(const std::string& dataWindow, const std::string& title, const std::function<void(w_multi_input&)>& body)
    {
        // Uses the fixture's own application and clerk. The test with two clerks calls openListIn
        // directly with a second pair.
        openListIn(app(), ui, dataWindow, title, body);
    }
    void openListIn(Application& in, ScriptedUi& through, const std::string& dataWindow, const std::string& title,
                    const std::function<void(w_multi_input&)>& body)
    {
        str_parm p;
        p.s_title = title;
        p.s_item_4 = kRec;
        p.s_item_dqdm = kUnit;
        p.s_datawindow = dataWindow;
        p.s_item_3 = "示例成果";
        // The handler has to be registered before the window is opened below, because the body
        // runs from within that opening. Checks placed after an openList call therefore see the
        // state once the clerk has finished.
        through.onOpen("w_multi_input", [&](Window& w) {
            auto& m = static_cast<w_multi_input&>(w);
            body(m);
            if (m.isOpen()) in.close(m);
        });
        in.openByNameWithParm("w_multi_input", p);
    }
    void persons(const std::function<void(w_multi_input&)>& body) { openList("d_tovu_zyyzry", "成果完成人员名单", body); }

    // The stored rows of a child table as "sequence:text" in sequence order.
    std::vector<std::string> stored(const std::string& table, const std::string& seq, const std::string& text)
    {
        // Reads over the test's own connection, so it sees only what the form committed. The
        // placeholder keeps NULL apart from an empty text: "3:<null>" against "2:".
        ResultSet rs;
        EXPECT_EQ(db().query("SELECT " + seq + ", " + text + " FROM " + table + " WHERE item_4 = ? AND item_dqdm = ? ORDER BY " + seq,
                             {Value(kRec), Value(kUnit)}, rs),
                  kSqlOk);
        // Ends the transaction the query may have begun, so that this read does not linger beside
        // the saves that follow.
        db().rollback();
        std::vector<std::string> out;
        for (const auto& r : rs.rows) out.push_back(r[0].str() + ":" + r[1].str("<null>"));
        return out;
    }
    static std::vector<std::string> grid(w_multi_input& w, const std::string& text)
    {
        // Rows come in the order the grid holds them, not sorted by sequence, so a comparison
        // checks the sort as well. The sequence is taken as column 1 by position, which means a
        // list's data object must keep its sequence column first.
        std::vector<std::string> out;
        for (long r = 1; r <= w.dw_1.rowCount(); ++r)
            out.push_back(w.dw_1.store().getItem(r, 1).str("<null>") + ":" + w.dw_1.store().getItem(r, text).str("<null>"));
        return out;
    }
    void save(w_multi_input& w)
    {
        // The message has to be scripted before the click, since the save shows it while the click
        // is still running.
        ui.expectMessage("数据存盘成功!", "系统信息");
        w.cb_save.click();
    }
};

} // namespace

TEST_P(ChildListDbTest, PersonsOpenWithoutWritingThenSaveBirthMonthsAndReopen)
{
    // The three answers are NULL, '2' and '1'. On opening, the first two become 0 and only '1'
    // stays 1, which the grid check below expects as 0, 0, 1.
    exec({"INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180, item_181, item_182, item_188) VALUES "
          "('2024000001', '370', 1, '甲', '0', '1965.03', NULL)",
          "INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180, item_181, item_182, item_188) VALUES "
          "('2024000001', '370', 2, '乙', '1', NULL, '2')",
          "INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180, item_181, item_182, item_188) VALUES "
          "('2024000001', '370', 3, '丙', '0', '1970.11', '1')"});
    // Opening normalises the answers in memory only; leaving writes nothing.
    persons([&](w_multi_input& w) {
        EXPECT_EQ(w.title(), "成果完成人员名单");
        EXPECT_EQ(w.sle_mc.text(), "示例成果");
        // Normalising the answers on opening does not count as an edit: the save button stays off,
        // and leaving asks no question.
        EXPECT_FALSE(w.cb_save.enabled());
        EXPECT_EQ(grid(w, "item_188"), (std::vector<std::string>{"1:0", "2:0", "3:1"}));
        EXPECT_EQ(w.dw_1.store().getItem(1, "wyy").str(), "1965");
        EXPECT_EQ(w.dw_1.store().getItem(1, "wmm").str(), "03");
        w.cb_exit.click();
        EXPECT_FALSE(w.isOpen());
    });
    // The NULL and the '2' are still in the table, so the values seen in the grid were never
    // written.
    EXPECT_EQ(stored("cgwcr", "item_187", "item_188"), (std::vector<std::string>{"1:<null>", "2:2", "3:1"}));

    // Birth months from year and month, one new person; the save stores
    // the normalised answers with them.
    persons([&](w_multi_input& w) {
        w.cb_add.click();
        ASSERT_EQ(w.dw_1.rowCount(), 4);
        EXPECT_EQ(w.dw_1.getRow(), 4);
        EXPECT_EQ(w.dw_1.getColumnName(), "item_180");
        EXPECT_EQ(grid(w, "item_188").back(), "4:0");
        EXPECT_EQ(w.dw_1.store().getItem(4, "item_4").str(), kRec);
        EXPECT_TRUE(w.cb_save.enabled());
        // A second add while the new row lacks its name is refused.
        ui.expectMessage("姓名为必填项，不得为空！", "系统提示");
        w.cb_add.click();
        EXPECT_EQ(w.dw_1.rowCount(), 4);
        // Year 1980 with an emptied month is stored as 1980.01, the first month standing in for
        // the one left out.
        w.dw_1.typeText(4, "item_180", "丁");
        w.dw_1.typeText(4, "item_181", "1");
        w.dw_1.typeText(4, "wyy", "1980");
        w.dw_1.typeText(4, "wmm", "");
        struct Birth {
            long row;
            const char* year;
            const char* month;
        };
        // Three ways to combine the parts: 1965 and "3" are padded to 1965.03, no year with month
        // 5 gives an empty text instead of a month alone, and 1970 and 11 join unchanged.
        for (Birth b : {Birth{1, "1965", "3"}, Birth{2, "", "5"}, Birth{3, "1970", "11"}}) {
            w.dw_1.typeText(b.row, "wyy", b.year);
            w.dw_1.typeText(b.row, "wmm", b.month);
        }
        save(w);
        EXPECT_EQ(w.l_tag, 0);
    });
    EXPECT_EQ(stored("cgwcr", "item_187", "item_182"),
              (std::vector<std::string>{"1:1965.03", "2:", "3:1970.11", "4:1980.01"}));
    // The same save also writes the normalised answers, so the NULL and the '2' seeded for rows 1
    // and 2 are now '0' in the table.
    EXPECT_EQ(stored("cgwcr", "item_187", "item_188"), (std::vector<std::string>{"1:0", "2:0", "3:1", "4:0"}));
    persons([&](w_multi_input& w) { EXPECT_EQ(grid(w, "item_180"), (std::vector<std::string>{"1:甲", "2:乙", "3:丙", "4:丁"})); });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(ChildListDbTest, TitlesPickedFromTheListFitTheirColumn)
{
    // The academician entries of the title list have two-character codes;
    // the person's title column holds one character.
    exec({"INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_183', '1', '院士', '01')",
          "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_183', '1b', '中国工程院院士', '02')",
          "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_183', '2', '正高级', '03')"});
    fivePersons();
    persons([&](w_multi_input& w) {
        dw::DataStore* titles = w.dw_1.store().getChild("item_183");
        ASSERT_NE(titles, nullptr);
        // Asks the column which field of the title list it stores, so the test takes the same
        // value a pick from the list would, whatever that field is called.
        const std::string data = w.dw_1.describe("item_183.dddw.datacolumn");
        // What the list stores for the entry of a title's name.
        auto codeOf = [&](const std::string& name) {
            // find gives a row number, and a missing name gives none above 0. EXPECT_GT does not
            // stop the test, so the return below still has to guard getItem against such a row.
            long r = titles->find("xxmc = '" + name + "'", 1, titles->rowCount());
            EXPECT_GT(r, 0) << name;
            return r > 0 ? titles->getItem(r, data).str() : std::string();
        };
        w.dw_1.typeText(1, "item_183", codeOf("中国工程院院士"));
        w.dw_1.typeText(2, "item_183", codeOf("正高级"));
        save(w);
    });
    // The entry coded '1b' ends up as the single character b, which fits the one-character column
    // and differs from the '1' of 院士. The untouched persons keep NULL.
    EXPECT_EQ(stored("cgwcr", "item_187", "item_183"),
              (std::vector<std::string>{"1:b", "2:2", "3:<null>", "4:<null>", "5:<null>"}));
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(ChildListDbTest, ColumnRulesRefuseBadYearsAndMonths)
{
    fivePersons();
    persons([&](w_multi_input& w) {
        // 1899 and 13 break the range and 19a5 is not a number. Each is refused when the text is
        // accepted, with -1 as the result and the rule's message.
        for (auto [col, text, message] : {std::tuple{"wyy", "1899", "非法年份"}, std::tuple{"wyy", "19a5", "非法年份"},
                                          std::tuple{"wmm", "13", "非法月份"}}) {
            w.dw_1.typeText(1, col, text);
            ui.expectMessage(message);
            EXPECT_EQ(w.dw_1.acceptText(), -1) << col << " " << text;
            // A refused text stays pending in the field, so it is replaced with an empty one
            // before the next case. Empty is accepted, which means the year and month rules do not
            // make the fields required.
            w.dw_1.typeText(1, col, "");
            EXPECT_EQ(w.dw_1.acceptText(), 1);
        }
        w.dw_1.typeText(1, "wyy", "2000");
        EXPECT_EQ(w.dw_1.acceptText(), 1);
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(ChildListDbTest, EmptyRowsAreDroppedBeforeTheRequiredCheck)
{
    persons([&](w_multi_input& w) {
        auto& ds = w.dw_1.store();
        // Only sequence, key and the answer flag; only blanks; one character
        // anywhere else, also in a column that is not stored.
        struct Row {
            const char* column;
            const char* text;
            bool stays;
        };
        // The last value says whether the row survives. A flag of "1", blanks and the record's key
        // do not count as content, while a single x or a year does, even though wyy is not a
        // stored column.
        const std::vector<Row> rows = {{"item_188", "1", false}, {"item_185", "   ", false}, {"item_186", "x", true},
                                       {"wyy", "1990", true}, {"item_4", kRec, false}};
        for (const Row& r : rows) {
            const long row = ds.insertRow(0);
            // Every row first gets what an added row carries: sequence, key and flag. The case's
            // own column is set last so that it wins, as with the flag, which goes from "0" to
            // "1". Writing to the store directly passes by the clerk's typing.
            ds.setItem(row, "item_187", Value(static_cast<std::int64_t>(row)));
            ds.setItem(row, "item_4", Value(kRec));
            ds.setItem(row, "item_dqdm", Value(kUnit));
            ds.setItem(row, "item_188", Value("0"));
            ds.setItem(row, r.column, Value(r.text));
        }
        w.delline(w.dw_1);
        // Of the five rows, 1, 2 and 5 go. The former row 3 with the x becomes row 1, and the
        // former row 4 with the year becomes row 2.
        ASSERT_EQ(w.dw_1.rowCount(), 2);
        EXPECT_EQ(ds.getItem(1, "item_186").str(), "x");
        EXPECT_EQ(ds.getItem(2, "wyy").str(), "1990");
    });
    // A row added and left untouched is dropped by the save, not refused.
    persons([&](w_multi_input& w) {
        // The new row holds only its preset values, so the save drops it before looking for
        // required fields. The save still reports success, and nothing is stored.
        w.cb_add.click();
        save(w);
    });
    EXPECT_TRUE(stored("cgwcr", "item_187", "item_180").empty());
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(ChildListDbTest, RenumberedPersonsSaveInAnyOrder)
{
    struct Case {
        const char* what;
        std::function<void(w_multi_input&)> edit;
        std::vector<std::string> expected;
    };
    // Types ranks[0] into row 1, ranks[1] into row 2 and so on. The rows keep their places while
    // typing, so the n-th rank always belongs to the n-th person.
    auto typeRanks = [](std::vector<const char*> ranks) {
        return [ranks](w_multi_input& w) {
            for (std::size_t i = 0; i < ranks.size(); ++i) w.dw_1.typeText(static_cast<long>(i + 1), "item_187", ranks[i]);
        };
    };
    // The typed ranks only set the order; the save then numbers from 1 without holes. In "gaps", C
    // has 9, D has 7 and E has 8, so the order is A, B, D, E, C and C is stored as 5. "reverse"
    // and "rotate" hand every person a number another one held.
    const std::vector<Case> cases = {
        {"reverse", typeRanks({"5", "4", "3", "2", "1"}), {"1:E", "2:D", "3:C", "4:B", "5:A"}},
        {"rotate", typeRanks({"2", "3", "4", "5", "1"}), {"1:E", "2:A", "3:B", "4:C", "5:D"}},
        {"gaps", typeRanks({"1", "2", "9", "7", "8"}), {"1:A", "2:B", "3:D", "4:E", "5:C"}},
        {"delete in the middle",
         [](w_multi_input& w) {
             w.dw_1.clickCell(2, "item_180");
             w.cb_del.click();
             // The grid closes the gap as soon as the row is deleted: C moves from 3 to 2 before
             // anything is saved.
             EXPECT_EQ(grid(w, "item_180"), (std::vector<std::string>{"1:A", "2:C", "3:D", "4:E"}));
         },
         {"1:A", "2:C", "3:D", "4:E"}},
        {"delete the last",
         [](w_multi_input& w) {
             w.dw_1.clickCell(5, "item_180");
             w.cb_del.click();
             EXPECT_EQ(grid(w, "item_180"), (std::vector<std::string>{"1:A", "2:B", "3:C", "4:D"}));
         },
         {"1:A", "2:B", "3:C", "4:D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from A to E, because the previous one left the table renumbered.
        exec({"DELETE FROM cgwcr"});
        fivePersons();
        persons([&](w_multi_input& w) {
            c.edit(w);
            save(w);
        });
        EXPECT_EQ(stored("cgwcr", "item_187", "item_180"), c.expected);
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(ChildListDbTest, CommitteeSortsByRoleAndHasOneChair)
{
    // Roles are stored by name and ranked by the codes SetUp seeds: 主任委员 is 1 and 委员 is 3. 顾问 has
    // no code there, so it sorts behind the others.
    exec({"INSERT INTO jdwyhmd (item_4, item_dqdm, item_190, item_191, item_192) VALUES ('2024000001', '370', 1, '委员', '甲')",
          "INSERT INTO jdwyhmd (item_4, item_dqdm, item_190, item_191, item_192) VALUES ('2024000001', '370', 2, '顾问', '乙')",
          "INSERT INTO jdwyhmd (item_4, item_dqdm, item_190, item_191, item_192) VALUES ('2024000001', '370', 3, '主任委员', '丙')",
          "INSERT INTO jdwyhmd (item_4, item_dqdm, item_190, item_191, item_192) VALUES ('2024000001', '370', 4, '委员', '丁')"});
    openList("d_tovu_jdwyhmd", "评价委员会名单", [&](w_multi_input& w) {
        // By role code (an unknown role counts as 9), then by sequence.
        EXPECT_EQ(grid(w, "item_192"), (std::vector<std::string>{"3:丙", "1:甲", "4:丁", "2:乙"}));
        EXPECT_EQ(w.dw_1.getColumnName(), "item_191");
        // A second chair is refused, before or after the chair's row.
        for (long row : {2L, 4L}) {
            w.dw_1.typeText(row, "item_191", "主任委员");
            ui.expectMessage("鉴定会主任不能设二人！", "评价委员会名单");
            EXPECT_EQ(w.dw_1.acceptText(), -1);
            w.dw_1.typeText(row, "item_191", "副主任委员");
            EXPECT_EQ(w.dw_1.acceptText(), 1);
        }
        w.cb_add.click();
        EXPECT_EQ(w.dw_1.store().getItem(5, "item_190").str(), "5");
        w.dw_1.typeText(5, "item_192", "戊");
        w.dw_1.typeText(5, "item_191", "委员");
        save(w);
    });
    // 丙 leads with code 1. 甲 and 乙 now share code 2 and keep their order by old sequence, 1 before
    // 2. 丁 and 戊 follow with code 3 and sequences 4 and 5, and the save renumbers all five from 1.
    EXPECT_EQ(stored("jdwyhmd", "item_190", "item_192"), (std::vector<std::string>{"1:丙", "2:甲", "3:乙", "4:丁", "5:戊"}));
    // Deleting re-sorts; the chair may move to another member once freed.
    openList("d_tovu_jdwyhmd", "评价委员会名单", [&](w_multi_input& w) {
        w.dw_1.clickCell(1, "item_192");
        w.cb_del.click();
        // With 丙 gone the other four are numbered 1 to 4 at once. There is no chair left, so 戊 may
        // take the role below and moves from 4 to 1 on saving.
        EXPECT_EQ(grid(w, "item_192"), (std::vector<std::string>{"1:甲", "2:乙", "3:丁", "4:戊"}));
        w.dw_1.typeText(4, "item_191", "主任委员");
        EXPECT_EQ(w.dw_1.acceptText(), 1);
        save(w);
    });
    EXPECT_EQ(stored("jdwyhmd", "item_190", "item_192"), (std::vector<std::string>{"1:戊", "2:甲", "3:乙", "4:丁"}));
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(ChildListDbTest, UnitsKeepTheirNewRowsLastAndSaveTheCaptionNowhere)
{
    exec({"INSERT INTO cgwcdw (item_4, item_dqdm, item_176, item_170) VALUES ('2024000001', '370', 1, '甲单位')",
          "INSERT INTO cgwcdw (item_4, item_dqdm, item_176, item_170) VALUES ('2024000001', '370', 2, '乙单位')"});
    openList("d_tovu_hzwcdw", "合作完成单位情况", [&](w_multi_input& w) {
        w.cb_add.click();
        // Unlike the persons and committee lists, a new unit gets no sequence of its own. Its
        // place at the end comes from the missing number.
        EXPECT_TRUE(w.dw_1.store().getItem(3, "item_176").isNull());
        EXPECT_EQ(w.dw_1.getColumnName(), "item_170");
        w.dw_1.typeText(3, "item_170", "丙单位");
        // 甲单位 now has 3, 乙单位 has 2 and 丙单位 has none. Sorted with the missing number last this
        // gives 乙, 甲, 丙, which the save numbers 1, 2, 3.
        w.dw_1.typeText(1, "item_176", "3");
        save(w);
    });
    EXPECT_EQ(stored("cgwcdw", "item_176", "item_170"), (std::vector<std::string>{"1:乙单位", "2:甲单位", "3:丙单位"}));
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(ChildListDbTest, PatentFiguresGoToTheSectionFormAndTheRecordTogether)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> patents;  // patent_st, patent_ty
        const char* state;
        const char* types;  // patent_type after the save
        const char* kinds;  // item_51 after the save
        const char* applied;
        const char* granted;
    };
    // State 1 in patent_st counts as applied for and 2 as granted. The record's state is "1"
    // without patents, "2" with applications only and "3" once one is granted. The types are
    // listed once each in ascending order: two patents of type 3 give "3;", types 2 and 1 give
    // "1;2;". Without patents patent_type still reads "9;", while item_51 becomes a blank.
    const std::vector<Case> cases = {
        {"applied for only", {{"1", "3"}, {"1", "3"}}, "2", "3;", "1;", "2", "0"},
        {"granted only", {{"2", "1"}}, "3", "1;", "1;", "0", "1"},
        {"mixed", {{"1", "2"}, {"2", "1"}}, "3", "1;2;", "1;", "1", "1"},
        {"none", {}, "1", "9;", " ", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the record back to its starting values, since the previous case's save has written
        // its figures into it.
        exec({"DELETE FROM zlqk", "UPDATE tovu SET item_51 = '1;', patent_type = '9;', item_51_1 = NULL"});
        // The section form is opened before the list, and its row is read then, with the starting
        // values. Any new figure seen in it later came from the list's save.
        auto* section = app().open<SectionForm>();
        ASSERT_NE(section, nullptr);
        openList("d_tovu_zlqk", "专利详细情况", [&](w_multi_input& w) {
            for (auto [st, ty] : c.patents) {
                w.cb_add.click();
                const long row = w.dw_1.rowCount();
                // A new patent is numbered by its row, so the first is 1 and the second 2.
                EXPECT_EQ(w.dw_1.store().getItem(row, "item_no").str(), std::to_string(row));
                EXPECT_EQ(w.dw_1.getColumnName(), "patent_st");
                w.dw_1.typeText(row, "patent_st", st);
                w.dw_1.typeText(row, "patent_ty", ty);
                w.dw_1.typeText(row, "patent_no", "ZL" + std::to_string(row));
            }
            if (c.patents.empty()) w.cb_del.click();  // an edit with nothing to keep
            save(w);
        });
        auto& row = section->dw_1.store();
        // The figures are checked twice, first in the open form's row and then in the table. Were
        // only one of them updated, the form would show figures that differ from the record.
        EXPECT_EQ(row.getItem(1, "item_51_1").str(), c.state);
        EXPECT_EQ(row.getItem(1, "patent_type").str(), c.types);
        EXPECT_EQ(row.getItem(1, "item_51").str(), c.kinds);
        EXPECT_EQ(row.getItem(1, "item_51_2").str(), c.applied);
        EXPECT_EQ(row.getItem(1, "item_51_3").str(), c.granted);
        EXPECT_EQ(section->l_tag, 1);
        const std::string key = " FROM tovu WHERE item_4 = '2024000001'";
        EXPECT_EQ(value("SELECT item_51_1" + key), c.state);
        EXPECT_EQ(value("SELECT patent_type" + key), c.types);
        EXPECT_EQ(value("SELECT item_51" + key), c.kinds);
        EXPECT_EQ(value("SELECT item_51_2" + key), c.applied);
        EXPECT_EQ(value("SELECT item_51_3" + key), c.granted);
        // The form's own save of its row still goes through.
        section->dw_1.store().setItem(1, "item_51", Value("1;3;"));
        // Both columns set here were written by the list's save just before. The form must still
        // be able to write them from its own row, without being refused because the record changed
        // beneath it.
        section->dw_1.store().setItem(1, "item_51_1", Value("9"));
        EXPECT_EQ(section->dw_1.store().update(), 1) << section->dw_1.store().sqlErrText();
        EXPECT_EQ(app().sqlca->commit(), kSqlOk);
        // Every case opens a section form of its own, so this one must be gone before the next is
        // opened.
        app().close(*section);
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(ChildListDbTest, AFailedSaveKeepsTheRowsTheRecordAndTheEdits)
{
    // The record refuses the figures: the patents are not stored either.
    if (isPg()) {
        // PostgreSQL needs a function for the trigger to call, while SQLite raises the error in
        // the trigger body. Both refuse updates of tovu only, so writing the patents themselves
        // meets no obstacle.
        exec({"CREATE FUNCTION refuse_it() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql",
              "CREATE TRIGGER refuse_tovu BEFORE UPDATE ON tovu FOR EACH ROW EXECUTE FUNCTION refuse_it()"});
    } else {
        exec({"CREATE TRIGGER refuse_tovu BEFORE UPDATE ON tovu BEGIN SELECT RAISE(ABORT, 'refused'); END"});
    }
    exec({"INSERT INTO zlqk (item_4, item_dqdm, item_no, patent_no, patent_st, patent_ty) VALUES ('2024000001', '370', 1, 'ZL1', '1', '1')"});
    auto* section = app().open<SectionForm>();
    openList("d_tovu_zlqk", "专利详细情况", [&](w_multi_input& w) {
        w.cb_add.click();
        w.dw_1.typeText(2, "patent_st", "2");
        w.dw_1.typeText(2, "patent_no", "ZL2");
        ui.expectMessage("数据存盘失败!", "系统信息");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 1);
        // The failed save drops nothing from the grid: the stored patent and the new one are both
        // there for another try.
        EXPECT_EQ(w.dw_1.rowCount(), 2);
        // Leaving asks, and a second failure keeps the form open.
        ui.answer(1, "数据窗中有尚未存盘的信息", "系统信息");
        ui.expectMessage("数据存盘失败!", "系统信息");
        w.cb_exit.click();
        EXPECT_TRUE(w.isOpen());
    });
    // The trigger does not touch zlqk, so the absence of ZL2 shows that the patents were rolled
    // back together with the refused record. The checks after it show that neither the record nor
    // the open section form received a figure.
    EXPECT_EQ(stored("zlqk", "item_no", "patent_no"), (std::vector<std::string>{"1:ZL1"}));
    EXPECT_EQ(value("SELECT item_51_2 FROM tovu"), "<null>");
    EXPECT_EQ(section->dw_1.store().getItem(1, "item_51_1").str("<null>"), "<null>");
    EXPECT_EQ(section->l_tag, 0);
    app().close(*section);
    EXPECT_TRUE(uiDone(ui));
}

// A register file whose disk fills up: the list's save says so in Chinese,
// with the database's text, and keeps the edits.
TEST_P(ChildListDbTest, ASaveOnAFullDiskSaysSoInChinese)
{
    if (isPg()) GTEST_SKIP() << "a register file is SQLite's";
    tovu::test::SmallDisk disk(8 << 20);
    // Where the small disk cannot be set up the test is skipped with the reason, not failed.
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    fivePersons();
    const std::string file = (disk.path() / "reg.db").string();
    std::string err;
    // The copy is made after the persons are seeded and while there is still room. The application
    // is then pointed at the copy, so it is the list's connection that meets the full disk.
    ASSERT_TRUE(db().copyTo(file, &err)) << err;
    app().sqlca = Transaction::connect("sqlite:" + file);
    persons([&](w_multi_input& w) {
        // The disk is filled only once the list is open, so that reading the persons works and the
        // save is the first step to run out of room.
        disk.fill();
        w.dw_1.typeText(2, "item_180", "新名");
        // The expected text ends at the colon, because what the database reports after it is not
        // fixed by this test.
        ui.expectMessage("数据存盘失败!\n磁盘空间不足或数据库已满，数据未能存入：", "系统信息");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 1);
        EXPECT_EQ(w.dw_1.store().getItem(2, "item_180").str(), "新名");
        w.l_tag = 0;
    });
    // The connection has to let go of the register file before the test returns, because disk is a
    // local object and is destroyed then, while app() belongs to the fixture and lives on.
    app().sqlca.reset();
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(ChildListDbTest, ASaveOverAnotherClerksChangeSaysSo)
{
    exec({"INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180, item_181, item_182, item_188) VALUES "
          "('2024000001', '370', 1, '甲', '0', '1965.03', '1')"});
    persons([&](w_multi_input& w) {
        // The name is typed into a row read before the other change, so the form still takes 甲 as
        // the stored name. The save finds 丙 instead and is refused, where a plain overwrite would
        // lose the other clerk's work.
        w.dw_1.typeText(1, "item_180", "乙");
        // Another clerk renames the person and commits first.
        exec({"UPDATE cgwcr SET item_180 = '丙' WHERE item_187 = 1"});
        ui.expectMessage("记录已被其他用户修改，请重新检索！", "系统信息");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 1);
        // Answer 2 is No: the refused edit is given up and the form closes, leaving 丙 in the
        // table.
        ui.answer(2, "数据窗中有尚未存盘的信息", "系统信息");
        w.cb_exit.click();
    });
    EXPECT_EQ(stored("cgwcr", "item_187", "item_180"), (std::vector<std::string>{"1:丙"}));
    EXPECT_TRUE(uiDone(ui));
}

// Two clerks on one persons list, each having read it before the other
// saved: the sequence stays 1 to n after both saves, rows the first clerk
// added follow the second clerk's, and only a clerk whose save meets a row
// the other changed or removed is told so.
TEST_P(ChildListDbTest, TwoClerksOnOneListKeepTheSequenceWhole)
{
    // The second clerk has an application, a connection and a message script of their own. A
    // message shown to the wrong clerk would therefore not match the script it arrives at.
    ScriptedUi otherUi;
    Application other(otherUi);
    other.sqlca = connectAgain();
    registerChildListWindows(other);
    auto add = [](const char* name) {
        return [name](w_multi_input& w) {
            w.cb_add.click();
            // Adding puts the new person in the last row, so the row count after the click is the
            // row to type into. Name and sex are filled in because the save requires both.
            const long r = w.dw_1.rowCount();
            w.dw_1.typeText(r, "item_180", name);
            w.dw_1.typeText(r, "item_181", "0");
        };
    };
    auto remove = [](long row) {
        return [row](w_multi_input& w) {
            w.dw_1.setRow(row);
            w.cb_del.click();
        };
    };
    auto rename = [](long row, const char* name) { return [=](w_multi_input& w) { w.dw_1.typeText(row, "item_180", name); }; };
    struct Case {
        const char* name;
        std::function<void(w_multi_input&)> first, second;  // saved in this order
        bool secondSaves;
        std::vector<std::string> stored;
    };
    // In "an add, then a delete" the first clerk stores D as 4. The second, who never saw D,
    // deletes A; B and C become 1 and 2, and D follows as 3. With "two adds" both new persons
    // would be 4: E keeps it as part of the saving clerk's list, and D moves to 5.
    const Case cases[] = {
        {"an add, then a delete", add("D"), remove(1), true, {"1:B", "2:C", "3:D"}},
        {"an add, then a delete of the last row", add("D"), remove(3), true, {"1:A", "2:B", "3:D"}},
        {"a delete, then an add", remove(1), add("D"), false, {"1:B", "2:C"}},
        {"two adds", add("D"), add("E"), true, {"1:A", "2:B", "3:C", "4:E", "5:D"}},
        {"a delete, then an edit of a row it left", remove(2), rename(1, "A2"), true, {"1:A2", "2:C"}},
        {"a delete, then an edit of a row it moved", remove(2), rename(3, "C2"), false, {"1:A", "2:C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> sql{"DELETE FROM cgwcr"};
        for (int i = 1; i <= 3; ++i)  // as the list stores them
            sql.push_back("INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180, item_181, item_182, item_188) VALUES "
                          "('2024000001', '370', " + std::to_string(i) + ", '" + std::string(1, static_cast<char>('A' + i - 1)) +
                          "', '0', '1965.03', '0')");
        exec(sql);
        persons([&](w_multi_input& first) {
            // The second list is opened inside the first one's body, so both have read the same
            // three persons before either saves.
            openListIn(other, otherUi, "d_tovu_zyyzry", "成果完成人员名单", [&](w_multi_input& second) {
                c.first(first);
                ui.expectMessage("数据存盘成功!", "系统信息");
                first.cb_save.click();
                c.second(second);
                otherUi.expectMessage(c.secondSaves ? "数据存盘成功!" : "记录已被其他用户修改，请重新检索！", "系统信息");
                second.cb_save.click();
            });
        });
        EXPECT_EQ(stored("cgwcr", "item_187", "item_180"), c.stored);
        // Checked for both clerks inside the loop, so that an unused message is reported under the
        // case that left it.
        EXPECT_TRUE(uiDone(ui));
        EXPECT_TRUE(uiDone(otherUi));
    }
}

// Two clerks add a person at once: both persons are stored, the one added
// meanwhile after the list of the clerk who saves second.
TEST_P(ChildListDbTest, AnAddBesideAnotherClerksAddKeepsBoth)
{
    exec({"INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180, item_181, item_182, item_188) VALUES "
          "('2024000001', '370', 1, '甲', '0', '1965.03', '1')"});
    persons([&](w_multi_input& w) {
        w.cb_add.click();
        w.dw_1.typeText(2, "item_180", "乙");
        w.dw_1.typeText(2, "item_181", "1");
        w.dw_1.typeText(2, "wyy", "1980");
        // Inserted while the list is already open, with the same sequence 2 that the grid has
        // given to 乙. The save has to move one of the two: 乙 keeps 2 and 丙 becomes 3.
        exec({"INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180, item_181, item_182, item_188) VALUES "
              "('2024000001', '370', 2, '丙', '0', '1970.01', '1')"});
        ui.expectMessage("数据存盘成功!", "系统信息");
        w.cb_save.click();
        EXPECT_EQ(w.l_tag, 0);
        w.cb_exit.click();
    });
    EXPECT_EQ(stored("cgwcr", "item_187", "item_180"), (std::vector<std::string>{"1:甲", "2:乙", "3:丙"}));
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(ChildListDbTest, ARequiredGapStopsTheSaveAtItsRow)
{
    fivePersons();
    // The gap is in row 2, but the clerk edits row 1. This shows that the check covers all rows in
    // the grid and not just the edited one.
    exec({"UPDATE cgwcr SET item_181 = NULL WHERE item_187 = 2"});
    persons([&](w_multi_input& w) {
        w.dw_1.typeText(1, "item_180", "A2");
        ui.expectMessage("性别为必填项，不得为空！", "系统提示");
        w.cb_save.click();
        // The form leads the clerk to the gap, row 2 and its sex field. The edit in row 1 stays
        // unsaved until that field is filled and the save is repeated.
        EXPECT_EQ(w.dw_1.getRow(), 2);
        EXPECT_EQ(w.dw_1.getColumnName(), "item_181");
        EXPECT_EQ(w.l_tag, 1);
        w.dw_1.typeText(2, "item_181", "1");
        save(w);
    });
    EXPECT_EQ(stored("cgwcr", "item_187", "item_180").front(), "1:A2");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(ChildListDbTest, LeavingTheForm)
{
    // No persons and no edits: refused. The No answer checks the rows the
    // grid holds: one incomplete person added, or every person deleted,
    // keeps the form open with the edits in place.
    persons([&](w_multi_input& w) {
        // The list's title is part of the message, so the text depends on the title that persons
        // passes in.
        ui.expectMessage("成果完成人员名单不能为空！", "提示");
        w.cb_exit.click();
        EXPECT_TRUE(w.isOpen());
        w.cb_add.click();
        // No alone does not let the clerk out: the rows in the grid are still checked, and the new
        // person without a name keeps the form open.
        ui.answer(2, "数据窗中有尚未存盘的信息", "系统信息");
        ui.expectMessage("姓名为必填项，不得为空！", "系统提示");
        w.cb_exit.click();
        EXPECT_TRUE(w.isOpen());
        EXPECT_EQ(w.dw_1.rowCount(), 1);
        EXPECT_EQ(w.dw_1.getColumnName(), "item_180");
    });
    // The last message is the one about the missing name, so the question is the one before it.
    // Its default button is 2, so the question starts out on No.
    EXPECT_EQ(ui.messages()[ui.messages().size() - 2].defaultButton, 2);
    exec({"INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180, item_181) VALUES ('2024000001', '370', 1, '甲', '0')"});
    persons([&](w_multi_input& w) {
        w.dw_1.clickCell(1, "item_180");
        w.cb_del.click();
        // The deleted person is still in the table, but the check looks at the grid, which is
        // empty now, and therefore refuses to close.
        ui.answer(2, "数据窗中有尚未存盘的信息");
        ui.expectMessage("成果完成人员名单不能为空！", "提示");
        w.cb_exit.click();
        EXPECT_TRUE(w.isOpen());
    });
    // A complete person's edit, No: dropped with the form.
    persons([&](w_multi_input& w) {
        w.dw_1.typeText(1, "item_180", "丙");
        ui.answer(2, "数据窗中有尚未存盘的信息");
        w.cb_exit.click();
        EXPECT_FALSE(w.isOpen());
    });
    EXPECT_EQ(stored("cgwcr", "item_187", "item_180"), (std::vector<std::string>{"1:甲"}));
    // Only one person is stored at this point, so the statement needs no condition to empty that
    // person's sex.
    exec({"UPDATE cgwcr SET item_181 = NULL"});
    // One incomplete person: refused with the cursor in the gap; Yes with a
    // gap keeps the form open; two persons, one incomplete, close.
    persons([&](w_multi_input& w) {
        ui.expectMessage("性别为必填项，不得为空！");
        w.cb_exit.click();
        EXPECT_TRUE(w.isOpen());
        EXPECT_EQ(w.dw_1.getColumnName(), "item_181");
        ui.expectMessage("性别为必填项，不得为空！");
        w.cb_add.click();  // refused: row 1 is incomplete
        EXPECT_EQ(w.dw_1.rowCount(), 1);
    });
    EXPECT_EQ(ui.messages().back().text, "性别为必填项，不得为空！");
    exec({"INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180, item_181) VALUES ('2024000001', '370', 2, '乙', '0')"});
    persons([&](w_multi_input& w) {
        // Person 1 still has no sex, yet the form closes without a message. Without edits, the
        // check on leaving stops a single incomplete person but not a list of two.
        w.cb_exit.click();
        EXPECT_FALSE(w.isOpen());
    });
    // Yes saves and closes.
    persons([&](w_multi_input& w) {
        // Fills the gap left in person 1. Otherwise the required-field check would stop the save
        // that the Yes answer starts.
        w.dw_1.typeText(1, "item_181", "1");
        ui.answer(1, "数据窗中有尚未存盘的信息");
        ui.expectMessage("数据存盘成功!");
        w.cb_exit.click();
        EXPECT_FALSE(w.isOpen());
    });
    EXPECT_EQ(stored("cgwcr", "item_187", "item_181"), (std::vector<std::string>{"1:1", "2:0"}));
    // An empty committee closes at once.
    openList("d_tovu_jdwyhmd", "评价委员会名单", [&](w_multi_input& w) {
        // Only the emptiness of the persons list is held against the clerk; the committee may stay
        // empty.
        w.cb_exit.click();
        EXPECT_FALSE(w.isOpen());
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(ChildListDbTest, EnterMovesToTheNextCellAsTabDoes)
{
    fivePersons();
    persons([&](w_multi_input& w) {
        w.dw_1.clickCell(1, "item_180");
        w.dw_1.pressKey(Key::Enter);
        EXPECT_EQ(w.dw_1.getColumnName(), "item_181");
        w.dw_1.pressKey(Key::Enter);
        // The step after the sex is wyy, the year field that is typed in but not stored itself.
        // Enter thus follows the cells the clerk can fill in, not the table's columns.
        EXPECT_EQ(w.dw_1.getColumnName(), "wyy");
    });
}

TEST_P(ChildListDbTest, HelpShowsTheTextOfTheListsKey)
{
    std::vector<std::string> keys, shown;
    // Replaces the help lookup with one that records the key it was asked for and answers with a
    // text built from it, so the test needs no help texts in the database.
    app().f_open_title = [&](Application& a, const std::string& key) {
        keys.push_back(key);
        a.v_help = "help of " + key;
        return 1;
    };
    app().registerWindowClass("w_help", [](Application& a) { return std::make_unique<Window>(a, "w_help", WindowKind::Response); });
    for (const char* list : {"d_tovu_jdwyhmd", "d_tovu_hzwcdw", "d_tovu_zyyzry", "d_tovu_zlqk"}) {
        ui.onOpen("w_help", [&](Window& w) {
            // The parameter is read while the help window opens, because the application's message
            // is shared and a later opening may overwrite it.
            shown.push_back(app().message.StringParm);
            app().close(w);
        });
        openList(list, "", [](w_multi_input& w) { w.cb_help.click(); });
    }
    // One key for each list in the loop's order. The names do not all follow the data objects: the
    // persons list d_tovu_zyyzry asks for w_mepa_cgwcr.
    const std::vector<std::string> expected{"w_mepa_jdwyh", "w_mepa_hzwcdw", "w_mepa_cgwcr", "w_mepa_zlqk"};
    EXPECT_EQ(keys, expected);
    // Has to be an ASSERT: with fewer help windows opened, the access to shown[2] below would run
    // past the end.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2], "help of w_mepa_cgwcr");
    EXPECT_TRUE(uiDone(ui));
}

// The tests are parameterised and need this line to get a database to run on. A new test must hold
// on both PostgreSQL and SQLite, or branch on isPg() as the trigger and full-disk tests do.
TOVU_INSTANTIATE_DB_TEST(ChildListDbTest);
