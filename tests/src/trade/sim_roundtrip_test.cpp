// The engine against trade-sim over loopback: handshake, login, then one request of each function
// family. Every request must reach the server with a session head it accepts, and be answered, either
// with its reply or with an error under its own number, never with "not logged in".
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "trade_fixture.h"

namespace {

using namespace tt;
namespace st = sim::trade;

class WithTradeSim : public EngineTest {
protected:
    sim::TradeSim server;
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();

    void SetUp() override {
        EngineTest::SetUp();
        uint16_t port = server.start(sim::TradeSimOptions{});
        std::string address = "127.0.0.1:" + std::to_string(port);
        engine->serverAddressSource = [address] { return std::vector<std::string>{address}; };
        engine->InitSockServerList();
        engine->MobileAccountArray.push_back(
            std::make_shared<MobileAccountList>(st::kDemoCell, st::kDemoPhonePassword, "券商"));
        engine->entrustIndex = 0;
        engine->observer->attachObserver(rec);
    }
    void TearDown() override {
        EngineTest::TearDown();
        server.stop();
    }
    // The function number heard after the request, or 0 on time-out.
    int answerTo(const std::function<bool()>& request) {
        rec->c.clear();
        if (!request()) return -1;
        if (!pumpUntil([&] { return !rec->c.empty(); })) return 0;
        return rec->c.front();
    }
};

TEST_F(WithTradeSim, LoginThenEveryFamilyIsAnsweredInSession) {
    engine->requestD("券商", 0, st::kDemoCell, 2);
    ASSERT_TRUE(pumpUntil([&] { return rec->d == 1; }));
    ASSERT_EQ(engine->Judgekey, 1);
    wtCopyField(TRADEPASS, sizeof TRADEPASS, st::kDemoTradePassword);
    ASSERT_EQ(answerTo([&] {
                  return engine->request11100(st::kDemoTradePassword, st::kDemoBranch, st::kDemoAccount, "15",
                                              st::kDemoCell, "", "", "", "-1", "", "", 1);
              }),
              11101)
        << engine->Str21009;
    ASSERT_TRUE(engine->isTradeLogin());
    EXPECT_FALSE(engine->GDYD1019.empty());

    auto& e = *engine;
    struct Case {
        int fn;
        std::function<bool()> call;
    } cases[] = {
        {11104, [&] { return e.request11104("0", "", 1); }},
        {11146, [&] { return e.request11146("", "", "0", "10", 1); }},
        {11134, [&] { return e.request11134("0", "10", "", ""); }},
        {11150, [&] { return e.request11150("20240101", "20240131", "0", "0", "10"); }},
        {11130, [&] { return e.request11130(1); }},
        {11906, [&] { return e.request11906("-1", "0", "10", 1); }},
        {12092, [&] { return e.request12092(); }},
        {12078, [&] { return e.request12078("1"); }},
        {12140, [&] { return e.request12140("0", "10", "", ""); }},
    };
    for (auto& c : cases) {
        engine->STR1459.clear();
        int heard = answerTo(c.call);
        EXPECT_TRUE(heard == c.fn || heard == c.fn + 1) << c.fn << " heard " << heard;
        EXPECT_NE(engine->STR1459, "-100") << c.fn << ": " << engine->Str21009;
    }
}

}  // namespace
