/*
 * Keeps a callback and a due date for a run loop and passes changes on to the loop that holds the
 * timer. The timer's mutex guards its state but is released before the loop or the callback is
 * called, because the loop's lock has to be taken first.
 */
#include "foundation/timer.h"

#include <algorithm>

#include "foundation/clock.h"

namespace ns {

// A repeating timer with interval 0 gets a period of 0.0001 s, yet is first due at once; a
// negative interval counts as 0 for the due date.
Timer::Timer(double interval, bool repeats, Callback callback, std::string userInfo)
    // A repeating timer needs a period that moves time on.
    : interval_(repeats ? std::max(interval, 1e-4) : std::max(interval, 0.0)),
      repeats_(repeats),
      userInfo_(std::move(userInfo)),
      callback_(std::move(callback)),
      fireDate_(clock().now() + std::max(interval, 0.0)) {}

Timer::~Timer() = default;

Ref<Timer> Timer::create(double interval, bool repeats, Callback callback, std::string userInfo) {
    return Ref<Timer>(new Timer(interval, repeats, std::move(callback), std::move(userInfo)));
}

Ref<Timer> Timer::scheduled(double interval, bool repeats, Callback callback, std::string userInfo,
                            const Modes& modes) {
    auto t = create(interval, repeats, std::move(callback), std::move(userInfo));
    RunLoop::Current().addTimer(t, modes);
    return t;
}

void Timer::invalidate() {
    RunLoop* loop;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        loop = loop_;
    }
    // The keep-alive guards against the loop dropping the last reference while we finish.
    Ref<Timer> keep = std::static_pointer_cast<Timer>(shared_from_this());
    if (loop) loop->dropTimer(this);
    // Declared outside the locked block, so the callback's captures are destroyed after the mutex
    // is released and their destructors may use the timer.
    Callback gone;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        valid_ = false;
        gone.swap(callback_);
    }
}

bool Timer::isValid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return valid_;
}

void Timer::fire() {
    Callback cb;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid_) return;
        // The copy survives the call even if the callback invalidates the timer, which empties
        // callback_.
        cb = callback_;
    }
    if (cb) cb(*this);
    if (!repeats_) invalidate();
}

double Timer::fireDate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fireDate_;
}

void Timer::setFireDate(double date) {
    RunLoop* loop;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fireDate_ = date;
        loop = loop_;
    }
    // The date is stored first, so the loop finds the new one when it reschedules.
    if (loop) loop->rescheduleTimer(this);
}

}  // namespace ns
