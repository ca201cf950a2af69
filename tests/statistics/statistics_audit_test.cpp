// The audit of a report against its rules, and the report file it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/files/atomic_file.h"
#include "runtime/text/gbk.h"
#include "statistics/statistics_audit.h"

using namespace tovu;
using namespace tovu::stats;

namespace {

// Lines by code; cells in the order hj dlkyjg dzyx qy kyzzqy yljg qt, "" null.
Report report(std::initializer_list<std::pair<const char*, std::array<const char*, 7>>> rows)
{
    // A cell is tested by its first character, so an empty string leaves it null while "0" stores
    // a zero. The result of Decimal::parse is dereferenced unchecked, so cell texts must be valid
    // decimals. Lines keep the order given, and the row numbers in an audit count that order from
    // 1.
    std::vector<ReportLine> lines;
    for (const auto& [bh, cells] : rows) {
        ReportLine l;
        l.bh = bh;
        for (int c = 0; c < kColumnCount; ++c)
            if (*cells[c]) l.cells[c] = *Decimal::parse(cells[c]);
        lines.push_back(l);
    }
    return Report(std::move(lines));
}

// kyzzqy stays out of the sum because its figures are already part of qy. CSP01 below has 9 = 4 +
// 3 + 2 + 0 + 0; adding its kyzzqy of 1 would give 10.
const AuditRule kUnits{"hj = dlkyjg + dzyx + qy + yljg + qt", "合计等于各类单位之和", "H"};

}  // namespace

TEST(StatisticsAudit, PassingReportWritesAnEmptyFile)
{
    Report r = report({{"CLB01", {"", "", "", "", "", "", ""}},
                       {"CSP01", {"9", "4", "3", "2", "1", "0", "0"}},
                       {"CSP02", {"1", "", "", "", "", "1", ""}}});
    // Fills the empty first line from the two after it, to 10, 4, 3, 2, 1, 1, 0, with null cells
    // adding nothing. The line then meets kUnits as well: 10 = 4 + 3 + 2 + 1 + 0.
    for (int c = 0; c < kColumnCount; ++c)
        r.line(0).cells[c] = r.lines()[1].value(static_cast<Col>(c)) + r.lines()[2].value(static_cast<Col>(c));
    const std::vector<AuditRule> rules = {
        kUnits, {"CLB01 >= CSP01 + CSP02", "类别不小于水平之和", "Z"}, {"CSP01 + CSP02 = CLB01 - CSP02 + CSP02", "和", "*"},
        {"hj => qy", "小写的种类不审核", "h"}};
    const AuditResult a = auditReport(r, rules);
    EXPECT_TRUE(a.passed());
    const auto path = std::filesystem::temp_directory_path() / "stats_audit_pass.txt";
    ASSERT_TRUE(writeAuditFile(path.string(), a, nullptr));
    // The fallback text tells a file that is missing or unreadable from one that exists and is
    // empty.
    EXPECT_EQ(files::readFile(path).value_or("missing"), "");
    std::filesystem::remove(path);
}

TEST(StatisticsAudit, FailuresOfEveryKindInOrder)
{
    // Under kUnits the lines give 4 against 8, 3 against 6, 2 against 2 and 10 against 9, so rows
    // 1, 2 and 4 fail. The Z rule finds 4 below 5 in hj and dzyx, but 4 above 3 in dlkyjg. The *
    // rule differs in the first five columns; yljg and qt are 0 on both sides.
    Report r = report({{"CLB01", {"4", "4", "4", "", "", "", ""}},
                       {"CSP01", {"3", "3", "3", "", "", "", ""}},
                       {"CSP02", {"2", "", "2", "", "", "", ""}},
                       {"CJB011", {"10", "4", "3", "2", "1", "0", "0"}}});
    std::vector<AuditRule> rules = {{"CLB01 >= CSP01 + CSP02", "水平之和超过类别", "Z"},
                                    kUnits,
                                    {"CSP01 + CSP02 = CJB011", "两组之和不等", "*"}};
    // The kinds sort by character code as *, H, Z, and the expected sections follow that order.
    // One rule of each kind means std::sort has no equal elements whose order could vary.
    std::sort(rules.begin(), rules.end(), [](const AuditRule& a, const AuditRule& b) { return a.lb < b.lb; });
    const AuditResult a = auditReport(r, rules);
    const std::vector<std::string> expected = {
        "审核未通过！", " ", "纵向条件审核未通过记录如下：",
        "  第3栏：合计 不满足如下条件:", "    两组之和不等",
        "  第4栏：独立科研机构 不满足如下条件:", "    两组之和不等",
        "  第5栏：大专院校 不满足如下条件:", "    两组之和不等",
        "  第6栏：企业 不满足如下条件:", "    两组之和不等",
        "  第7栏：其中：科研机构转制型企业 不满足如下条件:", "    两组之和不等",
        "审核未通过！", " ", "横向条件审核未通过记录如下：",
        "  第1行不满足如下条件:", "    合计等于各类单位之和",
        "  第2行不满足如下条件:", "    合计等于各类单位之和",
        "  第4行不满足如下条件:", "    合计等于各类单位之和",
        "审核未通过！", " ", "纵向条件审核未通过记录如下：",
        "  第3栏：合计 不满足如下条件:", "    水平之和超过类别",
        "  第5栏：大专院校 不满足如下条件:", "    水平之和超过类别"};
    EXPECT_EQ(a.lines, expected);
    EXPECT_TRUE(a.unread.empty());

    const auto path = std::filesystem::temp_directory_path() / "stats_audit_fail.txt";
    ASSERT_TRUE(writeAuditFile(path.string(), a, nullptr));
    // The file holds GBK text with CRLF line ends, so it is decoded before the comparison with the
    // UTF-8 literal.
    const std::string bytes = files::readFile(path).value_or("");
    EXPECT_TRUE(text::fromGbk(bytes).starts_with("审核未通过！\r\n \r\n纵向条件审核未通过记录如下：\r\n  第3栏："));
    std::filesystem::remove(path);

    std::string error;
    EXPECT_FALSE(writeAuditFile("/nonexistent-folder/tjbbshjg.txt", a, &error));
    EXPECT_FALSE(error.empty());
}

// Every rule text is read to its end: a lone term or an unknown comparison
// never fails, a trailing operator adds nothing, a term after any other token
// is not counted; a rule with a term naming nothing is not applied. What
// fails is reported as any failure is. Failures: rows (H) or columns (Z, *).
TEST(StatisticsAudit, EveryRuleTextIsReadToItsEnd)
{
    Report r = report({{"CLB01", {"3", "1", "", "2", "", "1", ""}}, {"CLB02", {"1", "1", "", "", "", "", ""}}});
    // The failing numbers are those the audit prints: rows count from 1, columns from 3 (hj) to 9
    // (qt). For example "hj = qy X yljg" drops yljg and compares 3 with 2 and 1 with 0, so both
    // rows fail. In the last case the double blank makes the rule unread; read as hj = qy, it
    // would fail row 1.
    const struct {
        AuditRule rule;
        std::vector<int> failing;
        bool unread;
    } cases[] = {
        {{"hj", "", "H"}, {}, false},
        {{"hj => qy", "", "H"}, {}, false},
        {{"hj = qy + yljg +", "", "H"}, {2}, false},
        {{"hj = qy X yljg", "", "H"}, {1, 2}, false},
        {{"hj = qy X yljg + dlkyjg - dlkyjg", "", "H"}, {1, 2}, false},
        {{"hj <> hj + qy X", "", "H"}, {2}, false},
        {{"CLB01 >= CLB01 +", "", "Z"}, {}, false},
        {{"CLB01 > CLB01 +", "", "Z"}, {3, 4, 5, 6, 7, 8, 9}, false},
        {{"CLB01 = CLB01 X CLB02", "", "Z"}, {}, false},
        {{"CLB02 = CLB01 X CLB02", "", "Z"}, {3, 6, 8}, false},
        {{"CLB01 = CLB01 + CLB02 -", "", "*"}, {3, 4}, false},
        {{"CLB01 + CLB02 X CLB02 = CLB02 + CLB01", "", "*"}, {}, false},
        {{"hj = nosuch", "", "H"}, {}, true},
        {{"CLB01 = CSP09", "", "Z"}, {}, true},
        {{"CLB01 + CLB01", "", "*"}, {}, true},
        {{"", "", "Z"}, {}, true},
        {{"hj  = qy", "", "H"}, {}, true},
    };
    const char* const captions[] = {"合计", "独立科研机构", "大专院校", "企业", "其中：科研机构转制型企业", "医疗机构", "其他"};
    for (const auto& c : cases) {
        const AuditRule rule{c.rule.tj, "说明", c.rule.lb};
        const AuditResult a = auditReport(r, {rule});
        std::vector<std::string> expected;
        if (!c.failing.empty())
            expected = {"审核未通过！", " ", rule.lb == "H" ? "横向条件审核未通过记录如下：" : "纵向条件审核未通过记录如下："};
        for (int n : c.failing) {
            expected.push_back(rule.lb == "H" ? "  第" + std::to_string(n) + "行不满足如下条件:"
                                              : "  第" + std::to_string(n) + "栏：" + captions[n - 3] + " 不满足如下条件:");
            expected.push_back("    说明");
        }
        EXPECT_EQ(a.lines, expected) << rule.lb << " " << rule.tj;
        // A rule that is not applied still leaves the report passed; it shows up in unread alone.
        EXPECT_EQ(a.passed(), c.failing.empty()) << rule.tj;
        EXPECT_EQ(a.unread.size(), c.unread ? 1u : 0u) << rule.tj;
    }
}
