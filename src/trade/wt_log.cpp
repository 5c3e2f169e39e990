#include "trade/wt_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "foundation/log.h"

void wtLog(const char* file, const char* func, int line, const char* fmt, ...) {
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    ns::Log("%s,%s(),%d:%s\n", file, func, line, text);
}

void wtDump(const char* title, const uint8_t* data, size_t n) {
#ifndef NDEBUG
    std::string hex;
    hex.reserve(n * 3);
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        hex.push_back(digits[data[i] >> 4]);
        hex.push_back(digits[data[i] & 15]);
        hex.push_back((i % 32 == 31) ? '\n' : ' ');
    }
    ns::DebugLog("------------\n%s: length %zu\n%s\n------------", title, n, hex.c_str());
#else
    (void)title;
    (void)data;
    (void)n;
#endif
}
