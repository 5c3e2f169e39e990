#pragma once
// Console log lines (printf style) on stderr, one line per call.
//
// Two levels. Log is the operator's log, printed by every build: errors, refusals, connection changes, in
// words and numbers that name no customer (no request or reply texts, no account or phone numbers, no
// source paths). DebugLog is the developer's trace (object lifetimes, each parsed reply, each queued
// request, byte dumps): printed by debug builds only, and even there texts are masked by their writers.
#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>

namespace ns {

void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void LogV(const char* fmt, va_list args);

void DebugLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Whether DebugLog prints: on in debug builds, off in release builds. Tests turn it off to read the log an
// operator of a release build gets.
void setDebugLogEnabled(bool on);
bool debugLogEnabled();

// Sees every line printed, without its newline, on the thread that prints it (tests).
void setLogObserver(std::function<void(const std::string& line)> observer);

// One place that logs a failure which may come again and again while it lasts (a refused connection every
// few seconds). The first line is printed; the same text again is only counted; a different text, or the
// end of the failure (done), first prints how often the previous one came. Thread-safe.
class RepeatedLog {
public:
    void log(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // The failure is over: the count of its last line is printed when the line came more than once.
    void done();

private:
    void flushLocked();
    std::mutex m_;
    std::string last_;
    int repeats_ = 0;  // times last_ came after it was printed
};

}  // namespace ns
