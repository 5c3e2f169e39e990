#pragma once
// Per-thread event loop: file descriptors (poll), timers, delayed calls, calls posted from other
// threads (eventfd wake-up) and the host's event source.
//
// A loop belongs to the thread that created it. RunLoop::Main() is the main thread's loop,
// RunLoop::Current() the calling thread's (made on first use). Loops made directly must live in a
// std::shared_ptr (std::make_shared<RunLoop>()), because background work posts back through a weak
// reference to the loop.
//
// Sources, timers and delayed calls are scheduled in a set of named modes; a loop running in a mode
// serves only what is scheduled in that mode. CommonRunLoopModes stands for the default and the
// tracking mode. Posted calls and the host source are served in every mode.
//
// Time is ns::clock(). Under a ManualClock a loop never sleeps towards a timer: advancing the clock
// wakes it, and what became due fires on its next pass.
//
// All members are thread-safe; callbacks run on the loop's own thread, never under a lock, so they
// may add, change or remove anything (including themselves).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/object.h"

namespace ns {

class Timer;

using Modes = std::vector<std::string>;
inline const std::string DefaultRunLoopMode = "DefaultRunLoopMode";
inline const std::string TrackingRunLoopMode = "TrackingRunLoopMode";
inline const std::string CommonRunLoopModes = "CommonRunLoopModes";

// Interest and readiness bits of a file descriptor source.
enum FdEvent : unsigned {
    FdReadable = 1,
    FdWritable = 2,
    FdError = 4,   // POLLERR / POLLNVAL: delivered whatever the interest, while it is not empty
    FdHangup = 8,  // POLLHUP
};

using SourceId = uint64_t;

class RunLoop : public Object {
public:
    RunLoop();
    ~RunLoop() override;

    static RunLoop& Main();
    static RunLoop& Current();
    // Wakes every live loop (used when a manual clock advances).
    static void WakeAll();

    bool isCurrentThread() const;

    // --- file descriptors -------------------------------------------------------------------
    // The callback gets the ready bits (FdEvent). A source with an empty interest is not polled.
    SourceId addFd(int fd, unsigned interest, std::function<void(unsigned events)> callback,
                   Modes modes = {DefaultRunLoopMode});
    void setFdInterest(SourceId id, unsigned interest);
    unsigned fdInterest(SourceId id) const;
    void setFdModes(SourceId id, Modes modes);
    void removeFd(SourceId id);

    // --- timers (see timer.h) ---------------------------------------------------------------
    // Adds the timer in these modes (added again: the modes are added to its set). The loop keeps
    // the timer until it is invalidated or removed.
    void addTimer(const Ref<Timer>& timer, const Modes& modes = {DefaultRunLoopMode});
    // Takes the timer out of the loop without invalidating it.
    void removeTimer(const Ref<Timer>& timer);

    // --- delayed calls ----------------------------------------------------------------------
    // Calls fn after delay seconds (0: on a later pass, never inside the current call stack).
    // target, name and object identify the call for cancellation only; fn keeps alive what it needs.
    void performAfter(double delay, const void* target, std::string name, std::function<void()> fn,
                      Modes modes = {DefaultRunLoopMode}, const void* object = nullptr);
    // Cancels the pending calls with this target, name and object.
    void cancelPerform(const void* target, const std::string& name, const void* object = nullptr);
    // Cancels every pending call to target, whatever its name.
    void cancelPerforms(const void* target);
    bool hasPendingPerform(const void* target, const std::string& name) const;

    // --- calls from any thread --------------------------------------------------------------
    // Runs fn on this loop's thread on its next pass, in any mode. Calls run in posting order.
    void post(std::function<void()> fn);
    // Runs fn on this loop's thread and waits until it has returned (runs it at once when called
    // on that thread). False when the loop went away without running it.
    bool postAndWait(std::function<void()> fn);

    // --- host event source ------------------------------------------------------------------
    // dispatch runs whenever fd is readable, and at least every pollInterval seconds when that is
    // positive (for hosts without a pollable fd: pass fd -1). Served in every mode. An empty
    // dispatch removes the source.
    void setHostSource(int fd, double pollInterval, std::function<void()> dispatch);

    // --- running ----------------------------------------------------------------------------
    // Runs until stop().
    void run(const std::string& mode = DefaultRunLoopMode);
    // Runs until the clock reaches deadline (seconds of ns::clock()) or stop().
    void runUntil(double deadline, const std::string& mode = DefaultRunLoopMode);
    // Runs until done() answers true, stop(), or timeout seconds of real time have passed (a bound
    // for tests and waits, not a timer). done() is asked after every pass and at least every 50 ms
    // of real time. Answers done().
    bool runUntil(const std::function<bool()>& done, double timeout,
                  const std::string& mode = DefaultRunLoopMode);
    // One pass: waits at most timeout seconds of real time for something to do, then serves all
    // that is ready. Answers whether anything was served.
    bool runOnce(double timeout = 0, const std::string& mode = DefaultRunLoopMode);
    // Makes the innermost run()/runUntil() on this loop return after the current pass.
    void stop();
    // The mode of the innermost running pass, empty when not running.
    std::string currentMode() const;

    // Passes that returned from poll: a test checks that an idle loop does not spin.
    uint64_t wakeUps() const { return wakeUps_.load(); }

private:
    struct FdSource;
    struct Scheduled;
    friend class Timer;
    using Key = std::pair<double, uint64_t>;
    explicit RunLoop(int ownerTid);

    void wake();
    bool pass(double maxWait, const std::string& mode);
    bool takeStop();
    static bool inMode(const Modes& modes, const std::string& mode);
    // Timer bookkeeping, called by Timer with the timer's own lock not held.
    void rescheduleTimer(Timer* timer);
    void dropTimer(Timer* timer);
    std::multimap<Key, std::shared_ptr<Scheduled>>::iterator findTimer(Timer* timer);

    const int owner_;  // kernel thread id of the owning thread
    int wakeFd_ = -1;
    mutable std::mutex mutex_;
    std::map<SourceId, std::shared_ptr<FdSource>> fds_;
    SourceId nextId_ = 1;
    std::multimap<Key, std::shared_ptr<Scheduled>> scheduled_;
    uint64_t nextSeq_ = 1;
    std::vector<std::function<void()>> posts_;
    int hostFd_ = -1;
    double hostInterval_ = 0;
    double hostLast_ = 0;
    std::function<void()> hostDispatch_;
    std::vector<std::string> modeStack_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<uint64_t> wakeUps_{0};
};

// What is "main thread only" checks its caller with this: in Debug builds a call from another thread stops the
// process there, naming `where`, rather than racing unseen. Nothing in other builds.
void assertMainThread(const char* where);

}  // namespace ns
