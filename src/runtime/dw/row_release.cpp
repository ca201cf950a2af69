#include "runtime/dw/row_release.h"

#include <deque>

namespace tovu::dw {

namespace {

// Fewer rows than this are freed where they are let go of, in a few ms.
constexpr std::size_t kFreedInSteps = 10000;
// Rows freed between two looks at the clock.
constexpr std::size_t kRowsPerLook = 256;

struct Waiting {
    std::deque<std::vector<Row>> lists;
    std::function<void()> schedule;
};

Waiting& waiting()
{
    // Never destroyed: the rows still waiting at the process's end go with it.
    static Waiting* w = new Waiting;
    return *w;
}

} // namespace

void releaseRows(std::vector<Row>& rows)
{
    Waiting& w = waiting();
    if (rows.size() < kFreedInSteps || !w.schedule) {
        rows.clear();
        return;
    }
    const bool first = w.lists.empty();
    w.lists.push_back(std::move(rows));  // leaves `rows` empty
    if (first) w.schedule();
}

void setRowReleaseScheduler(std::function<void()> schedule)
{
    Waiting& w = waiting();
    w.schedule = std::move(schedule);
    if (!w.schedule) w.lists.clear();
}

bool releaseSomeRows(std::chrono::microseconds budget)
{
    Waiting& w = waiting();
    const auto until = std::chrono::steady_clock::now() + budget;
    while (!w.lists.empty()) {
        std::vector<Row>& rows = w.lists.front();
        for (std::size_t n = 0; n < kRowsPerLook && !rows.empty(); ++n) rows.pop_back();
        if (rows.empty()) w.lists.pop_front();
        if (std::chrono::steady_clock::now() >= until) break;
    }
    return !w.lists.empty();
}

} // namespace tovu::dw
