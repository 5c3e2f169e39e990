// The trade window from the application's own main frame after a login at the trade test server: the
// application's registration makes the window, its trade entry pushes it on the page stack, and the
// session's logout takes it away again.
#include <algorithm>

#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraTopCtrl.h"
#include "app/RegisterScreens.h"
#include "quote/DataPool.h"
#include "../trade_kit/sim_fixture.h"
#include "toolkit/global.h"
#include "trade/session.h"
#include "trade_login/TradeLoginPOPCtrl.h"
#include "trade_window/WTContainerViewController.h"
#include "ui/ArrowBtn.h"
#include "ui/QELMainCtrlProtocol.h"

namespace {

class AppTradeWindow : public twtest::SimTest {
protected:
    ns::Ref<FuturesHalvoraMainCtrl> main;

    void SetUp() override {
        SimTest::SetUp();
        RegisterScreens();
        Global::Instance()->IO_AppDPool = std::make_shared<DataPool>();
        main = FuturesHalvoraMainCtrl::create();
        Global::Instance()->IO_RootCtrl = main;
        window->addSubview(main->viewRef());
        main->StartCreateView();
        // The page the trade window is opened over.
        main->theCenterCtrl()->AddViewCtrl(std::make_shared<VCtrlB>(), "Home", nullptr, "首页", true);
        advance(1);
    }
    // The trade window asked for, still sliding in over the page.
    void openSlidingIn(std::shared_ptr<WTContainerViewController>& tw) {
        main->CreateTraderView();
        ASSERT_TRUE(main->theCenterCtrl()->isbusy);
        tw = std::dynamic_pointer_cast<WTContainerViewController>(top());
        ASSERT_NE(tw, nullptr);
    }
    void TearDown() override {
        main->killObject();
        main->view()->removeFromSuperview();
        main.reset();
        Global::Instance(true);
        SimTest::TearDown();
    }
    ns::Ref<VCtrlB> top() {
        auto stack = main->theCenterCtrl();
        return stack->pageAt(int(stack->AppCtrLib->count()) - 1);
    }
};

TEST_F(AppTradeWindow, OpensAfterALoginAndGoesAwayAtLogout) {
    const size_t before = main->theCenterCtrl()->AppCtrLib->count();
    main->CreateTraderView();
    advance(1);
    auto tw = std::dynamic_pointer_cast<WTContainerViewController>(top());
    ASSERT_NE(tw, nullptr);
    EXPECT_EQ(tw->theCenterCtrl(), main->theCenterCtrl());
    EXPECT_EQ(main->theCenterCtrl()->AppCtrLib->count(), before + 1);
    EXPECT_TRUE(tw->view()->window() != nullptr);
    EXPECT_FALSE(tw->theMenuTreeCtrl->MenuData->empty());

    // Asked for again, the same window shows.
    main->CreateTraderView();
    advance(1);
    EXPECT_EQ(top(), tw);

    engine.tradeLogout();
    advance(1);
    EXPECT_NE(top(), tw);
    EXPECT_EQ(main->theCenterCtrl()->AppCtrLib->count(), before);
}

// What must happen whatever transition runs: page creators and going back do nothing during one, so a logout
// while the window still slides in, and the window a login leads to while another page slides in, wait for
// its end.
TEST_F(AppTradeWindow, ALogoutWhileTheWindowSlidesInStillTakesItAway) {
    auto stack = main->theCenterCtrl();
    const size_t before = stack->AppCtrLib->count();
    std::shared_ptr<WTContainerViewController> tw;
    ASSERT_NO_FATAL_FAILURE(openSlidingIn(tw));
    engine.tradeLogout();
    advance(1);
    EXPECT_NE(top(), tw);
    EXPECT_EQ(stack->AppCtrLib->count(), before);
}

// "更换登录账号？" answered while the window still slides in: the window goes once it is in, as at a logout, and the
// next login opens a window of its own, never the first customer's with his page.
TEST_F(AppTradeWindow, AChangeOfAccountWhileTheWindowSlidesInStillTakesItAway) {
    auto stack = main->theCenterCtrl();
    const size_t before = stack->AppCtrLib->count();
    std::shared_ptr<WTContainerViewController> tw;
    ASSERT_NO_FATAL_FAILURE(openSlidingIn(tw));
    tw->actionForCMD("ChangeAccount", nullptr);
    auto* alert = ui::AlertView::current();
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alertText(), "提示消息|更换登录账号？|取消|确定");
    // Before the window is in (a tap's half second would let it in); the session's end takes the alert down.
    tw->alertViewClickedButtonAtIndex(*alert, 1);
    ASSERT_TRUE(stack->isbusy);
    advance(1);
    closeAlerts();  // the login it offers
    EXPECT_FALSE(engine.isTradeLogin());
    EXPECT_TRUE(top() != tw);
    EXPECT_EQ(stack->AppCtrLib->count(), before);

    login();
    main->CreateTraderView();
    advance(1);
    auto next = std::dynamic_pointer_cast<WTContainerViewController>(top());
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next != tw);
    EXPECT_EQ(stack->AppCtrLib->count(), before + 1);
}

TEST_F(AppTradeWindow, TheWindowALoginLeadsToOpensOnceTheRunningTransitionEnds) {
    auto stack = main->theCenterCtrl();
    stack->AddViewCtrl(std::make_shared<VCtrlB>(), "BMCreate", nullptr, "其他", true);
    ASSERT_TRUE(stack->isbusy);
    auto login = std::make_shared<TradeLoginPOPCtrl>();
    login->loadTradeView();  // as a login that succeeded does
    EXPECT_EQ(std::dynamic_pointer_cast<WTContainerViewController>(top()), nullptr);
    advance(1);
    EXPECT_NE(std::dynamic_pointer_cast<WTContainerViewController>(top()), nullptr);
}

// The trading password typed at login is kept only in the head of the session it opened: the window that closes
// leaves it there (the session goes on), and the logout takes it with the rest of the session.
TEST_F(AppTradeWindow, TheTradingPasswordStaysInTheSessionHeadUntilTheLogout) {
    ASSERT_STREQ(g_head.f1030, sim::trade::kDemoTradePassword);  // typed at the login
    main->CreateTraderView();
    advance(1);
    auto tw = std::dynamic_pointer_cast<WTContainerViewController>(top());
    ASSERT_NE(tw, nullptr);
    const ui::View& back = *main->theTopCtrl->LeftBtn;  // the top bar's back button
    tapReaching(back);
    advance(1);
    EXPECT_NE(top(), tw);
    EXPECT_TRUE(engine.isTradeLogin());
    EXPECT_STREQ(g_head.f1030, sim::trade::kDemoTradePassword);

    main->CreateTraderView();
    advance(1);
    engine.tradeLogout();
    advance(1);
    const auto* head = reinterpret_cast<const unsigned char*>(&g_head);
    EXPECT_TRUE(std::all_of(head, head + sizeof g_head, [](unsigned char c) { return c == 0; }));
}

}  // namespace
