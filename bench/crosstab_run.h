// The cross-tabulations the benchmarks time, and the way to them through
// the scripted Ui: the query window lists all 200,000 records of every year,
// opens the cross-tab window and chooses its row and column items (every
// value in the picker); the caller then runs the window's 统计.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/ui/ui.h"

namespace tovu {
class DropDownListBox;
class w_query_tj;
}

namespace tovu::bench {

struct CrossTabKind {
    const char* row;     // the row item's column
    const char* column;  // the column item's column
    const char* groupBy; // the baseline's SELECT, before its WHERE
};

// 0: counts (评价方式 × 课题来源), 1: amounts (经费及效益 × 评价方式),
// 2: persons (研制人性别 × 研制人学历).
extern const CrossTabKind kCrossTabs[3];

// The GROUP BY a SQL user writes for the kind over every year, with its
// parameters.
std::string crossTabGroupBy(const CrossTabKind& kind);
std::vector<std::string> crossTabRange();

// The entry of the list whose item is `column` (from 1); 0 when none.
int entryOf(DropDownListBox& list, const std::string& column);

// Lists every year in the query window through the scripted Ui on `url`,
// opens the cross-tab window with the kind's items chosen and runs `work`
// there. "" when done, else what went wrong; `listed` the rows listed.
std::string inCrossTabWindow(const std::string& url, const CrossTabKind& kind,
                             const std::function<void(w_query_tj&)>& work, long* listed = nullptr);

} // namespace tovu::bench
