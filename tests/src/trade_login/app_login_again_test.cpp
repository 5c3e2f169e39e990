// "重新登录" on the notice that the trade session ended, in the running application against trade-sim: the trade
// server restarts as the first request after the saved account's login goes out, so the notice comes while the login
// popup is still closing, and he taps at once. He is logged out, and the login is in front of him, where he logs in.
#include <gtest/gtest.h>

#include <string>

#include "app_login_roads.h"

#include "trade/TradeDataEngine.h"
#include "trade_login/TradeLoginPOPCtrl.h"
#include "trade_login/WTLoginViewController.h"
#include "ui/QELMainCtrlProtocol.h"
#include "uikit/alert_view.h"

namespace {

using namespace applogin;

// While it lives, trade-sim restarts as the engine queues the first request after a login: the session that login
// opened is gone there, and the request is refused unread.
class RestartAtTheFirstRequest {
public:
    RestartAtTheFirstRequest(TradeDataEngine& e, sim::TradeSim& s) : engine_(e) {
        engine_.packetTap = [this, &s](const _DataBlock& b) {
            if (b.origin.kind != WTPacketOrigin::Request || restarted_) return;
            if (b.origin.function == 11100) {
                loginQueued_ = true;
            } else if (loginQueued_) {
                restarted_ = true;
                s.restart();
            }
        };
    }
    RestartAtTheFirstRequest(const RestartAtTheFirstRequest&) = delete;
    RestartAtTheFirstRequest& operator=(const RestartAtTheFirstRequest&) = delete;
    ~RestartAtTheFirstRequest() { engine_.packetTap = nullptr; }
    bool restarted() const { return restarted_; }

private:
    TradeDataEngine& engine_;
    bool loginQueued_ = false;
    bool restarted_ = false;
};

class LoginAgain : public LoginRoads {
public:
    LoginAgain() : LoginRoads("trade-login-again") {}
};

TEST_F(LoginAgain, TappedWhileTheLoginPopupClosesItPutsTheLoginInFront) {
    const Customer a = first();
    saveAccountOf(a);
    auto button = loginTyped(Road::SavedAccount, a);
    ASSERT_TRUE(button);
    {
        RestartAtTheFirstRequest restart(engine, *trade);
        tapView(*button);
        ASSERT_TRUE(runUntil([] { return alertText().find("|重新登录") != std::string::npos; })) << alertText();
        EXPECT_TRUE(restart.restarted());
    }
    // The engine's notices of its link may come while the server restarts.
    const auto notices = expectNotices(testsupport::kTradeLinkNotices);
    auto closing = popup();
    ASSERT_TRUE(closing && closing->Closing) << "the notice came once the login popup had closed";
    pressAlert("重新登录");
    host->advance(POPCtrlB::kCloseDuration + POPCtrlB::kOpenDuration);  // the closing popup's animation is over
    EXPECT_FALSE(engine.isTradeLogin());
    EXPECT_EQ(tradeWindow(), nullptr);
    auto login = popup();
    ASSERT_TRUE(login) << "no login in front";
    EXPECT_NE(login, closing);
    EXPECT_FALSE(login->Closing);
    EXPECT_EQ(POPCtrlB::GetAppType(), kTradeLoginPopup);
    EXPECT_TRUE(login->isViewLoaded() && login->view()->window());
    EXPECT_TRUE(login->view()->alpha() > 0.99);
    // He logs in there, on the restarted server.
    EXPECT_EQ(logInAgainThroughTheScreens(), "");
    EXPECT_EQ(alertText(), "");
}

}  // namespace
