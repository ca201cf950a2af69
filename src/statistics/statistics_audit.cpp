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

std::vector<std::string> tokens(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto blank = text.find(' ', start);
        out.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    return out;
}

// Reads the value of a term; nullopt when the term names nothing.
using Lookup = std::function<std::optional<Decimal>(const std::string&)>;

// A sum of terms joined by + and -; nullopt (with `why`) when malformed.
std::optional<Decimal> sum(const std::vector<std::string>& t, std::size_t from, std::size_t to, const Lookup& value,
                           std::string& why)
{
    if (from >= to || (to - from) % 2 == 0) {
        why = "表达式不完整";
        return std::nullopt;
    }
    Decimal total{};
    for (std::size_t i = from; i < to; i += 2) {
        const auto v = value(t[i]);
        if (!v) {
            why = "无法识别的项“" + t[i] + "”";
            return std::nullopt;
        }
        if (i == from)
            total = *v;
        else if (t[i - 1] == "+")
            total += *v;
        else if (t[i - 1] == "-")
            total -= *v;
        else {
            why = "无法识别的运算符“" + t[i - 1] + "”";
            return std::nullopt;
        }
    }
    return total;
}

std::optional<bool> fails(const std::string& op, Decimal l, Decimal r)
{
    if (op == "=") return l != r;
    if (op == ">=") return l < r;
    if (op == "<=") return l > r;
    if (op == ">") return l <= r;
    if (op == "<") return l >= r;
    if (op == "<>") return l == r;
    return std::nullopt;
}

// Evaluates one rule against one row or column: true when it fails,
// nullopt (with `why`) when it cannot be read.
std::optional<bool> evaluate(const AuditRule& rule, const Lookup& value, std::string& why)
{
    const auto t = tokens(rule.tj);
    if (rule.lb == "*") {
        const auto eq = std::find(t.begin(), t.end(), "=");
        if (eq == t.end()) {
            why = "缺少“=”";
            return std::nullopt;
        }
        const std::size_t at = static_cast<std::size_t>(eq - t.begin());
        const auto l = sum(t, 0, at, value, why);
        if (!l) return std::nullopt;
        const auto r = sum(t, at + 1, t.size(), value, why);
        if (!r) return std::nullopt;
        return *l != *r;
    }
    if (t.size() < 3) {
        why = "表达式不完整";
        return std::nullopt;
    }
    const auto l = value(t[0]);
    if (!l) {
        why = "无法识别的项“" + t[0] + "”";
        return std::nullopt;
    }
    const auto r = sum(t, 2, t.size(), value, why);
    if (!r) return std::nullopt;
    const auto f = fails(t[1], *l, *r);
    if (!f) why = "无法识别的比较符“" + t[1] + "”";
    return f;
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
        std::string why;
        bool bad = false;
        if (kind == 1) {
            for (std::size_t row = 0; row < report.lines().size() && !bad; ++row) {
                const ReportLine& line = report.lines()[row];
                const Lookup value = [&](const std::string& name) -> std::optional<Decimal> {
                    for (int c = 0; c < kColumnCount; ++c)
                        if (name == kColumnNames[c]) return line.value(static_cast<Col>(c));
                    return std::nullopt;
                };
                const auto f = evaluate(rule, value, why);
                if (!f) bad = true;
                else if (*f) {
                    head(kind);
                    out.lines.push_back("  第" + std::to_string(row + 1) + "行不满足如下条件:");
                    out.lines.push_back("    " + rule.pmt);
                }
            }
        } else {
            for (int c = 0; c < kColumnCount && !bad; ++c) {
                const Lookup value = [&](const std::string& bh) -> std::optional<Decimal> {
                    const ReportLine* l = firstCode(bh);
                    if (!l) return std::nullopt;
                    return l->value(static_cast<Col>(c));
                };
                const auto f = evaluate(rule, value, why);
                if (!f) bad = true;
                else if (*f) {
                    head(kind);
                    out.lines.push_back("  第" + std::to_string(columnNumber(c)) + "栏：" + kCaptions[c] +
                                        " 不满足如下条件:");
                    out.lines.push_back("    " + rule.pmt);
                }
            }
        }
        if (bad) out.configErrors.push_back("  " + rule.lb + " " + rule.tj + "：" + why);
    }
    return out;
}

bool writeAuditFile(const std::string& path, const AuditResult& result, std::string* error)
{
    std::string text;
    for (const auto& l : result.lines) text += l + "\r\n";
    if (!result.configErrors.empty()) {
        text += "审核条件配置错误，以下条件无法审核：\r\n";
        for (const auto& l : result.configErrors) text += l + "\r\n";
    }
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
