#pragma once
// Console log lines (printf style) on stderr, one line per call.
#include <cstdarg>

namespace ns {

void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void LogV(const char* fmt, va_list args);

// Developer trace (object lifetimes, each parsed reply, each queued request) and lines that may show secrets
// or byte dumps: printed only in debug builds. What an operator needs (errors, refusals, connection changes)
// goes through Log.
void DebugLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ns
