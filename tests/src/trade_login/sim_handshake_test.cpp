// The saved-account login's handshake sent and not answered in time: the customer is told once and offered
// another try ("重试"), which shakes hands again; once the server answers, the login goes through.
#include "login_fixture.h"

#include "trade_window/WTTradeEngineDisplay.h"

namespace {

using namespace logintest;
using H = WTLoginViewController::Handshake;

const std::string kRetryOffer = std::string("提示信息|") + wtlogin::kTimeoutMessage + "\n是否重新连接？|取消|重试";

TEST_F(RoadTest, ASavedAccountHandshakeWithoutAnAnswerOffersToTryAgainOnce) {
    WTInstallTradeEngineDisplay(engine);  // the engine's network alert as the application shows it
    start();
    saveAccount("演示证券", st::kDemoPhonePassword);
    frame->OnCancel(0);
    // The server reads the first handshake and never answers it; the ones after are answered.
    trade.setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {st::kHandshakeFunction}, .times = 1}});
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(runUntil([&] { return handshakes() == 1; }));
    EXPECT_EQ(login->handshakeState(), H::Waiting);
    EXPECT_EQ(alertText(), "");

    advance(wtlogin::kReplyTimeout);
    runUntil([] { return false; }, 0.3);  // anything that would follow
    EXPECT_EQ(login->handshakeState(), H::Unreachable);
    EXPECT_EQ(alertText(), kRetryOffer);
    EXPECT_EQ(ui::AlertView::queuedCount(), 0u) << "a second dialog waits";
    snapshot("login_handshake_unanswered");

    // Declined, then the login tapped: the offer again, alone, and nothing sent.
    pressAlert("取消");
    EXPECT_EQ(alertText(), "");
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    EXPECT_EQ(alertText(), kRetryOffer);
    EXPECT_EQ(ui::AlertView::queuedCount(), 0u);
    EXPECT_EQ(handshakes(), 1u);
    EXPECT_TRUE(requestsOf(11100).empty());

    // "重试" shakes hands again; this time the server answers and the session is keyed.
    pressAlert("重试");
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::Keyed; })) << int(login->handshakeState());
    EXPECT_EQ(handshakes(), 2u);
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(requestsOf(11100).empty());  // the login waits for the customer's tap

    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade());
    const auto logins = requestsOf(11100);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(tagValue(logins[0], "1016"), st::kDemoAccount) << logins[0];
    EXPECT_EQ(alertText(), "");
    engine.ui = {};
}

}  // namespace
