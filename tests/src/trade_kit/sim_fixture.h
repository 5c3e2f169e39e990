#pragma once
// The trade screens after a login: the trade test server in-process on loopback, the process-wide trade
// engine pointed at it, and the demo customer logged in through the engine's own requests.
#include <string>

#include "common/trade_engine.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade/socket_thread.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTPageProtocols.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"
#include "tw_fixture.h"

namespace twtest {

// Records what the engine broadcasts.
struct Heard : WTDataEngineOberverInterface {
    std::vector<int> c;
    int d = 0;
    void responseD(int32_t, void*) override { ++d; }
    void responseC(int32_t fn, void*) override { c.push_back(fn); }
};

class SimTest : public TwTest {
protected:
    sim::TradeSim server;
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // Hears every reply after the login, in order; waitForReply reads from `seen` on.
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    size_t seen = 0;

    void SetUp() override {
        TwTest::SetUp();
        testsupport::prepareTradeEngine(engine);
        uint16_t port = server.start({});
        std::string address = cat("127.0.0.1:", std::to_string(port));
        engine.serverAddressSource = [address] { return std::vector<std::string>{address}; };
        engine.InitSockServerList();
        waitForTheServerBeforeClockSteps([this] { return testsupport::tradeSimOwes(server, engine); });
        login();
        engine.observer->attachObserver(heard);
    }
    void TearDown() override {
        stopWaitingForTheServer();
        testsupport::releaseTradeEngine(engine);
        server.stop();
        TwTest::TearDown();
    }
    // Handshake with the demo phone, then the login of the demo account.
    void login() { ASSERT_EQ("", testsupport::loginDemoCustomer(engine)); }
    // Waits until the engine has broadcast the data reply or the refusal of a request sent since the last
    // wait, then lets the screens finish their handling.
    void waitForReply(int request) {
        bool got = waitFor([&] {
            for (size_t i = seen; i < heard->c.size(); ++i)
                if (heard->c[i] == request || heard->c[i] == request + 1) {
                    seen = i + 1;
                    return true;
                }
            return false;
        });
        ASSERT_TRUE(got) << "no reply to " << request;
        pumpAll();
    }
    // runUntil under the name these tests know.
    template <class Pred> bool waitFor(Pred pred) { return runUntil(pred); }
    // The requests of a function the server saw, in order.
    std::vector<std::string> requestsOf(int function) { return testsupport::requestsOf(server, function); }
    // Waits until an alert shows; its text.
    std::string waitForAlert() {
        alertShows();
        pumpAll();
        return alertText();
    }
};

using testsupport::tagValue;

}  // namespace twtest
