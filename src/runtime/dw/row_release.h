// Long lists let go of a little at a time, between the person's input.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "runtime/dw/datastore.h"

namespace tovu::dw {

// Empties `rows`. Where a front end has said how it frees rows in steps
// (setRowReleaseScheduler), a long list (a million rows take more than a
// second to free) is handed to it, so that emptying a list, a year chosen
// again or a window closed, answers at once; else the rows are freed here.
void releaseRows(std::vector<Row>& rows);

// The front end's way to have releaseSomeRows called on a later turn of its
// event loop; called when rows wait to be freed and none did before. An
// empty function frees at once whatever waits, and every list after.
void setRowReleaseScheduler(std::function<void()> schedule);

// Frees rows handed over for about `budget`; true while some still wait.
bool releaseSomeRows(std::chrono::microseconds budget);

} // namespace tovu::dw
