// The trade login when no one is logged in and the trade server restarted, or cannot be reached, since the login
// screen keyed its handshake, in the running application against trade-sim: the screens worked key by key. No one
// has a session, so nothing speaks of one: the login the restarted server could not read goes again as a first one
// does (the handshake, its account check, the login), or he reads that the server cannot be reached. So does a
// verification's request the restarted server could not read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_login_roads.h"

#include "trade/TradeDataEngine.h"
#include "trade_login/TradeLoginPOPCtrl.h"
#include "trade_login/WTTraderSelecterController.h"
#include "uikit/alert_view.h"

namespace {

using namespace applogin;
namespace st = sim::trade;

// Logged in and out again, the login typed anew: the trade server restarts, or can no longer be reached, before the
// tap on "登录". No one is logged in, so no word of a session; the login the restarted server could not read goes
// again as a first one does, or he reads that the server cannot be reached.
class LoggedOut : public LoginRoads, public ::testing::WithParamInterface<Road> {
public:
    LoggedOut() : LoginRoads("trade-login-logged-out") {}

protected:
    // The customer's session, ended by 退出; then the login typed again (the saved account's handshake, or the new
    // account's verification, answered): its button, or null.
    ns::Ref<ui::Button> loggedInAndOutThenTyped(const Customer& c) {
        if (GetParam() == Road::SavedAccount) saveAccountOf(c);
        EXPECT_EQ(logIn(GetParam(), c), "");
        EXPECT_TRUE(tapTradeMenuItem("75"));  // 退出
        EXPECT_EQ(alertText(), "提示消息|退出委托交易？|取消|确定");
        pressAlert("确定");
        EXPECT_TRUE(runUntil([&] { return tradeWindow() == nullptr; }));
        EXPECT_FALSE(engine.isTradeLogin());
        return loginTyped(GetParam(), c);
    }
};

TEST_P(LoggedOut, ALoginAfterTheServerRestartedLogsInAtTheFirstTap) {
    const Customer a = first();
    auto button = loggedInAndOutThenTyped(a);
    ASSERT_TRUE(button);
    trade->restart();
    const auto notices = expectNotices(testsupport::kTradeLinkNotices);
    tapView(*button);
    ASSERT_EQ(inTheTradeWindow(), "");
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(restartedServerRoad(), "");
    EXPECT_EQ(loginsOf(a), 1u);
    EXPECT_EQ(sessionOf(0, a.account, a.password), "");
}

// While it lives, trade-sim stops as the first handshake is queued: after a tap on "登录", between the refusal of a
// login it could not read and the handshake that refusal brings.
struct StopAtTheHandshake {
    TradeDataEngine& engine;
    sim::TradeSim& server;
    size_t queued = 0;
    StopAtTheHandshake(TradeDataEngine& e, sim::TradeSim& s) : engine(e), server(s) {
        engine.packetTap = [this](const _DataBlock& b) {
            if (b.origin.kind == WTPacketOrigin::Handshake && queued++ == 0) server.stop();
        };
    }
    StopAtTheHandshake(const StopAtTheHandshake&) = delete;
    StopAtTheHandshake& operator=(const StopAtTheHandshake&) = delete;
    ~StopAtTheHandshake() { engine.packetTap = nullptr; }
};

TEST_P(LoggedOut, ALoginThatCannotReachTheServerSaysSo) {
    const Customer a = first();
    struct Case {
        const char* what;
        bool restarted;  // the restarted server refuses the login unread, and is gone before the new handshake
    } cases[] = {{"stopped", false}, {"restarted, then stopped", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto button = loggedInAndOutThenTyped(a);
        ASSERT_TRUE(button);
        const auto notices = expectNotices(testsupport::kTradeLinkNotices);
        {
            StopAtTheHandshake stop(engine, *trade);
            if (c.restarted) trade->restart();
            else trade->stop();
            tapView(*button);
            ASSERT_TRUE(runUntil([&] { return ui::AlertView::current() && popup() && !popup()->isWaitingViewShown(); }));
            EXPECT_EQ(alertText(), std::string("提示信息|") + kWTNotSentNoServer + "|返回");
            EXPECT_EQ(stop.queued, c.restarted ? 1u : 0u);
        }
        EXPECT_FALSE(engine.isTradeLogin());
        EXPECT_EQ(tradeWindow(), nullptr);
        pressAlert("返回");
        // The server back on its port, the same tap logs in.
        trade->restart();
        tapView(*button);
        ASSERT_EQ(inTheTradeWindow(), "");
        EXPECT_EQ(alertText(), "");
        ASSERT_TRUE(tapTradeMenuItem("75"));
        pressAlert("确定");
        ASSERT_TRUE(runUntil([&] { return tradeWindow() == nullptr; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, LoggedOut, ::testing::Values(Road::SavedAccount, Road::NewAccount),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return info.param == Road::SavedAccount ? "SavedAccount" : "NewAccount";
                         });

// The SMS verification of a new account, trade-sim restarted under its account check: the check, held by trade-sim,
// is lost with its link and asked again of the restarted server, under the key it forgot. No one is logged in, so no
// word of a session: the handshake goes again and the check with it, once, as at a first verification; the
// verification goes on, and he logs in there.
class VerifiedAfterARestart : public LoginRoads {
public:
    VerifiedAfterARestart() : LoginRoads("trade-login-verify-restart") {}
};

TEST_F(VerifiedAfterARestart, TheCheckTheRestartedServerCouldNotReadGoesOnceOnANewKeyAndHeLogsIn) {
    const Customer a = first();
    const testsupport::PatientLink patient;  // a request asked again as its link ends reaches the restarted server
    openLogin();
    titleSegment(0);  // 添加账号
    auto list = waitFor<WTTraderSelecterController>();
    ASSERT_TRUE(list);
    tapBroker(*list, "演示证券");
    auto sms = waitFor<WTVerifyType1ViewController>();
    ASSERT_TRUE(sms);
    auto verify = smsCodeTyped(*sms, a);
    trade->setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {13008}, .times = 1}});
    tapView(*verify);
    ASSERT_TRUE(runUntil([&] { return held() == 1; }));
    trade->restart();
    const auto notices = expectNotices(testsupport::kTradeLinkNotices);
    ASSERT_TRUE(runUntil([&] { return shown<WTNewAccountLoginController>() || ui::AlertView::current(); }));
    EXPECT_EQ(alertText(), "");
    auto login = waitFor<WTNewAccountLoginController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(runUntil([&] { return engine.openRequests() == 0; }));
    // The restarted server's: the check it could not read, the new handshake, the check and the account types.
    EXPECT_EQ(functionsFrom(0), (std::vector<int>{-1, st::kHandshakeFunction, 13008, 12010}));
    typeInto(*login->_AccountTextField, a.account);
    typeInto(*login->_PasswordTextField, a.password);
    tapView(*login->_LoginBtn);
    ASSERT_EQ(inTheTradeWindow(), "");
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(loginsOf(a), 1u);
}

}  // namespace
