// The cross table of a query list equals the same grouping done in SQL:
// counts by two coded items, sums of amounts by a coded item, and persons of
// exactly the listed records.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "query/crosstab.h"
#include "runtime/dw/catalogue.h"
#include "runtime/text/text_hash.h"
#include "shared/install.h"
#include "support/db_backends.h"

namespace {

using namespace tovu;
using dw::DataStore;
using Cells = std::map<std::pair<std::string, std::string>, Decimal>;  // (row code, column code) -> value

class CrossTabDbTest : public tovu::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(createRegister(db(), false, &err)) << err;
        // key, category, evaluation, unit property, ownership, converted, amounts
        struct R {
            const char *item4, *cglb, *item21, *item62, *item413, *item163, *a141, *a142;
        };
        const R recs[] = {
            {"2019000001", "1", "1", "1", "11", "0", "10.50", "2.00"},
            {"2019000002", "1", "2", "3", "12", "1", "3.25", nullptr},
            {"2020000001", "1", "1", "3", "11", "0", nullptr, "1.00"},
            {"2020000002", "1", "2", "2", "12", "0", "7.00", "4.50"},
            {"2020000003", "1", "1", "1", nullptr, nullptr, "0.75", "0.25"},
            {"2020000004", "1", "9", "1", "11", "0", "100.00", "100.00"},  // evaluation code not listed
            {"2021000001", "2", "1", "1", "11", "0", "50.00", "50.00"},    // another category: not listed
        };
        auto v = [](const char* s) { return s ? Value(std::string(s)) : Value(); };
        for (const R& r : recs)
            ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_21, item_62, item_41_3, "
                                   "item_163, item_141, item_142, item_121, item_sjdr, item_sjdc) VALUES "
                                   "(?, '001', ?, ?, ?, ?, ?, ?, ?, ?, '0', '0')",
                                   {v(r.item4), v(r.cglb), v(r.item21), v(r.item62), v(r.item413), v(r.item163),
                                    r.a141 ? Value(*Decimal::parse(r.a141)) : Value(),
                                    r.a142 ? Value(*Decimal::parse(r.a142)) : Value(), Value(Date{2020, 3, 1})}),
                      0)
                << db().sqlErrText();
        const std::vector<std::pair<const char*, std::vector<const char*>>> persons = {
            {"2019000001", {"a", "b", "d"}},
            {"2019000002", {"a"}},
            {"2020000002", {"c", "a", nullptr}},
            {"2021000001", {"a", "a", "b"}},
        };
        for (const auto& [key, titles] : persons)
            for (std::size_t i = 0; i < titles.size(); ++i)
                ASSERT_EQ(db().execute("INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180, item_183) "
                                       "VALUES (?, '001', ?, ?, ?)",
                                       {Value(std::string(key)), Value(static_cast<long>(i + 1)),
                                        Value("人" + std::to_string(i)), v(titles[i])}),
                          0)
                    << db().sqlErrText();
        ASSERT_EQ(db().commit(), 0);
        ASSERT_TRUE(dw::Catalogue::global().loadEmbedded().empty());
        // The query list: every record of 2019 to 2021, filtered to category 1.
        ASSERT_TRUE(list.setDataObject("d_tovu_all_new"));
        list.setTransObject(&db());
        ASSERT_EQ(list.retrieve({Value("2019000000"), Value("2021999999")}), 7) << list.sqlErrText();
        ASSERT_EQ(list.setFilter("item_cglb='1'"), 1);
        list.filter();
        ASSERT_EQ(list.rowCount(), 6);
    }

    Cells sql(const std::string& select)
    {
        ResultSet rs;
        EXPECT_GE(db().query(select, {}, rs), 0) << db().sqlErrText();
        Cells out;
        for (const auto& row : rs.rows)
            out[{row[0].str(), row[1].str()}] = row[2].toDecimal().value_or(Decimal());
        return out;
    }

    static Cells cells(const CrossTable& t)
    {
        Cells out;
        for (const auto& row : t.rows)
            for (std::size_t k = 0; k < t.columns.size(); ++k)
                if (row.cells[k]) out[{row.xxdm, t.columns[k].xxdm}] = *row.cells[k];
        return out;
    }

    DataStore list;
};

TEST_P(CrossTabDbTest, CountsEqualTheGroupingInSql)
{
    CrossRequest req;
    req.rowColumn = "item_21";
    req.rowList = {{"2", "鉴定"}, {"1", " 验收 "}};
    req.colColumn = "item_62";
    req.colList = {{"1", "事业"}, {"3", "企业"}, {"312", "国有"}, {"300", "转制"}};
    CrossTable t = crossTabulate(req, list, false);

    Cells expected = sql("SELECT item_21, item_62, COUNT(*) FROM tovu WHERE item_cglb = '1' AND item_21 IN ('1','2') "
                         "AND item_62 IN ('1','3') GROUP BY item_21, item_62");
    for (auto& [key, n] : sql("SELECT item_21, '3' || item_41_3, COUNT(*) FROM tovu WHERE item_cglb = '1' "
                              "AND item_21 IN ('1','2') AND item_62 = '3' AND item_41_3 = '12' GROUP BY item_21, item_41_3"))
        expected[key] = n;
    for (auto& [key, n] : sql("SELECT item_21, '300', COUNT(*) FROM tovu WHERE item_cglb = '1' "
                              "AND item_21 IN ('1','2') AND item_62 = '3' AND item_163 = '1' GROUP BY item_21"))
        expected[key] = n;
    EXPECT_EQ(cells(t), expected);

    ASSERT_EQ(t.rows.size(), 2u);  // the unlisted evaluation code 9 has no row; rows sorted by code
    EXPECT_EQ(t.rows[0].xxdm, "1");
    EXPECT_EQ(t.rows[0].zl, "  验收");
    EXPECT_EQ(t.rows[1].xxdm, "2");
    EXPECT_FALSE(t.sums);
    EXPECT_FALSE(t.unitCaption);
    EXPECT_EQ(t.cellText(0, 0), "2   ");
    EXPECT_EQ(t.cellText(1, 0), "");  // met only with unchosen codes
}

TEST_P(CrossTabDbTest, AmountsEqualTheSumsInSql)
{
    CrossRequest req;
    req.rowColumn = "sl_jf";
    req.rowList = {{"item_142", "投资"}, {"item_141", "经费"}};
    req.colColumn = "item_21";
    req.colList = {{"1", "验收"}, {"2", "鉴定"}};
    CrossTable t = crossTabulate(req, list, false);

    Cells expected;
    for (const char* amount : {"item_141", "item_142"})
        for (auto& [key, sum] : sql(std::string("SELECT '") + amount + "', item_21, COALESCE(SUM(" + amount +
                                    "), 0) FROM tovu WHERE item_cglb = '1' AND item_21 IN ('1','2') GROUP BY item_21"))
            expected[key] = sum;
    EXPECT_EQ(cells(t), expected);
    ASSERT_EQ(t.rows.size(), 2u);  // list order, not sorted
    EXPECT_EQ(t.rows[0].xxdm, "item_142");
    EXPECT_TRUE(t.sums);
    EXPECT_TRUE(t.unitCaption);
    EXPECT_EQ(t.cellText(1, 0), "11.25   ");

    // Without a column item: one total column, absent amounts written as 0.00.
    req.colColumn.clear();
    req.colList.clear();
    CrossTable total = crossTabulate(req, list, false);
    ASSERT_EQ(total.columns.size(), 1u);
    EXPECT_EQ(total.columns[0].xxmc, "合    计");
    Cells sums = sql("SELECT 'item_141', '', COALESCE(SUM(item_141), 0) FROM tovu WHERE item_cglb = '1' UNION ALL "
                     "SELECT 'item_142', '', COALESCE(SUM(item_142), 0) FROM tovu WHERE item_cglb = '1'");
    EXPECT_EQ(cells(total), sums);
}

TEST_P(CrossTabDbTest, PersonsAreThoseOfTheListedRecords)
{
    DataStore persons;
    ASSERT_TRUE(persons.setDataObject("d_tovu_cgwcr"));
    persons.setTransObject(&db());
    ASSERT_EQ(persons.retrieve({Value("2019000000"), Value("2021999999")}), 10) << persons.sqlErrText();
    EXPECT_EQ(keepListedPersons(persons, list), 7);

    CrossRequest req;
    req.rowColumn = "item_183";
    req.rowList = {{"1a", "正高"}, {"1b", "副高"}, {"1c", "中级"}, {"d", "其他"}};
    CrossTable t = crossTabulate(req, persons, true);
    EXPECT_EQ(cells(t), sql("SELECT CASE WHEN p.item_183 IN ('a','b','c') THEN '1' || p.item_183 ELSE p.item_183 END, "
                            "'', COUNT(*) FROM cgwcr p JOIN tovu t ON t.item_4 = p.item_4 AND t.item_dqdm = p.item_dqdm "
                            "WHERE t.item_cglb = '1' AND p.item_183 IS NOT NULL GROUP BY p.item_183"));
    EXPECT_FALSE(t.unitCaption);
}

// PostgreSQL counts the persons of the listed records itself, grouped by
// the values a run reads: the table is the one the persons read row by row
// give, for the whole range listed, a list that leaves records out, and a
// list holding a row the register does not.
TEST_P(CrossTabDbTest, PersonsCountedByTheServerGiveTheTableOfThePersonsRead)
{
    if (db().dialect() != SqlDialect::PostgreSQL) GTEST_SKIP() << "the server counts on PostgreSQL only";
    // Birth months (one record without a registration date), sexes, and one
    // unlisted title code.
    ASSERT_GE(db().execute("UPDATE cgwcr SET item_182 = CASE item_187 WHEN 1 THEN '1975.04' WHEN 2 THEN '1990.11' "
                           "ELSE NULL END, item_181 = CASE WHEN item_187 = 2 THEN '2' ELSE '1' END"), 0)
        << db().sqlErrText();
    ASSERT_GE(db().execute("UPDATE tovu SET item_121 = NULL WHERE item_4 = '2019000002'"), 0) << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    const auto persons = dw::Catalogue::global().find("d_tovu_cgwcr");
    ASSERT_NE(persons, nullptr);
    const Value from("2019000000"), to("2021999999");

    auto request = [](const char* row, std::vector<CodeRow> rows, const char* column, std::vector<CodeRow> columns) {
        return CrossRequest{row, std::move(rows), column, std::move(columns)};
    };
    const CrossRequest requests[] = {
        request("item_183", {{"1a", "正高"}, {"1b", "副高"}, {"1c", "中级"}, {"d", "其他"}}, "", {}),
        request("item_182", {{"1", "20岁以下"}, {"3", "31-40"}, {"4", "41-50"}, {"1975.04", "未登记"}}, "item_181",
                {{"1", "男"}, {"2", "女"}}),
        request("item_180", {{"人0", "甲"}, {"人1", "乙"}, {"人2", "丙"}}, "item_187", {{"01", "第一"}, {"02", "第二"}}),
        request("sl_jf", {{"item_142", "投资"}, {"item_141", "经费"}}, "item_183", {{"1a", "正高"}, {"1b", "副高"}}),
    };
    DataStore all;  // every record of the range listed
    ASSERT_TRUE(all.setDataObject("d_tovu_all_new"));
    all.setTransObject(&db());
    ASSERT_EQ(all.retrieve({from, to}), 7);
    DataStore more;  // a row the register does not hold beside the listed ones
    ASSERT_TRUE(more.setDataObject("d_tovu_all_new"));
    more.setTransObject(&db());
    ASSERT_EQ(more.retrieve({from, to}), 7);
    more.setItem(more.insertRow(0), "item_4", Value("2020000009"));
    const std::pair<DataStore*, ListedRecordKeys::Mode> lists[] = {
        {&all, ListedRecordKeys::All}, {&list, ListedRecordKeys::AllBut}, {&more, ListedRecordKeys::Only}};
    for (const auto& [listed, mode] : lists) {
        const ListedRecordKeys keys = listedRecordKeys(db(), *listed, from, to);
        EXPECT_EQ(keys.mode, mode);
        for (const CrossRequest& req : requests) {
            SCOPED_TRACE(req.rowColumn + " x " + req.colColumn + ", mode " + std::to_string(mode));
            DataStore read;
            ASSERT_TRUE(read.setDataObject("d_tovu_cgwcr"));
            read.setTransObject(&db());
            ASSERT_GE(read.retrieve({from, to}), 0) << read.sqlErrText();
            keepListedPersons(read, *listed);
            const CrossTable expected = crossTabulate(req, read, true);

            DataStore grouped;
            grouped.setDataObject(groupedPersonsFor(*persons, req, keys.mode));
            grouped.setTransObject(&db());
            std::vector<Value> args{from, to};
            if (keys.mode != ListedRecordKeys::All)
                for (const std::string& k : keys.keys) args.emplace_back(k);
            ASSERT_GE(grouped.retrieve(args), 0) << grouped.sqlErrText();
            // Codes repeat across persons; amounts are the records' own.
            if (!isAmountItem(req.rowColumn)) EXPECT_LT(grouped.rowCount(), read.rowCount());
            else EXPECT_LE(grouped.rowCount(), read.rowCount());
            const CrossTable t = crossTabulate(req, grouped, true, kPersonsColumn);
            EXPECT_EQ(cells(t), cells(expected));
            std::vector<std::string> rows, expectedRows;
            for (const auto& r : t.rows) rows.push_back(r.xxdm);
            for (const auto& r : expected.rows) expectedRows.push_back(r.xxdm);
            EXPECT_EQ(rows, expectedRows);
            EXPECT_EQ(t.sourceRows, read.rowCount());
            EXPECT_EQ(t.unitCaption, expected.unitCaption);
        }
    }
}

// The program's hash of a text is the server's, for every length of the
// tail the hash reads in words and for texts in Chinese.
TEST_P(CrossTabDbTest, TheKeyHashIsTheServersOwn)
{
    if (db().dialect() != SqlDialect::PostgreSQL) GTEST_SKIP() << "the server's hash";
    std::vector<std::string> texts{"2019000001|370", "科技成果|登记中心", "|"};
    for (std::size_t n = 0; n <= 26; ++n) texts.push_back(std::string("abcdefghijklmnopqrstuvwxyz").substr(0, n));
    for (const std::string& t : texts) {
        std::vector<Value> out;
        ASSERT_EQ(db().selectInto("SELECT hashtext(?)", {Value(t)}, out), kSqlOk) << db().sqlErrText();
        EXPECT_EQ(out[0].toLong(), text::serverTextHash(t)) << t;
    }
}

// A record of the listed range that another clerk deleted while one was
// added keeps the range's count: the keys tell, and the server is then
// told the listed records one by one.
TEST_P(CrossTabDbTest, ARecordSwappedSinceTheListWasReadIsNoticed)
{
    if (db().dialect() != SqlDialect::PostgreSQL) GTEST_SKIP() << "the server counts on PostgreSQL only";
    const Value from("2019000000"), to("2021999999");
    DataStore all;
    ASSERT_TRUE(all.setDataObject("d_tovu_all_new"));
    all.setTransObject(&db());
    ASSERT_EQ(all.retrieve({from, to}), 7);
    EXPECT_EQ(listedRecordKeys(db(), all, from, to).mode, ListedRecordKeys::All);
    ASSERT_EQ(db().execute("UPDATE tovu SET item_4 = '2020000099' WHERE item_4 = '2019000002'"), 0) << db().sqlErrText();
    EXPECT_EQ(listedRecordKeys(db(), all, from, to).mode, ListedRecordKeys::Only);
    // One listed row deleted by the clerk, and one left out by a filter: the
    // rows read are still those of the register once the key is back.
    ASSERT_EQ(db().execute("UPDATE tovu SET item_4 = '2019000002' WHERE item_4 = '2020000099'"), 0) << db().sqlErrText();
    all.deleteRow(1);
    EXPECT_EQ(listedRecordKeys(db(), all, from, to).mode, ListedRecordKeys::AllBut);
}

TOVU_INSTANTIATE_DB_TEST(CrossTabDbTest);

} // namespace
