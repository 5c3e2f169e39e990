/*
 * Drives the run loop through timers, delayed calls, descriptor events and calls posted from other
 * threads, and checks what runs, in which order and in which mode. The fixture tests put a
 * hand-driven clock behind the loop: a timer comes due only when a test advances it, and the next
 * runOnce() then delivers the callback, usually into a shared log. Timeouts given to runOnce()
 * still expire while that clock stands still. Tests with a second thread keep the loop running
 * while that thread needs it, and join afterwards. The plain TEST cases at the end work without
 * the fixture.
 */
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "foundation/timer.h"

using namespace ns;

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<ManualClock>();
        setClock(clock);
        loop = std::make_shared<RunLoop>();
    }
    // The loop goes first, so it is released while the clock it was built under is still
    // installed.
    void TearDown() override {
        loop.reset();
        setClock(nullptr);
    }
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<RunLoop> loop;
    std::vector<std::string> log;

    // The timer gets no mode list and so lands in the default mode; a pass in another mode leaves
    // it waiting. The callback holds the bare fixture pointer, which works because TearDown drops
    // the loop while the fixture still exists.
    void at(double delay, const std::string& name) {
        auto t = Timer::create(delay, false, [this, name](Timer&) { log.push_back(name); });
        loop->addTimer(t);
    }
};

struct Pipe {
    int r = -1, w = -1;
    Pipe() {
        int fds[2];
        // The comma joins both assignments under the one if, so on failure both ends stay -1.
        // O_NONBLOCK is what lets a callback read until the pipe is empty: the last read fails
        // instead of blocking the loop.
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) r = fds[0], w = fds[1];
    }
    ~Pipe() {
        close(r);
        close(w);
    }
};

}  // namespace

TEST_F(RunLoopTest, TimersAndDelayedCallsFireInDueOrderOnlyWhenDue) {
    at(3, "t3");
    at(1, "t1a");
    at(2, "t2");
    at(1, "t1b");  // same due time: order of scheduling
    loop->performAfter(1.5, this, "call", [this] { log.push_back("p1.5"); });
    clock->advance(0.99);
    loop->runOnce();
    EXPECT_TRUE(log.empty());
    // The clock now stands at 5.99, past all five due times, so a single pass has to sort them
    // itself: 1, 1, 1.5, 2, 3. Timers and delayed calls share that one order.
    clock->advance(5);
    loop->runOnce();
    EXPECT_EQ(log, (std::vector<std::string>{"t1a", "t1b", "p1.5", "t2", "t3"}));
}

TEST_F(RunLoopTest, RepeatingTimerSkipsMissedTicksAndStopsWhenInvalidated) {
    int ticks = 0;
    const double start = clock->now();
    auto t = Timer::create(1.0, true, [&](Timer& self) {
        if (++ticks == 3) self.invalidate();
    }, "NetKeeper");
    loop->addTimer(t);
    EXPECT_EQ(t->userInfo(), "NetKeeper");
    clock->advance(1);
    loop->runOnce();
    EXPECT_EQ(ticks, 1);
    clock->advance(3.5);  // three periods late: one tick, next date on the grid after now
    loop->runOnce();
    EXPECT_EQ(ticks, 2);
    // The clock stands at start + 4.5. The dates +2, +3 and +4 went by and gave one tick, so the
    // next one is start + 5; counting a fresh period from now would give start + 5.5.
    EXPECT_DOUBLE_EQ(t->fireDate(), start + 5);
    clock->advance(0.5);
    loop->runOnce();
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(t->isValid());
    clock->advance(10);
    loop->runOnce();
    EXPECT_EQ(ticks, 3);
}

TEST_F(RunLoopTest, InvalidatingReleasesWhatTheCallbackHolds) {
    auto owner = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owner;
    auto t = Timer::create(5, true, [owner](Timer&) {});
    loop->addTimer(t);
    // From here the copy captured by the callback is the last owner of the int. The test still
    // holds t at the end, so the int can only go because invalidate() drops the callback, not
    // because the timer is destroyed.
    owner.reset();
    EXPECT_FALSE(watch.expired());  // the loop keeps the timer, the timer keeps its target
    t->invalidate();
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopTest, SetFireDateMovesTimerAndRemoveKeepsItValid) {
    at(10, "late");
    auto t = Timer::create(10, false, [this](Timer&) { log.push_back("moved"); });
    loop->addTimer(t);
    // The date changes after the timer was added, so the loop has to notice it for a timer it
    // already holds. "late" keeps its date of 10 and must not come along.
    t->setFireDate(clock->now() + 1);
    clock->advance(1);
    loop->runOnce();
    EXPECT_EQ(log, std::vector<std::string>{"moved"});

    // Created at clock 1 with a delay of 1, so it is due at 2. The clock then moves to 3 while the
    // timer is out of the loop, and removal alone neither fires nor invalidates it.
    auto kept = Timer::create(1, false, [this](Timer&) { log.push_back("kept"); });
    loop->addTimer(kept);
    loop->removeTimer(kept);
    clock->advance(2);
    loop->runOnce();
    EXPECT_TRUE(kept->isValid());
    ASSERT_EQ(log.size(), 1u);
    loop->addTimer(kept);  // put back, in another mode list: fires at its old date
    loop->runOnce();
    EXPECT_EQ(log.back(), "kept");
}

TEST_F(RunLoopTest, ZeroDelayCallRunsOnALaterPassNotInsideTheCurrentOne) {
    int runs = 0;
    // The call schedules itself again while it runs. If a pass also took calls added during that
    // pass, a zero delay would keep runOnce() from ever returning. The closure refers to locals of
    // this test, and the cancel at the end removes the last pending copy.
    std::function<void()> again = [&] {
        ++runs;
        loop->performAfter(0, this, "again", again);
    };
    loop->performAfter(0, this, "again", again);
    EXPECT_EQ(runs, 0);
    loop->runOnce();
    EXPECT_EQ(runs, 1);
    loop->runOnce();
    EXPECT_EQ(runs, 2);
    loop->cancelPerforms(this);
    loop->runOnce();
    EXPECT_EQ(runs, 2);
}

TEST_F(RunLoopTest, CancelByTargetNameAndObject) {
    // Only the addresses matter, as identities to cancel by; the values are never read.
    int a = 0, b = 0;  // two targets
    int objX = 0, objY = 0;
    auto add = [&](const void* target, const std::string& name, const void* obj, const char* tag) {
        loop->performAfter(0.1, target, name, [this, tag] { log.push_back(tag); }, {DefaultRunLoopMode},
                           obj);
    };
    add(&a, "tap", nullptr, "a.tap");
    add(&a, "tap", nullptr, "a.tap2");
    add(&a, "dbl", nullptr, "a.dbl");
    add(&b, "tap", nullptr, "b.tap");
    add(&a, "gone", &objX, "a.gone.x");
    add(&a, "gone", &objY, "a.gone.y");
    loop->cancelPerform(&a, "tap");
    // With an object given, target, name and object must all match, so "a.gone.y" survives. The
    // cancel by name above takes both "tap" calls of a and leaves the one of b.
    loop->cancelPerform(&a, "gone", &objX);
    EXPECT_FALSE(loop->hasPendingPerform(&a, "tap"));
    EXPECT_TRUE(loop->hasPendingPerform(&a, "dbl"));
    clock->advance(1);
    loop->runOnce();
    EXPECT_EQ(log, (std::vector<std::string>{"a.dbl", "b.tap", "a.gone.y"}));

    log.clear();
    add(&a, "x", nullptr, "a.x");
    add(&a, "y", nullptr, "a.y");
    add(&b, "x", nullptr, "b.x");
    loop->cancelPerforms(&a);
    clock->advance(1);
    loop->runOnce();
    EXPECT_EQ(log, std::vector<std::string>{"b.x"});
}

TEST_F(RunLoopTest, ModesServeOnlyWhatIsScheduledInThem) {
    auto tracking = Timer::create(1, false, [this](Timer&) { log.push_back("tracking"); });
    loop->addTimer(tracking, {TrackingRunLoopMode});
    auto common = Timer::create(1, false, [this](Timer&) { log.push_back("common"); });
    loop->addTimer(common, {CommonRunLoopModes});
    at(1, "default");
    Pipe p;
    ASSERT_EQ(write(p.w, "x", 1), 1);
    int reads = 0;
    loop->addFd(p.r, FdReadable, [&](unsigned) {
        char c;
        (void)!read(p.r, &c, 1);
        ++reads;
    }, {DefaultRunLoopMode});
    int posts = 0;
    loop->post([&] { ++posts; });  // posted calls run in any mode

    clock->advance(1);
    // All three timers are due at 1, but this pass may take only the tracking and common ones. The
    // default timer and the readable pipe are not lost: they wait for the pass in their own mode
    // below.
    loop->runOnce(0, TrackingRunLoopMode);
    EXPECT_EQ(log, (std::vector<std::string>{"tracking", "common"}));
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(posts, 1);
    loop->runOnce(0, DefaultRunLoopMode);
    EXPECT_EQ(log.back(), "default");
    EXPECT_EQ(reads, 1);
}

TEST_F(RunLoopTest, FdInterestChangesAndRemovalInsideCallback) {
    Pipe p;
    std::vector<unsigned> seen;
    // Declared before addFd() because the callback captures it by reference; it is read only when
    // the callback runs, after the assignment.
    SourceId id = 0;
    id = loop->addFd(p.w, FdWritable, [&](unsigned ev) {
        seen.push_back(ev);
        if (seen.size() == 2) loop->removeFd(id);
    });
    loop->runOnce();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], unsigned(FdWritable));
    // An interest of 0 silences the descriptor but keeps its registration, so the same id can be
    // switched on again. The pipe is still writable meanwhile, yet the pass times out with nothing
    // done.
    loop->setFdInterest(id, 0);
    EXPECT_FALSE(loop->runOnce(0.02));
    loop->setFdInterest(id, FdWritable);
    loop->runOnce();
    // The pass before this one brings the second event, whose callback removes the source; this
    // extra pass would show a third.
    loop->runOnce();
    EXPECT_EQ(seen.size(), 2u);  // removed by its own callback
}

TEST_F(RunLoopTest, IdleLoopDoesNotSpin) {
    Pipe p;
    loop->addFd(p.r, FdReadable, [](unsigned) {});
    loop->addFd(p.w, 0, [](unsigned) {});  // writable, but nothing is pending
    at(50, "far");                           // manual clock: never due while idle
    const uint64_t before = loop->wakeUps();
    EXPECT_FALSE(loop->runOnce(0.15));
    EXPECT_EQ(loop->wakeUps() - before, 1u);
    // A waiting runUntil only looks again at its 50 ms rhythm; a spinning loop would wake thousands of times.
    EXPECT_FALSE(loop->runUntil([] { return false; }, 0.3));
    // Looking every 50 ms for 0.3 s makes about 6 wake-ups, plus the 1 counted above: 7, which
    // leaves some slack under the limit of 10.
    EXPECT_LE(loop->wakeUps() - before, 10u);
    EXPECT_TRUE(log.empty());
}

TEST_F(RunLoopTest, PostsFromManyThreadsArriveOnceEachInPerThreadOrder) {
    constexpr int kThreads = 4, kPosts = 2000;
    std::vector<std::vector<int>> got(kThreads);
    std::atomic<int> total{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // t and i are copied, since the posting thread may have finished before the loop runs
            // the call. The vectors in got need no lock: the calls that append to them all run on
            // the loop's thread.
            for (int i = 0; i < kPosts; ++i) loop->post([&, t, i] {
                EXPECT_TRUE(loop->isCurrentThread());
                got[t].push_back(i);
                ++total;
            });
        });
    EXPECT_TRUE(loop->runUntil([&] { return total == kThreads * kPosts; }, 20));
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(got[t].size(), size_t(kPosts));
        // Order is checked within each posting thread only; how the threads interleave is left
        // open.
        for (int i = 0; i < kPosts; ++i) ASSERT_EQ(got[t][i], i);
    }
}

TEST_F(RunLoopTest, PostAndWaitBlocksTheCallerUntilTheLoopRanIt) {
    int value = 0;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        EXPECT_TRUE(loop->postAndWait([&] { value = 42; }));
        EXPECT_EQ(value, 42);  // the write is visible once postAndWait returns
        returned = true;
    });
    // The loop must run before the join: joining first would block the very thread that the
    // worker's postAndWait() is waiting for.
    EXPECT_TRUE(loop->runUntil([&] { return returned.load(); }, 10));
    worker.join();
    // On the loop's own thread it runs at once instead of deadlocking.
    EXPECT_TRUE(loop->postAndWait([&] { value = 1; }));
    EXPECT_EQ(value, 1);
}

TEST_F(RunLoopTest, AdvancingTheClockWakesALoopRunningOnAnotherThread) {
    std::promise<RunLoop*> made;
    std::atomic<int> fired{0};
    std::thread th([&] {
        RunLoop& own = RunLoop::Current();
        EXPECT_NE(&own, &RunLoop::Main());
        EXPECT_EQ(&own, &RunLoop::Current());
        Timer::scheduled(2, false, [&](Timer&) {
            ++fired;
            RunLoop::Current().stop();
        });
        // Handed over only after the timer is scheduled. Were the clock advanced first, the timer
        // would be due at 4 instead of 2 and the join would never return. An advance that comes
        // before run() does no harm, as the timer is then already due.
        made.set_value(&own);
        own.run();
    });
    RunLoop* other = made.get_future().get();
    EXPECT_FALSE(other->isCurrentThread());
    clock->advance(2);
    th.join();  // returns only if the advance woke the blocked loop
    EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, ManualClockSleepersWakeWhenTimeReachesThem) {
    std::atomic<bool> woke{false};
    std::thread th([&] {
        // Needs the ns:: prefix, because plain clock names the fixture's member here.
        ns::clock().sleepFor(90);
        woke = true;
    });
    // Waits until the sleeper is registered; an advance made earlier would not count towards its
    // 90 seconds.
    EXPECT_TRUE(loop->runUntil([&] { return clock->sleepers() == 1; }, 10));
    clock->advance(89);
    EXPECT_FALSE(woke);
    clock->advance(1);
    th.join();
    EXPECT_TRUE(woke);
}

TEST_F(RunLoopTest, RunUntilDeadlineReturnsAtTheDeadlineUnderTheManualClock) {
    const double deadline = clock->now() + 3;
    at(1, "t1");
    at(4, "t4");
    std::thread ticker([&] {
        for (int i = 0; i < 3; ++i) {
            // Returns only once the loop has run the empty call, so the clock cannot reach the
            // deadline before runUntil() has started. Three rounds bring it to exactly 3: "t1" is
            // past, "t4" is still to come.
            loop->postAndWait([] {});  // each advance happens while the loop runs
            clock->advance(1);
        }
    });
    loop->runUntil(deadline);
    ticker.join();
    EXPECT_EQ(log, std::vector<std::string>{"t1"});
}

TEST_F(RunLoopTest, HostSourceRunsWhenItsFdIsReadyInAnyMode) {
    Pipe p;
    int dispatched = 0;
    loop->setHostSource(p.r, 0, [&] {
        char c;
        // Empties the pipe, since a byte left behind would keep the descriptor ready.
        while (read(p.r, &c, 1) > 0) {
        }
        ++dispatched;
    });
    EXPECT_FALSE(loop->runOnce(0.01));
    ASSERT_EQ(write(p.w, "e", 1), 1);
    loop->runOnce(1, TrackingRunLoopMode);
    EXPECT_EQ(dispatched, 1);
    // A descriptor of -1 detaches the source, so the next byte makes the pipe readable without a
    // dispatch.
    loop->setHostSource(-1, 0, nullptr);
    ASSERT_EQ(write(p.w, "e", 1), 1);
    loop->runOnce(0.01);
    EXPECT_EQ(dispatched, 1);
}

// No fixture and no hand-driven clock: run() really waits the 10 ms and ends because the callback
// calls stop(). A one-shot timer is invalid once it has fired.
TEST(RunLoopSystemClock, TimerFiresInRealTimeAndStopEndsRun) {
    auto loop = std::make_shared<RunLoop>();
    bool fired = false;
    auto t = Timer::create(0.01, false, [&](Timer&) {
        fired = true;
        loop->stop();
    });
    loop->addTimer(t);
    loop->run();
    EXPECT_TRUE(fired);
    EXPECT_FALSE(t->isValid());
}

TEST(RunLoopMain, MainIsTheMainThreadsCurrentLoop) {
    EXPECT_EQ(&RunLoop::Main(), &RunLoop::Current());
    EXPECT_TRUE(RunLoop::Main().isCurrentThread());
}

TEST_F(RunLoopTest, RunUntilAsksItsConditionOncePerLook) {
    int asked = 0;
    // The condition is true on the third call only. Asking again for the return value would make
    // the count 4 and the result false.
    EXPECT_TRUE(loop->runUntil([&] { return ++asked == 3; }, 10));
    EXPECT_EQ(asked, 3);  // a side-effecting condition is not asked again on the way out
}

TEST(RunLoopMain, MainBelongsToTheMainThreadEvenWhenFirstAskedElsewhere) {
    RunLoop* seen = nullptr;
    bool mainHere = true;
    std::thread([&] {
        seen = &RunLoop::Main();
        mainHere = seen->isCurrentThread();
    }).join();
    // The join above makes the thread's plain writes to seen and mainHere visible here.
    EXPECT_EQ(seen, &RunLoop::Main());
    EXPECT_FALSE(mainHere);
    EXPECT_TRUE(RunLoop::Main().isCurrentThread());
}
