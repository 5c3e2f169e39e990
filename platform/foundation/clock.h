#pragma once
// Time sources. Everything that asks "what time is it" goes through ns::clock(), so tests and the
// headless host can drive time by hand with a ManualClock.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace ns {

class Clock {
public:
    virtual ~Clock();
    // Monotonic seconds from an arbitrary origin: timers and delays.
    virtual double now() const = 0;
    // Seconds since 1970-01-01 UTC: dates shown to the user and stored.
    virtual double wallTime() const = 0;
    // Blocks the calling (background) thread for that many seconds of this clock's time.
    virtual void sleepFor(double seconds) = 0;
    // False for a clock that only moves when told to: run loops then never sleep towards a timer
    // deadline, they wait to be woken.
    virtual bool advancesByItself() const { return true; }
};

class SystemClock : public Clock {
public:
    double now() const override;
    double wallTime() const override;
    void sleepFor(double seconds) override;
};

// Time stands still until advance(). Advancing wakes every run loop (due timers fire on its next
// pass) and every thread blocked in sleepFor() whose time has come.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 1000.0, double wallStart = 1.7e9);
    double now() const override;
    double wallTime() const override;
    void sleepFor(double seconds) override;
    bool advancesByItself() const override { return false; }

    void advance(double seconds);
    // Called at the start of each advance, on the advancing thread, before the clock moves (not again from inside
    // itself): a test lets what runs in real time (a server on loopback) catch up first. Empty: none.
    void setBeforeAdvance(std::function<void()> fn);
    // Number of threads currently blocked in sleepFor(); lets a test wait until a worker sleeps.
    int sleepers() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    double now_;
    double wallOffset_;
    int sleepers_ = 0;
    std::mutex hookMutex_;
    std::function<void()> beforeAdvance_;
    bool inHook_ = false;  // guarded by hookMutex_
};

// The process-wide clock (a SystemClock unless replaced).
Clock& clock();
// Replaces the process-wide clock; nullptr restores the system clock. Set it before starting
// threads or loops that read it.
void setClock(std::shared_ptr<Clock> clock);

}  // namespace ns
