// The engine against trade-sim over loopback: handshake, login, then one request of each function
// family. Every request must reach the server with a session head it accepts, and be answered, either
// with its reply or with an error under its own number, never with "not logged in".
#include "sim/trade/account_book.h"
#include "sim/trade/reply_blocks.h"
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
    void login() {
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
    }
    // Sends a request through the engine's pairing and records every outcome it is told.
    std::shared_ptr<std::vector<WTOutcome>> ask(const std::function<bool()>& send,
                                                const WTConfirmedFunctions* confirmed = nullptr) {
        auto told = std::make_shared<std::vector<WTOutcome>>();
        EXPECT_TRUE(engine->call([told](const WTOutcome& o) { told->push_back(o); }, send, confirmed));
        return told;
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
    ASSERT_NO_FATAL_FAILURE(login());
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

namespace {

// The link-fault table against trade-sim: whatever the server does to the link around a confirmed order, the
// order's caller is told its outcome once, the order after it gets its own reply, and the book holds what was
// carried out.
TEST_F(WithTradeSim, EveryOrderIsToldItsOwnOutcomeWhateverTheLinkDoes) {
    using K = WTOutcome::Kind;
    struct Row {
        const char* name;
        sim::TradeFaultKind fault;
        K first;
        bool firstCarriedOut;  // trade-sim placed the first order
    } rows[] = {
        {"closed in place of its reply", sim::TradeFaultKind::Reset, K::LinkLost, true},
        {"reset in place of its reply", sim::TradeFaultKind::Abort, K::LinkLost, true},
        {"closed after its reply", sim::TradeFaultKind::CloseAfter, K::Reply, true},
        {"its reply twice", sim::TradeFaultKind::TwoInOne, K::Reply, true},
        {"a head of absurd length in place of its reply", sim::TradeFaultKind::Oversize, K::LinkLost, true},
        {"its reply damaged", sim::TradeFaultKind::BadCrc, K::LinkLost, true},
        {"its reply in pieces", sim::TradeFaultKind::SplitChunks, K::Reply, true},
    };
    login();
    const auto account = engine->GDYD1019.front();
    const auto market = engine->GDYD1021.front();
    auto order = [&](const std::string& code, const std::string& quantity) {
        const std::string price = st::money(server.quote(code)->price);  // a buy at the price: carried out
        return ask([=, this] { return engine->request11116("0", market, account, "", code, price, "1", quantity, 0); },
                   &kConfirmedOrder);
    };
    auto orders = [&] { return server.ledger(0).orders.size(); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = orders();
        server.setFaults({{.kind = row.fault, .functions = {11116}, .times = 1}});
        auto first = order("600000", "100");
        ASSERT_TRUE(pumpUntil([&] { return !first->empty(); }));
        EXPECT_EQ((*first)[0].kind, row.first);
        auto second = order("600000", "200");
        ASSERT_TRUE(pumpUntil([&] { return !second->empty(); }));
        ns::RunLoop::Main().runUntil([] { return false; }, 0.1);  // anything more would come now
        ASSERT_EQ(first->size(), 1u);
        ASSERT_EQ(second->size(), 1u);
        // A server that closes after its reply may do so as the next order is written: that one is then lost
        // with the link, never left without a word. Its caller is told it went out unanswered (its result
        // unknown): the server may have carried it out before it closed, or never read it.
        const bool secondLost = row.fault == sim::TradeFaultKind::CloseAfter && (*second)[0].kind == K::LinkLost;
        const size_t carriedOut = before + (row.firstCarriedOut ? 1 : 0);
        if (secondLost) {
            EXPECT_EQ((*second)[0].words, kWTLinkLostUnanswered);
            EXPECT_TRUE(orders() == carriedOut || orders() == carriedOut + 1) << orders() - before;
        } else {
            EXPECT_EQ((*second)[0].kind, K::Reply);
            EXPECT_NE((*second)[0].value(1042), (*first)[0].value(1042));
            EXPECT_EQ(orders(), carriedOut + 1);
        }
        if (row.first == K::Reply) {
            const auto& placed = server.ledger(0).orders;
            EXPECT_EQ((*first)[0].value(1042), placed[before].contract);
            if (!secondLost) {
                EXPECT_EQ((*second)[0].value(1042), placed[before + 1].contract);
            }
        }
        EXPECT_EQ(engine->openRequests(), 0u);
        server.clearFaults();
    }
}

// The server restarted under the session: the next request is refused as of a session it no longer knows, and
// the caller is told so.
TEST_F(WithTradeSim, ARestartedServerRefusesTheSessionItNoLongerKnows) {
    login();
    server.restart();
    auto told = ask([&] { return engine->request11104("0", "", 1); });
    ASSERT_TRUE(pumpUntil([&] { return !told->empty(); }));
    // The link the restart closed may take the request with it first; asked again, the answer is the refusal.
    if ((*told)[0].kind == WTOutcome::Kind::LinkLost) {
        told = ask([&] { return engine->request11104("0", "", 1); });
        ASSERT_TRUE(pumpUntil([&] { return !told->empty(); }));
    }
    EXPECT_EQ((*told)[0].kind, WTOutcome::Kind::Refusal);
    EXPECT_TRUE((*told)[0].sessionEnded);
    EXPECT_EQ((*told)[0].function, 11104);
}

}  // namespace
