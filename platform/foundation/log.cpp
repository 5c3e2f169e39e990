#include "foundation/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace ns {

void LogV(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) return;
    std::string line(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), fmt, args);
    line.back() = '\n';
    // One write per line so lines from several threads do not interleave.
    static std::mutex m;
    std::lock_guard lock(m);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void Log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    LogV(fmt, args);
    va_end(args);
}

void DebugLog(const char* fmt, ...) {
#ifndef NDEBUG
    va_list args;
    va_start(args, fmt);
    LogV(fmt, args);
    va_end(args);
#else
    (void)fmt;
#endif
}

}  // namespace ns
