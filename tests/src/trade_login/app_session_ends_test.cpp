// The ends of a trade session by a login that awaits its answer, on both login roads (the saved account's, and the
// new account's after an SMS verification), in the running application against trade-sim: the screens worked key
// by key, trade-sim holding the login's answer. A login awaits its answer only while no one is logged in; the idle
// logout and 退出 end a session, so in their rows the first customer's session ends and the login awaited comes
// after it. In every row nothing reaches trade-sim after the end that should not, the customer reads what ended
// once, in words, and the session that opens at last is whole: every request trade-sim receives in it carries the
// password typed for it (tag 1030) and the ticket trade-sim gave that login.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "app_login_roads.h"

#include "app/FuturesHalvoraBottomCtrl.h"
#include "common/trade_engine.h"
#include "popups/DelegateTradeSetting.h"
#include "popups/SysConfigPOPCtrl.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "trade/session.h"
#include "trade_login/WTLoginSupport.h"
#include "trade_login/WTLoginViewController.h"
#include "trade_login/WTNewAccountLoginController.h"
#include "trade_login/WTTraderDirectory.h"
#include "trade_login/WTVerifyType1ViewController.h"
#include "trade_window/WTContainerViewController.h"
#include "ui/AidTxtBtn.h"
#include "ui/HGroupTxtBtn.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"

namespace {

namespace st = sim::trade;
using testsupport::tagValue;
using applogin::Customer, applogin::Road;

// AnotherCustomer lets the first login's answer go once the next login's screen is up; AnswerBeforeTheNext as soon
// as the customer changed account, before the next login's handshake goes out.
// OtherItem: he taps another item of the bottom bar while the login awaits its answer.
enum class End { Background, IdleLogout, Exit, ServerEnded, AnotherCustomer, AnswerBeforeTheNext, OtherItem };

const char* name(End e) {
    switch (e) {
        case End::Background: return "Background";
        case End::IdleLogout: return "IdleLogout";
        case End::Exit: return "Exit";
        case End::ServerEnded: return "ServerEnded";
        case End::AnotherCustomer: return "AnotherCustomer";
        case End::AnswerBeforeTheNext: return "AnswerBeforeTheNext";
        case End::OtherItem: return "OtherItem";
    }
    return "";
}

class SessionEnds : public applogin::LoginRoads, public ::testing::WithParamInterface<std::tuple<End, applogin::Road>> {
public:
    SessionEnds() : LoginRoads("trade-login-ends") {}

protected:
    // 系统设置 → 委托设置 → 选择账号, tapped.
    void changeAccountInTheSettings() {
        tapBottomItem(64);
        auto settings = std::dynamic_pointer_cast<SysConfigPOPCtrl>(main()->thePopWinCtrl());
        ASSERT_TRUE(settings);
        host->advance(0.5);
        AidTxtBtn* item = nullptr;
        for (auto& v : settings->LeftView->subviews())
            if (auto* b = dynamic_cast<AidTxtBtn*>(v.get()); b && b->ShowTitle && *b->ShowTitle == "委托设置") item = b;
        ASSERT_TRUE(item);
        tapView(*item);
        auto* page = settings->RightView->subviews().empty()
                         ? nullptr
                         : dynamic_cast<DelegateTradeSetting*>(settings->RightView->subviews().back().get());
        ASSERT_TRUE(page);
        auto* change = page->viewWithTag(DelegateTradeSetting::kTagChangeAccount);
        ASSERT_TRUE(change);
        tapView(*change);
    }
};

TEST_P(SessionEnds, ALoginAwaitedStartsAWholeSessionOrNoneAndTheCustomerIsToldOnce) {
    const auto [end, road] = GetParam();
    const Customer a = first(), b = second();
    // The other customer logs in with his account saved on the device: the new-account login would take the branch
    // the device's verified phone names, the first customer's.
    if (end == End::AnotherCustomer || end == End::AnswerBeforeTheNext) saveAccountOf(b);
    if (road == Road::SavedAccount) saveAccountOf(a);  // the last used
    switch (end) {
        case End::Background: {
            // Minimised while trade-sim holds the answer, which comes while the window is away: the session it
            // opened ends at once, told when he is back; nothing goes out until he taps "登录" again. Minimised
            // again while that login's answer is held, and back before it comes: the session opens, whole.
            auto button = loginAwaited(road, a);
            ASSERT_TRUE(button);
            minimise();
            const size_t atTheEnd = received();
            trade->releaseHeld();
            ASSERT_TRUE(runUntil([&] { return ui::AlertView::current() != nullptr; }));
            EXPECT_FALSE(engine.isTradeLogin());
            EXPECT_FALSE(popup()->isWaitingViewShown());
            restore();
            EXPECT_EQ(alertText(), std::string("提示信息|") + wtlogin::kLoginEndedAway + "|确定");
            pressAlert("确定");
            EXPECT_EQ(functionsFrom(atTheEnd), std::vector<int>{});
            const size_t from = received();
            tapHeld(button);
            minimise();
            restore();
            trade->releaseHeld();
            ASSERT_EQ(inTheTradeWindow(), "");
            EXPECT_EQ(alertText(), "");
            EXPECT_EQ(sessionOf(from, a.account, a.password), "");
            break;
        }
        case End::IdleLogout:
        case End::Exit: {
            ASSERT_EQ(logIn(road, a), "");
            if (end == End::IdleLogout) {
                engine.timeout();  // what the idle watch runs on the main thread
                EXPECT_EQ(alertText(), "提示信息|委托交易登录已超时|取消");
                pressAlert("取消");
            } else {
                ASSERT_TRUE(tapTradeMenuItem("75"));  // 退出
                EXPECT_EQ(alertText(), "提示消息|退出委托交易？|取消|确定");
                pressAlert("确定");
            }
            ASSERT_TRUE(runUntil([&] { return tradeWindow() == nullptr; }));
            EXPECT_FALSE(engine.isTradeLogin());
            const size_t atTheEnd = received();
            auto button = loginAwaited(road, a);
            ASSERT_TRUE(button);
            for (int f : functionsFrom(atTheEnd))
                EXPECT_TRUE(f == 11100 || f == 13008 || f == 12010 || f == 13028 || f == st::kHandshakeFunction) << f;
            theHeldLoginOpensAWholeSession(a);
            break;
        }
        case End::ServerEnded: {
            // Restarted while it holds the answer: the key the login was asked under is gone. The login asked again
            // as its link ends could not be read there: no one was logged in, so no word of a session; the
            // handshake goes again, then the login, and the session opens, whole.
            // The login asked again as its link ends reaches the restarted server, however long the restart takes.
            const testsupport::PatientLink patient;
            auto button = loginAwaited(road, a);
            ASSERT_TRUE(button);
            trade->restart();
            ASSERT_EQ(inTheTradeWindow(), "");
            EXPECT_EQ(alertText(), "");
            EXPECT_EQ(restartedServerRoad(), "");
            EXPECT_EQ(loginsOf(a), 1u);
            EXPECT_EQ(sessionOf(0, a.account, a.password), "");
            break;
        }
        case End::AnotherCustomer:
        case End::AnswerBeforeTheNext: {
            // The first customer's answer held, the customer changes account in the settings, and another logs in
            // with his saved account: the first login never opens a session and goes out once, and the second
            // customer's session is his.
            ASSERT_TRUE(loginAwaited(road, a));
            changeAccountInTheSettings();
            if (end == End::AnswerBeforeTheNext) {
                trade->releaseHeld();  // before the login screen comes and shakes hands
                host->advance(0.1);
                EXPECT_FALSE(engine.isTradeLogin());
            }
            ASSERT_TRUE(runUntil([&] { return popup() != nullptr; }));  // the login offered afresh
            if (end == End::AnotherCustomer) trade->releaseHeld();  // on whatever link the first login went
            const size_t from = received();
            auto login = waitFor<WTLoginViewController>();
            ASSERT_TRUE(login);
            // Its handshake is not held up behind the first login's answer, which opened no session meanwhile.
            ASSERT_TRUE(runUntil([&] { return login->handshakeState() == WTLoginViewController::Handshake::Keyed; }));
            EXPECT_FALSE(engine.isTradeLogin());
            ASSERT_EQ(logIn(Road::SavedAccount, b), "");
            EXPECT_EQ(alertText(), "");
            EXPECT_EQ(loginsOf(a), 1u);
            EXPECT_EQ(std::string(g_head.f1016), b.account);
            EXPECT_EQ(sessionOf(from, b.account, b.password), "");
            break;
        }
        case End::OtherItem: {
            // 系统设置 tapped while trade-sim holds the answer: the login screen goes, and its own give-up ends the
            // login it awaited (nothing else does). The answer opens no session nobody looks at: a request asked after
            // the login hears its own answer, and no one is logged in. Back on the trade item, one login opens his
            // session, whole.
            ASSERT_TRUE(loginAwaited(road, a));
            tapBottomItem(64);
            ASSERT_TRUE(runUntil([&] { return dynamic_cast<SysConfigPOPCtrl*>(main()->thePopWinCtrl().get()); }));
            bool heard = false;
            const auto ask = [&] { return engine.request12010("", "15", 0); };
            ASSERT_NE(engine.call([&](const WTOutcome&) { heard = true; }, ask), 0u);
            trade->releaseHeld();
            ASSERT_TRUE(runUntil([&] { return heard; }));
            ASSERT_FALSE(engine.isTradeLogin()) << "the answer opened a session nobody looks at";
            EXPECT_EQ(loginsOf(a), 1u);
            main()->OnCancel(0);
            host->advance(0.5);
            ASSERT_TRUE(loginAwaited(road, a));
            theHeldLoginOpensAWholeSession(a);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EndsByRoad, SessionEnds,
    ::testing::Combine(::testing::Values(End::Background, End::IdleLogout, End::Exit, End::ServerEnded,
                                         End::AnotherCustomer, End::AnswerBeforeTheNext, End::OtherItem),
                       ::testing::Values(Road::SavedAccount, Road::NewAccount)),
    [](const ::testing::TestParamInfo<std::tuple<End, Road>>& info) {
        return std::string(name(std::get<0>(info.param))) +
               (std::get<1>(info.param) == Road::SavedAccount ? "SavedAccount" : "NewAccount");
    });

}  // namespace
