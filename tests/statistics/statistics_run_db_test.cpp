// A whole statistics run over a generated year of the demo register, each
// checked line recounted independently in SQL, on both databases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/db/transaction.h"
#include "shared/install.h"
#include "statistics/statistics_audit.h"
#include "statistics/statistics_run.h"
#include "support/db_backends.h"

using namespace tovu;
using namespace tovu::stats;

namespace {

class StatisticsRunDbTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(createRegister(db(), true, &err)) << err;
        // A generated year beside the demo's: every code family with its
        // nulls, blanks, unknown codes and a quote.
        const char* units[] = {"1", "2", "3", "4", "9", nullptr, "3", "3 "};
        const char* cats[] = {"1", "2", "3", nullptr, "1", "1"};
        const char* codes[] = {"1", "2", "3", "9", nullptr, "'", "5", "6"};
        const char* educations[] = {"1", "2", "3", "9"};
        const char* lists[] = {"1;3;", "12;", nullptr, "", "9;", "4;1;1;"};
        for (int i = 0; i < 60; ++i) {
            const std::string item4 = "2031" + std::to_string(100000 + i);
            auto code = [&](int k) { const char* c = codes[(i + k) % 8]; return c ? Value(c) : Value(); };
            auto list = [&](int k) { const char* c = lists[(i + k) % 6]; return c ? Value(c) : Value(); };
            auto money = [&](int k) {
                return (i + k) % 5 == 0 ? Value() : Value(*Decimal::parse(std::to_string((i * 37 + k * 11) % 900) + "." + std::to_string((i + k) % 100)));
            };
            const char* u = units[i % 8];
            const char* c = cats[i % 6];
            ASSERT_EQ(db().execute(
                          "INSERT INTO tovu (item_4, item_dqdm, item_3, item_62, item_163, item_cglb, item_21, item_2, "
                          "item_32, yyxg, item_51, item_141, item_142, item_148, item_149, item_162, item_150, "
                          "item_151_1, item_126, gjkjjh, gjkjjh_135) "
                          "VALUES (?, '370', 'x', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {Value(item4), u ? Value(u) : Value(), i % 3 ? Value("1") : Value("0"), c ? Value(c) : Value(),
                           code(0), code(1), code(2), list(0), list(1), money(1), money(2), money(3), money(4),
                           money(5), money(6), money(7), i % 4 ? Value("0" + std::to_string(i % 4 + 1)) : Value("01"),
                           code(3), code(4)}),
                      0)
                << db().sqlErrText();
            for (int p = 0; p < i % 4; ++p)
                ASSERT_EQ(db().execute("INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_184, item_182, item_183) "
                                       "VALUES (?, '370', ?, ?, ?, ?)",
                                       {Value(item4), Value(p + 1), Value(educations[(i + p) % 4]), Value(std::to_string(1950 + i + p) + ".01"),
                                        Value(p % 2 ? "a" : "2")}),
                          0)
                    << db().sqlErrText();
            for (int p = 0; p < i % 3; ++p)
                ASSERT_EQ(db().execute("INSERT INTO zlqk (item_4, item_dqdm, item_no, patent_ty) VALUES (?, '370', ?, ?)",
                                       {Value(item4), Value(p + 1), code(p + 2)}),
                          0)
                    << db().sqlErrText();
        }
        // Neighbouring years count nowhere.
        for (const char* other : {"2030999999", "2032000001"})
            ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_3, item_62, item_cglb) VALUES (?, '370', 'x', '1', '1')",
                                   {Value(other)}),
                      0);
        ASSERT_EQ(db().commit(), 0);
        ASSERT_TRUE(loadTemplate(db(), templ_, &err)) << err;
    }

    // The line of `key` as the SQL recount gives it: `measure` over the rows
    // of `from` that meet `cond`, by unit type.
    ReportLine recount(const std::string& from, const std::string& cond, const std::string& measure)
    {
        ResultSet rs;
        EXPECT_EQ(db().query("SELECT CASE WHEN t.item_62 = '1' THEN 1 WHEN t.item_62 = '2' THEN 2 "
                             "WHEN t.item_62 = '3' THEN 3 WHEN t.item_62 = '4' THEN 5 ELSE 6 END, "
                             "CASE WHEN t.item_62 = '3' AND t.item_163 = '1' THEN 1 ELSE 0 END, " +
                                 measure + " FROM " + from + " WHERE substr(t.item_4, 1, 4) = '2031' AND " + cond +
                                 " GROUP BY 1, 2",
                             {}, rs),
                  0)
            << db().sqlErrText();
        ReportLine l;
        for (const auto& row : rs.rows) {
            const Decimal m = row[2].toDecimal().value_or(Decimal{});
            addInto(&l, static_cast<Col>(*row[0].toLong()), m);
            if (*row[1].toLong() == 1) addInto(&l, Kyzzqy, m);
        }
        return l;
    }

    std::vector<ReportLine> templ_;
};

std::string cells(const ReportLine& l)
{
    std::string out;
    for (const auto& c : l.cells) out += (c ? c->toString() : std::string("-")) + " ";
    return out;
}

TEST_P(StatisticsRunDbTest, WholeYearMatchesSqlRecount)
{
    if (IsSkipped()) return;
    ASSERT_EQ(templ_.size(), 191u);
    RunResult run = runStatistics(db(), "2031", "370", templ_, 2031);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.records, 60);
    EXPECT_EQ(run.report.lines().front().xh, "001");
    EXPECT_EQ(run.report.lines().back().year, "2031");
    EXPECT_EQ(run.report.lines().back().glbmdm, "370");

    const std::string persons = "tovu t JOIN cgwcr c ON c.item_4 = t.item_4 AND c.item_dqdm = t.item_dqdm";
    const std::string patents = "tovu t JOIN zlqk z ON z.item_4 = t.item_4 AND z.item_dqdm = t.item_dqdm";
    const std::string notSoft = "coalesce(t.item_cglb, '') NOT IN ('2', '3')";
    const std::string funding = "coalesce(t.item_141, 0) + coalesce(t.item_148, 0) + coalesce(t.item_142, 0) + "
                                "coalesce(t.item_143, 0) + coalesce(t.item_144, 0) + coalesce(t.item_145, 0) + "
                                "coalesce(t.item_243, 0) + coalesce(t.item_244, 0)";
    struct Case { const char* key; std::string from, cond, measure; };
    const Case cases[] = {
        {"cgzs", "tovu t", "1 = 1", "count(*)"},
        {"item_cglb=1", "tovu t", "t.item_cglb = '1'", "count(*)"},
        {"item_cglb=3", "tovu t", "t.item_cglb = '3'", "count(*)"},
        {"item_21=5", "tovu t", "(t.item_21 = '5' OR (t.item_21 = '9' AND t.item_cglb = '1'))", "count(*)"},
        {"item_21=6", "tovu t", "(t.item_21 = '6' OR (t.item_21 = '9' AND coalesce(t.item_cglb, '') <> '1'))", "count(*)"},
        {"item_2=3", "tovu t", "t.item_cglb = '1' AND t.item_2 = '3'", "count(*)"},
        {"item_32=3", "tovu t", "t.item_cglb = '1' AND coalesce(t.item_32, '3') = '3'", "count(*)"},
        {"yyxg=1", "tovu t", "t.item_cglb = '1' AND t.yyxg LIKE '%1%'", "count(*)"},
        {"yyxg=2", "tovu t", "t.item_cglb = '1' AND t.yyxg LIKE '%2%'", "count(*)"},
        {"item_51=3", "tovu t", notSoft + " AND t.item_51 LIKE '%3%'", "count(*)"},
        {"item_126=02", "tovu t", "t.item_126 = '02'", "count(*)"},
        {"gjkjjh=HJ", "tovu t", "t.item_126 = '01'", "count(*)"},
        {"item_141", "tovu t", "t.item_141 IS NOT NULL", "sum(t.item_141)"},
        {"item_142", "tovu t", "t.item_142 IS NOT NULL", "sum(t.item_142)"},
        {"item_149", "tovu t", "1 = 1", "sum(" + funding + ")"},
        {"item_162", "tovu t", "t.item_cglb = '1' AND t.item_162 IS NOT NULL", "sum(t.item_162)"},
        {"item_150", "tovu t", "t.item_cglb = '1'", "sum(coalesce(t.item_150, 0))"},
        {"patent_ty=1", patents, "z.patent_ty = '1'", "count(*)"},
        {"patent_ty=3", patents, "z.patent_ty = '3'", "count(*)"},
        {"item_184=2", persons, "c.item_184 = '2'", "count(*)"},
        {"item_183=1", persons, "c.item_183 IN ('1', 'a', 'b', 'c')", "count(*)"},
        {"item_182=1", persons, "cast(substr(c.item_182, 1, 4) AS integer) >= 1996", "count(*)"},
        {"item_182=4", persons, "cast(substr(c.item_182, 1, 4) AS integer) BETWEEN 1966 AND 1975", "count(*)"},
    };
    for (const Case& c : cases) {
        const ReportLine* line = run.report.find(c.key);
        ASSERT_NE(line, nullptr) << c.key;
        ReportLine expected = recount(c.from, c.cond, c.measure);
        for (int col = 0; col < kColumnCount; ++col)
            EXPECT_EQ(line->value(static_cast<Col>(col)), expected.value(static_cast<Col>(col)))
                << c.key << " " << kColumnNames[col] << ": run " << cells(*line) << " sql " << cells(expected);
    }
    // Something was counted at all in the lines that the fixture feeds.
    EXPECT_GT(run.report.find("cgzs")->value(Hj), Decimal::fromInt(59));
    EXPECT_GT(run.report.find("item_184=2")->value(Hj), Decimal{});

    // The installation's audit rules hold for a computed report of sound data; a line
    // changed by hand breaks its horizontal rule on that line only.
    std::vector<AuditRule> rules;
    std::string err;
    ASSERT_TRUE(loadAuditRules(db(), rules, &err)) << err;
    ASSERT_FALSE(rules.empty());
    EXPECT_EQ(rules.front().lb, "*");
    const AuditResult audit = auditReport(run.report, rules);
    EXPECT_TRUE(audit.passed()) << (audit.lines.empty() ? audit.configErrors.front() : audit.lines[3] + audit.lines[4]);
    Report edited = run.report;
    edited.line(4).cells[Dzyx] = edited.line(4).value(Dzyx) + Decimal::fromInt(1);
    const AuditResult failed = auditReport(edited, rules);
    ASSERT_EQ(failed.lines.size(), 5u);
    EXPECT_EQ(failed.lines[2], "横向条件审核未通过记录如下：");
    EXPECT_EQ(failed.lines[3], "  第5行不满足如下条件:");
    EXPECT_EQ(failed.lines[4], "    合计应等于独立科研机构、大专院校、企业、医疗机构、其他之和");

    // A second run on the same data gives the same report.
    RunResult again = runStatistics(db(), "2031", "370", templ_, 2031);
    ASSERT_TRUE(again.ok);
    for (std::size_t i = 0; i < again.report.size(); ++i)
        EXPECT_EQ(cells(again.report.lines()[i]), cells(run.report.lines()[i])) << i;
}

TEST_P(StatisticsRunDbTest, RefusesBadYearUnitAndFailedReads)
{
    if (IsSkipped()) return;
    EXPECT_FALSE(runStatistics(db(), "31", "370", templ_, 2031).ok);
    EXPECT_FALSE(runStatistics(db(), "20x1", "370", templ_, 2031).ok);

    std::string code, err;
    EXPECT_TRUE(readUnitCode(db(), code, &err)) << err;
    EXPECT_EQ(code, "370");
    ASSERT_EQ(db().execute("INSERT INTO userid (unit_code) VALUES ('999')"), 0);
    EXPECT_FALSE(readUnitCode(db(), code, &err));
    ASSERT_EQ(db().execute("DELETE FROM userid"), 0);
    EXPECT_FALSE(readUnitCode(db(), code, &err));
    ASSERT_EQ(db().commit(), 0);

    // A table that cannot be read fails the run instead of counting nothing.
    ASSERT_EQ(db().execute("DROP TABLE zlqk"), 0);
    RunResult run = runStatistics(db(), "2031", "370", templ_, 2031);
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.error.find("统计数据提取失败"), std::string::npos) << run.error;
    db().rollback();
}

TOVU_INSTANTIATE_DB_TEST(StatisticsRunDbTest);

}  // namespace
