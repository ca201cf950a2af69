#include "runtime/app/log.h"

#include <cstdio>
#include <mutex>

namespace tovu {

void logLine(const std::string& text)
{
    // One line: a library's text of several lines is joined with blanks.
    std::string line;
    for (char c : text) {
        const bool blank = c == '\n' || c == '\t' || c == '\r';
        if (blank && (line.empty() || line.back() == ' ')) continue;
        line += blank ? ' ' : c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "tovu: %s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace tovu
