// A phone verified while the disk takes no write: he reads that it is not kept and that the next start asks for its
// verification again. Until then it is held for the run and serves every login of it of his accounts (those a kept
// phone would have gone with), his saved account's too, with no new code asked for; the next start asks for the
// verification, as he read. Another customer's account of the broker is not given it.
#include "login_fixture.h"

#include "foundation/private_files.h"

namespace {

using namespace logintest;
using H = WTLoginViewController::Handshake;

// The phones the handshakes the server received sent, from its `from`th request on.
std::vector<std::string> handshakeCells(const sim::TradeSim& server, size_t from) {
    std::vector<std::string> cells;
    const auto seen = server.requests();
    for (size_t i = from; i < seen.size(); ++i)
        if (seen[i].function == st::kHandshakeFunction) cells.push_back(seen[i].cell);
    return cells;
}

// His account as the device keeps it: saved at the login of the road that verified his phone (saved without the phone,
// which was not kept), or at its enabling for entrust trading (the login refused until then); saved in an earlier run
// with an older code of that phone, with another phone, or without a phone (its phone was not kept then either), whose
// login asked for the verification.
struct HeldCase {
    const char* name;
    friend void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }
    enum Saved { AtThisLogin, AtTheEnabling, WithAnOlderCode, WithAnotherPhone, WithoutAPhone } saved;
};
class HeldForTheRun : public RoadTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldForTheRun, ServesTheSavedAccountsLoginUntilTheNextStart) {
    start();
    const bool savedBefore = GetParam().saved == HeldCase::WithAnOlderCode || GetParam().saved == HeldCase::WithAnotherPhone ||
                             GetParam().saved == HeldCase::WithoutAPhone;
    const bool enabled = GetParam().saved == HeldCase::AtTheEnabling;
    // The trade server's customer whose login must be enabled first, with his phone; else the demo customer.
    const st::Customer customer = trade.book().customers.at(enabled ? 1 : 0);
    const std::string account = customer.capitalAccount, password = customer.tradePassword,
                      cell = trade.book().phones.at(enabled ? 1 : 0).cell;
    // A code the server no longer takes, or none.
    const std::string oldCode = GetParam().saved == HeldCase::WithAnOlderCode || GetParam().saved == HeldCase::WithAnotherPhone
                                    ? "654321"
                                    : "";
    const std::string savedCell = GetParam().saved == HeldCase::WithAnotherPhone ? "13900000001"
                                  : oldCode.empty()                               ? ""
                                                                                  : st::kDemoCell;
    if (savedBefore) saveAccount("演示证券", oldCode, st::kDemoAccount, savedCell);
    {
        NoFreeInode full;
        if (savedBefore) {
            verifyAfterAStaleCode(cell, savedCell == st::kDemoCell ? kStaleCodeOffer : kNoPhoneOffer);
        } else {
            chooseBroker("演示证券");
            smsVerify(cell);
            ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>()) << alertMessage();
        }
        EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{wtlogin::kPhoneNotSaved});
    }
    if (savedBefore) {
        tapView(*popup()->_BackBtn);  // back to his saved account
        advance(0.35);
    } else if (enabled) {
        newAccountLogin(account, password);
        ASSERT_EQ(waitForAlert(), "该账号尚未开通手机委托,是否立即开通?");
        pressAlert("确定");
        ASSERT_TRUE(runUntil([&] { return shown<WTLoginViewController>() != nullptr; })) << alertMessage();
        toldUntilQuiet();  // what the enabling answered
    } else {
        ASSERT_NO_FATAL_FAILURE(demoLogsInAndBackToTheLogin());
    }
    // His saved account's login keys with the phone held for the run: no offer to verify, no new code.
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_AccountTextField->text(), account);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() != H::Waiting; }));
    EXPECT_EQ(login->handshakeState(), H::Keyed);
    EXPECT_EQ(alertText(), "");
    type(*login->_PasswordTextField, password);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade()) << alertMessage();
    EXPECT_EQ(tagValue(requestsOf(11100).back(), "1203"), cell);
    EXPECT_EQ(requestsOf(13028).size(), 1u);
    EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{});
    // Nothing of it went into his saved account.
    auto saved = WTAccountManager().accountsOfGroup("演示证券").value_or(WTAccountArray{});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->verifyCode, oldCode);

    // The next start: the settings and the phone file read anew. His account's login asks for the verification.
    engine.tradeLogout();
    frame->OnCancel(0);
    ns::UserDefaults::resetStandard();
    engine.MobileAccountArray.clear();
    engine.loadUserData();
    openLogin();
    auto next = shown<WTLoginViewController>();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->_AccountTextField->text(), account);
    const std::string offer = waitForAlert();
    EXPECT_TRUE(offer.ends_with("\n是否重新验证手机号码？")) << offer;
    pressAlert("验证");
    EXPECT_TRUE(waitForScreen<WTVerifyType1ViewController>());
}

INSTANTIATE_TEST_SUITE_P(Accounts, HeldForTheRun,
                         ::testing::Values(HeldCase{"SavedWithoutThePhone", HeldCase::AtThisLogin},
                                           HeldCase{"SavedAtItsEnabling", HeldCase::AtTheEnabling},
                                           HeldCase{"SavedBeforeWithAnOlderCode", HeldCase::WithAnOlderCode},
                                           HeldCase{"SavedBeforeWithAnotherPhone", HeldCase::WithAnotherPhone},
                                           HeldCase{"SavedBeforeWithoutAPhone", HeldCase::WithoutAPhone}),
                         [](const ::testing::TestParamInfo<HeldCase>& i) { return std::string(i.param.name); });

// Another customer of the same broker keeps his account on the device, saved without a phone by an earlier run (his
// phone was not kept then). The demo customer's phone, held for this run, logs the demo customer in; then the other
// customer picks his own account at the login: its handshake is not keyed with the demo customer's phone, and he is
// offered his own verification. The demo customer's account, picked again, is still keyed with it.
TEST_F(RoadTest, APhoneHeldForTheRunIsNotGivenToAnotherCustomersAccount) {
    start();
    const st::Customer other = trade.book().customers.at(2);
    saveAccount("演示证券", "", other.capitalAccount, "");
    {
        NoFreeInode full;
        chooseBroker("演示证券");
        smsVerify(st::kDemoCell);
        ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
        EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{wtlogin::kPhoneNotSaved});
    }
    ASSERT_NO_FATAL_FAILURE(demoLogsInAndBackToTheLogin());
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::Keyed; })) << int(login->handshakeState());

    size_t from = trade.requests().size();
    pick(*login->_AccountTextField, login->_AccountSelecter, other.capitalAccount);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() != H::Waiting; }));
    EXPECT_EQ(handshakeCells(trade, from), std::vector<std::string>{""});  // his own account's phone: none
    EXPECT_EQ(login->handshakeState(), H::Failed);
    EXPECT_EQ(waitForAlert(), kNoPhoneOffer);
    pressAlert("取消");
    type(*login->_PasswordTextField, other.tradePassword);
    tapView(*login->_LoginBtn);
    EXPECT_EQ(waitForAlert(), kNoPhoneOffer);
    pressAlert("取消");
    EXPECT_FALSE(frame->entered());
    EXPECT_EQ(requestsOf(11100).size(), 1u);  // the demo customer's login only

    from = trade.requests().size();
    pick(*login->_AccountTextField, login->_AccountSelecter, st::kDemoAccount);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() != H::Waiting; }));
    EXPECT_EQ(login->handshakeState(), H::Keyed);
    EXPECT_EQ(handshakeCells(trade, from), std::vector<std::string>{st::kDemoCell});
}

// His phone, held for the run, was verified for his account of the broker saved without a phone; then another customer
// verified his own phone for his account of the broker, held for the run too: the broker's phone entry holds that
// customer's number now. The first customer's account, shown again, is not keyed with the other customer's phone.
TEST_F(RoadTest, AnAccountAPhoneWasHeldForIsNotGivenTheNumberTheEntryTookSince) {
    start();
    const st::Customer other = trade.book().customers.at(2);
    const std::string otherCell = trade.book().phones.at(2).cell;
    saveAccount("演示证券", "654321", other.capitalAccount, otherCell);
    saveAccount("演示证券", "", st::kDemoAccount, "");  // last used
    {
        NoFreeInode full;
        verifyAfterAStaleCode(st::kDemoCell, kNoPhoneOffer);
        EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{wtlogin::kPhoneNotSaved});
    }
    tapView(*popup()->_BackBtn);
    advance(0.35);
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() != H::Waiting; }));
    EXPECT_EQ(login->handshakeState(), H::Keyed);  // his phone, held for his account

    // The other customer's account, its code stale: his own verification, his phone held for the run too.
    pick(*login->_AccountTextField, login->_AccountSelecter, other.capitalAccount);
    EXPECT_EQ(waitForAlert(), kStaleCodeOffer);
    {
        NoFreeInode full;
        pressAlert("验证");
        auto v = waitForScreen<WTVerifyType1ViewController>();
        ASSERT_TRUE(v);
        v->_PhoneNumTextField->setText("");
        smsVerify(otherCell);
        ASSERT_TRUE(settledAfterTheVerification());
        EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{wtlogin::kPhoneNotSaved});
    }
    ASSERT_TRUE(wtlogin::CurrentPhoneEntry());
    EXPECT_EQ(wtlogin::CurrentPhoneEntry()->mobile, otherCell);

    // Back at the login, his account (the last used) shakes hands with its own phone: none.
    const size_t from = trade.requests().size();
    tapView(*popup()->_BackBtn);
    advance(0.35);
    EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() != H::Waiting; }));
    EXPECT_EQ(handshakeCells(trade, from), std::vector<std::string>{""});
    EXPECT_EQ(login->handshakeState(), H::Failed);
    EXPECT_EQ(waitForAlert(), kNoPhoneOffer);
    pressAlert("取消");
    // The other customer's account is keyed with his phone, held for it.
    pick(*login->_AccountTextField, login->_AccountSelecter, other.capitalAccount);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() != H::Waiting; }));
    EXPECT_EQ(login->handshakeState(), H::Keyed);
    EXPECT_EQ(handshakeCells(trade, from).back(), otherCell);
}

// 记住账号 at his login of 880000001 as 资金账户 while the device holds 880000001 of the broker as 客户号: a number is
// saved once, so his account is not saved, and he is told so in the words of an account not saved (the disk took the
// write: no word of the disk). His phone was verified in this run and not kept. The next login shows the 客户号 record,
// which is not his 资金账户: it is given his phone held for the run only when it was saved with his number (an older
// code), never by its number alone; else it asks for its own verification.
struct AnotherTypeCase {
    const char* name;
    friend void PrintTo(const AnotherTypeCase& c, std::ostream* os) { *os << c.name; }
    bool savedWithHisPhone;
};
class NumberOfAnotherType : public RoadTest, public ::testing::WithParamInterface<AnotherTypeCase> {};

TEST_P(NumberOfAnotherType, HisAccountNotRememberedIsToldAndTheOtherRecordIsNotTakenForHis) {
    const bool hisPhone = GetParam().savedWithHisPhone;
    start();
    saveAccount("演示证券", hisPhone ? "654321" : "", st::kDemoAccount, hisPhone ? st::kDemoCell : "", "客户号", "1");
    {
        NoFreeInode full;
        chooseBroker("演示证券");
        smsVerify(st::kDemoCell);
        ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>()) << alertMessage();
        EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{wtlogin::kPhoneNotSaved});
    }
    auto form = waitForScreen<WTNewAccountLoginController>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->_AccountTypeTextField->text(), "资金账户");
    EXPECT_TRUE(form->_RecordAccountBtn->isSelected());
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(enteredTrade());
    EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{wtlogin::kAccountNumberNotSaved});
    const auto saved = WTAccountManager().accountsOfGroup("演示证券").value_or(WTAccountArray{});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->accountType, "客户号");

    logOutToTheLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
    EXPECT_EQ(login->_AccountTypeTextField->text(), "客户号");
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() != H::Waiting; }));
    EXPECT_EQ(handshakeCells(trade, 0).back(), hisPhone ? st::kDemoCell : "");
    if (hisPhone) {
        EXPECT_EQ(login->handshakeState(), H::Keyed);
        EXPECT_EQ(alertText(), "");
    } else {
        EXPECT_EQ(login->handshakeState(), H::Failed);
        EXPECT_EQ(waitForAlert(), kNoPhoneOffer);
    }
}

INSTANTIATE_TEST_SUITE_P(Accounts, NumberOfAnotherType,
                         ::testing::Values(AnotherTypeCase{"SavedWithoutAPhone", false},
                                           AnotherTypeCase{"SavedWithHisPhoneAndAnOlderCode", true}),
                         [](const ::testing::TestParamInfo<AnotherTypeCase>& i) { return std::string(i.param.name); });

}  // namespace
