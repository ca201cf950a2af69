// A whole statistics run over a generated year of the demo register, each
// checked line recounted independently in SQL, on both databases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/db/transaction.h"
#include "statistics/statistics_audit.h"
#include "statistics/statistics_run.h"
#include "support/statistics_support.h"

using namespace tovu;
using namespace tovu::stats;

namespace {

// Each test starts with the statistics year that the base fixture sets up and with the template
// lines read from the same database.
class StatisticsRunDbTest : public test::StatisticsYearDbTest {
protected:
    void SetUp() override
    {
        StatisticsYearDbTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function alone, so it
        // has to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(loadTemplate(db(), templ_, &err)) << err;
    }

    // The lines to be computed, filled by SetUp and handed to each run of the two tests.
    std::vector<ReportLine> templ_;
};

TEST_P(StatisticsRunDbTest, WholeYearMatchesSqlRecount)
{
    if (IsSkipped()) return;
    ASSERT_EQ(templ_.size(), 191u);
    // The last argument is the year from which ages are counted. With 2031, the recounts below
    // expect age band 1 for births from 1996 on (35 or younger) and band 4 for 1966 to 1975 (56 to
    // 65).
    RunResult run = runStatistics(db(), "2031", "370", templ_, 2031);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.records, 60);
    EXPECT_EQ(run.report.lines().front().xh, "001");
    EXPECT_EQ(run.report.lines().back().year, "2031");
    EXPECT_EQ(run.report.lines().back().glbmdm, "370");

    const std::string& persons = kPersons;
    const std::string& patents = kPatents;
    // Without coalesce, a null category would make NOT IN yield null, and SQL would drop records
    // that the run does count.
    const std::string notSoft = "coalesce(t.item_cglb, '') NOT IN ('2', '3')";
    expectRecounts(run.report, {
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
        {"item_162", "tovu t", "t.item_cglb = '1' AND t.item_162 IS NOT NULL", "sum(t.item_162)"},
        {"item_150", "tovu t", "t.item_cglb = '1'", "sum(coalesce(t.item_150, 0))"},
        {"patent_ty=1", patents, "z.patent_ty = '1'", "count(*)"},
        {"patent_ty=3", patents, "z.patent_ty = '3'", "count(*)"},
        {"item_184=2", persons, "c.item_184 = '2'", "count(*)"},
        {"item_183=1", persons, "c.item_183 IN ('1', 'a', 'b', 'c')", "count(*)"},
        {"item_182=1", persons, "cast(substr(c.item_182, 1, 4) AS integer) >= 1996", "count(*)"},
        {"item_182=4", persons, "cast(substr(c.item_182, 1, 4) AS integer) BETWEEN 1966 AND 1975", "count(*)"},
    });
    // The funding total is the sum of its sources' whole figures.
    ReportLine funding;
    // Each source is recounted by itself and then added, so the expected total is built from the
    // separate source figures and not from one sum over all columns. The empty funding line reads
    // as zero at the first addition.
    for (const char* part : {"item_141", "item_148", "item_142", "item_143", "item_144", "item_145", "item_243", "item_244"}) {
        const ReportLine sums = recount("tovu t", std::string("t.") + part + " IS NOT NULL", std::string("sum(t.") + part + ")");
        for (int c = 0; c < kColumnCount; ++c) funding.cells[c] = funding.value(static_cast<Col>(c)) + sums.value(static_cast<Col>(c));
    }
    EXPECT_EQ(test::cellsOf(*run.report.find("item_149")), test::cellsOf(funding));
    // Something was counted at all in the lines that the fixture feeds.
    EXPECT_GT(run.report.find("cgzs")->value(Hj), Decimal::fromInt(59));
    EXPECT_GT(run.report.find("item_184=2")->value(Hj), Decimal{});

    // The installation's audit rules hold for a computed report of sound data; a line
    // changed by hand breaks its horizontal rule on that line only.
    std::vector<AuditRule> rules;
    std::string err;
    ASSERT_TRUE(loadAuditRules(db(), rules, &err)) << err;
    ASSERT_FALSE(rules.empty());
    // The rules must arrive grouped by kind, * before H before Z, since the audit's sections
    // follow the order of the rules.
    EXPECT_EQ(rules.front().lb, "*");
    const AuditResult audit = auditReport(run.report, rules);
    // The message is evaluated only when the check fails. By then lines holds at least five
    // entries: three of heading, the place of the failure and the rule's explanation.
    EXPECT_TRUE(audit.passed()) << audit.lines[3] + audit.lines[4];
    EXPECT_TRUE(audit.unread.empty()) << audit.unread.front();
    Report edited = run.report;
    // Index 4 is the fifth line, reported as row 5. Raising dzyx by 1 without raising hj leaves
    // the total one short of its parts. The exact size of 5 below also shows that no vertical rule
    // is broken by this edit.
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
        EXPECT_EQ(test::cellsOf(again.report.lines()[i]), test::cellsOf(run.report.lines()[i])) << i;
}

TEST_P(StatisticsRunDbTest, RefusesBadYearUnitAndFailedReads)
{
    if (IsSkipped()) return;
    // The year must be four digits: "31" is too short and "20x1" has a letter. An empty unit code
    // is refused as well.
    EXPECT_FALSE(runStatistics(db(), "31", "370", templ_, 2031).ok);
    EXPECT_FALSE(runStatistics(db(), "20x1", "370", templ_, 2031).ok);
    EXPECT_FALSE(runStatistics(db(), "2031", "", templ_, 2031).ok);

    std::string code, err;
    // Reading the unit code succeeds with the single row in userid, fails once a second row holds
    // another code, and fails again when the table is empty.
    EXPECT_TRUE(readUnitCode(db(), code, &err)) << err;
    EXPECT_EQ(code, "370");
    ASSERT_EQ(db().execute("INSERT INTO userid (unit_code) VALUES ('999')"), 0);
    EXPECT_FALSE(readUnitCode(db(), code, &err));
    ASSERT_EQ(db().execute("DELETE FROM userid"), 0);
    EXPECT_FALSE(readUnitCode(db(), code, &err));
    ASSERT_EQ(db().commit(), 0);

    // A table that cannot be read fails the run instead of counting nothing.
    ASSERT_EQ(db().execute("DROP TABLE zlqk"), 0);
    // Year, unit and template are those of the successful run in the test above, so the dropped
    // table is what makes this one fail.
    RunResult run = runStatistics(db(), "2031", "370", templ_, 2031);
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.error.find("统计数据提取失败"), std::string::npos) << run.error;
    // A failed statement can leave the transaction unusable, so it is ended here before the
    // fixture goes on.
    db().rollback();
}

TOVU_INSTANTIATE_DB_TEST(StatisticsRunDbTest);

}  // namespace
