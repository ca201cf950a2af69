// The audit of a statistics report against the stored rules of `shdmb`:
// "H" rules relate the cells of each line, "Z" rules relate lines (by their
// code) in each value column, "*" rules set two sums of lines equal.
// A rule is tokens separated by single blanks: a term, an operator
// (= >= <= > < <>) and a sum of terms joined by + and -; a "*" rule is
// sum = sum. A rule that cannot be read (an unknown column or line code, an
// unknown operator, a missing "=") is a configuration error, reported as
// such, never a pass.
#pragma once

#include <string>
#include <vector>

#include "statistics/statistics_run.h"

namespace tovu {
class Transaction;
}

namespace tovu::stats {

struct AuditRule {
    std::string tj, pmt, lb;
};

struct AuditResult {
    std::vector<std::string> lines;         // the failure report, one entry per line
    std::vector<std::string> configErrors;  // rules that cannot be evaluated
    bool passed() const { return lines.empty() && configErrors.empty(); }
};

// The rules of the report, in the order the audit applies them ("*", "H",
// "Z", each by its text). False with a message when they cannot be read.
bool loadAuditRules(Transaction& t, std::vector<AuditRule>& out, std::string* error);
// The rules of another report: those whose `shbmc` names its template table.
bool loadAuditRules(Transaction& t, const std::string& shbmc, std::vector<AuditRule>& out, std::string* error);

AuditResult auditReport(const Report& report, const std::vector<AuditRule>& rules);

// The report file: its lines, then the configuration errors under a heading
// of their own; each line ends with CR LF, in GBK. False when the file
// cannot be written.
bool writeAuditFile(const std::string& path, const AuditResult& result, std::string* error);

}  // namespace tovu::stats
