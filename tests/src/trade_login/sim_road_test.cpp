// The road from broker choice to the trade window against the quote and trade test servers, for each
// kind of phone verification; the saved-account login that follows; a verification repeated with saved
// phone data; the enabling of entrust trading offered by a refused login; and the saved account on the next
// start of the application, when the trade server has moved.
#include <optional>

#include "trade/WTTradeStore.h"
#include "common/refusing_port.h"
#include "login_fixture.h"

#include "trade/WTAccountManager.h"
#include "trade_kit/WTTradeEngineDisplay.h"
#include "trade_login/WTVerifyType4ViewController.h"

namespace {

using namespace logintest;

const std::string kNewCell = "13912345678";  // a phone the trade server does not know

TEST_F(RoadTest, SmsCodeOfANewPhoneThenBranchChoiceThenNewAccountLogin) {
    auto p = start();
    ASSERT_TRUE(p);
    // The first screen is the saved-account login, with the title button and no back button.
    EXPECT_TRUE(shown<WTLoginViewController>());
    EXPECT_FALSE(p->_LeftTitleBtn->isHidden());
    EXPECT_TRUE(p->_BackBtn->isHidden());

    chooseBroker("演示证券");
    // The broker's trade servers went to the engine: its only address of type 1.
    EXPECT_EQ(pool->IO_IndexServerINF->wtserverAddrlist,
              (std::vector<std::string>{"127.0.0.1:" + std::to_string(tradePort)}));
    smsVerify(kNewCell);
    auto branches = waitForScreen<WTDepartmentSelecterController>();
    ASSERT_TRUE(branches);
    const std::string code = *trade.verificationCode(kNewCell);

    // The code request went in clear before any handshake; the account check carries the code.
    ASSERT_EQ(requestsOf(13028).size(), 1u);
    EXPECT_EQ(requestsOf(13028)[0], "8=QEL1.0\x01" "21004=13028\x01" "2002=13912345678\x01");
    ASSERT_EQ(requestsOf(13008).size(), 1u);
    EXPECT_EQ(requestsOf(13008)[0], "8=QEL1.0\x01" "21004=13008\x01" "1205=15\x01" "2002=13912345678\x01"
                                    "2007=" + code + "\x01" "32003=-1\x01");
    EXPECT_EQ(requestsOf(12010).size(), 1u);
    EXPECT_EQ(storedPhoneOf("演示证券"), std::make_pair(kNewCell, code));
    // The verification screen left the stack: broker list, then branch selection.
    ASSERT_EQ(p->_ViewCtrls.size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<WTTraderSelecterController>(p->_ViewCtrls[1]));
    EXPECT_EQ(p->_BackBtn->titleForState(ui::ControlStateNormal), "券商列表");

    // Areas, then the branches of the first area; the headquarters is its first branch.
    ASSERT_TRUE(runUntil([&] { return branches->_Areas.size() == 3 && !ui::AlertView::current(); }))
        << branches->_Areas.size() << " " << alertMessage();
    EXPECT_EQ(requestsOf(12058)[0], "8=QEL1.0\x01" "21004=12058\x01" "1206=0\x01" "1277=50\x01" "1203=13912345678\x01");
    branches->didSelectRowAtIndexPath(*branches->_AreaTable, {0, 0});
    branches->didSelectRowAtIndexPath(*branches->_AreaTable, {0, 0});  // the same area again asks nothing
    ASSERT_TRUE(runUntil([&] { return !branches->_Departments.empty() && !ui::AlertView::current(); }));
    EXPECT_EQ(requestsOf(12056).size(), 1u);
    EXPECT_EQ(WTDepartmentSelecterController::BranchCellText(0, branches->_Departments[0]), "   1. 总部营业部");
    window->layoutAndDisplay();
    auto* row = branches->_DepartmentTable->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(row);
    tapView(*row);
    EXPECT_EQ(wtlogin::BranchCode(), st::kDemoBranch);
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey(kWTDepartmentCodeKey), st::kDemoBranch);

    auto login = waitForScreen<WTNewAccountLoginController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_TraderTextField->text(), "演示证券");
    EXPECT_EQ(login->_DepartmentTextField->text(), "总部营业部");
    EXPECT_EQ(login->_AccountTypeTextField->text(), "资金账户");  // the first type of reply 12011
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(enteredTrade());
    EXPECT_FALSE(waiting());
    // Login type 1 sends no check-code tags; the account goes in 1016 and 1019.
    const std::string sent = requestsOf(11100).at(0);
    EXPECT_EQ(tagValue(sent, "1030"), st::kDemoTradePassword);
    EXPECT_EQ(tagValue(sent, "1005"), st::kDemoBranch);
    EXPECT_EQ(tagValue(sent, "1016"), st::kDemoAccount);
    EXPECT_EQ(tagValue(sent, "1019"), st::kDemoAccount);
    EXPECT_EQ(tagValue(sent, "1203"), kNewCell);
    EXPECT_EQ(tagValue(sent, "1021"), "0");
    EXPECT_EQ(tagValue(sent, "1330"), "1");
    EXPECT_FALSE(hasTag(sent, "1332") || hasTag(sent, "1324"));
    EXPECT_TRUE(engine.isTradeLogin());
    EXPECT_STREQ(g_head.f1030, st::kDemoTradePassword);  // the password the login went with

    // The account is remembered with the branch it logged in with.
    auto saved = WTAccountManager::latestUsedAccount();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->accountID, st::kDemoAccount);
    EXPECT_EQ(saved->traderName, "演示证券");
    EXPECT_EQ(saved->departmentCode, st::kDemoBranch);
    EXPECT_EQ(saved->departmentName, "总部营业部");
    EXPECT_EQ(saved->phoneNumber, kNewCell);
    EXPECT_EQ(saved->verifyCode, code);
    EXPECT_EQ(WTAccountManager().allValidGroupNames(), std::vector<std::string>{"演示证券"});

    // Back from the login goes to the branches, and from there to the broker list: never to the
    // verification.
    p->backViewAction();
    EXPECT_TRUE(shown<WTDepartmentSelecterController>());
    p->backViewAction();
    EXPECT_TRUE(shown<WTTraderSelecterController>());
}

TEST_F(RoadTest, TheVerificationNamesTheBranchOfAKnownPhone) {
    start();
    chooseBroker("演示证券");
    smsVerify(st::kDemoCell);
    // The demo phone belongs to a customer: the reply names the branch and no choice is offered.
    auto login = waitForScreen<WTNewAccountLoginController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(wtlogin::BranchCode(), st::kDemoBranch);
    EXPECT_TRUE(requestsOf(12058).empty());
    EXPECT_EQ(login->_DepartmentTextField->text(), "证券交易中心");  // no branch list was asked for
    // A stale branch of an earlier run must not end up in the saved account.
    ns::UserDefaults::standard().setObject(kWTDepartmentCodeKey, "0042");
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(enteredTrade());
    EXPECT_EQ(WTAccountManager::latestUsedAccount()->departmentCode, st::kDemoBranch);
}

TEST_F(RoadTest, QuoteServerVerificationBorrowsTheQuoteConnectionAndGivesItBack) {
    start();
    chooseBroker("歌泽证券");
    auto v = waitForScreen<WTVerifyType2ViewController>();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->brokerQuoteServer(), "127.0.0.1:" + std::to_string(ports.pool));
    const size_t lists = quoteRequestsOf(1000);
    type(*v->_PhoneNumTextField, st::kDemoCell);
    tapView(*v->_VerifyBtn);
    auto login = waitForScreen<WTNewAccountLoginController>(20);
    ASSERT_TRUE(login);
    // The broker's navigation server gave its list, its quote server the password.
    EXPECT_EQ(quoteRequestsOf(1000), lists + 1);
    EXPECT_EQ(quoteRequestsOf(1904), 1u);
    EXPECT_FALSE(pool->m_NetBorrowUser);
    ASSERT_TRUE(runUntil([&] { return pool->GetNetUser() == 2; }));
    // The password of the reply keyed the handshake and is saved.
    EXPECT_EQ(storedPhoneOf("歌泽证券"), std::make_pair(std::string(st::kDemoCell), std::string(st::kDemoPhonePassword)));
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    EXPECT_TRUE(enteredTrade());
}

TEST_F(RoadTest, SendAnSmsVerificationDerivesThePasswordFromTheServerData) {
    start();
    chooseBroker("耕原证券");
    auto v = waitForScreen<WTVerifyType3ViewController>();
    ASSERT_TRUE(v);
    ASSERT_TRUE(runUntil([&] { return !v->_MessageText->text().empty(); }));
    EXPECT_EQ(v->_MessageText->text(),
              "请发送短信\"KT\"到\n翎汀移动 10658888\n澜岸通信 10655555\n昕屿电信 10659999\n");
    EXPECT_TRUE(v->_WaitingView->isHidden());
    type(*v->_PhoneNumTextField, st::kDemoCell);
    tapView(*v->_VerifyBtn);
    ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
    EXPECT_EQ(requestsOf(13054).at(0), "8=QEL1.0\x01" "21004=13054\x01" "2002=13800000000\x01");
    EXPECT_EQ(storedPhoneOf("耕原证券"), std::make_pair(std::string(st::kDemoCell), std::string(st::kDemoPhonePassword)));
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    EXPECT_TRUE(enteredTrade());
}

TEST_F(RoadTest, AutomaticVerificationRunsWithoutAScreen) {
    auto p = start();
    chooseBroker("虹岸证券");
    // No screen is pushed: the broker list stays under the waiting veil, with the back button.
    EXPECT_TRUE(shown<WTTraderSelecterController>() || shown<WTNewAccountLoginController>());
    ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
    EXPECT_EQ(requestsOf(13064).at(0), "8=QEL1.0\x01" "21004=13064\x01" "1205=15\x01");
    // The phone is the one the server named.
    EXPECT_EQ(storedPhoneOf("虹岸证券"), std::make_pair(std::string(st::kDemoCell), std::string(st::kDemoPhonePassword)));
    // The verifier lived as long as it ran: the engine's observers let go of it.
    for (auto& o : engine.observer->dataEngineObserverList)
        EXPECT_FALSE(dynamic_cast<WTVerifyType4ViewController*>(o.get()));
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    EXPECT_TRUE(enteredTrade());
    EXPECT_EQ(p->_ViewCtrls.size(), 3u);  // saved-account login, broker list, new-account login
}

TEST_F(RoadTest, SavedPhoneDataIsVerifiedAgainWithoutAScreenThenTheSavedAccountLogsIn) {
    auto p = start();
    chooseBroker("演示证券");
    smsVerify(st::kDemoCell);
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(enteredTrade());

    // The broker again: its phone is saved, so the handshake, 13008 and 12010 run with no screen.
    p = logOutToTheLogin();
    auto first = shown<WTLoginViewController>();
    ASSERT_TRUE(first);
    ASSERT_TRUE(runUntil([&] { return first->handshakeState() == WTLoginViewController::Handshake::Keyed; }));
    chooseBroker("演示证券");
    ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
    // The first verification's account check, the saved-account login's, and the re-verifier's.
    EXPECT_EQ(requestsOf(13008).size(), 3u);
    EXPECT_FALSE(p->_AutoVerifyViewCtrl);
    p->popToRootViewController();
    advance(0.35);

    // The saved-account login shows the account, shakes hands with its phone data and logs in (kind 0).
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
    EXPECT_EQ(login->_TraderTextField->text(), "演示证券");
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == WTLoginViewController::Handshake::Keyed; }));
    type(*login->_PasswordTextField, "999999");
    tapView(*login->_LoginBtn);
    EXPECT_EQ(waitForAlert(), "交易密码错误");
    EXPECT_FALSE(waiting());
    EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);  // the form stays filled
    pressAlert("返回");
    login->_PasswordTextField->setText("");
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade());
    EXPECT_EQ(engine.LoginWTType, 0);
    const std::string sent = requestsOf(11100).back();
    EXPECT_EQ(tagValue(sent, "1005"), st::kDemoBranch);
    EXPECT_EQ(tagValue(sent, "1016"), st::kDemoAccount);
    EXPECT_EQ(tagValue(sent, "1203"), st::kDemoCell);
}

TEST_F(RoadTest, ARefusedLoginOffersEntrustTradingAndTheEnabledAccountIsSaved) {
    const st::Customer c = [&] { return trade.book().customers.at(1); }();
    auto p = start();
    chooseBroker("演示证券");
    smsVerify(st::kDemoCell);
    auto login = waitForScreen<WTNewAccountLoginController>();
    ASSERT_TRUE(login);
    // The customer's branch is not the demo phone's: the login names it.
    wtlogin::SetBranchCode(c.branch);
    newAccountLogin(c.capitalAccount, c.tradePassword);
    EXPECT_EQ(waitForAlert(), "该账号尚未开通手机委托,是否立即开通?");
    pressAlert("确定");
    EXPECT_EQ(waitForAlert(), "账户" + c.capitalAccount + "已确认,请重新登录");
    const std::string enable = requestsOf(12120).at(0);
    EXPECT_EQ(enable, "8=QEL1.0\x01" "21004=12120\x01" "1205=15\x01" "1207=0\x01" "1203=13800000000\x01"
                      "1005=" + c.branch + "\x01" "1016=" + c.capitalAccount + "\x01" "1030=" + c.tradePassword + "\x01");
    pressAlert("返回");
    // Back to the first screen, with the account saved.
    EXPECT_TRUE(shown<WTLoginViewController>());
    EXPECT_EQ(p->_ViewCtrls.size(), 1u);
    EXPECT_FALSE(p->_LeftTitleBtn->isHidden());
    EXPECT_FALSE(frame->entered());
    auto saved = WTAccountManager::latestUsedAccount();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->accountID, c.capitalAccount);
    EXPECT_EQ(saved->departmentCode, c.branch);
}

// Two starts of the application, as `make run` makes them: the trade server gets a new port each time, and the
// quote server's broker list names the new one.
class SecondStart : public RoadTest {
protected:
    // The first start: an account added, verified, logged in and saved with the directory of that start.
    void firstStart() {
        start();
        chooseBroker("演示证券");
        smsVerify(st::kDemoCell);
        newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
        ASSERT_TRUE(enteredTrade());
        ASSERT_NE(WTAccountManager::latestUsedAccount(), nullptr);
    }
    // The application ends and starts again: a new session and data pool, the stored phones read again, the
    // quote server restarted naming the trade server, which moves to another port when `moved`. Without `connect`
    // the quote connection is not made yet.
    std::optional<testsupport::RefusingPort> movedFrom;
    void restart(bool moved, std::vector<sim::Fault> quoteFaults = {}, bool connect = true) {
        engine.tradeLogout();
        frame->OnCancel(0);
        frame->calls.clear();
        pool->EndMainData();
        quote.stop();
        testsupport::releaseTradeEngine(engine);
        if (moved) {
            const uint16_t old = tradePort;
            trade.stop();
            // Nobody answers where the server was: its port is held from any other test's server, which would
            // take the handshake in its place.
            movedFrom.emplace(old);
            while ((tradePort = trade.start(tradeOptions)) == old) trade.stop();  // the same book, on another port
        }
        testsupport::prepareTradeEngine(engine);
        engine.loadUserData();
        pool = DataPool::create();
        Global::Instance()->IO_AppDPool = pool;
        if (connect) connectQuotes(std::move(quoteFaults));
    }
    // The saved-account login of the new start, to the trade window.
    void savedAccountLogsIn() {
        openLogin();
        auto login = shown<WTLoginViewController>();
        ASSERT_TRUE(login);
        ASSERT_TRUE(runUntil([&] { return login->handshakeState() == WTLoginViewController::Handshake::Keyed; }))
            << int(login->handshakeState());
        EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
        type(*login->_PasswordTextField, st::kDemoTradePassword);
        tapView(*login->_LoginBtn);
        ASSERT_TRUE(enteredTrade());
    }
};

TEST_F(SecondStart, TheSavedAccountLogsInWithTheBrokersCurrentServers) {
    firstStart();
    const std::string firstServer = "127.0.0.1:" + std::to_string(tradePort);
    restart(true);
    ASSERT_NE("127.0.0.1:" + std::to_string(tradePort), firstServer);
    // The saved broker entry still names the first start's server, where nobody listens any more.
    auto saved = wtlogin::StoredTrader("演示证券");
    ASSERT_TRUE(saved);
    EXPECT_EQ(wtlogin::TradeServerAddresses(*saved), std::vector<std::string>{firstServer});
    savedAccountLogsIn();
    EXPECT_EQ(requestsOf(11100).size(), 1u);  // the moved server's first login
    EXPECT_GE(handshakes(), 1u);
    bool loggedIn = false;
    for (const auto& s : trade.sessions()) loggedIn = loggedIn || (s.loggedIn && s.account == st::kDemoAccount);
    EXPECT_TRUE(loggedIn);
    // The stored directory now names the new port.
    auto trader = wtlogin::StoredTrader("演示证券");
    ASSERT_TRUE(trader);
    EXPECT_EQ(wtlogin::TradeServerAddresses(*trader).front(), "127.0.0.1:" + std::to_string(tradePort));
}

// The login opened before the quote connection brought the broker list: its first handshake goes to the stored,
// moved server and is told once. The next tap takes the newest list (asked for now that the connection is
// there), shakes hands with the moved server, and the login goes through: one tap.
TEST_F(SecondStart, ALoginOpenedBeforeTheBrokerListCameTakesItAtTheNextAttempt) {
    WTInstallTradeEngineDisplay(engine);
    firstStart();
    restart(true, {}, false);
    // Nobody answers where the stored list says the server is: the engine's notices of its link may come.
    const auto notices = expectNotices(testsupport::kTradeLinkNotices);
    openLogin(false);
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    using H = WTLoginViewController::Handshake;
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::NotSent; })) << int(login->handshakeState());
    EXPECT_EQ(alertMessage(), kWTNotSentNoServer);
    pressAlert("返回");

    connectQuotes();
    EXPECT_EQ(quoteRequestsOf(1003), 0u);
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade()) << int(login->handshakeState()) << " " << alertMessage();
    EXPECT_EQ(login->handshakeState(), H::Keyed);
    EXPECT_EQ(quoteRequestsOf(1003), 1u);
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(waiting());
    EXPECT_EQ(requestsOf(11100).size(), 1u);
    auto trader = wtlogin::StoredTrader("演示证券");
    ASSERT_TRUE(trader);
    EXPECT_EQ(wtlogin::TradeServerAddresses(*trader).front(), "127.0.0.1:" + std::to_string(tradePort));
    engine.ui = {};
}

// A broker list that does not come in time: after a short wait the stored directory stands. The quote server keeps
// the list to the end.
TEST_F(SecondStart, WithoutTheBrokerListTheStoredServersAreUsedAfterAShortWait) {
    firstStart();
    restart(false, {{.kind = sim::FaultKind::Hold, .types = {1003}}});
    openLogin(false);
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_TRUE(waiting());  // the list is on its way
    advance(0.5);
    snapshot("login_waiting_for_the_broker_list");
    const size_t before = handshakes();
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(login->handshakeState(), WTLoginViewController::Handshake::None);
    EXPECT_EQ(handshakes(), before);
    advance(TradeLoginPOPCtrl::kDirectoryWaitSeconds);
    EXPECT_FALSE(waiting());
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == WTLoginViewController::Handshake::Keyed; }));
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    EXPECT_TRUE(enteredTrade());
}

// A saved account whose broker the stored list does not hold (none is stored yet), its login shown before the quote
// server's broker list came: the list keys the account when it comes, after the login's wait ran out too, and a tap on
// "登录" meanwhile waits for it (asking for it when the popup could not), then logs in. A list without the broker
// tells the tap so, in words that say what to do.
struct LateList {
    const char* name;
    const char* broker;
    bool connected;  // the quote connection answers when the popup opens (the list then comes late)
    bool tap;        // "登录" tapped before the list came
};
class ListAfterTheLogin : public RoadTest, public ::testing::WithParamInterface<LateList> {};

TEST_P(ListAfterTheLogin, KeysTheSavedAccountWhenItComes) {
    const LateList c = GetParam();
    saveAccount(c.broker, st::kDemoPhonePassword);
    // The list comes well after the login's wait ran out: the quote server keeps it until then.
    if (c.connected) connectWithTheListHeld();
    openLogin(false);
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    advance(TradeLoginPOPCtrl::kDirectoryWaitSeconds, TradeLoginPOPCtrl::kDirectoryWaitSeconds);
    EXPECT_FALSE(waiting());
    EXPECT_EQ(handshakes(), 0u);
    if (!c.connected) connectQuotes();
    if (c.tap) {
        type(*login->_PasswordTextField, st::kDemoTradePassword);
        tapView(*login->_LoginBtn);
        if (c.connected) {  // the list still on its way: the tap waits for it, told nothing
            EXPECT_EQ(alertText(), "");
            EXPECT_TRUE(waiting());
            letTheListGo();
        }
    } else {
        if (c.connected) letTheListGo();
        ASSERT_TRUE(runUntil([&] { return login->handshakeState() == WTLoginViewController::Handshake::Keyed; }, 20))
            << int(login->handshakeState());
        type(*login->_PasswordTextField, st::kDemoTradePassword);
        tapView(*login->_LoginBtn);
    }
    if (std::string(c.broker) != "演示证券") {
        ASSERT_TRUE(runUntil([] { return ui::AlertView::current() != nullptr; }, 20));
        EXPECT_EQ(alertText(), "提示信息|  该账号所属券商不在券商列表中，请通过“添加账号”重新选择券商。|返回");
        EXPECT_FALSE(waiting());
        EXPECT_EQ(handshakes(), 0u);
        EXPECT_EQ(quoteRequestsOf(1003), 1u);  // told once the list came
        return;
    }
    ASSERT_TRUE(runUntil([&] { return frame->entered() || ui::AlertView::current(); }, 20));
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(frame->entered());
    EXPECT_FALSE(waiting());
    EXPECT_EQ(quoteRequestsOf(1003), 1u);
    ASSERT_EQ(requestsOf(11100).size(), 1u);
    EXPECT_EQ(tagValue(requestsOf(11100)[0], "1016"), st::kDemoAccount);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ListAfterTheLogin,
    ::testing::Values(LateList{"AfterTheWait", "演示证券", true, false},
                      LateList{"TappedWhileOnItsWay", "演示证券", true, true},
                      LateList{"TappedBeforeTheQuoteConnection", "演示证券", false, true},
                      LateList{"WithoutTheBroker", "消失证券", false, true}),
    [](const ::testing::TestParamInfo<LateList>& i) { return std::string(i.param.name); });

}  // namespace
