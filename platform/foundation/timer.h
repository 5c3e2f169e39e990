#pragma once
// One-shot and repeating timers on a run loop. The loop holds a scheduled timer until it is
// invalidated; a timer's callback holds what it needs (a repeating timer that captures a Ref to its
// owner keeps the owner alive, so the owner invalidates it when it is done with it). Invalidating
// drops the callback, which breaks such cycles.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "foundation/object.h"
#include "foundation/run_loop.h"

namespace ns {

class Timer : public Object {
public:
    using Callback = std::function<void(Timer&)>;

    // An unscheduled timer first due interval seconds from now; add it with RunLoop::addTimer.
    static Ref<Timer> create(double interval, bool repeats, Callback callback,
                             std::string userInfo = {});
    // Made and added to the calling thread's loop.
    static Ref<Timer> scheduled(double interval, bool repeats, Callback callback,
                                std::string userInfo = {}, const Modes& modes = {DefaultRunLoopMode});

    // Stops the timer for good and drops its callback. Safe inside its own callback.
    void invalidate();
    bool isValid() const;
    // Runs the callback now; a one-shot timer is then invalidated, a repeating one keeps its date.
    void fire();

    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // Due time in seconds of ns::clock().
    double fireDate() const;
    void setFireDate(double date);
    const std::string& userInfo() const { return userInfo_; }

    ~Timer() override;

private:
    friend class RunLoop;
    Timer(double interval, bool repeats, Callback callback, std::string userInfo);

    const double interval_;
    const bool repeats_;
    const std::string userInfo_;
    mutable std::mutex mutex_;  // taken after the loop's lock, never before it
    Callback callback_;
    double fireDate_;
    bool valid_ = true;
    RunLoop* loop_ = nullptr;                // the loop that holds the timer
    std::pair<double, uint64_t> key_{0, 0};  // its place there (guarded by the loop's lock)
};

}  // namespace ns
