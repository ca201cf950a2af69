#include "statistics/statistics_audit.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

#include "runtime/db/transaction.h"
#include "runtime/files/atomic_file.h"
#include "runtime/text/gbk.h"
#include "runtime/values/value.h"

namespace tovu::stats {

namespace {

// Captions of the value columns, numbered as the report's columns 3 to 9.
const char* const kCaptions[kColumnCount] = {"合计", "独立科研机构", "大专院校", "企业", "其中：科研机构转制型企业",
                                             "医疗机构", "其他"};
// Report column number (3..9) of each value column.
int columnNumber(int c) { return c + 3; }

// Reads the value of a term; nullopt when the term names nothing.
using Lookup = std::function<std::optional<Decimal>(const std::string&)>;

// Takes the first token of `s`: the text before its first blank (all of it
// when there is none), leaving `s` the text after that blank.
std::string take(std::string& s)
{
    const auto blank = s.find(' ');
    std::string token = s.substr(0, blank);
    s = blank == std::string::npos ? std::string() : s.substr(blank + 1);
    return token;
}

// A sum read from left to right: each term after the first is added after
// "+", subtracted after "-", and not counted after any other token; a
// trailing operator adds nothing. `s` ends with a blank or is empty.
// Nullopt when a term names nothing.
std::optional<Decimal> sum(std::string s, const Lookup& value)
{
    Decimal total{};
    std::string pending = " ";  // stands for the first term
    while (s.find(' ') != std::string::npos) {
        const auto v = value(take(s));
        if (!v) return std::nullopt;
        if (pending == "+")
            total += *v;
        else if (pending == "-")
            total -= *v;
        else if (pending == " ")
            total = *v;
        pending = take(s);
    }
    return total;
}

// Whether L op R fails; an unknown or empty operator never fails.
bool fails(const std::string& op, Decimal l, Decimal r)
{
    if (op == "=") return l != r;
    if (op == ">=") return l < r;
    if (op == "<=") return l > r;
    if (op == ">") return l <= r;
    if (op == "<") return l >= r;
    if (op == "<>") return l == r;
    return false;
}

// Evaluates one rule against one row or column: true when it fails,
// nullopt when a term names nothing or a "*" rule has no "=".
std::optional<bool> evaluate(const AuditRule& rule, const Lookup& value)
{
    std::string s = rule.tj + " ";
    if (rule.lb == "*") {
        const auto eq = s.find('=');
        if (eq == std::string::npos) return std::nullopt;
        const auto l = sum(s.substr(0, eq), value);
        const auto r = sum(eq + 2 <= s.size() ? s.substr(eq + 2) : std::string(), value);
        if (!l || !r) return std::nullopt;
        return *l != *r;
    }
    const auto l = value(take(s));
    if (!l) return std::nullopt;
    const std::string op = take(s);
    const auto r = sum(s, value);
    if (!r) return std::nullopt;
    return fails(op, *l, *r);
}

}  // namespace

bool loadAuditRules(Transaction& t, std::vector<AuditRule>& out, std::string* error)
{
    return loadAuditRules(t, "tovu_report", out, error);
}

bool loadAuditRules(Transaction& t, const std::string& shbmc, std::vector<AuditRule>& out, std::string* error)
{
    ResultSet rs;
    if (t.query("SELECT tj, pmt, lb FROM shdmb WHERE shbmc = ?", {Value(shbmc)}, rs) != kSqlOk) {
        if (error) *error = "审核条件读取失败：" + t.sqlErrText();
        return false;
    }
    out.clear();
    for (const auto& row : rs.rows) out.push_back(AuditRule{row[0].str(), row[1].str(), row[2].str()});
    // Byte order on both databases: "*" before "H" before "Z".
    std::sort(out.begin(), out.end(),
              [](const AuditRule& a, const AuditRule& b) { return std::tie(a.lb, a.tj) < std::tie(b.lb, b.tj); });
    return true;
}

AuditResult auditReport(const Report& report, const std::vector<AuditRule>& rules)
{
    AuditResult out;
    bool headed[3] = {false, false, false};  // "*", "H", "Z"
    auto head = [&](int kind) {
        if (headed[kind]) return;
        headed[kind] = true;
        out.lines.push_back("审核未通过！");
        out.lines.push_back(" ");
        out.lines.push_back(kind == 1 ? "横向条件审核未通过记录如下：" : "纵向条件审核未通过记录如下：");
    };
    auto firstCode = [&](const std::string& bh) -> const ReportLine* {
        for (const auto& l : report.lines())
            if (l.bh == bh) return &l;
        return nullptr;
    };
    for (const AuditRule& rule : rules) {
        const int kind = rule.lb == "*" ? 0 : rule.lb == "H" ? 1 : rule.lb == "Z" ? 2 : -1;
        if (kind < 0) continue;
        // The failure lines of this rule; none are written when a term of it names nothing.
        std::vector<std::string> failed;
        bool unread = false;
        if (kind == 1) {
            for (std::size_t row = 0; row < report.lines().size() && !unread; ++row) {
                const ReportLine& line = report.lines()[row];
                const Lookup value = [&](const std::string& name) -> std::optional<Decimal> {
                    for (int c = 0; c < kColumnCount; ++c)
                        if (name == kColumnNames[c]) return line.value(static_cast<Col>(c));
                    return std::nullopt;
                };
                const auto f = evaluate(rule, value);
                if (!f) unread = true;
                else if (*f) failed.push_back("  第" + std::to_string(row + 1) + "行不满足如下条件:");
            }
        } else {
            for (int c = 0; c < kColumnCount && !unread; ++c) {
                const Lookup value = [&](const std::string& bh) -> std::optional<Decimal> {
                    const ReportLine* l = firstCode(bh);
                    if (!l) return std::nullopt;
                    return l->value(static_cast<Col>(c));
                };
                const auto f = evaluate(rule, value);
                if (!f) unread = true;
                else if (*f)
                    failed.push_back("  第" + std::to_string(columnNumber(c)) + "栏：" + kCaptions[c] +
                                     " 不满足如下条件:");
            }
        }
        if (unread) {
            out.unread.push_back(rule.lb + " " + rule.tj);
            continue;
        }
        if (!failed.empty()) head(kind);
        for (const std::string& l : failed) {
            out.lines.push_back(l);
            out.lines.push_back("    " + rule.pmt);
        }
    }
    return out;
}

bool writeAuditFile(const std::string& path, const AuditResult& result, std::string* error)
{
    std::string text;
    for (const auto& l : result.lines) text += l + "\r\n";
    try {
        files::AtomicFile f(path);
        f.write(text::toGbk(text));
        f.commit();
    } catch (const std::exception& e) {
        if (error) *error = std::string("审核结果文件写入失败：") + e.what();
        return false;
    }
    return true;
}

}  // namespace tovu::stats
