// The trade login where the road breaks: refusals, wrong passwords, servers that do not answer, replies
// meant for another screen, and the faults of the login's own rules (each a regression test).
#include <map>

#include "login_fixture.h"

#include "foundation/random.h"
#include "trade/WTAccountManager.h"
#include "trade_login/WTCheckCodeSettingViewController.h"
#include "trade_login/WTVerifyType2ViewController.h"
#include "trade_login/WTVerifyType3ViewController.h"
#include "trade_kit/WTTradeEngineDisplay.h"

namespace {

using namespace logintest;

const std::string kNewCell = "13912345678";

// A refusal says the server's reason; one without a reason says so.
TEST_F(RoadTest, AHandshakeTheServerRefusesFailsTheVerificationAndStoresNothing) {
    start();
    trade.setFaults({{.kind = sim::TradeFaultKind::RefuseHandshake, .functions = {st::kHandshakeFunction},
                      .times = 1, .message = "系统维护中"},
                     {.kind = sim::TradeFaultKind::RefuseHandshake, .functions = {st::kHandshakeFunction},
                      .times = 1, .message = ""}});
    chooseBroker("演示证券");
    smsVerify(kNewCell);
    EXPECT_EQ(waitForAlert(), "系统维护中");
    closeAlerts();
    auto again = waitForScreen<WTVerifyType1ViewController>();
    ASSERT_TRUE(again);
    tapView(*again->_VerifyBtn);
    EXPECT_EQ(waitForAlert(), "交易服务器拒绝了请求，没有说明原因。");
    EXPECT_FALSE(waiting());
    EXPECT_TRUE(shown<WTVerifyType1ViewController>());  // the customer may try again there
    EXPECT_TRUE(requestsOf(13008).empty());
    EXPECT_EQ(storedPhoneOf("演示证券"), std::nullopt);
    auto entry = wtlogin::CurrentPhoneEntry();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->password, "");
}

TEST_F(RoadTest, AWrongSmsCodeIsRefusedAndNotKept) {
    start();
    // Another broker's group is the current one.
    auto other = std::make_shared<WTAccountGroup>("禾峦证券");
    other->phoneNumber = "13700000000";
    WTAccountManager().setCurrentGroup(other);
    chooseBroker("演示证券");
    auto v = waitForScreen<WTVerifyType1ViewController>();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->_PhoneNumTextField->text(), "13700000000");  // the current group's number, offered
    v->_PhoneNumTextField->setText("");
    type(*v->_PhoneNumTextField, kNewCell);
    tapView(*v->_GetCodeBtn);
    ASSERT_TRUE(runUntil([&] { return trade.verificationCode(kNewCell).has_value() && alertMessage() != "正在申请手机验证码……"; }));
    closeAlerts();
    // The number asked for went into the broker's own group.
    EXPECT_EQ(WTAccountManager().groupOfName("演示证券")->phoneNumber, kNewCell);
    EXPECT_EQ(WTAccountManager().groupOfName("禾峦证券")->phoneNumber, "13700000000");
    type(*v->_VerifyDataTextField, "000000" == *trade.verificationCode(kNewCell) ? "111111" : "000000");
    tapView(*v->_VerifyBtn);
    EXPECT_EQ(waitForAlert(), "  登录失败：账号或密码错误。");
    EXPECT_FALSE(waiting());
    EXPECT_TRUE(requestsOf(13008).empty());
    EXPECT_EQ(wtlogin::CurrentPhoneEntry()->password, "");
    EXPECT_EQ(storedPhoneOf("演示证券"), std::nullopt);
}

TEST_F(RoadTest, EveryWaitForTheServerEndsWithAMessage) {
    start();
    chooseBroker("演示证券");
    // The account check goes unanswered.
    trade.setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {13008}}});
    smsVerify(st::kDemoCell);
    ASSERT_TRUE(runUntil([&] { return requestsOf(13008).size() == 1; }));
    EXPECT_TRUE(waiting());
    advance(wtlogin::kReplyTimeout);
    EXPECT_EQ(alertMessage(), wtlogin::kTimeoutMessage);
    EXPECT_FALSE(waiting());
    closeAlerts();

    // The login goes unanswered: the veil does not stay for ever either.
    trade.setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {11100}}});
    auto v = shown<WTVerifyType1ViewController>();
    ASSERT_TRUE(v);
    tapView(*v->_VerifyBtn);
    ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(runUntil([&] { return requestsOf(11100).size() == 1; }));
    EXPECT_TRUE(waiting());
    advance(wtlogin::kReplyTimeout);
    EXPECT_EQ(alertMessage(), wtlogin::kTimeoutMessage);
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(frame->entered());
}

// A link that ends under a request of the verification's closing chain: the server closes or resets it in
// place of the answer, or sends a frame no packet can have. Once, the request goes out again on the next link
// (a handshake is shaken again) and the verification goes on to the branch choice with nothing to tell; every
// time, the customer is told at once and stays on the verification screen.
struct ChainFault {
    int function;
    sim::TradeFaultKind kind;
    int times;
};
class ChainLinkEnds : public RoadTest, public ::testing::WithParamInterface<ChainFault> {};

TEST_P(ChainLinkEnds, TheVerificationGoesOnOrSaysSoAtOnce) {
    const ChainFault c = GetParam();
    start();
    chooseBroker("演示证券");
    trade.setFaults({{.kind = c.kind, .functions = {c.function}, .times = c.times}});
    smsVerify(kNewCell);
    // Real time only: the interface's clock stands, so no time-out can end the wait.
    ASSERT_TRUE(runUntil([&] { return shown<WTDepartmentSelecterController>() || ui::AlertView::current(); }, 5))
        << "the verification waits in silence";
    if (c.times == 1) {
        auto branches = waitForScreen<WTDepartmentSelecterController>();
        ASSERT_TRUE(branches) << alertMessage();
        // The branch list's own notice ("读取中......") and nothing else.
        EXPECT_TRUE(runUntil([&] { return branches->_Areas.size() == 3 && !ui::AlertView::current(); }, 5))
            << alertMessage();
        EXPECT_EQ(storedPhoneOf("演示证券")->first, kNewCell);
        return;
    }
    const std::string words = c.function == st::kHandshakeFunction ? std::string(kWTLinkLostUnanswered)
                                                                    : "与交易服务器的连接中断，请稍后再试。";
    EXPECT_EQ(alertMessage(), words);
    EXPECT_FALSE(waiting());
    EXPECT_TRUE(shown<WTVerifyType1ViewController>());
    EXPECT_EQ(c.function == st::kHandshakeFunction ? handshakes() : requestsOf(c.function).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ChainLinkEnds,
    ::testing::Values(ChainFault{st::kHandshakeFunction, sim::TradeFaultKind::Reset, 1},
                      ChainFault{13008, sim::TradeFaultKind::Abort, 1}, ChainFault{12010, sim::TradeFaultKind::Oversize, 1},
                      ChainFault{st::kHandshakeFunction, sim::TradeFaultKind::Abort, -1},
                      ChainFault{13008, sim::TradeFaultKind::Reset, -1}),
    [](const ::testing::TestParamInfo<ChainFault>& i) {
        return (i.param.function == st::kHandshakeFunction ? std::string("Handshake") : std::to_string(i.param.function)) +
               (i.param.times == 1 ? "Once" : "Always");
    });

// Two plain requests that a repeat would harm are never asked again by themselves when their link ends before their
// answer (the server carried them out and closed the link in place of the answer): an SMS code, whose second message
// would replace the code of the first, and enabling entrust from the phone, which changes the account and carries
// the trading password. The customer is told at once; the server read one of each.
TEST_F(RoadTest, AnSmsCodeLostWithItsLinkIsToldAndNotAskedAgain) {
    start();
    chooseBroker("演示证券");
    trade.setFaults({{.kind = sim::TradeFaultKind::Reset, .functions = {13028}, .times = 1}});
    auto v = waitForScreen<WTVerifyType1ViewController>();
    ASSERT_TRUE(v);
    type(*v->_PhoneNumTextField, kNewCell);
    tapView(*v->_GetCodeBtn);
    // Asked again, its answer would have been told as the code sent.
    ASSERT_TRUE(runUntil([] { return alertMessage() == "与交易服务器的连接中断，请稍后再试。"; })) << alertMessage();
    EXPECT_EQ(requestsOf(13028).size(), 1u);
    pressAlert("返回");
    // The customer asks again himself: his is the second code the server sends.
    tapView(*v->_GetCodeBtn);
    ASSERT_TRUE(runUntil([] { return alertMessage().find("验证码") != std::string::npos && alertMessage() != "正在申请手机验证码……"; }))
        << alertMessage();
    EXPECT_EQ(requestsOf(13028).size(), 2u);
}

TEST_F(RoadTest, EnablingEntrustLostWithItsLinkIsToldAndNotAskedAgain) {
    const st::Customer c = [&] { return trade.book().customers.at(1); }();
    start();
    chooseBroker("演示证券");
    smsVerify(st::kDemoCell);
    ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
    wtlogin::SetBranchCode(c.branch);
    newAccountLogin(c.capitalAccount, c.tradePassword);
    EXPECT_EQ(waitForAlert(), "该账号尚未开通手机委托,是否立即开通?");
    trade.setFaults({{.kind = sim::TradeFaultKind::Reset, .functions = {12120}, .times = 1}});
    pressAlert("确定");
    // Asked again, its answer would have been told as the account confirmed.
    ASSERT_TRUE(runUntil([] { return alertMessage() == "与交易服务器的连接中断，请稍后再试。"; })) << alertMessage();
    EXPECT_EQ(requestsOf(12120).size(), 1u);
    EXPECT_FALSE(frame->entered());
}

TEST_F(RoadTest, AutomaticVerificationIsRetriedABoundedNumberOfTimes) {
    start();
    trade.setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {13064}}});
    chooseBroker("虹岸证券");
    for (int attempt = 1; attempt <= TradeLoginPOPCtrl::kMaxAutoVerifications; ++attempt) {
        ASSERT_TRUE(runUntil([&] { return requestsOf(13064).size() == size_t(attempt); })) << attempt;
        EXPECT_TRUE(waiting());
        advance(wtlogin::kReplyTimeout);
        EXPECT_EQ(alertMessage(), wtlogin::kTimeoutMessage);
        pressAlert("返回");
    }
    // After the last attempt the customer is told, and nothing starts again.
    EXPECT_EQ(alertMessage(), "  自动验证未能完成，请稍后再试。");
    closeAlerts();
    advance(wtlogin::kReplyTimeout);
    EXPECT_EQ(requestsOf(13064).size(), size_t(TradeLoginPOPCtrl::kMaxAutoVerifications));
    EXPECT_FALSE(waiting());
}

// An automatic verification whose handshake the server refuses (or answers without a key) would only be refused
// again: the server's words show once, and nothing starts again by itself.
TEST_F(RoadTest, AnAutomaticVerificationTheServerRefusesIsToldOnce) {
    start();
    trade.setFaults({{.kind = sim::TradeFaultKind::RefuseHandshake, .functions = {st::kHandshakeFunction},
                      .message = "系统维护中"}});
    const size_t before = handshakes();
    chooseBroker("虹岸证券");
    EXPECT_EQ(waitForAlert(), "系统维护中");
    pressAlert("返回");
    runUntil([] { return ui::AlertView::current() != nullptr; }, 1);
    advance(wtlogin::kReplyTimeout);
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(requestsOf(13064).size(), 1u);
    EXPECT_EQ(handshakes(), before + 1);
    EXPECT_FALSE(waiting());
}

// The saved phone data no longer opens a session and the customer chose to verify the phone: the broker's own
// verification comes, without the saved data being tried (and refused) once more.
TEST_F(RoadTest, AStaleCommunicationPasswordIsToldOnce) {
    start();
    saveAccount("演示证券", "654321");
    WTAccountManager accounts;
    auto group = accounts.groupOfName("演示证券");
    ASSERT_TRUE(group);
    group->phoneNumber = st::kDemoCell;
    group->verifyCode = "654321";  // the broker's saved phone data is just as old
    ASSERT_TRUE(accounts.saveAccountList());
    frame->OnCancel(0);
    openLogin();
    ASSERT_TRUE(shown<WTLoginViewController>());
    EXPECT_EQ(waitForAlert(), "  通信密码错误。\n是否重新验证手机号码？");
    const size_t before = handshakes();
    pressAlert("验证");
    ASSERT_TRUE(waitForScreen<WTVerifyType1ViewController>());
    runUntil([] { return ui::AlertView::current() != nullptr; }, 1);
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(handshakes(), before);
}

TEST_F(RoadTest, TheSavedAccountLoginStopsOnAFailedHandshakeAndOffersVerification) {
    start();
    saveAccount("演示证券", "654321");  // not the phone's communication password
    frame->OnCancel(0);
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(waitForAlert(), "  通信密码错误。\n是否重新验证手机号码？");
    EXPECT_EQ(login->handshakeState(), WTLoginViewController::Handshake::Failed);
    pressAlert("取消");
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    EXPECT_EQ(alertMessage(), "  通信密码错误。\n是否重新验证手机号码？");  // asked again, not sent
    EXPECT_TRUE(requestsOf(13008).empty());
    EXPECT_TRUE(requestsOf(11100).empty());
    pressAlert("验证");
    EXPECT_TRUE(waitForScreen<WTVerifyType1ViewController>());
}

// The verifications that derive a communication password (from the broker's quote server, the server's
// verification data, or the automatic one) keep it only once the handshake keyed with it held: after a refused
// or unanswered handshake the phone entry and "mobileaccount.qel" are as they were, and a later save of the
// phone file does not write it either.
struct DerivedCase {
    const char* broker;
    sim::TradeFaultKind handshake;
};
class DerivedPassword : public RoadTest, public ::testing::WithParamInterface<DerivedCase> {};

TEST_P(DerivedPassword, IsKeptOnlyOnceItsHandshakeHolds) {
    const DerivedCase c = GetParam();
    start();
    const std::pair<std::string, std::string> other{"13700000000", "777777"};
    engine.MobileAccountArray = {std::make_shared<MobileAccountList>(other.first, other.second, "竹汀证券")};
    engine.selectVerifiedPhone(engine.MobileAccountArray.front());
    engine.saveUserData();
    ASSERT_EQ(storedPhoneOf(c.broker), std::nullopt);
    trade.setFaults({{.kind = c.handshake, .functions = {st::kHandshakeFunction}, .message = "系统维护中"}});
    chooseBroker(c.broker);
    if (auto v = shown<WTVerifyType2ViewController>() ? nullptr : waitForScreen<WTVerifyType3ViewController>(1)) {
        ASSERT_TRUE(runUntil([&] { return !v->_MessageText->text().empty(); }));
        type(*v->_PhoneNumTextField, st::kDemoCell);
        tapView(*v->_VerifyBtn);
    } else if (auto v2 = shown<WTVerifyType2ViewController>()) {
        advance(0.35);
        type(*v2->_PhoneNumTextField, st::kDemoCell);
        tapView(*v2->_VerifyBtn);
    }
    // (The automatic verification tries again after a failure, up to its bound.)
    ASSERT_TRUE(runUntil([&] { return handshakes() >= 1; }, 20));
    if (c.handshake == sim::TradeFaultKind::Silence) {
        EXPECT_EQ(alertMessage(), "");
        advance(wtlogin::kReplyTimeout);
        EXPECT_EQ(alertMessage(), wtlogin::kTimeoutMessage);
    } else {
        ASSERT_TRUE(runUntil([] { return ui::AlertView::current() != nullptr; }));
        if (!shown<WTNewAccountLoginController>() && std::string(c.broker) != "虹岸证券") {
            EXPECT_EQ(alertMessage(), "系统维护中");
        }
    }
    EXPECT_TRUE(requestsOf(13008).empty());
    const std::pair<std::string, std::string> none;
    auto entry = wtlogin::CurrentPhoneEntry();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->qsname, c.broker);
    EXPECT_EQ(entry->password, "");
    EXPECT_EQ(storedPhoneOf(c.broker).value_or(none), none);
    EXPECT_EQ(storedPhoneOf("竹汀证券"), other);
    engine.saveUserData();
    EXPECT_EQ(storedPhoneOf(c.broker).value_or(none), none);
    EXPECT_EQ(storedPhoneOf("竹汀证券"), other);
}

INSTANTIATE_TEST_SUITE_P(
    Verifications, DerivedPassword,
    ::testing::Values(DerivedCase{"歌泽证券", sim::TradeFaultKind::RefuseHandshake},
                      DerivedCase{"歌泽证券", sim::TradeFaultKind::Silence},
                      DerivedCase{"耕原证券", sim::TradeFaultKind::RefuseHandshake},
                      DerivedCase{"耕原证券", sim::TradeFaultKind::Silence},
                      DerivedCase{"虹岸证券", sim::TradeFaultKind::RefuseHandshake},
                      DerivedCase{"虹岸证券", sim::TradeFaultKind::Silence}),
    [](const ::testing::TestParamInfo<DerivedCase>& i) {
        const std::string kind = i.param.handshake == sim::TradeFaultKind::Silence ? "Unanswered" : "Refused";
        const std::string broker = std::string(i.param.broker) == "歌泽证券"   ? "QuoteServer"
                                   : std::string(i.param.broker) == "耕原证券" ? "SendAnSms"
                                                                               : "Automatic";
        return broker + kind;
    });

// An SMS code typed and confirmed whose handshake gets no answer is not kept: the broker's phone entry stays
// without it, so the next save of the phone file does not write it there.
TEST_F(RoadTest, AnSmsCodeWithoutAnAnswerIsNotKept) {
    start();
    chooseBroker("演示证券");
    auto v = waitForScreen<WTVerifyType1ViewController>();
    ASSERT_TRUE(v);
    type(*v->_PhoneNumTextField, kNewCell);
    tapView(*v->_GetCodeBtn);
    ASSERT_TRUE(runUntil([&] { return trade.verificationCode(kNewCell).has_value() && alertMessage() != "正在申请手机验证码……"; }));
    closeAlerts();
    trade.setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {st::kHandshakeFunction}}});
    type(*v->_VerifyDataTextField, *trade.verificationCode(kNewCell));
    tapView(*v->_VerifyBtn);
    ASSERT_TRUE(runUntil([&] { return handshakes() == 1; }));
    advance(wtlogin::kReplyTimeout);
    EXPECT_EQ(alertMessage(), wtlogin::kTimeoutMessage);
    closeAlerts();
    EXPECT_EQ(wtlogin::CurrentPhoneEntry()->password, "");
    EXPECT_EQ(wtlogin::CurrentPhoneEntry()->mobile, "");

    // The next save of the phone file (as another broker's verification makes it) does not write the code.
    engine.saveUserData();
    EXPECT_EQ(storedPhoneOf("演示证券"), std::make_pair(std::string(), std::string()));
}

// "添加账号" before any broker directory is stored, and with none to be had, says so and keeps the verified phones:
// with the directory later, the broker's saved phone is verified again without a screen, and the next save of the
// phone file still holds every broker's phone (the file before and after).
TEST_F(RoadTest, TheBrokerListWithoutADirectoryKeepsTheSavedPhones) {
    engine.MobileAccountArray = {std::make_shared<MobileAccountList>(st::kDemoCell, st::kDemoPhonePassword, "演示证券"),
                                 std::make_shared<MobileAccountList>("13700000000", "777777", "竹汀证券")};
    engine.selectVerifiedPhone(engine.MobileAccountArray.front());
    engine.saveUserData();
    ASSERT_EQ(storedPhoneOf("竹汀证券"), std::make_pair(std::string("13700000000"), std::string("777777")));
    openLogin();
    titleSegment(0);
    EXPECT_EQ(waitForAlert(), wtlogin::kDirectoryNotFetched);  // no directory yet, no quote connection to bring one
    pressAlert("返回");
    EXPECT_TRUE(shown<WTLoginViewController>());
    EXPECT_EQ(engine.MobileAccountArray.size(), 2u);
    frame->OnCancel(0);

    start();
    chooseBroker("演示证券");
    ASSERT_TRUE(runUntil([&] { return shown<WTNewAccountLoginController>() || shown<WTDepartmentSelecterController>(); }));
    EXPECT_GT(requestsOf(12010).size(), 0u);  // verified again, with the saved phone
    EXPECT_TRUE(requestsOf(13028).empty());   // no code asked for: no verification screen
    // Another broker verified by SMS writes the phone file: both saved phones are still in it.
    popup()->popToRootViewController();
    advance(0.35);
    chooseBroker("岸峰期货");
    smsVerify(kNewCell);
    ASSERT_TRUE(runUntil([&] { return storedPhoneOf("岸峰期货").has_value(); }));
    EXPECT_EQ(storedPhoneOf("演示证券"), std::make_pair(std::string(st::kDemoCell), std::string(st::kDemoPhonePassword)));
    EXPECT_EQ(storedPhoneOf("竹汀证券"), std::make_pair(std::string("13700000000"), std::string("777777")));
}

// A saved account keeps the code its phone was verified with. When the phone is verified again (the old code
// no longer opens a session), the saved account takes the new code: its next login shakes hands and enters.
TEST_F(RoadTest, APhoneVerifiedAgainGivesItsSavedAccountTheNewCode) {
    start();
    saveAccount("演示证券", "654321");  // an older code the server no longer takes
    ASSERT_NO_FATAL_FAILURE(verifyAfterAStaleCode(st::kDemoCell));
    const std::string code = trade.verificationCode(st::kDemoCell).value_or(st::kDemoPhonePassword);
    EXPECT_EQ(WTAccountManager().accountsOfGroup("演示证券")->front()->verifyCode, code);
    EXPECT_EQ(WTAccountManager::latestUsedAccount()->verifyCode, code);

    frame->OnCancel(0);
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == WTLoginViewController::Handshake::Keyed; }))
        << alertMessage();
    EXPECT_EQ(alertMessage(), "");
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    EXPECT_TRUE(runUntil([&] { return frame->entered(); }));
}

// Two saved accounts of one broker on two phones: the demo customer's (the last used) and another customer's.
class TwoPhones : public RoadTest {
protected:
    std::string otherCell, otherCode;
    // The other customer's account, saved with his phone, which is also the broker's verified phone on the device
    // (his was verified last); then the demo customer's, with `demoCode`, last used.
    void saveBoth(const std::string& demoCode) {
        const st::Phone& phone = trade.book().phones.at(1);
        otherCell = phone.cell;
        otherCode = phone.password;
        WTAccount other;
        other.accountID = trade.book().customers.at(1).capitalAccount;
        other.accountType = "资金账户";
        other.accountTypeCode = "0";
        other.phoneNumber = otherCell;
        other.verifyCode = otherCode;
        other.traderName = "演示证券";
        WTAccountManager accounts;
        ASSERT_TRUE(accounts.addNewAccount(other));
        accounts.groupOfName("演示证券")->phoneNumber = otherCell;
        accounts.groupOfName("演示证券")->verifyCode = otherCode;
        ASSERT_TRUE(accounts.saveAccountList());
        engine.MobileAccountArray = {std::make_shared<MobileAccountList>(otherCell, otherCode, "演示证券")};
        engine.selectVerifiedPhone(engine.MobileAccountArray.front());
        ASSERT_TRUE(engine.saveUserData());
        saveAccount("演示证券", demoCode);
    }
    // Each saved account's phone and code, by account number.
    std::map<std::string, std::pair<std::string, std::string>> saved() const {
        std::map<std::string, std::pair<std::string, std::string>> out;
        for (const auto& a : WTAccountManager().accountsOfGroup("演示证券").value_or(WTAccountArray{}))
            out[a->accountID] = {a->phoneNumber, a->verifyCode};
        return out;
    }
    // The last used account's login, once keyed, tapped through to the trade window; the phone it sent.
    std::string demoLogsIn() {
        frame->OnCancel(0);
        openLogin();
        auto login = shown<WTLoginViewController>();
        if (!login) return "no login";
        if (!runUntil([&] { return login->handshakeState() == WTLoginViewController::Handshake::Keyed; }))
            return "not keyed: " + alertMessage();
        type(*login->_PasswordTextField, st::kDemoTradePassword);
        tapView(*login->_LoginBtn);
        if (!enteredTrade()) return "not entered: " + alertMessage();
        return tagValue(requestsOf(11100).back(), "1203");
    }
};

// The broker's saved phone data verified again without a screen ("添加账号"): it is the other customer's phone,
// and only his account goes with it; the demo account keeps its own phone and logs in with it.
TEST_F(TwoPhones, ThePhoneVerifiedAgainForAddingAnAccountLeavesTheAccountOfTheOtherPhone) {
    start();
    saveBoth(st::kDemoPhonePassword);
    const auto before = saved();
    chooseBroker("演示证券");
    ASSERT_TRUE(runUntil([&] { return shown<WTNewAccountLoginController>() || shown<WTDepartmentSelecterController>(); }))
        << alertMessage();
    EXPECT_TRUE(requestsOf(13028).empty());  // verified with the saved data, no screen
    EXPECT_EQ(saved(), before);
    EXPECT_EQ(WTAccountManager::latestUsedAccount()->phoneNumber, st::kDemoCell);
    EXPECT_EQ(demoLogsIn(), st::kDemoCell);
}

// The demo account's code no longer opens a session; the customer verifies the phone he now has: the demo
// account takes it with its code and its next login shakes hands and enters with it; the other customer's
// account keeps his phone.
TEST_F(TwoPhones, APhoneVerifiedForAFailedLoginBecomesThatAccountsOwn) {
    const std::string newCell = "13912345678";
    start();
    saveBoth("654321");
    const auto before = saved();
    ASSERT_NO_FATAL_FAILURE(verifyAfterAStaleCode(newCell));
    const std::string code = trade.verificationCode(newCell).value_or("");
    auto after = saved();
    EXPECT_EQ(after[st::kDemoAccount], std::make_pair(newCell, code));
    after[st::kDemoAccount] = before.at(st::kDemoAccount);
    EXPECT_EQ(after, before);  // the other customer's account as it was
    EXPECT_EQ(WTAccountManager::latestUsedAccount()->phoneNumber, newCell);
    EXPECT_EQ(WTAccountManager::latestUsedAccount()->verifyCode, code);
    EXPECT_EQ(demoLogsIn(), newCell);
}

// The demo account's code no longer opens a session and the customer asks to verify: the SMS verification offers
// the demo account's own phone, not the broker's verified one (the other customer's). Taken as offered, the demo
// account keeps its phone with the new code, and the other customer's account is as it was.
TEST_F(TwoPhones, TheVerificationOfAFailedLoginOffersThatAccountsOwnPhone) {
    start();
    saveBoth("654321");
    const auto before = saved();
    auto v = verificationOfAStaleCode();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->_PhoneNumTextField->text(), st::kDemoCell);
    ASSERT_TRUE(smsCodeTyped(""));  // as offered
    EXPECT_EQ(tagValue(requestsOf(13028).back(), "2002"), st::kDemoCell);  // the code went to his phone
    tapView(*v->_VerifyBtn);
    ASSERT_TRUE(runUntil([&] { return shown<WTNewAccountLoginController>() || shown<WTDepartmentSelecterController>(); }))
        << alertMessage();
    auto after = saved();
    const std::string code = trade.verificationCode(st::kDemoCell).value_or(st::kDemoPhonePassword);
    EXPECT_EQ(after[st::kDemoAccount], std::make_pair(std::string(st::kDemoCell), code));
    after[st::kDemoAccount] = before.at(st::kDemoAccount);
    EXPECT_EQ(after, before);  // the other customer's account as it was
    EXPECT_EQ(demoLogsIn(), st::kDemoCell);
}

TEST_F(RoadTest, AnAccountWhoseBrokerLeftTheDirectoryIsReportedAsSuch) {
    start();
    saveAccount("消失证券", st::kDemoPhonePassword);
    frame->OnCancel(0);
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->traderKnown());
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    EXPECT_EQ(alertMessage(), "  该账号所属券商不在券商列表中，请通过“添加账号”重新选择券商。");
    EXPECT_EQ(handshakes(), 0u);
}

TEST_F(RoadTest, LoginTypeFourChecksTheLocalCodeAndSendsItsKind) {
    ns::setRandomSource([] { return uint32_t(42); });
    start();
    saveAccount("蒲汀证券", st::kDemoPhonePassword);
    frame->OnCancel(0);
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_LoginType, 4);
    // Kind rows under the password, the code under them, the button last; the local code beside it.
    EXPECT_FALSE(login->_CheckCodeTypeTextField->isHidden());
    EXPECT_EQ(login->_CheckCodeTypeTextField->frame().minY(), login->_PasswordTextField->frame().maxY() + 10);
    EXPECT_EQ(login->_CheckCodeTextField->frame().minY(), login->_CheckCodeTypeTextField->frame().maxY() + 10);
    EXPECT_EQ(login->_LoginBtn->frame().minY(), login->_CheckCodeTextField->frame().maxY() + 10);
    EXPECT_EQ(login->_RandomCheckCodeLab->text(), "0042");
    EXPECT_EQ(login->_RandomCheckCodeLab->frame().minY(), login->_CheckCodeTextField->frame().minY());
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == WTLoginViewController::Handshake::Keyed; }));
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    type(*login->_CheckCodeTextField, "42");  // the leading zeros count
    tapView(*login->_LoginBtn);
    EXPECT_EQ(alertMessage(), "  验证码填写错误。");
    closeAlerts();
    login->_CheckCodeTextField->setText("");
    type(*login->_CheckCodeTextField, "0042");
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade());
    const std::string sent = requestsOf(11100).at(0);
    EXPECT_EQ(tagValue(sent, "1332"), "1");
    EXPECT_EQ(tagValue(sent, "1324"), "0042");
    ns::setRandomSource(nullptr);
}

TEST_F(RoadTest, ABranchNameWithoutACodeCannotBeChosen) {
    start();
    chooseBroker("演示证券");
    smsVerify(kNewCell);
    auto branches = waitForScreen<WTDepartmentSelecterController>();
    ASSERT_TRUE(branches);
    ASSERT_TRUE(runUntil([&] { return branches->_Areas.size() == 3 && !ui::AlertView::current(); }))
        << branches->_Areas.size() << " " << alertMessage();
    branches->didSelectRowAtIndexPath(*branches->_AreaTable, {0, 1});
    ASSERT_TRUE(runUntil([&] { return !branches->_Departments.empty() && !ui::AlertView::current(); }));
    // A reply whose last record lacked its code.
    branches->_DepartmentCodes.pop_back();
    const int last = int(branches->_Departments.size()) - 1;
    branches->didSelectRowAtIndexPath(*branches->_DepartmentTable, {0, last});
    advance(0.35);
    EXPECT_TRUE(shown<WTDepartmentSelecterController>());
    EXPECT_EQ(wtlogin::BranchCode(), "");
    branches->didSelectRowAtIndexPath(*branches->_DepartmentTable, {0, 0});
    EXPECT_TRUE(waitForScreen<WTNewAccountLoginController>());
    EXPECT_EQ(wtlogin::BranchCode(), branches->_DepartmentCodes[0]);
}

TEST_F(RoadTest, ClosingTheQuoteServerVerificationBeforeItsAnswerGivesTheConnectionBack) {
    // The broker's quote server keeps its answer until the verification is closed.
    connectQuotes({{.kind = sim::FaultKind::Hold, .types = {1904}}});
    openLogin();
    ASSERT_TRUE(runUntil([] { return wtlogin::StoredDirectoryCRC() != 0; }));
    chooseBroker("歌泽证券");
    ns::Weak<WTVerifyType2ViewController> weak;
    {
        auto v = waitForScreen<WTVerifyType2ViewController>();
        ASSERT_TRUE(v);
        weak = v;
        type(*v->_PhoneNumTextField, st::kDemoCell);
        tapView(*v->_VerifyBtn);
    }
    ASSERT_TRUE(runUntil([&] { return quote.held() == 1; }));
    EXPECT_EQ(quoteRequestsOf(1904), 1u);
    EXPECT_TRUE(pool->m_NetBorrowUser);
    frame->OnCancel(0);
    pumpAll();
    EXPECT_FALSE(pool->m_NetBorrowUser);
    EXPECT_TRUE(weak.expired());
    quote.releaseHeld();  // the answer comes late, to a verification no longer there
    EXPECT_TRUE(runUntil([&] { return pool->GetNetUser() == 2 && pool->isNetIdle(); }, 15));
}

TEST_F(RoadTest, ChoosingAnotherSavedAccountOrBrokerRefillsTheFormAndShakesHandsAgain) {
    start();
    saveAccount("演示证券", st::kDemoPhonePassword, "880000001");
    saveAccount("演示证券", st::kDemoPhonePassword, "880000002");
    saveAccount("禾峦证券", st::kDemoPhonePassword, "770000001");  // the last used one
    frame->OnCancel(0);
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_AccountTextField->text(), "770000001");
    EXPECT_EQ(login->_AccountSelecter.list->contentData(), std::vector<std::string>{"770000001"});
    EXPECT_EQ(login->_TraderSelecter.list->contentData(), (std::vector<std::string>{"演示证券", "禾峦证券"}));
    ASSERT_TRUE(runUntil([&] { return handshakes() == 1; }));

    login->_PasswordTextField->setText("x");
    login->popoverTableViewController_didSelectString(*login->_TraderSelecter.list, "演示证券");
    EXPECT_EQ(login->_TraderTextField->text(), "演示证券");
    EXPECT_EQ(login->_AccountTextField->text(), "880000001");  // the broker's first account
    EXPECT_EQ(login->_PasswordTextField->text(), "");
    EXPECT_EQ(login->_AccountSelecter.list->contentData(), (std::vector<std::string>{"880000001", "880000002"}));
    EXPECT_EQ(login->_LoginType, 1);
    ASSERT_TRUE(runUntil([&] { return handshakes() == 2; }));

    login->_PasswordTextField->setText("x");
    login->popoverTableViewController_didSelectString(*login->_AccountSelecter.list, "880000002");
    EXPECT_EQ(login->_AccountTextField->text(), "880000002");
    EXPECT_EQ(login->_PasswordTextField->text(), "");
    ASSERT_TRUE(runUntil([&] { return handshakes() == 3; }));
    // The broker and account fields take no typing; only the drop-down lists fill them.
    EXPECT_FALSE(login->textFieldShouldBeginEditing(*login->_AccountTextField));
    EXPECT_FALSE(login->textFieldShouldBeginEditing(*login->_TraderTextField));
    EXPECT_TRUE(login->textFieldShouldBeginEditing(*login->_PasswordTextField));
}

TEST_F(RoadTest, CheckCodeSettingSendsTheCodeTypedTwice) {
    auto p = start();
    wtlogin::UseTradeServersOf(*wtlogin::StoredTrader("演示证券"));
    p->loadCheckCodeSettingView();
    auto s = waitForScreen<WTCheckCodeSettingViewController>();
    ASSERT_TRUE(s);
    type(*s->_CheckCodeTextField, "1");
    type(*s->_CheckCodeReinputTextField, "2");
    tapView(*s->_DoneBtn);
    EXPECT_EQ(alertMessage(), "校验码输入不一致。");
    closeAlerts();
    // A code the server refuses: its text, and the form as it was.
    s->_CheckCodeTextField->setText("123");
    s->_CheckCodeReinputTextField->setText("123");
    tapView(*s->_DoneBtn);
    EXPECT_EQ(waitForAlert(), "校验码类型不正确");
    EXPECT_FALSE(waiting());
    EXPECT_EQ(s->_CheckCodeTextField->text(), "123");
    closeAlerts();
    s->_CheckCodeTextField->setText("1");
    s->_CheckCodeReinputTextField->setText("1");
    tapView(*s->_DoneBtn);
    ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
    EXPECT_EQ(requestsOf(13068).back(), "8=QEL1.0\x01" "21004=13068\x01" "1324=1\x01");
}

// A build for one broker, whose phone data and saved account are both on the device.
class FixedBroker : public RoadTest {
protected:
    FixedBroker() {
        wtConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>WTTraderCode</key><string>7</string>
  <key>WTTraderConfigList</key><dict><key>7</key><dict>
    <key>Name</key><string>演示证券</string>
    <key>AttributeList</key><dict><key>4</key><integer>1</integer><key>5</key><integer>1</integer></dict>
    <key>AddressList</key><array><dict><key>address</key><string>127.0.0.1</string>
      <key>port</key><integer>@TRADEPORT@</integer><key>addressType</key><integer>1</integer></dict></array>
  </dict></dict>
</dict></plist>)";
    }
};

TEST_F(FixedBroker, EachScreenHearsOnlyTheHandshakeItAskedFor) {
    connectQuotes();
    // The login screen's handshake is answered only once the verification's own reached the server.
    trade.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {st::kHandshakeFunction}, .times = 1}});
    // The main frame of a fixed-broker build hands over the trade servers of the server list.
    engine.InitSockServerList();
    saveAccount("演示证券", st::kDemoPhonePassword);
    engine.MobileAccountArray = {std::make_shared<MobileAccountList>(st::kDemoCell, st::kDemoPhonePassword, "演示证券")};
    engine.selectVerifiedPhone(engine.MobileAccountArray.front());
    openLogin();
    ASSERT_TRUE(shown<WTLoginViewController>());
    EXPECT_EQ(quoteRequestsOf(1003), 0u);  // no directory in a fixed-broker build
    // "添加账号" at once: the saved phone data is verified again while the login's own handshake runs.
    titleSegment(0);
    ASSERT_TRUE(runUntil([&] { return handshakes() == 2; }));
    trade.releaseHeld();
    ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
    EXPECT_EQ(handshakes(), 2u);
    // Each handshake result went to its own screen only: the login screen sent at most its own account
    // check, and the re-verifier asked for the account types once.
    EXPECT_LE(requestsOf(13008).size(), 2u);
    EXPECT_EQ(requestsOf(12010).size(), 1u);
    EXPECT_EQ(wtlogin::BranchCode(), st::kDemoBranch);
}

// The saved account's code no longer opens a session; the customer takes the offer to verify his phone, then goes
// back and adds an account instead, verifying another phone for it by SMS. That phone is the new account's: the
// earlier account keeps its own phone and code, never to log in with a phone not its own.
TEST_F(FixedBroker, APhoneVerifiedForAnAddedAccountLeavesTheEarlierAccountItsOwn) {
    connectQuotes();
    engine.InitSockServerList();
    saveAccount("演示证券", "654321");  // a code the server no longer takes
    engine.MobileAccountArray = {std::make_shared<MobileAccountList>(st::kDemoCell, "654321", "演示证券")};
    engine.selectVerifiedPhone(engine.MobileAccountArray.front());
    openLogin();
    ASSERT_TRUE(shown<WTLoginViewController>());
    EXPECT_EQ(waitForAlert(), "  通信密码错误。\n是否重新验证手机号码？");
    pressAlert("验证");
    ASSERT_TRUE(waitForScreen<WTVerifyType1ViewController>());
    tapView(*popup()->_BackBtn);
    advance(0.35);
    ASSERT_TRUE(shown<WTLoginViewController>());
    EXPECT_EQ(waitForAlert(), "  通信密码错误。\n是否重新验证手机号码？");  // the login shook hands again
    pressAlert("取消");
    titleSegment(0);  // "添加账号": the saved phone data is tried, refused, and the phone is asked for
    auto v = waitForScreen<WTVerifyType1ViewController>();
    ASSERT_TRUE(v) << alertMessage();
    EXPECT_EQ(alertText(), "提示信息|  通信密码错误。|返回");
    pressAlert("返回");
    v->_PhoneNumTextField->setText("");
    smsVerify(kNewCell);
    ASSERT_TRUE(runUntil([&] { return shown<WTNewAccountLoginController>() || shown<WTDepartmentSelecterController>(); }))
        << alertMessage();
    EXPECT_EQ(WTAccountManager().groupOfName("演示证券")->phoneNumber, kNewCell);  // the broker's phone now
    const auto earlier = WTAccountManager().accountsOfGroup("演示证券");
    ASSERT_TRUE(earlier && earlier->size() == 1);
    EXPECT_EQ(earlier->front()->phoneNumber, st::kDemoCell);
    EXPECT_EQ(earlier->front()->verifyCode, "654321");
    EXPECT_EQ(WTAccountManager::latestUsedAccount()->phoneNumber, st::kDemoCell);
    EXPECT_EQ(WTAccountManager::latestUsedAccount()->verifyCode, "654321");
}

TEST_F(LoginTest, AnAccountCheckWithoutADecisionAsksForTheBranch) {
    auto p = openLogin();
    ASSERT_TRUE(p);
    struct Case {
        std::optional<std::string> flag, branch;
        bool choose;
    } cases[] = {
        {std::nullopt, std::nullopt, true},  // no record at all (below)
        {"0", "0101", true}, {"1", std::nullopt, true}, {"1", "0101", false},
    };
    for (const Case& c : cases) {
        // What another request left in the engine is not the verification's answer.
        auto stale = std::make_shared<JudgeNewAccountList>();
        stale->str32003 = "1";
        stale->str32002 = "0909";
        engine.JUDGE13008 = {stale};
        WTRecordList<JudgeNewAccountList> check;
        if (c.flag) {
            auto r = std::make_shared<JudgeNewAccountList>();
            r->str32003 = c.flag;
            r->str32002 = c.branch;
            check.push_back(r);
        }
        std::memset(PARAM12057, 0, sizeof PARAM12057);
        auto verified = std::make_shared<VerifiedPhone>(check, WTTextList{});
        p->phoneNumDidVerify(verified.get());
        advance(0.35);
        if (c.choose) EXPECT_TRUE(shown<WTDepartmentSelecterController>());
        else {
            EXPECT_TRUE(shown<WTNewAccountLoginController>());
            EXPECT_EQ(wtlogin::BranchCode(), "0101");
        }
        closeAlerts();
        p->popToRootViewController();
        advance(0.35);
    }
}

}  // namespace

#include "trade_login/WTVerifyPOPCtrl.h"
#include "trade/WTConfigLoader.h"

namespace {

// The older stand-alone verification popup, for a broker verified by an SMS the customer sends.
class OlderVerification : public FixedBroker {
protected:
    OlderVerification() { wtConfig = quotetest::replaceAll(wtConfig, "<key>4</key><integer>1</integer>", "<key>4</key><integer>3</integer>"); }
};

TEST_F(OlderVerification, TheSendAnSmsFormSavesThePhoneAndClosesThePopup) {
    wtlogin::UseTradeServersOf(*WTConfigLoader().configTrader());
    auto pop = std::make_shared<WTVerifyPOPCtrl>();
    ASSERT_EQ(engine.MobileAccountArray.size(), 1u);  // the configured broker's entry
    window->addSubview(pop->viewRef());
    pop->SetHorOrVer(cg::Rect(0, 50, 768, 854));
    pop->setTheDelegate(frame);
    auto form = std::dynamic_pointer_cast<WTVerifyType3Ctrl>(pop->_ContentViewCtrl);
    ASSERT_TRUE(form);
    ASSERT_TRUE(runUntil([&] { return !form->messageTextView->text().empty(); }));
    EXPECT_EQ(form->messageTextView->text().rfind("请发送短信\"KT\"到\n", 0), 0u);
    type(*form->phoneNumTextField, st::kDemoCell);
    tapView(*form->submitBtn);
    ASSERT_TRUE(runUntil([&] { return std::count(frame->calls.begin(), frame->calls.end(), "OnCancel:1") == 1; }));
    EXPECT_EQ(storedPhoneOf("演示证券"), std::make_pair(std::string(st::kDemoCell), std::string(st::kDemoPhonePassword)));
    EXPECT_EQ(WTAccountManager().currentGroup()->phoneNumber, st::kDemoCell);
    advance(0.3);
    EXPECT_NE(std::find(frame->calls.begin(), frame->calls.end(), "StartCreateView"), frame->calls.end());
    pop->killObject();
    pop->view()->removeFromSuperview();
}

}  // namespace

namespace {

using namespace logintest;

// The trade server out of reach when a saved account logs in: the failed handshake is told once, in words
// (the engine's network alert and the login share one place on screen), with no offer to verify a phone
// that is fine; a tap on login tries again, and once the server is back that one tap logs in: the login
// follows the handshake.
TEST_F(RoadTest, ASavedAccountLoginWithTheServerAwaySaysSoOnce) {
    WTInstallTradeEngineDisplay(engine);
    start();
    saveAccount("演示证券", st::kDemoPhonePassword);
    frame->OnCancel(0);
    const uint16_t port = trade.port();
    trade.stop();
    const auto notices = expectNotices(testsupport::kTradeLinkNotices);  // the engine's, while it is away
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    using H = WTLoginViewController::Handshake;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::NotSent; })) << attempt;
        runUntil([] { return false; }, 0.3);  // anything that would follow
        EXPECT_EQ(alertMessage(), kWTNotSentNoServer) << attempt;
        EXPECT_EQ(ui::AlertView::queuedCount(), 0u) << attempt;
        pressAlert("返回");
        EXPECT_EQ(alertMessage(), "") << attempt;
        if (attempt == 0) type(*login->_PasswordTextField, st::kDemoTradePassword);
        tapView(*login->_LoginBtn);
    }
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::NotSent; }));
    closeAlerts();
    EXPECT_FALSE(waiting());  // the login the tap held ended with its handshake
    EXPECT_TRUE(requestsOf(11100).empty());

    sim::TradeSimOptions again = tradeOptions;
    again.port = port;
    trade.start(again);
    tapView(*login->_LoginBtn);  // shakes hands, then logs in
    EXPECT_TRUE(enteredTrade()) << alertMessage();
    EXPECT_EQ(requestsOf(11100).size(), 1u);
    EXPECT_EQ(login->handshakeState(), H::Keyed);
    engine.ui = {};
}

}  // namespace
