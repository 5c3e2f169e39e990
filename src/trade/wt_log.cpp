/*
 * Turns printf-style messages and raw packet bytes into log text: wtLog and wtTrace both format
 * through wtLogV, while wtTrace and wtDump return before any formatting when the debug log is off.
 */
#include "trade/wt_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "foundation/log.h"

namespace {

void wtLogV(const char* file, const char* func, int line, const char* fmt, va_list ap) {
    // A longer message is cut to 1023 characters plus the terminator.
    char text[1024];
    vsnprintf(text, sizeof text, fmt, ap);
    if (ns::debugLogEnabled()) ns::Log("%s,%s(),%d:%s\n", file, func, line, text);
    else ns::Log("%s", text);
}

}  // namespace

void wtLog(const char* file, const char* func, int line, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    wtLogV(file, func, line, fmt, ap);
    va_end(ap);
}

void wtTrace(const char* file, const char* func, int line, const char* fmt, ...) {
    if (!ns::debugLogEnabled()) return;
    va_list ap;
    va_start(ap, fmt);
    wtLogV(file, func, line, fmt, ap);
    va_end(ap);
}

void wtDump(const char* title, const uint8_t* data, size_t n) {
    if (!ns::debugLogEnabled()) return;
    std::string hex;
    hex.reserve(n * 3);
    static const char digits[] = "0123456789abcdef";
    // Three characters a byte: 0x3f gives "3f" and a space, and the 32nd byte of a row ends in a
    // newline instead.
    for (size_t i = 0; i < n; ++i) {
        hex.push_back(digits[data[i] >> 4]);
        hex.push_back(digits[data[i] & 15]);
        hex.push_back((i % 32 == 31) ? '\n' : ' ');
    }
    ns::DebugLog("------------\n%s: length %zu\n%s\n------------", title, n, hex.c_str());
}
