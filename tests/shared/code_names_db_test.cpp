// The cached code names against the single-row look-ups: the same answer for
// every case, each list read once and kept, an unreadable list naming nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/lookups.h"
#include "shared/code_names.h"
#include "shared/functions.h"
#include "shared/install.h"
#include "support/db_backends.h"

namespace {

using namespace tovu;

// Runs each test against a register filled with codes chosen to be confused: "1" beside "01", "37"
// beside "370", item_21 beside Item_21, a unit code present in two tables, and rows whose name is
// null.
class CodeNamesDbTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before db() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(createRegister(db(), false, &err)) << err;
        for (const char* sql : {
                 "INSERT INTO lsbw (bwdm, bwmc) VALUES ('101', '示例部')",
                 "INSERT INTO lsbw (bwdm, bwmc) VALUES ('102', NULL)",
                 "INSERT INTO province (province_id, province_name) VALUES ('370', '示例省')",
                 "INSERT INTO province (province_id, province_name) VALUES ('37', '短码省')",
                 "INSERT INTO userid (unit_code, unit_name) VALUES ('001', '本单位')",
                 "INSERT INTO userlist (unit_code, unit_name) VALUES ('001', '下级同码')",
                 "INSERT INTO userlist (unit_code, unit_name) VALUES ('002', '下级单位')",
                 "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '01', '电子信息', '01')",
                 "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '05', '新材料', '05')",
                 "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '1', '一位码', '06')",
                 "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('hzzhfs', '1', '技术转让', '01')",
                 "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('hzzhfs', '3', '合作开发', '03')",
                 "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('hzzhfs', '4', NULL, '04')",
                 "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21', '1', '鉴定', '01')",
                 "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21_l', '4', '评审', '01')",
                 "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('Item_21', '1', '大写表', '01')"})
            ASSERT_EQ(db().execute(sql), 0) << sql << ": " << db().sqlErrText();
        // The rows are committed so that the rollback in a test undoes that test's own changes and
        // leaves these in place.
        db().commit();
    }
};

TEST_P(CodeNamesDbTest, AnswersAsTheSingleRowLookUps)
{
    struct Case {
        const char* kind;  // xxmc, name, province, lsbw
        const char* list;
        const char* code;
        const char* expected;
    };
    // In the "name" cases each code ends with ";" and the names come out in the order of the
    // codes, not of the sort column. For "1;2;3;4;" in hzzhfs, code 2 has no row and code 4 has a
    // null name; both are left out without an empty place, giving "技术转让;合作开发".
    const Case cases[] = {
        {"xxmc", "hzzhfs", "3", "合作开发"},
        {"xxmc", "hzzhfs", "9", ""},
        {"xxmc", "hzzhfs", "4", ""},        // null name
        {"xxmc", "hzzhfs", "3 ", ""},       // compared exactly
        {"xxmc", "hzzhfs", "", ""},
        {"xxmc", "item_21", "1", "鉴定"},
        {"xxmc", "Item_21", "1", "大写表"},  // list ids keep their case
        {"xxmc", "item_21_l", "4", "评审"},
        {"xxmc", "item_21", "4", ""},
        {"xxmc", "no_such_list", "1", ""},
        {"xxmc", "", "1", ""},
        {"name", "item_124_1", "01;05;", "电子信息;新材料"},
        {"name", "item_124_1", "05;01;", "新材料;电子信息"},
        {"name", "item_124_1", "1;", "一位码"},  // whole codes: "1" is not "01"
        {"name", "item_124_1", "01", ""},  // a code without its ";" is none
        {"name", "hzzhfs", "1;2;3;4;", "技术转让;合作开发"},
        {"name", "hzzhfs", "01;05;", ""},
        {"name", "hzzhfs", "", ""},
        {"province", "", "370", "示例省"},
        {"province", "", "37", "短码省"},
        {"province", "", "371", ""},
        {"province", "", "", ""},
        {"lsbw", "", "101", "示例部"},
        {"lsbw", "", "102", ""},
        {"lsbw", "", "101 ", ""},
    };
    // One object serves all the cases, so a list met again is answered from what it already holds,
    // while the single-row functions go to the database.
    CodeNames names(db());
    for (const Case& c : cases) {
        const std::string kind = c.kind;
        std::string cached, single;
        if (kind == "xxmc") {
            cached = names.findxxmc(c.list, c.code);
            single = findxxmc(db(), c.list, c.code);
        } else if (kind == "name") {
            cached = names.findname(c.list, c.code);
            single = findname(db(), c.list, c.code);
        } else if (kind == "province") {
            cached = names.province(c.code);
            single = findprovincename(db(), c.code);
        } else {
            // This branch takes any kind not named above, so a misspelt kind in the table would be
            // looked up as lsbw.
            cached = names.lsbw(c.code);
            single = findlsbwmc(db(), c.code);
        }
        // Both answers are held against the expected text and not just against each other, so a
        // mistake shared by the two still fails.
        EXPECT_EQ(cached, c.expected) << kind << " " << c.list << " '" << c.code << "'";
        EXPECT_EQ(single, c.expected) << kind << " " << c.list << " '" << c.code << "' (single-row)";
    }
    // Code 001 stands in both userid and userlist, and the name from userid wins; 002 is found in
    // userlist alone.
    EXPECT_EQ(names.unitName("001"), "本单位");
    EXPECT_EQ(names.unitName("002"), "下级单位");
    EXPECT_EQ(names.unitName("003"), "");
    // Unknown codes and null names give an empty name but are not errors, so the text must still
    // be empty after all these look-ups.
    EXPECT_EQ(names.errorText(), "");
    db().rollback();
}

TEST_P(CodeNamesDbTest, ReadsEachListOnceAndKeepsIt)
{
    CodeNames names(db());
    EXPECT_EQ(names.findxxmc("hzzhfs", "1"), "技术转让");
    EXPECT_EQ(names.province("370"), "示例省");
    // Rows gone after the first use are still named: the list was read whole
    // then; a list first asked for now is read as it stands.
    ASSERT_EQ(db().execute("DELETE FROM zdxx WHERE zddm = 'hzzhfs' OR zddm = 'item_21'"), 0);
    ASSERT_EQ(db().execute("DELETE FROM province"), 0);
    // Code 3 had not been asked for before the rows were deleted, only code 1, so this answer can
    // come only from a list read whole. The same goes for province 37 after 370.
    EXPECT_EQ(names.findxxmc("hzzhfs", "3"), "合作开发");
    EXPECT_EQ(names.province("37"), "短码省");
    // item_21 was not used before the deletion, so its first read finds no rows.
    EXPECT_EQ(names.findxxmc("item_21", "1"), "");
    db().rollback();
}

TEST_P(CodeNamesDbTest, AnUnreadableListNamesNothingAndSaysWhy)
{
    // The table has to go before the first look-up, since a list already read would still give its
    // names.
    ASSERT_EQ(db().execute("DROP TABLE lsbw"), 0) << db().sqlErrText();
    CodeNames names(db());
    EXPECT_EQ(names.lsbw("101"), "");
    // The empty name alone looks like that of an unknown code; errorText() is what tells a failed
    // read apart.
    EXPECT_NE(names.errorText(), "");
    EXPECT_EQ(names.lsbw("101"), "");  // not read again
    db().rollback();
}

TOVU_INSTANTIATE_DB_TEST(CodeNamesDbTest);

} // namespace
