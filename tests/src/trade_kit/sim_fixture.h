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
    // wait, and awaits no answer of the function any more: the answer heard is then that of the last request the
    // step sent, not a late one of an earlier step (answers of a function come in the order of its requests).
    // Then lets the screens finish their handling.
    void waitForReply(int request) {
        bool got = waitFor([&] {
            if (testsupport::awaitedAnswersOf(server, engine, request) > 0) return false;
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
    // Lets what is on its way come, for anything that would follow: runs until trade-sim owes the engine no
    // answer (every request on its way answered, but those whose answers it keeps on purpose) once the screens
    // handled what came, and a request they sent on it too.
    void settle() {
        for (int round = 0; round < 10; ++round) {
            runUntil([&] { return testsupport::tradeSimOwes(server, engine).empty(); });
            pumpAll();
            if (testsupport::tradeSimOwes(server, engine).empty()) return;
        }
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
