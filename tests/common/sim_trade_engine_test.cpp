// The trade test bed's own faults: a helper that gives up waiting must leave nothing behind that the engine
// still calls later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/trade_engine.h"
#include "foundation/run_loop.h"
#include "sim/trade/trade_sim.h"
#include "trade/TradeDataEngine.h"

// A completion that outlives the frame it writes into is caught where it writes, not where the damage shows.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=1"; }

namespace {

namespace st = sim::trade;

class TradeTestbed : public ::testing::Test {
protected:
    sim::TradeSim server;
    TradeDataEngine& engine = TradeDataEngine::Instance();

    void SetUp() override {
        testsupport::prepareTradeEngine(engine);
        const std::string address = "127.0.0.1:" + std::to_string(server.start({}));
        engine.serverAddressSource = [address] { return std::vector<std::string>{address}; };
        engine.InitSockServerList();
    }
    void TearDown() override {
        testsupport::releaseTradeEngine(engine);
        server.stop();
    }
};

// The handshake's answer is held past the login's wait: the login fails in words, and the answer that comes
// afterwards (or the link's end) is told to a completion that no longer has anyone waiting, harmlessly; a
// second login then goes through.
TEST_F(TradeTestbed, ALoginThatGaveUpWaitingFailsAndItsLateAnswerHarmsNothing) {
    server.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {st::kHandshakeFunction}, .times = 1}});
    EXPECT_EQ(testsupport::loginDemoCustomer(engine, "示范证券", 0.2), "no handshake answer");
    ASSERT_TRUE(ns::RunLoop::Main().runUntil([&] { return !testsupport::requestsOf(server, st::kHandshakeFunction).empty(); }, 30));
    server.releaseHeld();
    ASSERT_TRUE(ns::RunLoop::Main().runUntil([&] { return engine.openRequests() == 0; }, 30));
    EXPECT_EQ(testsupport::loginDemoCustomer(engine), "");
}

}  // namespace
