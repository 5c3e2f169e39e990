#pragma once
// The two roads of the trade login in the running application (the saved account's, and the new account's after an
// SMS verification), as a customer takes them against trade-sim: up to the tap on "登录", the tap with trade-sim
// holding the login's answer, and what trade-sim received.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app_login_fixture.h"

#include "app/FuturesHalvoraBottomCtrl.h"
#include "common/trade_engine.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "trade_login/WTLoginViewController.h"
#include "trade_login/WTNewAccountLoginController.h"
#include "trade_login/WTTraderDirectory.h"
#include "trade_login/WTVerifyType1ViewController.h"
#include "trade_window/WTContainerViewController.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"

namespace applogin {

enum class Road { SavedAccount, NewAccount };

// A customer of trade-sim's book as he logs in.
struct Customer {
    std::string cell, phonePassword, account, password, branch;
};

// The roads of the login popup, as a customer takes them.
class LoginRoads : public RunningApp {
public:
    explicit LoginRoads(std::string folder) : RunningApp(std::move(folder)) {}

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
        auto button = loginTyped(road, c);
        return button ? tapHeld(button) : nullptr;
    }
    // The road up to its tap on "登录", everything typed and every answer before it come; the login button, or null.
    ns::Ref<ui::Button> loginTyped(Road road, const Customer& c) {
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
            EXPECT_TRUE(runUntil([&] { return engine.openRequests() == 0; }));  // the account check answered
            return login->_LoginBtn;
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
            tapView(*smsCodeTyped(*sms, c));
        }
        auto login = waitFor<WTNewAccountLoginController>();
        EXPECT_TRUE(login);
        if (!login) return nullptr;
        typeInto(*login->_AccountTextField, c.account);
        typeInto(*login->_PasswordTextField, c.password);
        EXPECT_TRUE(runUntil([&] { return engine.openRequests() == 0; }));
        return login->_LoginBtn;
    }
    // On the SMS verification's screen, the phone typed, its code asked for and typed: the button that verifies it.
    ns::Ref<ui::Button> smsCodeTyped(WTVerifyType1ViewController& sms, const Customer& c) {
        typeInto(*sms._PhoneNumTextField, c.cell);
        tapView(*sms._GetCodeBtn);
        EXPECT_TRUE(runUntil([] {
            return ui::AlertView::current() && ui::AlertView::current()->message() != "正在申请手机验证码……";
        }));
        pressAlert("确定");
        typeInto(*sms._VerifyDataTextField, trade->verificationCode(c.cell).value_or(c.phonePassword));
        return sms._VerifyBtn;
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
    // What a restarted trade-sim received of a login that went under the key it forgot: that login, which it could
    // not read, then the login as at a first one (the handshake, the account check, the login) and the session's
    // own requests. An empty text when it is so.
    std::string restartedServerRoad() const {
        namespace st = sim::trade;
        const std::vector<int> road = functionsFrom(0), first = {-1, st::kHandshakeFunction, 13008, 11100};
        const bool asAFirstLogin = road.size() >= first.size() && std::equal(first.begin(), first.end(), road.begin());
        const bool once = std::count(road.begin(), road.end(), st::kHandshakeFunction) == 1 &&
                          std::count(road.begin(), road.end(), 11100) == 1;
        if (asAFirstLogin && once) return "";
        std::string seen = "received";
        for (int f : road) seen += " " + std::to_string(f);
        return seen;
    }
    size_t loginsOf(const Customer& c) const {
        size_t n = 0;
        for (const auto& p : trade->requests())
            n += p.function == 11100 && testsupport::tagValue(p.text, "1016") == c.account;
        return n;
    }
};

}  // namespace applogin
