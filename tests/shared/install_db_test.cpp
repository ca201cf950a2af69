/*
 * Creates registers with createRegister and checks what is then in the database: an empty schema,
 * the demo data, and the refusals that must leave nothing behind. Each test starts from the
 * database its fixture provides, and most call install first and then compare tables with each
 * other or with fixed expectations. The demo tests hold the data to rules the program relies on,
 * such as code lists that match their columns, numbers that agree with the records, and texts that
 * fit in GBK bytes. registerVersion serves throughout as the sign of whether a register exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include <unistd.h>

#include "runtime/dw/catalogue.h"
#include "runtime/dw/datastore.h"
#include "runtime/text/gbk.h"
#include "shared/install.h"
#include "support/db_backends.h"

using namespace tovu;

namespace {

// Every table and view of a register.
const char* const kTables[] = {
    "schema_version", "tovu", "cgwcdw", "cgwcr", "jdwyhmd", "zlqk", "dcqkk", "tovu_dmtj", "djb_max",
    "djh_max", "userid", "userlist", "userlist_lr", "unit", "unitexpert", "unit_ready", "cgbtb", "zbmc",
    "gbitem", "shdmb", "tovu_report", "tovu_report_result", "tovu_report_c", "tovu_report_result_c",
    "tovu_cxtj", "tovu_query", "zdxx", "tjzdxx",
    "xkfl", "ztflh", "hydm", "gxjsly", "dfjhzdxx", "lsbw", "province", "dwsx_qyjjlx", "ktly_gjjh",
    "ktly_gjjh_new"};

// The zdxx lists that the windows and data objects read by a fixed id.
const char* const kListIds[] = {
    "dwzhzczc", "hzzhfs", "item_124_1", "item_125", "item_126", "item_181", "item_188", "item_191",
    "item_200", "item_21", "item_21_l", "item_304", "item_305", "item_305_l", "item_32_1", "item_51_1",
    "item_51_l", "ncqzhfs", "patent_ty", "yfryzt", "yyxg", "zhxqyx", "zhzfzc", "zytj",
    // read by column name by the field export and the detail views
    "item_125_1", "item_123", "item_16", "item_2", "item_33", "item_201", "gjkjjh", "zlxxxcy", "item_210",
    "item_32", "item_160", "tyyyfl", "tyyyfl2", "item_62", "item_41_3", "item_1", "item_cglb", "item_163",
    "item_140", "zhjlbc", "item_161", "item_51", "gjkjjhfl", "gjkjjh_135"};

// Answers -1 when the query fails, so a missing table can be told from an empty one. The text is
// pasted in after FROM and may therefore hold a condition or a whole subquery; values go in
// through params.
long count(Transaction& t, const std::string& fromWhere, const std::vector<Value>& params = {})
{
    std::vector<Value> into;
    if (t.selectInto("SELECT count(*) FROM " + fromWhere, params, into) != kSqlOk) return -1;
    return static_cast<long>(into.at(0).toLong().value_or(-1));
}

// Puts a bar after each value, the last one included, so a row of 01 and 5 becomes "01|5|". A null
// is written as <null> to keep it apart from empty text. A failed query is reported and gives no
// rows.
std::vector<std::string> rowsAsText(Transaction& t, const std::string& sql)
{
    ResultSet rs;
    EXPECT_EQ(t.query(sql, {}, rs), kSqlOk) << t.sqlErrText();
    std::vector<std::string> out;
    for (const auto& row : rs.rows) {
        std::string line;
        for (const auto& v : row) line += v.str("<null>") + "|";
        out.push_back(line);
    }
    return out;
}

class InstallDbTest : public test::DbTest {
protected:
    // Returns void because ASSERT_TRUE can only be used in a function that does; the error text of
    // createRegister goes into the failure message.
    void install(bool withDemo)
    {
        std::string err;
        ASSERT_TRUE(createRegister(db(), withDemo, &err)) << err;
    }

    // A data folder holding one schema script with the given text.
    std::string dataDirWith(const std::string& schemaSql)
    {
        namespace fs = std::filesystem;
        // The process id and the test name keep runs side by side out of each other's folders. The
        // name of a parameterised test contains a slash, so the path can have several new levels,
        // which create_directories makes in one go.
        dir_ = fs::temp_directory_path() / ("tovu-install-" + std::to_string(::getpid()) + "-"
                                            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "schema");
        // The stream is a temporary that is closed at the end of this statement, so the script is
        // complete on disk before createRegister reads it.
        std::ofstream(dir_ / "schema" / "01.sql") << schemaSql;
        return dir_.string();
    }

    void TearDown() override
    {
        // The path stays empty in tests that never called dataDirWith, and then there is nothing
        // to remove.
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        test::DbTest::TearDown();
    }

private:
    std::filesystem::path dir_;
};

TEST_P(InstallDbTest, EmptyDatabaseIsNoRegister)
{
    // Version 0 stands for no register. The refusal tests below rely on this answer to show that
    // nothing was created.
    EXPECT_EQ(registerVersion(db()), 0);
}

TEST_P(InstallDbTest, SchemaAloneCreatesEveryTableEmpty)
{
    install(false);
    EXPECT_EQ(registerVersion(db()), currentSchemaVersion());
    for (const char* t : kTables) {
        const long rows = count(db(), t);
        // Only schema_version has a row, the version itself. A table that was not created counts
        // as -1 and fails here as well.
        EXPECT_EQ(rows, std::string(t) == "schema_version" ? 1 : 0) << t << ": " << db().sqlErrText();
    }
}

TEST_P(InstallDbTest, DemoInstallationLoads)
{
    install(true);
    EXPECT_EQ(registerVersion(db()), currentSchemaVersion());

    // Zero is allowed here: the check is that the table can be read at all, since count gives -1
    // when it cannot.
    for (const char* t : kTables) EXPECT_GE(count(db(), t), 0) << t << ": " << db().sqlErrText();
    for (const char* t : {"tovu_report_result", "tovu_report_result_c", "gbitem", "userlist_lr"}) EXPECT_EQ(count(db(), t), 0) << t;
    // The cross-tabulation items name code lists the program holds.
    EXPECT_GT(count(db(), "zbmc WHERE tjid LIKE '%1%' OR tjid LIKE '%2%'"), 0);
    ResultSet lists;
    ASSERT_GE(db().query("SELECT DISTINCT dwname FROM zbmc", {}, lists), 0) << db().sqlErrText();
    // The embedded objects have to be loaded before the next line can look up by name the lists
    // that zbmc refers to.
    ASSERT_TRUE(dw::Catalogue::global().loadEmbedded().empty());
    for (const auto& row : lists.rows) EXPECT_TRUE(dw::DataStore().setDataObject(row[0].str())) << row[0].str();
    // The statistics report's template and audit rules are installation data.
    EXPECT_GT(count(db(), "tovu_report"), 0);
    EXPECT_GT(count(db(), "shdmb WHERE shbmc = 'tovu_report'"), 0);
    // The previous form version's report has its own template and rules.
    EXPECT_GT(count(db(), "tovu_report_c"), 0);
    EXPECT_GT(count(db(), "shdmb WHERE shbmc = 'tovu_report_c'"), 0);
    EXPECT_EQ(count(db(), "userid"), 1);
    EXPECT_GT(count(db(), "userlist WHERE unit_lrbz = '1'"), 0);
    EXPECT_GT(count(db(), "userlist WHERE unit_lrbz <> '1'"), 0);
    for (const char* id : kListIds) EXPECT_GT(count(db(), "zdxx WHERE zddm = ?", {Value(id)}), 0) << id;

    // Three years and all three categories.
    EXPECT_EQ(count(db(), "(SELECT DISTINCT substr(item_4, 1, 4) AS y FROM tovu) years"), 3);
    // Standard SQL wants a subquery in FROM to have a name, which is the reason for the cats after
    // the bracket.
    EXPECT_EQ(count(db(), "(SELECT DISTINCT item_cglb FROM tovu) cats"), 3);

    // Child rows hang on existing records.
    for (const char* child : {"cgwcdw", "cgwcr", "jdwyhmd", "zlqk", "dcqkk"}) {
        EXPECT_GT(count(db(), child), 0) << child;
        // A record is identified by item_4 and item_dqdm together, so a child row that matches on
        // only one of them counts as an orphan.
        EXPECT_EQ(count(db(), std::string(child) + " c WHERE NOT EXISTS (SELECT 1 FROM tovu r WHERE "
                                                    "r.item_4 = c.item_4 AND r.item_dqdm = c.item_dqdm)"),
                  0)
            << child;
    }
    // Compares totals: there must be as many dcqkk rows as there are records with item_sjdc set to
    // '1'.
    EXPECT_EQ(count(db(), "tovu WHERE item_sjdc = '1'"), count(db(), "dcqkk"));

    // Types come back as the system reads them.
    std::vector<Value> row;
    ASSERT_EQ(db().selectInto("SELECT item_121, item_149, item_8 FROM tovu WHERE item_4 = '2021000001' AND "
                              "item_dqdm = '370'",
                              {}, row),
              kSqlOk)
        << db().sqlErrText();
    // The date must arrive as a date and not as text on either database. The amount is compared as
    // a decimal number, and the text has to keep the three blanks in its middle.
    EXPECT_EQ(row[0].type(), ValueType::Date);
    EXPECT_EQ(row[1].toDecimal(), Decimal::parse("125.50"));
    EXPECT_EQ(row[2].str(), "2018.01   至2020.12");
}

// Names that code is compared with as whole texts (the registration form's
// project-source text), and codes the printed forms give boxes of their own.
TEST_P(InstallDbTest, DemoCodeNamesAreThoseTheFormsUse)
{
    install(true);
    // Where a name is given, the stored one must equal it to the character. Where it is nullptr,
    // the code must exist and have some name, but the wording is free.
    const struct {
        const char* list;
        const char* code;
        const char* name;  // nullptr: any name
    } names[] = {
        {"item_126", "01", "国家科技计划"}, {"item_126", "19", "其他"}, {"gjkjjhfl", "1", "十三五计划"},
        {"gjkjjhfl", "2", "以往计划"},      {"ncqzhfs", "1", nullptr},  {"ncqzhfs", "2", nullptr},
        {"ncqzhfs", "3", nullptr},          {"ncqzhfs", "4", nullptr},  {"ncqzhfs", "5", nullptr},
        {"ncqzhfs", "6", nullptr},          {"ncqzhfs", "9", "其他"},
    };
    for (const auto& n : names) {
        std::vector<Value> row;
        ASSERT_EQ(db().selectInto("SELECT xxmc FROM zdxx WHERE zddm = ? AND xxdm = ?", {Value(n.list), Value(n.code)},
                                  row),
                  kSqlOk)
            << n.list << " " << n.code;
        if (n.name) EXPECT_EQ(row[0].str(), n.name) << n.list << " " << n.code;
        else EXPECT_FALSE(row[0].str().empty()) << n.list << " " << n.code;
    }
}

// Each cross-tabulation item names the record column its caption means (the
// data model's names), and its code list holds exactly that column's codes;
// the amount item's rows name amount columns by their own labels.
TEST_P(InstallDbTest, DemoCrossTabItemsAreTheColumnsTheirCaptionsName)
{
    install(true);
    ASSERT_TRUE(dw::Catalogue::global().loadEmbedded().empty());
    // The expected codes are read straight from the source tables, not through the data object
    // that is being checked, so a list bound to the wrong table or id shows up as a difference.
    const std::map<std::string, std::pair<std::string, std::string>> items = {
        // column: caption, the SELECT of the column's codes
        {"item_dqdm", {"登记单位", "SELECT unit_code FROM userid"}},
        {"item_21", {"评价方式", "SELECT xxdm FROM zdxx WHERE zddm = 'item_21'"}},
        {"item_125", {"成果应用行业", "SELECT xxdm FROM zdxx WHERE zddm = 'item_125'"}},
        {"item_124_1", {"所属高新技术类别", "SELECT xxdm FROM zdxx WHERE zddm = 'item_124_1'"}},
        {"item_200", {"社会经济目标", "SELECT xxdm FROM zdxx WHERE zddm = 'item_200'"}},
        {"item_161", {"转化方式", "SELECT xxdm FROM zdxx WHERE zddm = 'item_161'"}},
        {"item_62", {"第一完成单位属性", "SELECT xxdm FROM dwsx_qyjjlx"}},
        {"item_126", {"课题来源", "SELECT xxdm FROM ktly_gjjh"}},
        {"item_126_n", {"课题来源(国家科技计划)", "SELECT xxdm FROM ktly_gjjh_new"}},
        {"item_181", {"研制人性别", "SELECT xxdm FROM zdxx WHERE zddm = 'item_181'"}},
        {"item_182", {"研制人年龄", "SELECT xxdm FROM tjzdxx WHERE zddm = 'item_182'"}},
        {"item_183", {"研制人职称", "SELECT xxdm FROM zdxx WHERE zddm = 'item_183'"}},
        {"item_184", {"研制人学历", "SELECT xxdm FROM zdxx WHERE zddm = 'item_184'"}},
        {"sl_jf", {"经费及效益", "SELECT xxdm FROM tjzdxx WHERE zddm = 'sl_jf'"}},
    };
    const std::map<std::string, std::string> amounts = {
        {"item_141", "国家投入"}, {"item_148", "部门投入"}, {"item_142", "地方投入"},
        {"item_143", "基金投入"}, {"item_144", "自有资金"}, {"item_145", "其他投入"},
    };
    // Takes its argument by value, so the caller's list keeps its order. Sorted vectors are
    // compared rather than sets, so a code listed twice is noticed too.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    ResultSet rows;
    ASSERT_EQ(db().query("SELECT zddm, zbmc, dwname FROM zbmc WHERE tjid LIKE '%1%' OR tjid LIKE '%2%'", {}, rows),
              kSqlOk);
    // The search below only catches items that are not expected; the number of rows is what shows
    // that one is missing.
    EXPECT_EQ(rows.rows.size(), items.size());
    for (const auto& r : rows.rows) {
        const std::string column = r[0].str();
        const auto it = items.find(column);
        ASSERT_NE(it, items.end()) << column << " " << r[1].str();
        EXPECT_EQ(r[1].str(), it->second.first) << column;
        dw::DataStore list;
        ASSERT_TRUE(list.setDataObject(r[2].str())) << r[2].str();
        list.setTransObject(&db());
        // Some lists serve several columns and take the column name as their argument, while
        // others read a table of their own and declare none. The argument is passed only where the
        // object asks for it. A negative result means the retrieve failed.
        ASSERT_GE(list.object()->arguments.empty() ? list.retrieve() : list.retrieve({Value(column)}), 0) << column;
        std::vector<std::string> listed;
        for (long n = 1; n <= list.rowCount(); ++n) listed.push_back(list.getItem(n, "xxdm").str());
        std::vector<std::string> codes;
        // Cuts off the bar that rowsAsText leaves at the end, so "01|" becomes "01".
        for (const std::string& line : rowsAsText(db(), it->second.second)) codes.push_back(line.substr(0, line.size() - 1));
        EXPECT_FALSE(codes.empty()) << column;
        EXPECT_EQ(sorted(listed), sorted(codes)) << column << " lists " << r[2].str();
        // Only the codes of sl_jf are themselves column names, so the checks that follow make
        // sense for that item alone.
        if (column != "sl_jf") continue;
        for (long n = 1; n <= list.rowCount(); ++n) {
            const std::string amount = list.getItem(n, "xxdm").str();
            ASSERT_TRUE(amounts.count(amount)) << amount;
            EXPECT_EQ(list.getItem(n, "xxmc").str(), amounts.at(amount)) << amount;
            // Both data objects must have the amount as a column with two decimals; describe is
            // asked, for example, for "item_141.coltype".
            for (const char* source : {"d_tovu_all", "d_tovu_cgwcr"}) {
                dw::DataStore ds;
                ASSERT_TRUE(ds.setDataObject(source));
                EXPECT_EQ(ds.describe(amount + ".coltype"), "decimal(2)") << source << " " << amount;
            }
        }
    }
}

TEST_P(InstallDbTest, DemoNumberingTableAgreesWithRecords)
{
    install(true);
    // One line per year, category and unit, the year being the first four characters of item_4:
    // 2021000001 belongs to 2021. The number of records must equal the stored xh and the highest
    // number the stored item_4. Both queries sort by the same three columns, so the lines can be
    // compared one to one.
    const auto fromRecords = rowsAsText(
        db(), "SELECT substr(item_4, 1, 4), item_cglb, item_dqdm, count(*), max(item_4) FROM tovu "
              "GROUP BY substr(item_4, 1, 4), item_cglb, item_dqdm ORDER BY 1, 2, 3");
    const auto table = rowsAsText(db(), "SELECT year, cglb, dqdm, xh, item_4 FROM tovu_dmtj ORDER BY 1, 2, 3");
    // Two empty results would be equal as well, so the comparison below proves something only when
    // the table has rows.
    EXPECT_FALSE(table.empty());
    EXPECT_EQ(table, fromRecords);
}

TEST_P(InstallDbTest, DemoRequiredFieldRulesNameRealColumnsThatRecordsFill)
{
    install(true);
    ResultSet rules;
    ASSERT_EQ(db().query("SELECT dwname, fddm FROM cgbtb WHERE dwname LIKE 'd_tovu%' ORDER BY dwname, xh", {}, rules),
              kSqlOk);
    ASSERT_FALSE(rules.rows.empty());
    // Column names cannot be bound as parameters and are pasted into the SQL further down, so a
    // rule's name must match this pattern from end to end; even a trailing blank fails.
    const std::regex name("[a-z0-9_]+");
    for (const auto& r : rules.rows) {
        const std::string dw = r[0].str();
        std::string col = r[1].str();
        ASSERT_TRUE(std::regex_match(col, name)) << col;
        // The overview's date parts are those of the registration date.
        const bool datePart = col == "yy" || col == "mm" || col == "dd";
        if (datePart) col = "item_121";
        // Unless a branch below says otherwise, the rule is checked on all records of tovu. Child
        // sections switch to their own table, and sections used by one group of categories add a
        // condition on item_cglb. The size test before the "_jcll" comparison keeps the unsigned
        // subtraction from wrapping round on a short name.
        std::string table = "tovu", cond;
        if (dw == "d_tovu_hzwcdw") table = "cgwcdw";
        else if (dw == "d_tovu_zyyzry") table = "cgwcr";
        else if (dw == "d_tovu_jdwyhmd") table = "jdwyhmd";
        else if (dw == "d_tovu_zlqk") table = "zlqk";
        else if (dw == "d_tovu_cggk" || dw == "d_tovu_lxpjjl" || dw == "d_tovu_zscqcgyy" || dw == "d_tovu_dywcdw")
            cond = " AND item_cglb = '1'";
        else if (dw.size() > 5 && dw.compare(dw.size() - 5, 5, "_jcll") == 0)
            cond = " AND item_cglb <> '1'";
        // Every demo row of the section has the required field filled.
        const std::string empty = datePart ? col + " IS NULL" : "(" + col + " IS NULL OR trim(" + col + ") = '')";
        // Counts the rows that break the rule. Blank text counts as empty, but the date parts are
        // tested for null alone, because trim does not apply to a date column in PostgreSQL.
        EXPECT_EQ(count(db(), table + " WHERE " + empty + cond), 0)
            << dw << "." << col << ": " << db().sqlErrText();
    }
}

// PostgreSQL counts characters, so only this shows a demo text too wide for
// its column in the GBK bytes the windows count.
TEST_P(InstallDbTest, DemoTextsFitTheirColumnsInGbkBytes)
{
    install(true);
    // The two catalogues are queried so that both give a name and a type with its length, such as
    // varchar(140). In PostgreSQL a type without a length gives null here, since joining text to
    // null yields null, and such a column is then passed over.
    const char* columnsSql = isPg()
        ? "SELECT column_name, data_type || '(' || character_maximum_length || ')' FROM information_schema.columns "
          "WHERE table_schema = current_schema() AND table_name = ?"
        : "SELECT name, type FROM pragma_table_info(?)";
    // Matches the spelling of either database; the second group is the width.
    const std::regex varchar("(character varying|varchar)\\((\\d+)\\)");
    int checked = 0;
    for (const char* table : kTables) {
        ResultSet cols;
        ASSERT_EQ(db().query(columnsSql, {Value(table)}, cols), kSqlOk) << db().sqlErrText();
        for (const auto& c : cols.rows) {
            std::smatch m;
            const std::string type = c[1].str();
            if (!std::regex_match(type, m, varchar)) continue;
            const long width = std::stol(m[2]);
            ResultSet values;
            ASSERT_EQ(db().query("SELECT " + c[0].str() + " FROM " + table, {}, values), kSqlOk);
            for (const auto& v : values.rows) {
                if (v[0].isNull()) continue;
                EXPECT_TRUE(text::fitsGbk(v[0].str())) << table << "." << c[0].str() << ": " << v[0].str();
                // The width is held against GBK bytes: 成果 counts as 4 here, although PostgreSQL
                // would count 2 characters.
                EXPECT_LE(text::len(v[0].str()), width) << table << "." << c[0].str() << ": " << v[0].str();
                ++checked;
            }
        }
    }
    // Guards the test itself: if the catalogue query or the pattern matched no columns, the loops
    // would pass without having looked at a single text.
    EXPECT_GT(checked, 1000);
}

TEST_P(InstallDbTest, RefusedWhereTablesExist)
{
    // Somebody else's table: named, and nothing of a register is added.
    ASSERT_EQ(db().executeImmediate("CREATE TABLE ledger (a integer)"), kSqlOk) << db().sqlErrText();
    // Committed so that the foreign table is really there, and stays there, whatever
    // createRegister rolls back.
    ASSERT_EQ(db().commit(), kSqlOk);
    std::string err;
    EXPECT_FALSE(createRegister(db(), false, &err));
    EXPECT_NE(err.find("已有其他表（ledger）"), std::string::npos) << err;
    EXPECT_EQ(registerVersion(db()), 0);
    // The table has to go before the second half, or install would be refused for the same reason.
    ASSERT_EQ(db().executeImmediate("DROP TABLE ledger"), kSqlOk);

    // A register: refused before anything runs, and kept as it was.
    install(true);
    const long records = count(db(), "tovu");
    // Demo data is asked for this time, so a refusal that came too late would show as a changed
    // number of records.
    EXPECT_FALSE(createRegister(db(), true, &err));
    EXPECT_NE(err.find("已有成果登记库（版本 " + std::to_string(currentSchemaVersion()) + "）"), std::string::npos)
        << err;
    EXPECT_EQ(count(db(), "tovu"), records);
    // The refusal must come from looking at the database, not from a statement that failed on an
    // existing table, so no SQL error may be left on the transaction.
    EXPECT_EQ(db().sqlCode(), kSqlOk);
    EXPECT_EQ(registerVersion(db()), currentSchemaVersion());
}

TEST_P(InstallDbTest, FailingScriptLeavesNothingBehind)
{
    // The first two statements succeed and the third fails. Version 0 afterwards shows that the
    // table and its version row were taken back, and the message must name the script and the
    // statement, counted from 1.
    const std::string dir = dataDirWith("CREATE TABLE schema_version (version integer);\n"
                                        "INSERT INTO schema_version (version) VALUES (1);\n"
                                        "INSERT INTO no_such_table VALUES (1);\n");
    std::string err;
    EXPECT_FALSE(createRegister(db(), false, dir, &err));
    EXPECT_NE(err.find("01.sql"), std::string::npos) << err;
    EXPECT_NE(err.find("statement 3"), std::string::npos) << err;
    EXPECT_EQ(registerVersion(db()), 0);
}

TEST_P(InstallDbTest, MissingDataFolderRunsNothing)
{
    std::string err;
    // The folder is looked for before any SQL is run, and the message has to name the path that
    // was tried.
    EXPECT_FALSE(createRegister(db(), true, "/nonexistent/tovu-data", &err));
    EXPECT_NE(err.find("/nonexistent/tovu-data"), std::string::npos) << err;
    EXPECT_EQ(registerVersion(db()), 0);

    // The schema is there but the installation data or the demo is not:
    // nothing is created either.
    const std::string dir = dataDirWith("CREATE TABLE schema_version (version integer);");
    // The folder holds a schema but no install scripts, so asking for the installation content
    // must fail on that folder before the schema script is run.
    EXPECT_FALSE(createRegister(db(), RegisterContent::Installation, OwnUnit{"370", ""}, dir, &err));
    EXPECT_NE(err.find("/install"), std::string::npos) << err;
    EXPECT_EQ(registerVersion(db()), 0);
    std::filesystem::create_directories(std::filesystem::path(dir) / "install");
    // A script with nothing but a comment is enough for the install folder to be accepted, which
    // lets the next call get as far as the missing demo folder.
    std::ofstream(std::filesystem::path(dir) / "install" / "01.sql") << "-- nothing to install\n";
    EXPECT_FALSE(createRegister(db(), true, dir, &err));
    EXPECT_NE(err.find("/demo"), std::string::npos) << err;
    EXPECT_EQ(registerVersion(db()), 0);
}

TOVU_INSTANTIATE_DB_TEST(InstallDbTest);

} // namespace
