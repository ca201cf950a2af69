// The statistics report window of the previous form version: the window of
// the current form over the earlier form's template, saved reports and audit
// rules, with its own run and table 1 ending at line 084 on paper. Its
// submission writes its own grid, as the current window's does.
#pragma once

#include "statistics/w_tjbb.h"

namespace tovu {

class w_tjbb_c : public w_tjbb {
public:
    static const ReportForm kForm;

    explicit w_tjbb_c(Application& app);

protected:
    stats::RunResult run(Transaction& t, const std::string& year, const std::string& unitCode,
                         const std::vector<stats::ReportLine>& templ) override;
};

} // namespace tovu
