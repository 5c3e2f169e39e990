// The trade engine against the trade test server over loopback: handshake, login, refusals and a
// session that outlives its TCP connection. The server is an independent peer: it shares only the
// digest, cipher and checksum primitives with the client.
#include "common/engine_wire.h"
#include "common/send_request.h"
#include "sim/trade/trade_sim.h"
#include "trade_fixture.h"

namespace {

using namespace tt;

// The demo customer the server always has, whatever its seed.
constexpr const char* kCell = "13800000000";
constexpr const char* kCommPassword = "123456";
constexpr const char* kAccount = "880000001";
constexpr const char* kTradePassword = "111111";
constexpr const char* kBranch = "0001";

class TradeWithSim : public EngineTest {
protected:
    sim::TradeSim server;
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();

    void start(sim::TradeSimOptions options = {}) {
        uint16_t port = server.start(options);
        std::string address = "127.0.0.1:" + std::to_string(port);
        engine->serverAddressSource = [address] { return std::vector<std::string>{address}; };
        engine->InitSockServerList();
        engine->observer->attachObserver(rec);
    }
    void TearDown() override {
        EngineTest::TearDown();
        server.stop();
    }

    void handshake(const std::string& password = kCommPassword) {
        engine->MobileAccountArray.push_back(std::make_shared<MobileAccountList>(kCell, password, "券商"));
        engine->selectVerifiedPhone(engine->MobileAccountArray.front());
        testsupport::send(*engine, [&] { return engine->requestD("券商", 0, kCell, 2); });
        ASSERT_TRUE(pumpUntil([&] { return rec->d == 1; }));
    }

    void login(const std::string& password = kTradePassword) {
        ASSERT_TRUE(testsupport::send(*engine, [&] { return engine->request11100(password, kBranch, kAccount, "15", kCell, "0", "", "", "-1", "", "", 2); }));
        ASSERT_TRUE(pumpUntil([&] { return !rec->c.empty(); }));
    }

    size_t handshakesSeen() const {
        size_t n = 0;
        for (auto& p : server.requests()) n += p.function == sim::trade::kHandshakeFunction;
        return n;
    }
};

TEST_F(TradeWithSim, HandshakeAndLoginFillTheSession) {
    start();
    handshake();
    ASSERT_EQ(engine->Judgekey, 1);
    login();
    EXPECT_EQ(rec->c.front(), 11101);
    EXPECT_TRUE(engine->isTradeLogin());
    EXPECT_EQ(engine->GDYD1019, (WTTextList{"A100000001", "0100000001"}));
    EXPECT_EQ(engine->GDYD1021, (WTTextList{"3", "2"}));  // Shanghai A, Shenzhen A
    EXPECT_STRNE(g_head.f21010, "");
    auto sessions = server.sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0].loggedIn);
    EXPECT_EQ(sessions[0].ticket, g_head.f21010);
    EXPECT_FALSE(sessions[0].clientSeqBackwards);
}

TEST_F(TradeWithSim, WrongCommunicationPasswordFailsTheKeyCheck) {
    start();
    handshake("654321");
    EXPECT_EQ(engine->Judgekey, 0);
    EXPECT_EQ(WTEngineWireForTests::sessionKey(*engine), WTSessionKey{});
}

TEST_F(TradeWithSim, RefusedHandshakeCarriesTheServerText) {
    sim::TradeSimOptions options;
    sim::TradeFault refuse;
    refuse.kind = sim::TradeFaultKind::RefuseHandshake;
    refuse.message = "系统维护中";
    options.faults.push_back(refuse);
    start(options);
    handshake();
    EXPECT_EQ(engine->Judgekey, 2);
    EXPECT_EQ(engine->Str21009, "系统维护中");
    EXPECT_FALSE(engine->isTradeLogin());
}

TEST_F(TradeWithSim, WrongTradingPasswordIsAnErrorReply) {
    start();
    handshake();
    ASSERT_EQ(engine->Judgekey, 1);
    login("999999");
    EXPECT_FALSE(engine->isTradeLogin());
    EXPECT_EQ(engine->Str21009, "交易密码错误");
}

TEST_F(TradeWithSim, SessionOutlivesADroppedConnection) {
    start();
    handshake();
    login();
    ASSERT_TRUE(engine->isTradeLogin());
    ASSERT_EQ(server.connections(), 1);

    // A request sent before the client has seen the drop may go out on the dead connection and be
    // lost, as the socket thread allows: wait for the report of the broken link first.
    server.dropConnections();
    ASSERT_TRUE(pumpUntil([&] { return engine->nNetWorkStatus == NET_NOTIFY_LINKERROR; }));
    rec->c.clear();
    ASSERT_TRUE(testsupport::send(*engine, [&] { return engine->request12064(); }));
    ASSERT_TRUE(pumpUntil([&] { return !rec->c.empty(); }));
    EXPECT_EQ(rec->c.front(), 12065);
    EXPECT_GE(server.connections(), 2);
    EXPECT_EQ(handshakesSeen(), 1u);
    EXPECT_FALSE(server.sessions().at(0).clientSeqBackwards);
}

}  // namespace
