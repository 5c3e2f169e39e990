/*
 * Keeps one process-wide clock that can be swapped while the program runs. Readers load an atomic
 * pointer without locking and fall back to the system clock when it is null. In the manual clock,
 * sleepers wait on a condition variable until advance() moves the time to their deadline;
 * advance() also wakes the run loops.
 */
#include "foundation/clock.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "foundation/run_loop.h"

namespace ns {

Clock::~Clock() = default;

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::wallTime() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepFor(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Wall time is kept as a fixed offset, so one advance moves both: with start 1000 and wallStart
// 5000, advance(10) makes now() 1010 and wallTime() 5010.
ManualClock::ManualClock(double start, double wallStart) : now_(start), wallOffset_(wallStart - start) {}

double ManualClock::now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

double ManualClock::wallTime() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_ + wallOffset_;
}

void ManualClock::sleepFor(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    const double until = now_ + seconds;
    // Counted under the lock that the wait releases, so whoever sees the new count knows the
    // deadline is already fixed and a later advance() counts towards it.
    ++sleepers_;
    cv_.notify_all();
    cv_.wait(lock, [&] { return now_ >= until; });
    --sleepers_;
}

void ManualClock::setBeforeAdvance(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(hookMutex_);
    beforeAdvance_ = std::move(fn);
}

void ManualClock::advance(double seconds) {
    std::function<void()> before;
    {
        std::lock_guard<std::mutex> lock(hookMutex_);
        if (!inHook_ && beforeAdvance_) {
            // Copied so the hook runs with no lock held and may itself call advance(); inHook_
            // keeps that nested call from running it again.
            before = beforeAdvance_;
            inHook_ = true;
        }
    }
    if (before) {
        before();
        std::lock_guard<std::mutex> lock(hookMutex_);
        inHook_ = false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (seconds > 0) now_ += seconds;
    }
    cv_.notify_all();
    RunLoop::WakeAll();
}

int ManualClock::sleepers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sleepers_;
}

namespace {

std::mutex gClockMutex;
std::atomic<Clock*> gClock{nullptr};

SystemClock& systemClock() {
    static SystemClock* c = new SystemClock;  // never destroyed: threads may read it at exit
    return *c;
}

// Replaced clocks stay alive: a reference handed out by clock() may still be in use.
std::vector<std::shared_ptr<Clock>>& keptClocks() {
    static auto* v = new std::vector<std::shared_ptr<Clock>>;
    return *v;
}

}  // namespace

Clock& clock() {
    Clock* c = gClock.load(std::memory_order_acquire);
    return c ? *c : systemClock();
}

void setClock(std::shared_ptr<Clock> c) {
    std::lock_guard<std::mutex> lock(gClockMutex);
    if (c) keptClocks().push_back(c);
    gClock.store(c.get(), std::memory_order_release);
    RunLoop::WakeAll();
}

}  // namespace ns
