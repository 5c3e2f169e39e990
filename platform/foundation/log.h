#pragma once
// Console log lines (printf style) on stderr, one line per call.
#include <cstdarg>

namespace ns {

void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void LogV(const char* fmt, va_list args);

// Lines that may show secrets or byte dumps: printed only in debug builds.
void DebugLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ns
