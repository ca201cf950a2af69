// The audit of a statistics report against the stored rules of `shdmb`:
// "H" rules relate the cells of each line, "Z" rules relate lines (by their
// code) in each value column, "*" rules set two sums of lines equal.
// A rule is tokens separated by single blanks: a term, an operator
// (= >= <= > < <>) and a sum of terms joined by + and -; a "*" rule is
// sum = sum. The rules are installation data the clerk cannot change, so
// every text is read to the end and none can make a report impossible to
// pass: a rule of one term or with any other comparison token never fails,
// a trailing + or - adds nothing, a term after any other token is not
// counted, and a rule with a term that names no column or line code (a
// doubled blank gives an empty one) or a "*" rule without "=" is not applied.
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
    std::vector<std::string> lines;   // the failure report, one entry per line
    std::vector<std::string> unread;  // "kind text" of the rules not applied
    bool passed() const { return lines.empty(); }
};

// The rules of the report, in the order the audit applies them ("*", "H",
// "Z", each by its text). False with a message when they cannot be read.
bool loadAuditRules(Transaction& t, std::vector<AuditRule>& out, std::string* error);
// The rules of another report: those whose `shbmc` names its template table.
bool loadAuditRules(Transaction& t, const std::string& shbmc, std::vector<AuditRule>& out, std::string* error);

AuditResult auditReport(const Report& report, const std::vector<AuditRule>& rules);

// The report file: its lines, each ending with CR LF, in GBK (empty after a
// pass). False when the file cannot be written.
bool writeAuditFile(const std::string& path, const AuditResult& result, std::string* error);

}  // namespace tovu::stats
