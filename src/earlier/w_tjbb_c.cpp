/*
 * Ties the statistics report window to its own set of object names and replaces its counting run,
 * leaving everything else to the base window.
 */
#include "earlier/w_tjbb_c.h"

#include "earlier/earlier_statistics_run.h"
#include "runtime/values/date.h"

namespace tovu {

const ReportForm w_tjbb_c::kForm = {
    "w_tjbb_c", "tovu_report_c", "tovu_report_result_c", "d_tj_report_result_c", "d_tj_report_result_saveas_c",
    "d_tjb_pr_c", "tovu9.INI", "084", "w_tjbb_sb",
};

w_tjbb_c::w_tjbb_c(Application& app) : w_tjbb(app, kForm) {}

stats::RunResult w_tjbb_c::run(Transaction& t, const std::string& year, const std::string& unitCode,
                               const std::vector<stats::ReportLine>& templ)
{
    // The callback holds a bare pointer to this window, so it may only be called while the window
    // exists.
    return earlier::runEarlierStatistics(t, year, unitCode, templ, Date::today().year,
                                         [this](long counted) { showCounted(counted); });
}

} // namespace tovu
