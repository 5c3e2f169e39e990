// The engine against trade-sim over loopback: handshake, login, then one request of each function
// family. Every request must reach the server with a session head it accepts, and be answered, either
// with its reply or with an error under its own number, never with "not logged in".
#include <algorithm>

#include "common/send_request.h"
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
        engine->selectVerifiedPhone(engine->MobileAccountArray.front());
        engine->observer->attachObserver(rec);
    }
    void TearDown() override {
        EngineTest::TearDown();
        server.stop();
    }
    // Logs a customer of the book in with his phone, each step's own outcome awaited.
    void loginAs(const st::Customer& c) {
        const st::Phone* phone = nullptr;
        for (const auto& p : server.book().phones)
            if (&server.book().customers[p.customer] == &c) phone = &p;
        ASSERT_TRUE(phone);
        engine->MobileAccountArray = {std::make_shared<MobileAccountList>(phone->cell, phone->password, "券商")};
        engine->selectVerifiedPhone(engine->MobileAccountArray.front());
        auto shake = ask([&] {
            return engine->requestD("券商", 0, phone->cell, 2);
        });
        ASSERT_TRUE(pumpUntil([&] { return !shake->empty(); }));
        ASSERT_EQ(engine->Judgekey, 1);
        auto login = ask([&] {
            return engine->request11100(c.tradePassword, c.branch, c.capitalAccount, "15", phone->cell, "0", "", "",
                                        "-1", "", "", 1);
        });
        ASSERT_TRUE(pumpUntil([&] { return !login->empty(); }));
        ASSERT_EQ(login->front().kind, WTOutcome::Kind::Reply) << login->front().words;
        ASSERT_TRUE(engine->isTradeLogin());
    }
    void login() {
        testsupport::send(*engine, [&] { return engine->requestD("券商", 0, st::kDemoCell, 2); });
        ASSERT_TRUE(pumpUntil([&] { return rec->d == 1; }));
        ASSERT_EQ(engine->Judgekey, 1);
        ASSERT_EQ(answerTo([&] {
                      return engine->request11100(st::kDemoTradePassword, st::kDemoBranch, st::kDemoAccount, "15",
                                                  st::kDemoCell, "", "", "", "-1", "", "", 1);
                  }),
                  11101)
            << engine->Str21009;
        ASSERT_TRUE(engine->isTradeLogin());
    }
    // Sends a request through the engine's pairing and records every outcome it is told.
    std::shared_ptr<std::vector<WTOutcome>> ask(const WTMakeRequest& send,
                                                const WTConfirmedFunctions* confirmed = nullptr) {
        auto told = std::make_shared<std::vector<WTOutcome>>();
        EXPECT_TRUE(engine->call([told](const WTOutcome& o) { told->push_back(o); }, send, confirmed));
        return told;
    }
    // The function number heard after the request, or 0 on time-out.
    int answerTo(const WTMakeRequest& request) {
        rec->c.clear();
        if (!testsupport::send(*engine, request)) return -1;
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
        WTMakeRequest call;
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

// Whether each area's slots read as a fresh session's: false when any slot of it holds a value.
std::vector<std::pair<const char*, bool>> freshAreas(const TradeDataEngine& e) {
    return {{"answer", e.freshSlots<WTAnswerSlots>()},          {"login", e.freshSlots<WTLoginResults>()},
            {"verification", e.freshSlots<WTVerificationResults>()}, {"self list", e.freshSlots<WTSelfListResults>()},
            {"stock", e.freshSlots<WTStockResults>()},            {"capital", e.freshSlots<WTCapitalResults>()},
            {"fund", e.freshSlots<WTFundResults>()},              {"margin", e.freshSlots<WTMarginResults>()}};
}

bool zeroBytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    return std::all_of(b, b + n, [](unsigned char c) { return c == 0; });
}

// Everything a customer's road fills is his session's: fed trade-sim's replies of every area, then logged out,
// every area reads as a fresh session's (each compared whole with its default, so a slot added to an area is
// covered without a line here), the session globals are zero, and a second customer, whose login leaves tags out
// (no risk assessment on record, other accounts), reads nothing of the first. Two logins never share a session
// number.
TEST_F(WithTradeSim, NothingOfACustomersSessionIsLeftForTheNext) {
    const auto& customers = server.book().customers;
    const st::Customer* second = nullptr;
    for (size_t i = 2; i < customers.size() && !second; ++i)
        if (!customers[i].riskAssessed && customers[i].mobileEntrust) second = &customers[i];
    ASSERT_TRUE(second) << "the book has no customer without a risk assessment";

    ASSERT_NO_FATAL_FAILURE(login());  // the demo customer: risk level 3, score 45 on record
    const uint64_t firstSession = engine->session();
    EXPECT_NE(firstSession, 0u);
    EXPECT_EQ(engine->JJDFSTR + "/" + engine->JJVALUE, "3/45");
    auto& e = *engine;
    const std::string cell = st::kDemoCell, account = st::kDemoAccount;
    const std::string shareholder = e.GDYD1019.front(), market = e.GDYD1021.front();
    const std::string price = st::money(server.quote("600000")->price);
    const WTConfirmedFunctions order = WTConfirmedFunctionsForTests::of({11116});
    struct Ask {
        int fn;
        WTMakeRequest send;
        const WTConfirmedFunctions* confirmed = nullptr;
    } road[] = {
        // stock orders and their queries
        {11102, [&] { return e.request11102("1", "600000", 7); }},
        {11110, [&] { return e.request11110(market, shareholder, "1", "600000", price, "", "", 3); }},
        {11116, [&] { return e.request11116("0", market, shareholder, "", "600000", price, "1", "100", 4); }, &order},
        {11132, [&] { return e.request11132("0", "10", "", ""); }},
        {11134, [&] { return e.request11134("0", "10", "", ""); }},
        {11136, [&] { return e.request11136("20240101", "20991231", "0", "10"); }},
        {11140, [&] { return e.request11140("0", "10", "", "", ""); }},
        {11142, [&] { return e.request11142("20240101", "20991231", "0", "10", "", "", ""); }},
        {11146, [&] { return e.request11146("", "", "0", "10", 5); }},
        {11148, [&] { return e.request11148("20240101", "20991231", "0", "10"); }},
        {12074, [&] { return e.request12074("0", "10", "", ""); }},
        // capital, banks and fund accounts
        {11104, [&] { return e.request11104("0", "", 6); }},
        {11124, [&] { return e.request11124("", "20240101", "20991231", "0", "10", "0"); }},
        {11130, [&] { return e.request11130(7); }},
        {11150, [&] { return e.request11150("20240101", "20991231", "0", "0", "10"); }},
        {12092, [&] { return e.request12092(); }},
        {12096, [&] { return e.request12096("0", "20240101", "20991231", "0", "10"); }},
        {12098, [&] { return e.request12098("0", "0", "10"); }},
        // funds and the questionnaire
        {11906, [&] { return e.request11906("-1", "0", "10", 8); }},
        {11908, [&] { return e.request11908("20240101", "20991231", "0", "10", 9); }},
        {11912, [&] { return e.request11912("20240101", "20991231", "0", "10"); }},
        {11916, [&] { return e.request11916("", "0", "10", 10); }},
        {11924, [&] { return e.request11924("", "0", "10"); }},
        {11926, [&] { return e.request11926("0", "10"); }},
        {12052, [&] { return e.request12052(); }},
        {12076, [&] { return e.request12076("0", "100"); }},
        {12078, [&] { return e.request12078("11"); }},
        // margin, the favourites kept on the server, the login's own queries and the verification's
        {12140, [&] { return e.request12140("0", "10", "", ""); }},
        {12130, [&] { return e.request12130("0", "10", "", "", 12); }},
        {13080, [&] { return e.request13080(cell, account, {"1"}, {"600000"}); }},
        {13074, [&] { return e.request13074(cell, account); }},
        {11154, [&] { return e.request11154("0", "10", 13); }},
        {12010, [&] { return e.request12010("", "15", 14); }},
        {12058, [&] { return e.request12058("0", "10", cell); }},
        {13054, [&] { return e.request13054(cell); }},
        {13056, [&] { return e.request13056(); }},
        // a refusal: the words and code of the server
        {11126, [&] { return e.request11126("", "", "", "0"); }},
    };
    server.refuse(11126, -51, "交易所休市", 1);
    for (const Ask& a : road) {
        auto told = ask(a.send, a.confirmed);
        ASSERT_TRUE(pumpUntil([&] { return !told->empty(); })) << a.fn;
        EXPECT_NE(told->front().kind, WTOutcome::Kind::LinkLost) << a.fn;
    }
    for (auto [area, fresh] : freshAreas(e)) EXPECT_FALSE(fresh) << area << ": the road filled none of its slots";
    EXPECT_FALSE(zeroBytes(R11103, sizeof R11103));

    engine->tradeLogout();
    for (auto [area, fresh] : freshAreas(e)) EXPECT_TRUE(fresh) << area << " slots kept after the logout";
    EXPECT_TRUE(zeroBytes(&gSession, sizeof gSession));
    EXPECT_EQ(engine->session(), 0u);

    ASSERT_NO_FATAL_FAILURE(loginAs(*second));
    EXPECT_NE(engine->session(), 0u);
    EXPECT_NE(engine->session(), firstSession);
    EXPECT_EQ(engine->JJDFSTR, "");  // his login carries no 1322 nor 1393
    EXPECT_EQ(engine->JJVALUE, "");
    WTTextList his;
    for (const auto& s : second->shareholders) his.push_back(s.account);
    EXPECT_EQ(engine->GDYD1019, his);
    EXPECT_STREQ(g_head.f1016, second->capitalAccount.c_str());
    EXPECT_STREQ(g_head.f1030, second->tradePassword.c_str());
    // Only what his own login filled holds a value.
    for (auto [area, fresh] : freshAreas(e)) {
        if (std::string(area) != "login") {
            EXPECT_TRUE(fresh) << area;
        }
    }
    EXPECT_TRUE(zeroBytes(R11103, sizeof R11103));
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
