// A login the trade server could not read, held to go again under a new key, for a broker the newest list no longer
// has: his saved account's login goes out, the broker's trade server restarted and cannot read it, the login asks for
// the newest list before it shakes hands again, and that list lacks the broker. He is told so; the held login goes
// nowhere, not with the next account he chooses either: what reaches that account's broker is the login he types now.
#include "login_fixture.h"

namespace {

using namespace logintest;
using H = WTLoginViewController::Handshake;

const std::string kNotInTheList = "提示信息|  该账号所属券商不在券商列表中，请通过“添加账号”重新选择券商。|返回";

// Each broker on a trade server of its own, which keys only that broker's handshakes: "演示证券" on the bed's, and
// "消失证券", which an earlier run's list held and the quote server's list no longer holds, on `gone`.
class HeldLogin : public RoadTest {
protected:
    HeldLogin() { tradeOptions.broker = "演示证券"; }
    void SetUp() override {
        RoadTest::SetUp();
        sim::TradeSimOptions o;
        o.broker = "消失证券";
        gonePort = gone.start(o);
    }
    void TearDown() override {
        engine.packetTap = nullptr;
        RoadTest::TearDown();
        gone.stop();
    }

    sim::TradeSim gone;
    uint16_t gonePort = 0;
};

TEST_F(HeldLogin, ALoginHeldForANewKeyWhoseBrokerTheNewestListLacksNeverGoesWithTheNextAccount) {
    const testsupport::PatientLink patient;  // the login asked again as its link ends reaches the restarted server
    // His saved accounts: the demo account, and his account of the broker gone from the list, the last used.
    saveAccount("演示证券", st::kDemoPhonePassword);
    saveAccount("消失证券", st::kDemoPhonePassword, "880000009");
    // An earlier run's list, with his broker on its own server.
    const uint16_t live = tradePort;
    tradePort = gonePort;
    storeBrokerList({"消失证券"});
    tradePort = live;

    // The login opens before the quote connection can bring a list: his account is keyed with the stored one.
    openLogin(false);
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_TraderTextField->text(), "消失证券");
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::Keyed; })) << int(login->handshakeState());
    ASSERT_TRUE(runUntil([&] { return engine.openRequests() == 0; }));  // the account check answered
    connectQuotes();

    // His login goes out as his broker's server restarts: that server cannot read it, so it is held to go again under
    // a new key, and the newest list is asked for first. The engine's notices of its link may come meanwhile.
    const auto notices = expectNotices(testsupport::kTradeLinkNotices);
    bool restarted = false;
    engine.packetTap = [&](const _DataBlock& b) {
        if (restarted || b.origin.kind != WTPacketOrigin::Request || b.origin.function != 11100) return;
        restarted = true;
        gone.restart();
    };
    type(*login->_PasswordTextField, "135790");
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(alertShowsBesideNotices(20));
    EXPECT_TRUE(restarted);
    EXPECT_EQ(quoteRequestsOf(1003), 1u);
    // The list that came has no such broker: he is told so, and nothing waits.
    EXPECT_EQ(alertText(), kNotInTheList);
    EXPECT_FALSE(waiting());
    EXPECT_EQ(wtlogin::StoredTrader("消失证券"), nullptr);
    std::vector<int> read;
    for (const auto& p : gone.requests()) read.push_back(p.function);
    EXPECT_EQ(read, std::vector<int>{-1});  // the restarted server: the login it could not read, nothing after it
    pressAlert("返回");

    // He chooses his other broker's account, and taps "登录" with its password typed while its handshake is on its way.
    trade.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {st::kHandshakeFunction}, .times = 1}});
    pick(*login->_TraderTextField, login->_TraderSelecter, "演示证券");
    EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
    ASSERT_TRUE(runUntil([&] { return trade.held() == 1; }));
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    EXPECT_TRUE(waiting());
    trade.releaseHeld();
    EXPECT_TRUE(enteredTrade()) << alertText();
    // What reached his broker's server: his login of that account, with the password he typed for it; once.
    ASSERT_EQ(requestsOf(11100).size(), 1u);
    EXPECT_EQ(tagValue(requestsOf(11100)[0], "1016"), st::kDemoAccount);
    EXPECT_EQ(tagValue(requestsOf(11100)[0], "1030"), st::kDemoTradePassword);
    EXPECT_TRUE(testsupport::requestsOf(gone, 11100).empty());
}

}  // namespace
