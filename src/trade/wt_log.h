#pragma once
// Transport console lines of the trade engine. In the developer's trace they carry the place they come from
// ("file,function(),line:" then the text and a blank line); the operator's log has the text alone.
#include <cstddef>
#include <cstdint>

void wtLog(const char* file, const char* func, int line, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
// The step-by-step trace of the transport (each send, each packet, thread start and end): the developer's
// trace only.
void wtTrace(const char* file, const char* func, int line, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
// Byte dumps of packets: the developer's trace only.
void wtDump(const char* title, const uint8_t* data, size_t n);

#define WT_LOG(...) wtLog(__FILE__, __func__, __LINE__, __VA_ARGS__)
#define WT_TRACE(...) wtTrace(__FILE__, __func__, __LINE__, __VA_ARGS__)
#define WT_DUMP(title, data, n) wtDump(title, data, n)
