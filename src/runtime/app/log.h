// The program's log: what the clerk is not shown (a database library's or
// the system's own words behind a Chinese message) goes to the standard
// error, one line each, as the program's other notes do.
#pragma once

#include <string>

namespace tovu {

// Writes "tovu: TEXT" and a line end to the standard error; safe from any thread.
void logLine(const std::string& text);

} // namespace tovu
