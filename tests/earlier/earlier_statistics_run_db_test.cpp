// A whole run of the earlier form version's report over the generated year of
// the statistics tests, on the demo's earlier template, each checked line
// recounted independently in SQL, on both databases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier/earlier_statistics_run.h"
#include "runtime/db/transaction.h"
#include "statistics/statistics_audit.h"
#include "support/statistics_support.h"

using namespace tovu;
using namespace tovu::stats;

namespace {

// Every test starts from the base fixture's generated year, the changed answers of 2031 committed
// over it, and templ_ loaded. The update gives a CASE without an ELSE a null for the other digits,
// so item_123, item_32_1, tyyyfl and item_161 keep nothing of the base data, while item_126,
// item_51 and gjkjjh keep theirs.
class EarlierStatisticsRunDbTest : public test::StatisticsYearDbTest {
protected:
    void SetUp() override
    {
        StatisticsYearDbTest::SetUp();
        // A fatal failure or a skip in the base SetUp ends that function only, so it has to be
        // looked up here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The answers that only the earlier form reads, by the last digit of the number.
        ASSERT_EQ(db().execute(
                      "UPDATE tovu SET "
                      "item_126 = CASE substr(item_4, 10, 1) WHEN '3' THEN '01;05;' WHEN '7' THEN '  07;03;' "
                      "  WHEN '9' THEN '01;' ELSE item_126 END, "
                      "item_123 = CASE substr(item_4, 10, 1) WHEN '1' THEN 'C' WHEN '2' THEN 'F' WHEN '4' THEN 'A' "
                      "  WHEN '6' THEN 'B' END, "
                      "item_32_1 = CASE substr(item_4, 10, 1) WHEN '0' THEN '2;4;' WHEN '5' THEN '2;' "
                      "  WHEN '3' THEN '1;' END, "
                      "tyyyfl = CASE WHEN substr(item_4, 10, 1) IN ('1', '5') THEN '3' END, "
                      "item_161 = CASE substr(item_4, 10, 1) WHEN '2' THEN '1;7;' WHEN '8' THEN '6;' END, "
                      "item_51 = CASE substr(item_4, 10, 1) WHEN '5' THEN '3;5;6;9;' ELSE item_51 END, "
                      "gjkjjh = CASE substr(item_4, 10, 1) WHEN '0' THEN '05' WHEN '9' THEN '23' ELSE gjkjjh END "
                      "WHERE item_4 LIKE '2031%'"),
                  0)
            << db().sqlErrText();
        // Committed before the template is read, so that a later rollback on this connection
        // cannot take the answers back.
        ASSERT_EQ(db().commit(), 0);
        std::string err;
        ASSERT_TRUE(loadTemplate(db(), "tovu_report_c", templ_, &err)) << err;
    }

    // The lines of tovu_report_c as SetUp loaded them; each run in the tests builds its report
    // from this one list.
    std::vector<ReportLine> templ_;
};

TEST_P(EarlierStatisticsRunDbTest, WholeYearMatchesSqlRecount)
{
    if (IsSkipped()) return;
    // The size is pinned first, so that a template with lines added or lost stops the test here
    // and not in some recount below.
    ASSERT_EQ(templ_.size(), 158u);
    // The popup's counter is told each record as it is counted.
    std::vector<long> counted;
    RunResult run = earlier::runEarlierStatistics(db(), "2031", "370", templ_, 2031,
                                                  [&](long n) { counted.push_back(n); });
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.records, 60);
    ASSERT_EQ(counted.size(), 60u);
    // The callback has to name each record once and in order: index 0 holds 1 and index 59 holds
    // 60. A call left out, repeated or made early would shift the values.
    for (std::size_t i = 0; i < counted.size(); ++i) EXPECT_EQ(counted[i], static_cast<long>(i + 1));

    const std::string cat1 = "t.item_cglb = '1'";
    const std::string source = "ltrim(t.item_126)";
    // Says in SQL which single source a record counts under. "01;05;" starts with 01, so the code
    // at positions 4 and 5 decides and the record counts under 05. "  07;03;" is trimmed on the
    // left first and counts under 07, not 03. "01;" has nothing at position 4 and matches none of
    // the codes asked for below.
    auto firstSource = [&](const char* code) {
        return "(substr(" + source + ", 1, 2) = '" + code + "' OR (substr(" + source + ", 1, 2) = '01' AND substr(" +
               source + ", 4, 2) = '" + code + "'))";
    };
    // Each entry holds a line's key, the table, the condition and the aggregate. In the gjkjjh=HJ
    // entry substr(tjtj, 8) cuts off the seven characters "gjkjjh=", so the total takes just the
    // codes that have a line of their own. The item_182=1 entry starts at birth year 1996, which
    // is 35 years before the 2031 given to the run.
    expectRecounts(run.report, {
        {"cgzs", "tovu t", "1 = 1", "count(*)"},
        {"item_cglb=2", "tovu t", "t.item_cglb = '2'", "count(*)"},
        {"item_21=6", "tovu t", "(t.item_21 = '6' OR (t.item_21 = '9' AND coalesce(t.item_cglb, '') <> '1'))", "count(*)"},
        {"item_123=C", "tovu t", "t.item_123 = 'C'", "count(*)"},
        {"item_123=HJ", "tovu t", "t.item_123 IN ('A', 'B', 'C', 'D', 'E')", "count(*)"},
        {"item_126=05", "tovu t", firstSource("05"), "count(*)"},
        {"item_126=07", "tovu t", firstSource("07"), "count(*)"},
        {"item_126=03", "tovu t", firstSource("03"), "count(*)"},
        {"item_126=19", "tovu t", firstSource("19"), "count(*)"},
        {"gjkjjh=05", "tovu t", "t.gjkjjh = '05'", "count(*)"},
        {"gjkjjh=HJ", "tovu t",
         "t.gjkjjh IN (SELECT substr(tjtj, 8) FROM tovu_report_c WHERE tjtj LIKE 'gjkjjh=%' AND tjtj <> 'gjkjjh=HJ')",
         "count(*)"},
        {"item_2=3", "tovu t", cat1 + " AND t.item_2 = '3'", "count(*)"},
        {"item_32=3", "tovu t", cat1 + " AND coalesce(t.item_32, '3') = '3'", "count(*)"},
        {"item_32_1=2", "tovu t", cat1 + " AND t.item_32_1 LIKE '2%'", "count(*)"},
        {"item_32_1=1", "tovu t", cat1 + " AND t.item_32_1 LIKE '1%'", "count(*)"},
        {"tyyyfl=3", "tovu t", cat1 + " AND t.tyyyfl LIKE '3%'", "count(*)"},
        {"item_161=7", "tovu t", cat1 + " AND t.item_161 LIKE '%7%'", "count(*)"},
        {"item_161=HJ", "tovu t",
         cat1 + " AND t.item_32 = '1' AND (coalesce(t.item_150, 0) > 0 OR coalesce(t.item_151_1, 0) > 0)", "count(*)"},
        {"item_51=3", "tovu t", "t.item_51 LIKE '%3%'", "count(*)"},
        {"item_51=6", "tovu t", "t.item_51 LIKE '%6%'", "count(*)"},
        {"item_141", "tovu t", "t.item_141 IS NOT NULL", "sum(t.item_141)"},
        {"item_142", "tovu t", "t.item_142 IS NOT NULL", "sum(t.item_142)"},
        {"item_148", "tovu t", "t.item_148 IS NOT NULL", "sum(t.item_148)"},
        {"item_162", "tovu t", cat1 + " AND t.item_162 IS NOT NULL", "sum(t.item_162)"},
        {"item_150", "tovu t", cat1, "sum(coalesce(t.item_150, 0))"},
        {"patent_ty=1", kPatents, "z.patent_ty = '1'", "count(*)"},
        {"item_184=2", kPersons, "c.item_184 = '2'", "count(*)"},
        {"item_183=1", kPersons, "c.item_183 IN ('1', 'a', 'b', 'c')", "count(*)"},
        {"item_182=1", kPersons, "cast(substr(c.item_182, 1, 4) AS integer) >= 1996", "count(*)"},
    });
    // The funding total is the sum of its sources' whole figures; the other
    // funding keeps the department input as its part.
    auto sumOf = [&](std::initializer_list<const char*> parts) {
        ReportLine sum;
        for (const char* part : parts) {
            // Each source gets a query of its own, because sum(a + b) in SQL drops a record as
            // soon as one of the two is null. A record with 2 in item_141 and null in item_148
            // still brings its 2.
            const ReportLine l = recount("tovu t", std::string("t.") + part + " IS NOT NULL", std::string("sum(t.") + part + ")");
            for (int c = 0; c < kColumnCount; ++c) sum.cells[c] = sum.value(static_cast<Col>(c)) + l.value(static_cast<Col>(c));
        }
        return test::cellsOf(sum);
    };
    EXPECT_EQ(test::cellsOf(*run.report.find("item_149")),
              sumOf({"item_141", "item_148", "item_142", "item_143", "item_144", "item_145", "item_243", "item_244"}));
    // The item_145 line contains item_148, which also has its own line. With 4 in item_145 and 3
    // in item_148 the line shows 7, and both together add 7 to item_149; adding up the printed
    // lines instead would count the 3 twice.
    EXPECT_EQ(test::cellsOf(*run.report.find("item_145")), sumOf({"item_145", "item_148"}));
    // The lines that the earlier form alone counts were fed.
    for (const char* key : {"item_123=C", "item_126=05", "item_32_1=2", "tyyyfl=3", "item_51=6", "gjkjjh=HJ"})
        EXPECT_GT(run.report.find(key)->value(Hj), Decimal{}) << key;

    // The installation's rules of the earlier report hold for it.
    std::vector<AuditRule> rules;
    std::string err;
    ASSERT_TRUE(loadAuditRules(db(), "tovu_report_c", rules, &err)) << err;
    // Pins the number of rules, so that a shorter list cannot pass for the full audit.
    ASSERT_EQ(rules.size(), 8u);
    const AuditResult audit = auditReport(run.report, rules);
    EXPECT_TRUE(audit.passed()) << audit.lines[3] + audit.lines[4];
    // The streamed text is evaluated only when the check fails, that is when unread has an
    // element, so front() is not called on an empty list.
    EXPECT_TRUE(audit.unread.empty()) << audit.unread.front();
}

// The installation's own records pass the earlier report's rules, year by year.
TEST_P(EarlierStatisticsRunDbTest, DemoYearsPassTheRules)
{
    if (IsSkipped()) return;
    std::vector<AuditRule> rules;
    std::string err;
    ASSERT_TRUE(loadAuditRules(db(), "tovu_report_c", rules, &err)) << err;
    // These years lie outside the fixture's update, which is limited to numbers starting with
    // 2031, so their records are counted with the answers they came with.
    for (const char* year : {"2021", "2022", "2023"}) {
        RunResult run = earlier::runEarlierStatistics(db(), year, "370", templ_, 2031);
        ASSERT_TRUE(run.ok) << run.error;
        // A year without records would give the rules nothing to judge, so each year must bring at
        // least one.
        EXPECT_GT(run.records, 0) << year;
        const AuditResult audit = auditReport(run.report, rules);
        EXPECT_TRUE(audit.passed()) << year << ": " << audit.lines[3] + audit.lines[4];
    }
}

// 地方投入 with fractions: tallied whole into 企业, 合计 and 其中 alike and made a
// whole number with the report, so 企业 stays at least its 其中 and the
// report passes its rules.
TEST_P(EarlierStatisticsRunDbTest, LocalFundingIsTalliedWithItsFraction)
{
    if (IsSkipped()) return;
    const struct {
        const char* item4;
        const char* unitType;
        const char* converted;
        // Held as text, so that Decimal::parse gets the exact digits and no binary rounding enters
        // the sums.
        const char* amount;
    } records[] = {{"2033000001", "3", "1", "0.6"},
                   {"2033000002", "3", "1", "0.7"},
                   {"2033000003", "3", "1", "1234.56"},
                   {"2033000004", "1", "0", "2.75"}};
    for (const auto& r : records)
        ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_3, item_62, item_163, item_cglb, item_142) "
                               "VALUES (?, '370', 'x', ?, ?, '2', ?)",
                               {Value(r.item4), Value(r.unitType), Value(r.converted), Value(*Decimal::parse(r.amount))}),
                  0)
            << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    // The three records of unit type 3 add up to 0.6 + 0.7 + 1234.56 = 1235.86 and the one of type
    // 1 to 2.75, together 1238.61. Made whole only at the end, these become 1236, 3 and 1239.
    // Cutting each amount first would give 1234 for the three.
    RunResult run = earlier::runEarlierStatistics(db(), "2033", "370", templ_, 2033);
    ASSERT_TRUE(run.ok) << run.error;
    // Four records show that the year 2033 holds nothing but the rows inserted above, so the
    // expected cells can be worked out from them alone.
    EXPECT_EQ(run.records, 4);
    // hj dlkyjg dzyx qy kyzzqy yljg qt
    EXPECT_EQ(test::cellsOf(*run.report.find("item_142")), "1239.00 3.00 - 1236.00 1236.00 - - ");
    std::vector<AuditRule> rules;
    std::string err;
    ASSERT_TRUE(loadAuditRules(db(), "tovu_report_c", rules, &err)) << err;
    const AuditResult audit = auditReport(run.report, rules);
    EXPECT_TRUE(audit.passed()) << audit.lines[3] + audit.lines[4];
}

// A TEST_P body runs only for the parameters it is instantiated with; without this line none of
// the tests above would run.
TOVU_INSTANTIATE_DB_TEST(EarlierStatisticsRunDbTest);

}  // namespace
