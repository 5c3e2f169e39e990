// The trade screens' test bed against trade-sim, which answers on a real clock of its own: before the interface's
// clock moves, the bed lets every answer on its way come, so that none meets a time-out that passed on the
// interface's clock alone; an answer trade-sim keeps on purpose (a test's held, delayed or withheld answer) holds
// nothing up, so that a test still reaches the time-out it is about. The clock moves in one step of a minute here: a
// wait that did not happen would let the page's time-out of half a minute pass before any answer could come.
#include <algorithm>
#include <memory>
#include <ostream>

#include "foundation/run_loop.h"
#include "sim_fixture.h"

namespace {

class ClockWaits : public twtest::SimTest {
protected:
    // Whether a request of the function was answered, as a page's time-out of `timeout` seconds on the interface's
    // clock reads it when it passes.
    struct Watch {
        bool answered = false;
        bool answeredInTime = false;
    };
    std::shared_ptr<Watch> ask(int function, const WTMakeRequest& make, double timeout = 30) {
        auto watch = std::make_shared<Watch>();
        EXPECT_NE(0u, engine.call([watch](const WTOutcome& o) { watch->answered = o.kind == WTOutcome::Kind::Reply; },
                                  make))
            << function;
        ns::RunLoop::Main().performAfter(timeout, this, "timeout" + std::to_string(function),
                                         [watch] { watch->answeredInTime = watch->answered; });
        return watch;
    }
    void TearDown() override {
        ns::RunLoop::Main().cancelPerforms(this);
        SimTest::TearDown();
    }
};

TEST_F(ClockWaits, AnAnswerOnItsWayComesBeforeTheClockMoves) {
    // Slow to come, in three writes a fifth of a second apart, but on its way.
    server.setFaults({{.kind = sim::TradeFaultKind::SplitChunks, .functions = {11104}, .times = 1, .pauseMs = 200}});
    auto capital = ask(11104, [&] { return engine.request11104("", "", 0); });
    advance(60, 60);
    EXPECT_TRUE(capital->answeredInTime);
}

// An answer kept on purpose does not hold the clock; an answer to a later request is awaited unless it waits behind
// the kept one on the connection, as a slow server answers in order.
struct Kept {
    sim::TradeFaultKind kind;
    const char* name;
    bool laterWaitsBehind;
};
void PrintTo(const Kept& k, std::ostream* os) { *os << k.name; }

class KeptAnswers : public ClockWaits, public testing::WithParamInterface<Kept> {};

TEST_P(KeptAnswers, DoNotHoldTheClock) {
    server.setFaults({{.kind = GetParam().kind, .functions = {11104}, .times = 1, .pauseMs = 5000}});
    auto capital = ask(11104, [&] { return engine.request11104("", "", 0); });
    auto transfers = ask(12092, [&] { return engine.request12092(); });
    ASSERT_TRUE(waitFor([&] { return requestsOf(11104).size() == 1 && requestsOf(12092).size() == 1; }));
    advance(60, 60);
    EXPECT_FALSE(capital->answeredInTime);
    EXPECT_EQ(!GetParam().laterWaitsBehind, transfers->answeredInTime);
}

INSTANTIATE_TEST_SUITE_P(Faults, KeptAnswers,
                         testing::Values(Kept{sim::TradeFaultKind::Hold, "Hold", true},
                                         Kept{sim::TradeFaultKind::Delay, "Delay", true},
                                         Kept{sim::TradeFaultKind::HoldAside, "HoldAside", false},
                                         Kept{sim::TradeFaultKind::Silence, "Silence", false}),
                         [](const testing::TestParamInfo<Kept>& info) { return std::string(info.param.name); });

// Let go, a kept answer is on its way like any other: trade-sim no longer counts it as kept, so the clock moved at once
// waits for it, and for an answer that waited behind it; the page reads its reply, never its time-out.
class LetGo : public ClockWaits, public testing::WithParamInterface<Kept> {};

TEST_P(LetGo, KeptAnswersAreAwaitedOnceLetGo) {
    const bool behind = GetParam().laterWaitsBehind;
    server.setFaults({{.kind = GetParam().kind, .functions = {11104}, .times = 1}});
    auto capital = ask(11104, [&] { return engine.request11104("", "", 0); });
    auto transfers = ask(12092, [&] { return engine.request12092(); });
    auto kept = [&](int function) {
        const std::vector<int> all = server.kept();
        return std::find(all.begin(), all.end(), function) != all.end();
    };
    ASSERT_TRUE(waitFor([&] { return kept(11104) && (behind ? kept(12092) : transfers->answered); }));
    server.releaseHeld();
    // Nothing ran the engine since: what was kept is still awaited, and trade-sim owes it.
    EXPECT_FALSE(kept(11104));
    EXPECT_FALSE(kept(12092));
    const std::string owed = testsupport::tradeSimOwes(server, engine);
    EXPECT_NE(owed.find("11104"), std::string::npos) << owed;
    EXPECT_EQ(behind, owed.find("12092") != std::string::npos) << owed;
    advance(60, 60);
    EXPECT_TRUE(capital->answeredInTime);
    EXPECT_TRUE(transfers->answeredInTime);
    // Nothing held stands before the answers that follow on the connection: none is kept (the second's answer
    // came after trade-sim counted the first's).
    auto again = ask(11104, [&] { return engine.request11104("", "", 0); });
    auto next = ask(12092, [&] { return engine.request12092(); });
    ASSERT_TRUE(waitFor([&] { return again->answered && next->answered; }));
    EXPECT_FALSE(kept(11104));
}

INSTANTIATE_TEST_SUITE_P(Faults, LetGo,
                         testing::Values(Kept{sim::TradeFaultKind::Hold, "Hold", true},
                                         Kept{sim::TradeFaultKind::HoldAside, "HoldAside", false}),
                         [](const testing::TestParamInfo<Kept>& info) { return std::string(info.param.name); });

// A step waits for the answer to the request it sent: an answer of the function that an earlier step left unread
// is not taken for it (answers of a function come in the order of its requests).
TEST_F(ClockWaits, AStepsWaitForAnAnswerIsForTheRequestItSent) {
    auto earlier = ask(11104, [&] { return engine.request11104("", "", 0); });
    ASSERT_TRUE(waitFor([&] { return earlier->answered; }));
    auto step = ask(11104, [&] { return engine.request11104("", "", 0); });
    waitForReply(11104);
    EXPECT_TRUE(step->answered);
}

// Letting things settle waits for an answer on its way, however slow it comes (in three writes half a second apart).
TEST_F(ClockWaits, SettlingLetsAnAnswerOnItsWayCome) {
    server.setFaults({{.kind = sim::TradeFaultKind::SplitChunks, .functions = {11104}, .times = 1, .pauseMs = 500}});
    auto capital = ask(11104, [&] { return engine.request11104("", "", 0); });
    settle();
    EXPECT_TRUE(capital->answered);
}

}  // namespace
