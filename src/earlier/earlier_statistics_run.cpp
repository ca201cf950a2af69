/*
 * Supplies the two steps in which the earlier report differs, the tally of a record and the
 * derived lines, and hands them to stats::runYear, which does the rest. The tally finds the
 * record's column once, as a Target, and passes it through the groups in turn.
 */
#include "earlier/earlier_statistics_run.h"

#include <string_view>

#include "runtime/text/gbk.h"

namespace tovu::earlier {

using stats::Report;
using stats::StatRecord;
using stats::Target;

void tallyEarlierClassification(const StatRecord& r, const Target& t)
{
    stats::tallyEvaluationForm(r, t);
    const std::string standard = r.item_123.value_or("");
    // The test for empty is needed because find would report an empty text at position 0. The
    // total HJ is reached only when the standard's own line took the count.
    if (!standard.empty() && std::string_view("A;B;C;D;E;").find(standard) != std::string_view::npos &&
        t.tally("item_123=" + standard))
        t.tally("item_123=HJ");
    if (r.item_cglb) t.tally("item_cglb=" + *r.item_cglb);

    // "01" (national plan) is no source line of its own: the code after it counts.
    const std::string sources = text::trim(r.item_126.value_or(""));
    if (!sources.empty()) {
        // For "01;05" the first code is "01", so the two characters from position 3, "05", are
        // counted. A lone "01" has nothing after it and counts nowhere.
        const std::string first = sources.substr(0, 2);
        if (first != "01")
            t.tally("item_126=" + first);
        else if (sources.size() > 3)
            t.tally("item_126=" + sources.substr(3, 2));
    }
    if (r.gjkjjh && t.tally("gjkjjh=" + *r.gjkjjh)) t.tally("gjkjjh=HJ");
}

void tallyEarlierRecord(Report& report, StatRecord r, int currentYear)
{
    const auto [column, converted] = stats::unitColumn(r.item_62, r.item_163);
    const Target t{report, column, converted};
    if (report.size() > 0) t.addTo(&report.line(0));
    tallyEarlierClassification(r, t);
    // Its count into the funding total is replaced by the sum of the sources afterwards.
    stats::tallyFunding(r, t);
    if (r.item_cglb == "1") {
        stats::tallyApplicationCodes(r, t);
        stats::tallyReasons(r, t, false);
        stats::tallyIncome(r, t);
        stats::tallyConversionModes(r, t);
    }
    stats::tallyPersonsAndPatents(r, t, currentYear);
}

void deriveEarlierLines(Report& report) { stats::deriveAll(report, '7'); }

stats::RunResult runEarlierStatistics(Transaction& t, const std::string& year, const std::string& unitCode,
                                      const std::vector<stats::ReportLine>& templ, int currentYear,
                                      const stats::RecordCounter& counted)
{
    return stats::runYear(t, year, unitCode, templ, currentYear, tallyEarlierRecord, deriveEarlierLines, counted);
}

}  // namespace tovu::earlier
