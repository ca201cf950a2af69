#include "runtime/app/log.h"

#include <cstdio>
#include <mutex>

namespace tovu {

void logLine(const std::string& text)
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "tovu: %s\n", text.c_str());
    std::fflush(stderr);
}

} // namespace tovu
