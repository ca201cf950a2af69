// The statistics run of the previous form version. It is the current run
// (stats::runYear) with the current groups wherever that form asked the same,
// and these differences:
// - no category blanking: the standards and the forms of intellectual property
//   of every record are counted;
// - a standard's total counts only records counted in a standard's line; the
//   project source is the first code (after "01" the code that follows it),
//   with no fallback line; the national plan is gjkjjh alone, its total only
//   for records counted in a plan's line;
// - the reasons for not applying and for stopping use count whatever the
//   application status;
// - of the multiple-choice questions only the conversion modes exist;
// - CJB012 is CJB01 less CJB011 and CJB013 to CJB017 (CJB018 is part of it).
#pragma once

#include <string>
#include <vector>

#include "statistics/statistics_run.h"

namespace tovu {
class Transaction;
}

namespace tovu::earlier {

void tallyEarlierClassification(const stats::StatRecord& r, const stats::Target& t);
// Counts the record into line 1 and every group, in the run's order.
void tallyEarlierRecord(stats::Report& report, stats::StatRecord r, int currentYear);
// The derived lines of the earlier report, each replacing its target's cells.
void deriveEarlierLines(stats::Report& report);

// The whole run of the earlier report for `year` (four digits), as
// stats::runStatistics: three queries, any failure reported.
stats::RunResult runEarlierStatistics(Transaction& t, const std::string& year, const std::string& unitCode,
                                      const std::vector<stats::ReportLine>& templ, int currentYear,
                                      const stats::RecordCounter& counted = {});

}  // namespace tovu::earlier
