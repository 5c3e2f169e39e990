// The trade login in the running application (headless host, the bundle's own configuration, the quote and
// trade test servers over loopback): from the bottom bar's trade item a customer chooses the local broker,
// verifies a phone, logs in and reaches the trade window, as a user of `make run` does. Each screen is
// drawn in both orientations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "trade/WTTradeStore.h"
#include "app_login_fixture.h"

#include "app/FuturesHalvoraAppDelegate.h"
#include "app/FuturesHalvoraBottomCtrl.h"
#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraStatuCtrl.h"
#include "common/running_app.h"
#include "common/scratch.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/private_files.h"
#include "foundation/user_defaults.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/WTTrader.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "toolkit/global.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "trade_login/TradeLoginPOPCtrl.h"
#include "trade_login/WTDepartmentSelecterController.h"
#include "trade_login/WTDeleteAccountViewController.h"
#include "trade_login/WTNewAccountLoginController.h"
#include "trade_login/WTTraderDirectory.h"
#include "trade_login/WTTraderSelecterController.h"
#include "trade_login/WTVerifyType1ViewController.h"
#include "trade_login/WTVerifyType3ViewController.h"
#include "ui/CenterCtrl.h"
#include "uikit/alert_view.h"
#include "trade_login/WTLoginViewController.h"
#include "uikit/button.h"
#include "uikit/keyboard.h"
#include "uikit/segmented_control.h"

namespace st = sim::trade;

namespace {

using applogin::RunningApp;

TEST_F(RunningApp, TheLocalBrokerVerifiedAndLoggedInOpensTheTradeWindow) {
    auto m = main();
    // The bottom bar's trade item: no session, so the trade login.
    auto* tradeItem = m->theBottomCtrl->view()->viewWithTag(63);
    ASSERT_TRUE(tradeItem);
    tapView(*tradeItem);
    ASSERT_TRUE(popup());
    EXPECT_EQ(popup()->title(), "委托交易");
    ASSERT_TRUE(runUntil([] { return wtlogin::StoredDirectoryCRC() != 0; }));
    bothOrientations("login_saved_account_empty");

    titleSegment(0);
    auto list = waitFor<WTTraderSelecterController>();
    ASSERT_TRUE(list);
    bothOrientations("login_broker_list");
    tapBroker(*list, "演示证券");

    auto v = waitFor<WTVerifyType1ViewController>();
    ASSERT_TRUE(v);
    typeInto(*v->_PhoneNumTextField, st::kDemoCell);
    tapView(*v->_GetCodeBtn);
    ASSERT_TRUE(runUntil([] { return ui::AlertView::current() && ui::AlertView::current()->message() != "正在申请手机验证码……"; }));
    bothOrientations("login_sms_code_sent");
    pressAlert("确定");
    typeInto(*v->_VerifyDataTextField, st::kDemoPhonePassword);
    bothOrientations("login_sms_verification");
    tapView(*v->_VerifyBtn);

    auto login = waitFor<WTNewAccountLoginController>();
    ASSERT_TRUE(login);
    bothOrientations("login_new_account");
    typeInto(*login->_AccountTextField, st::kDemoAccount);
    typeInto(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(runUntil([&] { return TradeDataEngine::Instance().isTradeLogin() && !m->thePopWinCtrl(); }));
    // The trade window is the page in front.
    auto stack = m->theCenterCtrl();
    ASSERT_TRUE(runUntil([&] {
        auto top = stack->pageAt(int(stack->AppCtrLib->count()) - 1);
        return top && std::string(typeid(*top).name()).find("WTContainerViewController") != std::string::npos;
    }));
    bothOrientations("login_trade_window");
}

// A click after a field took focus lands on the control under it: a desktop's keyboard covers nothing, so the
// login dialog stays where it is in either orientation. A tablet's on-screen keyboard moves it up as far as it
// covers it (in landscape, to the top), and it comes back when the keyboard goes.
TEST_F(RunningApp, FocusingAFieldLeavesTheLoginDialogUnderTheNextClick) {
    main()->CreateTraderView();
    host->advance(0.5);
    auto login = waitFor<WTLoginViewController>();
    ASSERT_TRUE(login);
    auto p = popup();
    struct OnScreenKeyboard {
        explicit OnScreenKeyboard(bool on) { ui::Keyboard::setOnScreen(on); }
        ~OnScreenKeyboard() { ui::Keyboard::setOnScreen(false); }
    };
    auto focusPassword = [&] {
        tapView(*login->_PasswordTextField);
        ASSERT_TRUE(login->_PasswordTextField->isEditing());
        host->advance(0.5);  // the keyboard has come
    };
    auto endEditing = [&] {
        login->_PasswordTextField->resignFirstResponder();
        host->advance(0.5);
    };
    for (int orientation : {3, 1}) {
        const bool landscape = orientation == 3;
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        host->rotate(orientation);
        host->advance(1);
        const cg::Rect centred = p->ContentView->frame();
        // Where the login button is on the screen before the field takes focus.
        const ui::Point button = cg::apply(
            host->window()->windowToScreen(),
            login->_LoginBtn->convertPointTo({login->_LoginBtn->bounds().midX(), login->_LoginBtn->bounds().midY()}, nullptr));
        focusPassword();
        EXPECT_EQ(p->ContentView->frame(), centred);
        std::filesystem::create_directories(LOGIN_SNAPSHOTS "/app");  // whatever ran before, or not
        EXPECT_TRUE(host->writePNG(std::string(LOGIN_SNAPSHOTS "/app/login_focused_") +
                                   (landscape ? "landscape" : "portrait") + ".png"));
        host->tap(button);
        host->advance(0.5);
        auto* alert = ui::AlertView::current();
        EXPECT_EQ(alert ? alert->message() : "", "  交易账号，交易密码都必须填写。");
        if (alert) pressAlert(alert->buttonTitleAtIndex(0));
        endEditing();

        OnScreenKeyboard tablet(true);
        focusPassword();
        if (landscape) EXPECT_EQ(p->ContentView->frame().minY(), 0);
        else EXPECT_EQ(p->ContentView->frame(), centred);
        EXPECT_EQ(p->ContentView->frame().minX(), centred.minX());
        endEditing();
        EXPECT_EQ(p->ContentView->frame(), centred);
    }
}

TEST_F(RunningApp, TheOtherScreensOfTheLogin) {
    for (const char* broker : {"演示证券", "歌泽证券"}) {
        WTAccount a;
        a.accountID = st::kDemoAccount;
        a.accountType = "资金账户";
        a.traderName = broker;
        a.departmentName = "总部营业部";
        a.phoneNumber = st::kDemoCell;
        a.verifyCode = st::kDemoPhonePassword;
        WTAccountManager().addNewAccount(a);
    }
    main()->CreateTraderView();
    host->advance(0.5);
    ASSERT_TRUE(runUntil([] { return wtlogin::StoredDirectoryCRC() != 0; }));
    titleSegment(0);
    auto list = waitFor<WTTraderSelecterController>();
    ASSERT_TRUE(list);
    tapBroker(*list, "耕原证券");
    auto sms = waitFor<WTVerifyType3ViewController>();
    ASSERT_TRUE(sms);
    ASSERT_TRUE(runUntil([&] { return !sms->_MessageText->text().empty(); }));
    bothOrientations("login_send_an_sms");
    popup()->backViewAction();
    host->advance(0.5);
    tapBroker(*list, "歌泽证券");
    ASSERT_TRUE(waitFor<WTVerifyViewController>());
    bothOrientations("login_quote_server_verification");
    popup()->popToRootViewController();
    host->advance(0.5);
    titleSegment(1);
    ASSERT_TRUE(waitFor<WTDeleteAccountViewController>());
    bothOrientations("login_delete_account");
    // The branches of an area.
    popup()->backViewAction();
    host->advance(0.5);
    wtlogin::UseTradeServersOf(*wtlogin::StoredTrader("演示证券"));
    wtlogin::SelectPhoneEntry("演示证券")->mobile = "13912345678";
    popup()->loadDepartmentListView();
    auto branches = waitFor<WTDepartmentSelecterController>();
    ASSERT_TRUE(branches);
    ASSERT_TRUE(runUntil([&] { return branches->_Areas.size() == 3 && !ui::AlertView::current(); }));
    branches->didSelectRowAtIndexPath(*branches->_AreaTable, {0, 0});
    branches->_AreaTable->selectRowAtIndexPath({0, 0}, false, ui::TableViewScrollPosition::None);
    ASSERT_TRUE(runUntil([&] { return !branches->_Departments.empty() && !ui::AlertView::current(); }));
    bothOrientations("login_branches");
    popup()->popToRootViewController();
    host->advance(0.5);
    // The new-account login of login type 4, with its check-code rows.
    TradeDataEngine::Instance().NSMA12011 = {"0", "3", "5"};
    popup()->_CurrentTrader = wtlogin::StoredTrader("蒲汀证券");
    wtlogin::SelectPhoneEntry("蒲汀证券");
    popup()->loadNewAccountLoginView();
    ASSERT_TRUE(waitFor<WTNewAccountLoginController>());
    bothOrientations("login_new_account_check_code");
}

// The window minimised while the trade server holds the login's answer, or only inactive (another window over it,
// not in the background: away all the same). Leaving the front logs the trade session out, and with no customer
// logged in that leaves the link and the login alone: the answer comes on the link the login went on. Come while the
// window is away, it opens no session: the one it opened is ended, and the customer reads why when he is back, on
// the login screen, where one tap logs him in. Come once he is back, it opens the trade window, whose session
// carries the password typed. Neither leaves the popup under its veil.
TEST_F(RunningApp, TheWindowMinimisedWhileTheLoginAwaitsItsAnswerNeverLeavesThePopupWaiting) {
    WTAccount a;
    a.accountID = st::kDemoAccount;
    a.accountType = "资金账户";
    a.accountTypeCode = "0";
    a.traderName = "演示证券";
    a.departmentName = "总部营业部";
    a.departmentCode = st::kDemoBranch;
    a.phoneNumber = st::kDemoCell;
    a.verifyCode = st::kDemoPhonePassword;
    WTAccountManager().addNewAccount(a);
    WTAccountManager::setLatestUsedAccount(a);
    auto& engine = TradeDataEngine::Instance();
    // The broker directory stored first, as by an earlier login: the saved account's broker is known however long
    // the quote server takes to send a fresh one.
    main()->CreateTraderView();
    ASSERT_TRUE(runUntil([] { return wtlogin::StoredDirectoryCRC() != 0; }));
    main()->OnCancel(0);
    struct Case {
        const char* what;
        bool backBeforeTheAnswer;
        bool inactiveOnly;  // not in the background: another window lies over it
    } cases[] = {{"answered while away", false, false},
                 {"answered while inactive", false, true},
                 {"answered once back", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main()->CreateTraderView();  // the trade entry, with no session: the login
        host->advance(0.5);
        auto login = waitFor<WTLoginViewController>();
        ASSERT_TRUE(login);
        ASSERT_TRUE(runUntil([&] { return login->handshakeState() == WTLoginViewController::Handshake::Keyed; }));
        auto logins = [&] {
            const auto seen = trade->requests();
            return std::count_if(seen.begin(), seen.end(), [](const auto& p) { return p.function == 11100; });
        };
        const auto loginsBefore = logins();
        size_t from = trade->requests().size();
        trade->setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11100}, .times = 1}});
        login->_PasswordTextField->setText("");
        typeInto(*login->_PasswordTextField, st::kDemoTradePassword);
        tapView(*login->_LoginBtn);
        ASSERT_TRUE(runUntil([&] { return trade->held() == 1; }));
        EXPECT_TRUE(popup()->isWaitingViewShown());
        if (c.inactiveOnly) deactivate();
        else minimise();
        if (c.backBeforeTheAnswer) restore();
        trade->releaseHeld();
        ASSERT_TRUE(runUntil([&] { return !popup() || !popup()->isWaitingViewShown(); })) << "the popup waits for ever";
        EXPECT_EQ(logins(), loginsBefore + 1) << "the login went out again";
        if (c.backBeforeTheAnswer) {
            ASSERT_TRUE(runUntil([&] { return engine.isTradeLogin() && tradeWindow() != nullptr; }));
            EXPECT_EQ(alertText(), "");
            // The session the answer opened is whole: its requests carry the password typed.
            EXPECT_EQ(sessionOf(from, st::kDemoAccount, st::kDemoTradePassword), "");
            minimise();  // the trade window goes back with the logout
            restore();
            host->advance(1);
            continue;
        }
        EXPECT_EQ(alertText(), std::string("提示信息|") + wtlogin::kLoginEndedAway + "|确定");
        EXPECT_FALSE(engine.isTradeLogin());
        EXPECT_FALSE(tradeWindow());
        EXPECT_EQ(shown<WTLoginViewController>(), login);
        restore();
        pressAlert("确定");
        from = trade->requests().size();
        tapView(*login->_LoginBtn);
        ASSERT_TRUE(runUntil([&] { return engine.isTradeLogin() && tradeWindow() != nullptr; })) << alertText();
        EXPECT_EQ(alertText(), "");
        EXPECT_EQ(sessionOf(from, st::kDemoAccount, st::kDemoTradePassword), "");
        minimise();  // while the trade window still slides in
        restore();
        ASSERT_TRUE(runUntil([&] { return tradeWindow() == nullptr; })) << "the trade window stays after the logout";
        host->advance(1);  // the login popup's closing and the trade window's going back end
    }
}

// A run killed while it wrote a store left copies of it beside the stores, holding phone passwords and codes: the
// next start removes them, and the stores themselves stay.
class LeftoversAtStart : public RunningApp {
protected:
    std::vector<std::string> left, kept;
    void beforeLaunch() override {
        const std::string documents = root + "/Documents";
        const std::string preferences = std::filesystem::path(ns::UserDefaults::standardPath()).parent_path().string();
        std::filesystem::create_directories(preferences);
        left = {documents + "/mobileaccount.qel.tmp-aB3dE9", documents + "/UserConfig1.stk.tmp-000000",
                preferences + "/defaults.plist.tmp-Zz9Yy8"};
        kept = {documents + "/mobileaccount.qel"};
        for (const auto& path : left) std::ofstream(path) << st::kDemoCell << " " << st::kDemoPhonePassword;
        ASSERT_TRUE(ns::writePropertyList(ns::Array::create({st::kDemoCell, st::kDemoPhonePassword, "演示证券"}), kept[0]));
    }
};

TEST_F(LeftoversAtStart, AreRemovedWhenTheApplicationStarts) {
    for (const auto& path : left) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const auto& path : kept) EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

// A wipe of the trade data stopped before its end (its mark stands; the phone file, the saved and last used account
// in the settings file and a picture of the screen are still there): the start finishes it before anything reads
// the stores, says nothing, and the trade login offers no account.
class CutWipeAtStart : public RunningApp {
protected:
    std::string phones, picture;
    void beforeLaunch() override {
        phones = ns::documentPath("mobileaccount.qel");
        picture = ns::snapshotsFolder() + "/screen.png";
        ASSERT_TRUE(ns::writePrivatePropertyList("mobileaccount.qel",
                                                 ns::Array::create({st::kDemoCell, st::kDemoPhonePassword, "演示证券"})));
        ns::UserDefaults::resetStandard();
        WTAccount a;
        a.accountID = st::kDemoAccount;
        a.accountType = "上海A股";
        a.phoneNumber = st::kDemoCell;
        a.verifyCode = st::kDemoPhonePassword;
        a.traderName = "演示证券";
        ASSERT_TRUE(WTAccountManager().addNewAccount(a));
        ASSERT_TRUE(WTAccountManager::setLatestUsedAccount(a));
        ns::UserDefaults::resetStandard();
        std::filesystem::create_directories(ns::snapshotsFolder());
        std::ofstream(picture) << "capital of " << st::kDemoAccount;
        ASSERT_TRUE(ns::markWipeBegun(kWTWipeMark));
    }
};

TEST_F(CutWipeAtStart, IsFinishedBeforeTheStoresAreReadAndTheLoginOffersNoAccount) {
    EXPECT_FALSE(ns::wipeBegun(kWTWipeMark));
    EXPECT_FALSE(std::filesystem::exists(phones));
    EXPECT_FALSE(std::filesystem::exists(picture));
    EXPECT_EQ(testsupport::readText(ns::UserDefaults::standardPath()).find(st::kDemoAccount), std::string::npos);
    EXPECT_EQ(alertText(), "");
    tapView(*main()->theBottomCtrl->view()->viewWithTag(63));
    auto login = waitFor<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->_Account);
    EXPECT_EQ(login->_AccountTextField->text(), "");
}

// The same cut wipe with a copy of the phone file that cannot be removed (a folder stands in its place): the start
// finishes what it can, and names at once what stayed and that the next start clears again.
class CutWipeThatStaysAtStart : public CutWipeAtStart {
protected:
    void beforeLaunch() override {
        CutWipeAtStart::beforeLaunch();
        std::filesystem::create_directories(phones + ".unreadable/in-use");
    }
};

TEST_F(CutWipeThatStaysAtStart, TheStartNamesWhatStayed) {
    EXPECT_TRUE(ns::wipeBegun(kWTWipeMark));
    EXPECT_FALSE(std::filesystem::exists(phones));
    EXPECT_EQ(testsupport::readText(ns::UserDefaults::standardPath()).find(st::kDemoAccount), std::string::npos);
    EXPECT_EQ(alertText(), "数据清除|\n上次的委托数据清除未能完成。\n以下数据未能清除（存储空间不足或无法写入），仍保存在本手机上："
                           "验证过的手机号码及通信密码。\n请清理存储空间，程序下次启动时将再次清除。|确定");
    std::filesystem::remove_all(phones + ".unreadable");
}

}  // namespace
