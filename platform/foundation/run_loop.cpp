/*
 * Runs a thread's event loop around one poll call. Public methods change sources, timers, delayed
 * calls and posts under mutex_, and write to an eventfd where a poll sleeping on another thread
 * has to look again. The run variants push their mode and call pass, which derives the longest
 * wait from that state, polls, then serves posts, descriptors, the host source and due entries in
 * that order. Callbacks run with the lock released, so they may call back into the loop. Where
 * both locks are held together, the loop's is taken before the timer's.
 */
#include "foundation/run_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <set>
#include <stdexcept>

#include "foundation/clock.h"
#include "foundation/timer.h"

namespace ns {

// Held by shared pointer, so a source removed by its own callback lives until that callback
// returns. The loop never closes fd.
struct RunLoop::FdSource {
    int fd;
    unsigned interest;
    Modes modes;
    std::function<void(unsigned)> callback;
};

// A timer or a delayed call, ordered by (due time, sequence).
struct RunLoop::Scheduled {
    Modes modes;
    // Set for a timer's entry, null for a delayed call. The fields below are used by delayed calls
    // only.
    Ref<Timer> timer;
    const void* target = nullptr;
    std::string name;
    const void* object = nullptr;
    std::function<void()> fn;
};

namespace {

// The main thread's kernel id is the process id, whichever thread asks first.
bool onMainThread() { return gettid() == getpid(); }

// Never freed, so a loop destroyed late in process exit can still lock it.
std::mutex& registryMutex() {
    static auto* m = new std::mutex;
    return *m;
}
// Bare pointers, guarded by registryMutex: the constructor adds a loop and the destructor takes it
// out.
std::set<RunLoop*>& registry() {
    static auto* s = new std::set<RunLoop*>;
    return *s;
}

// Monotonic real time, separate from ns::clock(): the host interval and the timeout of a
// conditional runUntil must go on while a manual clock stands still.
double realNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Skips modes already present: adding {Default, Tracking} to {Default} gives {Default, Tracking}.
void addModes(Modes& into, const Modes& more) {
    for (const auto& m : more)
        if (std::find(into.begin(), into.end(), m) == into.end()) into.push_back(m);
}

}  // namespace

RunLoop::RunLoop() : RunLoop(gettid()) {}

// Main() passes the process id, so its loop belongs to the main thread even when another thread
// makes it.
RunLoop::RunLoop(int ownerTid) : owner_(ownerTid) {
    // Non-blocking, because pass reads until nothing is left; a blocking read would hang there.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Thrown before registration: no destructor runs for an object whose constructor failed, so a
    // registered pointer would dangle.
    if (wakeFd_ < 0) throw std::runtime_error("eventfd failed");
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().insert(this);
}

RunLoop::~RunLoop() {
    {
        // Unregistered before anything else goes, so WakeAll, which holds this lock throughout,
        // cannot write to a closed descriptor.
        std::lock_guard<std::mutex> lock(registryMutex());
        registry().erase(this);
    }
    // Callbacks are destroyed outside the lock: they may hold objects whose destructors call back.
    std::multimap<Key, std::shared_ptr<Scheduled>> scheduled;
    std::map<SourceId, std::shared_ptr<FdSource>> fds;
    std::vector<std::function<void()>> posts;
    std::function<void()> host;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        scheduled.swap(scheduled_);
        fds.swap(fds_);
        posts.swap(posts_);
        host.swap(hostDispatch_);
    }
    for (auto& [key, s] : scheduled)
        if (s->timer) {
            std::lock_guard<std::mutex> tl(s->timer->mutex_);
            // Leaves the timer no pointer to the dead loop, and lets addTimer accept it on another
            // one.
            s->timer->loop_ = nullptr;
        }
    close(wakeFd_);
}

RunLoop& RunLoop::Main() {
    // Never destroyed: other threads may post to it while the process exits.
    static Ref<RunLoop>* main = new Ref<RunLoop>(new RunLoop(getpid()));
    return **main;
}

RunLoop& RunLoop::Current() {
    if (onMainThread()) return Main();
    thread_local Ref<RunLoop> loop;
    // Made on the calling thread, whose id the constructor records as the owner.
    if (!loop) loop = std::make_shared<RunLoop>();
    return *loop;
}

void RunLoop::WakeAll() {
    std::lock_guard<std::mutex> lock(registryMutex());
    for (RunLoop* loop : registry()) loop->wake();
}

bool RunLoop::isCurrentThread() const { return gettid() == owner_; }

// Adds one to the eventfd counter. A wake sent before poll begins still ends that poll at once,
// and several wakes before a pass merge into one.
void RunLoop::wake() {
    uint64_t one = 1;
    ssize_t r;
    do r = write(wakeFd_, &one, sizeof one);
    while (r < 0 && errno == EINTR);
}

// An entry in CommonRunLoopModes matches a loop running in the default or tracking mode, but a
// loop running in CommonRunLoopModes itself matches only entries that name it. An empty set
// matches nothing.
bool RunLoop::inMode(const Modes& modes, const std::string& mode) {
    for (const auto& m : modes) {
        if (m == mode) return true;
        if (m == CommonRunLoopModes && (mode == DefaultRunLoopMode || mode == TrackingRunLoopMode))
            return true;
    }
    return false;
}

// --- file descriptors -------------------------------------------------------------------------

SourceId RunLoop::addFd(int fd, unsigned interest, std::function<void(unsigned)> callback,
                        Modes modes) {
    SourceId id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Ids count up and are not handed out again, so an id kept after removeFd finds nothing
        // instead of someone else's source.
        id = nextId_++;
        // Error and hangup bits are masked off: poll reports those conditions without being asked.
        fds_[id] = std::make_shared<FdSource>(
            FdSource{fd, interest & (FdReadable | FdWritable), std::move(modes), std::move(callback)});
    }
    // On the loop's own thread no poll is sleeping, and the next pass builds its poll set afresh.
    if (!isCurrentThread()) wake();
    return id;
}

void RunLoop::setFdInterest(SourceId id, unsigned interest) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = fds_.find(id);
        if (it == fds_.end()) return;
        // A pass under way shares this object and reads the interest again before calling back, so
        // a change made by an earlier callback counts at once.
        it->second->interest = interest & (FdReadable | FdWritable);
    }
    if (!isCurrentThread()) wake();
}

unsigned RunLoop::fdInterest(SourceId id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = fds_.find(id);
    // 0 stands both for an unknown id and for a source with an empty interest.
    return it == fds_.end() ? 0 : it->second->interest;
}

void RunLoop::setFdModes(SourceId id, Modes modes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = fds_.find(id);
        if (it == fds_.end()) return;
        it->second->modes = std::move(modes);
    }
    if (!isCurrentThread()) wake();
}

void RunLoop::removeFd(SourceId id) {
    // Declared outside the locked block, so the callback and what it captured are destroyed after
    // the unlock; a destructor there may use this loop again.
    std::shared_ptr<FdSource> gone;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = fds_.find(id);
        if (it == fds_.end()) return;
        gone = std::move(it->second);
        fds_.erase(it);
    }
    if (!isCurrentThread()) wake();
}

// --- timers -------------------------------------------------------------------------------------

void RunLoop::addTimer(const Ref<Timer>& timer, const Modes& modes) {
    if (!timer) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::lock_guard<std::mutex> tl(timer->mutex_);
        if (!timer->valid_) return;
        // Adding it again leaves its due time and place in the order alone; only the mode set
        // grows.
        if (timer->loop_ == this) {
            auto it = findTimer(timer.get());
            if (it != scheduled_.end()) addModes(it->second->modes, modes);
            return;
        }
        if (timer->loop_) return;  // a timer lives on one loop
        auto s = std::make_shared<Scheduled>();
        s->timer = timer;
        addModes(s->modes, modes);
        // The sequence number makes entries with equal dates run in the order they were added. The
        // copy in key_ must match the multimap's key, or findTimer cannot find the entry.
        timer->key_ = {timer->fireDate_, nextSeq_++};
        timer->loop_ = this;
        scheduled_.emplace(timer->key_, std::move(s));
    }
    if (!isCurrentThread()) wake();
}

void RunLoop::removeTimer(const Ref<Timer>& timer) {
    if (timer) dropTimer(timer.get());
}

// The timer's entry, with both locks held; end() when it is not on this loop.
std::multimap<RunLoop::Key, std::shared_ptr<RunLoop::Scheduled>>::iterator RunLoop::findTimer(Timer* timer) {
    if (timer->loop_ != this) return scheduled_.end();
    auto range = scheduled_.equal_range(timer->key_);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->timer.get() == timer) return it;
    return scheduled_.end();
}

void RunLoop::dropTimer(Timer* timer) {
    std::shared_ptr<Scheduled> gone;  // holds a Ref to the timer: released after the lock
    std::lock_guard<std::mutex> lock(mutex_);
    std::lock_guard<std::mutex> tl(timer->mutex_);
    auto it = findTimer(timer);
    if (it != scheduled_.end()) {
        gone = std::move(it->second);
        scheduled_.erase(it);
    }
    // A timer that belongs to another loop is left untouched.
    if (timer->loop_ == this) timer->loop_ = nullptr;
}

// Moves the entry to the timer's present fireDate_, keeping its modes, since extracting the node
// changes only the key. The fresh sequence number places it behind entries with the same date, and
// keeps it from firing in a pass already under way. Nothing happens for a timer that is not on
// this loop.
void RunLoop::rescheduleTimer(Timer* timer) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::lock_guard<std::mutex> tl(timer->mutex_);
        auto it = findTimer(timer);
        if (it == scheduled_.end()) return;
        auto node = scheduled_.extract(it);
        timer->key_ = {timer->fireDate_, nextSeq_++};
        node.key() = timer->key_;
        scheduled_.insert(std::move(node));
    }
    if (!isCurrentThread()) wake();
}

// --- delayed calls ------------------------------------------------------------------------------

void RunLoop::performAfter(double delay, const void* target, std::string name,
                           std::function<void()> fn, Modes modes, const void* object) {
    auto s = std::make_shared<Scheduled>();
    s->modes = std::move(modes);
    s->target = target;
    s->name = std::move(name);
    s->object = object;
    s->fn = std::move(fn);
    // A negative delay counts as 0: with the clock at 100, -3 gives 100, not 97, so the call
    // cannot overtake entries that were already due.
    const double due = clock().now() + std::max(0.0, delay);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        scheduled_.emplace(Key{due, nextSeq_++}, std::move(s));
    }
    if (!isCurrentThread()) wake();
}

// Target, name and object must all be equal, and each matching call goes, not just the first.
// Timers share the container and are passed over.
void RunLoop::cancelPerform(const void* target, const std::string& name, const void* object) {
    std::vector<std::shared_ptr<Scheduled>> gone;  // callbacks must not die under the lock
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        const auto& s = *it->second;
        if (!s.timer && s.target == target && s.name == name && s.object == object) {
            gone.push_back(std::move(it->second));
            it = scheduled_.erase(it);
        } else {
            ++it;
        }
    }
}

void RunLoop::cancelPerforms(const void* target) {
    // Declared before the lock, so the cancelled callbacks are destroyed after it is released.
    std::vector<std::shared_ptr<Scheduled>> gone;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (!it->second->timer && it->second->target == target) {
            gone.push_back(std::move(it->second));
            it = scheduled_.erase(it);
        } else {
            ++it;
        }
    }
}

// The object is not compared. A call that is running no longer counts, because pass erases its
// entry first.
bool RunLoop::hasPendingPerform(const void* target, const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [key, s] : scheduled_)
        if (!s->timer && s->target == target && s->name == name) return true;
    return false;
}

// --- posted calls -------------------------------------------------------------------------------

void RunLoop::post(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        posts_.push_back(std::move(fn));
    }
    wake();
}

bool RunLoop::postAndWait(std::function<void()> fn) {
    // Waiting on the loop's own thread would deadlock: the pass that runs fn could not start.
    if (isCurrentThread()) {
        fn();
        return true;
    }
    // The promise dies unfulfilled when the loop drops the call, which releases the waiter.
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    post([done, fn = std::move(fn)] {
        fn();
        done->set_value();
    });
    // Leaves the posted call holding the only reference. With a share kept here, a call destroyed
    // unrun would not break the promise, and get() would wait forever.
    done.reset();
    try {
        future.get();
        return true;
    } catch (const std::future_error&) {
        return false;
    }
}

// --- host source --------------------------------------------------------------------------------

void RunLoop::setHostSource(int fd, double pollInterval, std::function<void()> dispatch) {
    // Takes the previous dispatch, so it is destroyed after the unlock.
    std::function<void()> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old.swap(hostDispatch_);
        hostDispatch_ = std::move(dispatch);
        hostFd_ = hostDispatch_ ? fd : -1;
        hostInterval_ = pollInterval;
        // The interval starts now, so the first periodic dispatch comes one interval later, not at
        // once.
        hostLast_ = realNow();
    }
    if (!isCurrentThread()) wake();
}

// --- running ------------------------------------------------------------------------------------

namespace {

// Keeps the mode on the stack for the length of one run, also when a callback throws. A nested
// run's mode lies on top until it returns. The lock is needed because currentMode may be asked
// from another thread.
struct ModeScope {
    std::mutex& m;
    std::vector<std::string>& stack;
    ModeScope(std::mutex& m, std::vector<std::string>& stack, const std::string& mode)
        : m(m), stack(stack) {
        std::lock_guard<std::mutex> lock(m);
        stack.push_back(mode);
    }
    ~ModeScope() {
        std::lock_guard<std::mutex> lock(m);
        stack.pop_back();
    }
};

}  // namespace

std::string RunLoop::currentMode() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return modeStack_.empty() ? std::string() : modeStack_.back();
}

void RunLoop::stop() {
    // Set before the wake, so the pass that the wake ends is followed by a check that sees it.
    stopRequested_ = true;
    wake();
}

// Reading clears the request, so one stop ends one run: of nested runs the innermost takes it, and
// the outer one goes on.
bool RunLoop::takeStop() { return stopRequested_.exchange(false); }

// The request is checked before each pass, so a stop made before this call ends it without any
// pass.
void RunLoop::run(const std::string& mode) {
    ModeScope scope(mutex_, modeStack_, mode);
    while (!takeStop()) pass(-1, mode);
}

void RunLoop::runUntil(double deadline, const std::string& mode) {
    ModeScope scope(mutex_, modeStack_, mode);
    for (;;) {
        Clock& c = clock();
        const double now = c.now();
        if (now >= deadline) return;
        // With a clock that runs by itself, now 100 and deadline 102.5 give a wait of at most 2.5
        // seconds. A manual clock gives no real time to wait for, so the wait is unlimited and
        // advancing the clock ends it.
        pass(c.advancesByItself() ? deadline - now : -1, mode);
        if (takeStop()) return;
    }
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeout, const std::string& mode) {
    ModeScope scope(mutex_, modeStack_, mode);
    const double end = realNow() + timeout;
    for (;;) {
        // Asked before the time is checked, so a condition that already holds succeeds without a
        // pass, even with a timeout of 0.
        if (done()) return true;
        const double left = end - realNow();
        if (left <= 0) return false;
        // done() may depend on other threads that do not wake the loop: look again now and then.
        pass(std::min(left, 0.05), mode);
        // A stop still gets a last look at the condition, which the pass may just have met.
        if (takeStop()) return done();
    }
}

bool RunLoop::runOnce(double timeout, const std::string& mode) {
    ModeScope scope(mutex_, modeStack_, mode);
    // A negative timeout becomes 0, because pass takes a negative wait as no limit.
    return pass(std::max(0.0, timeout), mode);
}

// One pass: wait (at most maxWait real seconds, < 0 for no limit) for work, then serve posts,
// ready descriptors, the host source and due timers and delayed calls.
bool RunLoop::pass(double maxWait, const std::string& mode) {
    Clock& c = clock();
    std::vector<pollfd> pfds;
    std::vector<std::pair<SourceId, std::shared_ptr<FdSource>>> polled;
    double wait = maxWait;
    // Only ever shortens the wait, a negative one meaning no limit so far: from -1, limit(2) gives
    // 2, and limit(5) then leaves it at 2.
    auto limit = [&](double w) { wait = (wait < 0) ? w : std::min(wait, w); };
    int hostIndex = -1;
    uint64_t seqLimit;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Entries made from here on get this number or a higher one, and the last stage holds them
        // back. Otherwise a callback that schedules itself again with delay 0 could keep this pass
        // from ending.
        seqLimit = nextSeq_;
        // The slot order matters below: the wake descriptor first, then the host's if it has one,
        // then the sources in the same order as polled.
        pfds.push_back({wakeFd_, POLLIN, 0});
        if (hostDispatch_) {
            if (hostFd_ >= 0) {
                hostIndex = int(pfds.size());
                pfds.push_back({hostFd_, POLLIN, 0});
            }
            // Last dispatch at 10, interval 0.5 and now 10.2 allow a wait of 0.3 seconds; an
            // overdue one gives 0.
            if (hostInterval_ > 0) limit(std::max(0.0, hostLast_ + hostInterval_ - realNow()));
        }
        for (const auto& [id, src] : fds_) {
            if (!src->interest || !inMode(src->modes, mode)) continue;
            short ev = 0;
            if (src->interest & FdReadable) ev |= POLLIN;
            if (src->interest & FdWritable) ev |= POLLOUT;
            pfds.push_back({src->fd, ev, 0});
            polled.emplace_back(id, src);
        }
        // Calls are waiting already, so poll only looks and does not sleep.
        if (!posts_.empty()) limit(0);
        // Entries are in due order, so the first one in this mode settles the wait and the search
        // ends there. When it lies ahead on a manual clock it sets no limit, as only advancing the
        // clock can make it due.
        for (const auto& [key, s] : scheduled_) {
            if (!inMode(s->modes, mode)) continue;
            const double now = c.now();
            if (key.first <= now) limit(0);
            else if (c.advancesByItself()) limit(key.first - now);
            break;
        }
    }

    // Rounded up: 0.4 ms would otherwise become 0, and the loop would spin until the entry came
    // due. The cap of 2.0e9 keeps the value within an int.
    int timeoutMs = wait < 0 ? -1 : int(std::min(std::ceil(wait * 1000.0), 2.0e9));
    int n;
    do n = ::poll(pfds.data(), pfds.size(), timeoutMs);
    while (n < 0 && errno == EINTR);
    wakeUps_++;
    bool served = false;

    if (pfds[0].revents & POLLIN) {
        uint64_t v;
        // The counter has to be emptied, or poll would find it readable on each later pass and an
        // idle loop would never sleep.
        while (read(wakeFd_, &v, sizeof v) > 0) {
        }
    }

    // Posted calls, in posting order. Calls posted meanwhile wait for the next pass.
    std::vector<std::function<void()>> posts;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out whole, so the calls run unlocked and new posts collect in the emptied list.
        posts.swap(posts_);
    }
    for (auto& fn : posts) {
        fn();
        // Releases what the call captured before the next one runs, not at the end of the pass.
        fn = nullptr;
        served = true;
    }

    // Descriptors: interest and registration are checked again, earlier callbacks may change them.
    const size_t firstFd = pfds.size() - polled.size();
    // With a host descriptor and three sources there are five slots, so firstFd is 2 and slot 2 +
    // i belongs to polled[i].
    for (size_t i = 0; i < polled.size(); ++i) {
        const short re = pfds[firstFd + i].revents;
        if (!re) continue;
        unsigned events = 0;
        const auto& src = polled[i].second;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = fds_.find(polled[i].first);
            if (it == fds_.end() || it->second != src || !src->interest || !inMode(src->modes, mode))
                continue;
            // Masked by the interest as it is now: when an earlier callback dropped FdWritable, a
            // POLLOUT seen by poll is no longer passed on.
            if (re & POLLIN) events |= src->interest & FdReadable;
            if (re & POLLOUT) events |= src->interest & FdWritable;
            if (re & (POLLERR | POLLNVAL)) events |= FdError;
            if (re & POLLHUP) events |= FdHangup;
            // A closed descriptor would be reported on every pass.
            if (re & POLLNVAL) src->interest = 0;
        }
        if (!events) continue;
        src->callback(events);
        served = true;
    }

    // Host events.
    {
        std::function<void()> dispatch;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const bool ready = hostIndex >= 0 && (pfds[hostIndex].revents & (POLLIN | POLLHUP | POLLERR));
            const bool periodic = hostInterval_ > 0 && realNow() >= hostLast_ + hostInterval_;
            if (hostDispatch_ && (ready || periodic)) {
                // Copied, so dispatch may replace or remove the host source while it runs.
                dispatch = hostDispatch_;
                // Taken before dispatch runs, so its own running time counts towards the next
                // interval. A dispatch caused by the descriptor puts off the periodic one too.
                hostLast_ = realNow();
            }
        }
        if (dispatch) {
            dispatch();
            served = true;
        }
    }

    // Timers and delayed calls due now, in due order; those added during this pass wait.
    for (;;) {
        // One entry a turn, searched from the front with a fresh clock reading, because the last
        // callback may have added, moved or cancelled entries, or taken long enough for older ones
        // to fall due.
        std::shared_ptr<Scheduled> s;
        const double now = c.now();
        std::function<void()> fn;
        Timer::Callback timerFn;
        bool oneShot = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = scheduled_.begin();
            for (; it != scheduled_.end() && it->first.first <= now; ++it)
                if (it->first.second < seqLimit && inMode(it->second->modes, mode)) break;
            if (it == scheduled_.end() || it->first.first > now) break;
            s = it->second;
            if (!s->timer) {
                // Moved out and erased before it runs, so it runs once, and a cancel made from
                // inside it finds nothing of it.
                fn = std::move(s->fn);
                scheduled_.erase(it);
            } else {
                Timer& t = *s->timer;
                std::lock_guard<std::mutex> tl(t.mutex_);
                // Copied, as a repeating timer needs its callback again on later ticks.
                timerFn = t.callback_;
                if (t.repeats_) {
                    // Late ticks are skipped: the next date is the first one after now.
                    double next = t.fireDate_ + t.interval_;
                    // Due at 10 with interval 2 and now 15: next is 12, ceil(1.5) is 2, so it
                    // becomes 16. With now 16 the quotient is exactly 2, and the small addend
                    // lifts it to 3, giving 18, since a date equal to now would count as due
                    // again.
                    if (next <= now) next += t.interval_ * std::ceil((now - next) / t.interval_ + 1e-9);
                    // Where rounding still leaves the date at or before now, the tick is counted
                    // from now instead.
                    if (next <= now) next = now + t.interval_;
                    t.fireDate_ = next;
                    auto node = scheduled_.extract(it);
                    // This number is not below seqLimit, so a repeating timer fires at most once
                    // in a pass.
                    t.key_ = {next, nextSeq_++};
                    node.key() = t.key_;
                    scheduled_.insert(std::move(node));
                } else {
                    oneShot = true;
                    scheduled_.erase(it);
                    // Cleared together with the entry, so findTimer and addTimer see a timer that
                    // is on no loop while its callback runs.
                    t.loop_ = nullptr;
                }
            }
        }
        if (fn) {
            fn();
            fn = nullptr;
        } else if (timerFn) {
            timerFn(*s->timer);
            timerFn = nullptr;
            // Done after the callback, so this step does not invalidate the timer while its
            // callback is still using it.
            if (oneShot) s->timer->invalidate();
        }
        served = true;
    }
    return served;
}

void assertMainThread(const char* where) {
#ifndef NDEBUG
    // Compares thread ids only, so the check does not create a loop.
    if (onMainThread()) return;
    std::fprintf(stderr, "%s: main thread only, called from thread %d\n", where, int(gettid()));
    std::abort();
#else
    (void)where;
#endif
}

}  // namespace ns
