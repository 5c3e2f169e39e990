/*
 * Formats printf-style messages and writes each to stderr under one mutex, then hands it to an
 * optional observer. Log() and DebugLog() share LogV(). RepeatedLog calls print() while holding
 * its own lock, so that lock is taken before the output lock.
 */
#include "foundation/log.h"

#include <atomic>
#include <cstdio>

namespace ns {

namespace {

#ifdef NDEBUG
std::atomic<bool> gDebugLog{false};
#else
std::atomic<bool> gDebugLog{true};
#endif

std::mutex& outputMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& observer() {
    static std::function<void(const std::string&)> o;
    return o;
}

std::string format(const char* fmt, va_list args) {
    va_list copy;
    // vsnprintf uses up the list it is given, so the measuring pass works on a copy and the
    // writing pass on the original.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), fmt, args);
    text.pop_back();
    return text;
}

void print(const std::string& text) {
    std::string line = text + '\n';
    // One write per line so lines from several threads do not interleave.
    std::lock_guard lock(outputMutex());
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    // Runs with the output mutex held, so an observer must not log or replace the observer.
    if (observer()) observer()(text);
}

}  // namespace

void LogV(const char* fmt, va_list args) {
    std::string text = format(fmt, args);
    print(text);
}

void Log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    LogV(fmt, args);
    va_end(args);
}

void DebugLog(const char* fmt, ...) {
    if (!gDebugLog.load()) return;
    va_list args;
    va_start(args, fmt);
    LogV(fmt, args);
    va_end(args);
}

void setDebugLogEnabled(bool on) { gDebugLog = on; }
bool debugLogEnabled() { return gDebugLog.load(); }

void setLogObserver(std::function<void(const std::string& line)> o) {
    std::lock_guard lock(outputMutex());
    observer() = std::move(o);
}

void RepeatedLog::log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    std::lock_guard lock(m_);
    if (text == last_) {
        ++repeats_;
        return;
    }
    flushLocked();
    last_ = text;
    print(text);
}

void RepeatedLog::done() {
    std::lock_guard lock(m_);
    flushLocked();
    // Forgets the text, so the same failure starting anew is printed again.
    last_.clear();
}

void RepeatedLog::flushLocked() {
    // The printed first line is not in repeats_, hence the + 1: three equal calls leave 2 and
    // report 3.
    if (repeats_ > 0) print(last_ + " (" + std::to_string(repeats_ + 1) + " times in all)");
    repeats_ = 0;
}

}  // namespace ns
