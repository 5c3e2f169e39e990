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

#include "app_login_fixture.h"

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

// AnotherCustomer lets the first login's answer go once the next login's screen is up; AnswerBeforeTheNext as soon
// as the customer changed account, before the next login's handshake goes out.
// OtherItem: he taps another item of the bottom bar while the login awaits its answer.
enum class End { Background, IdleLogout, Exit, ServerEnded, AnotherCustomer, AnswerBeforeTheNext, OtherItem };
enum class Road { SavedAccount, NewAccount };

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

// A customer of trade-sim's book as he logs in.
struct Customer {
    std::string cell, phonePassword, account, password, branch;
};

class SessionEnds : public applogin::RunningApp, public ::testing::WithParamInterface<std::tuple<End, Road>> {
public:
    SessionEnds() : RunningApp("trade-login-ends") {}

protected:
    TradeDataEngine& engine = TradeDataEngine::Instance();

    Customer customer(size_t i) const {
        const auto& book = trade->book();
        return {book.phones.at(i).cell, book.phones.at(i).password, book.customers.at(i).capitalAccount,
                book.customers.at(i).tradePassword, book.customers.at(i).branch};
    }
    // The demo customer, and another one who may log in from a phone (customer 1 may not).
    Customer first() const { return customer(0); }
    Customer second() const { return customer(2); }

    // His account saved on the device as a new-account login leaves it, the last used one.
    void saveAccountOf(const Customer& c) {
        WTAccount a;
        a.accountID = c.account;
        a.accountType = "资金账户";
        a.accountTypeCode = "0";
        a.traderName = "演示证券";
        a.departmentName = "总部营业部";
        a.departmentCode = c.branch;
        a.phoneNumber = c.cell;
        a.verifyCode = c.phonePassword;
        WTAccountManager().addNewAccount(a);
        WTAccountManager::setLatestUsedAccount(a);
    }
    void tapBottomItem(int tag) {
        auto* item = main()->theBottomCtrl->view()->viewWithTag(tag);
        ASSERT_TRUE(item);
        tapView(*item);
    }
    // The bottom bar's trade item with no one logged in: the login popup.
    void openLogin() {
        if (!popup()) tapBottomItem(63);
        ASSERT_TRUE(runUntil([&] { return popup() != nullptr; }));
        ASSERT_TRUE(runUntil([] { return wtlogin::StoredDirectoryCRC() != 0; }));
    }
    size_t received() const { return trade->requests().size(); }
    // trade-sim lets the login answer it holds go: it opens the customer's whole session, in the trade window,
    // with no word.
    void theHeldLoginOpensAWholeSession(const Customer& c) {
        const size_t from = received();
        trade->releaseHeld();
        ASSERT_EQ(inTheTradeWindow(), "");
        EXPECT_EQ(alertText(), "");
        EXPECT_EQ(sessionOf(from, c.account, c.password), "");
    }
    size_t held() const { return trade->held(); }
    void holdTheLogin() { trade->setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11100}, .times = 1}}); }

    // The road up to its tap on "登录", whose answer trade-sim holds; the login button, or null.
    ns::Ref<ui::Button> loginAwaited(Road road, const Customer& c) {
        openLogin();
        if (road == Road::SavedAccount) {
            auto login = waitFor<WTLoginViewController>();
            EXPECT_TRUE(login);
            if (!login) return nullptr;
            if (login->_AccountTextField->text() != c.account)
                login->popoverTableViewController_didSelectString(*login->_AccountSelecter.list, c.account);
            EXPECT_TRUE(runUntil([&] { return login->handshakeState() == WTLoginViewController::Handshake::Keyed; }));
            login->_PasswordTextField->setText("");
            typeInto(*login->_PasswordTextField, c.password);
            return tapHeld(login->_LoginBtn);
        }
        titleSegment(0);  // 添加账号
        auto list = waitFor<WTTraderSelecterController>();
        EXPECT_TRUE(list);
        if (!list) return nullptr;
        tapBroker(*list, "演示证券");
        // A phone verified before is verified again without a screen.
        EXPECT_TRUE(runUntil([&] { return shown<WTVerifyType1ViewController>() || shown<WTNewAccountLoginController>(); }));
        if (auto sms = shown<WTVerifyType1ViewController>()) {
            host->advance(0.5);
            typeInto(*sms->_PhoneNumTextField, c.cell);
            tapView(*sms->_GetCodeBtn);
            EXPECT_TRUE(runUntil([] {
                return ui::AlertView::current() && ui::AlertView::current()->message() != "正在申请手机验证码……";
            }));
            pressAlert("确定");
            typeInto(*sms->_VerifyDataTextField, trade->verificationCode(c.cell).value_or(c.phonePassword));
            tapView(*sms->_VerifyBtn);
        }
        auto login = waitFor<WTNewAccountLoginController>();
        EXPECT_TRUE(login);
        if (!login) return nullptr;
        typeInto(*login->_AccountTextField, c.account);
        typeInto(*login->_PasswordTextField, c.password);
        return tapHeld(login->_LoginBtn);
    }
    ns::Ref<ui::Button> tapHeld(const ns::Ref<ui::Button>& button) {
        holdTheLogin();
        tapView(*button);
        EXPECT_TRUE(runUntil([&] { return held() == 1; })) << alertText();
        EXPECT_TRUE(popup() && popup()->isWaitingViewShown());
        return button;
    }
    // The road to the trade window, answered at once.
    std::string logIn(Road road, const Customer& c) {
        auto button = loginAwaited(road, c);
        if (!button) return "no login";
        trade->releaseHeld();
        return inTheTradeWindow();
    }
    std::string inTheTradeWindow() {
        runUntil([&] { return (engine.isTradeLogin() && tradeWindow() != nullptr) || ui::AlertView::current(); });
        if (!engine.isTradeLogin() || !tradeWindow()) return "no trade window: " + alertText();
        host->advance(0.5);
        return "";
    }

    // The requests trade-sim received from the `from`-th on.
    std::vector<int> functionsFrom(size_t from) const {
        std::vector<int> out;
        const auto seen = trade->requests();
        for (size_t i = from; i < seen.size(); ++i) out.push_back(seen[i].function);
        return out;
    }
    size_t loginsOf(const Customer& c) const {
        size_t n = 0;
        for (const auto& p : trade->requests()) n += p.function == 11100 && tagValue(p.text, "1016") == c.account;
        return n;
    }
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
            // Restarted while it holds the answer: the session the login was asked on is gone. Told once; "取消",
            // and one tap on "登录" shakes hands anew and logs in.
            // The login asked again as its link ends reaches the restarted server, however long the restart takes.
            const testsupport::PatientLink patient;
            auto button = loginAwaited(road, a);
            ASSERT_TRUE(button);
            trade->restart();
            ASSERT_TRUE(runUntil([&] { return ui::AlertView::current() != nullptr; }));
            EXPECT_EQ(alertText(), "提示信息|交易会话已经结束，请重新登录。|取消|重新登录");
            EXPECT_FALSE(popup()->isWaitingViewShown());
            pressAlert("取消");
            // The restarted server's: the login asked again once on the session it forgot, which it could not read.
            EXPECT_EQ(functionsFrom(0), std::vector<int>{-1});
            const size_t from = received();
            tapView(*button);
            ASSERT_EQ(inTheTradeWindow(), "");
            EXPECT_EQ(alertText(), "");
            const auto after = functionsFrom(from);
            EXPECT_EQ(std::count(after.begin(), after.end(), st::kHandshakeFunction), 1);
            EXPECT_EQ(sessionOf(from, a.account, a.password), "");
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
