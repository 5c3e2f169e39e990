// What the trade login does with the records an earlier run left in the stores: his phone held there with an older
// code, a deleted account's last used record, another broker's account of the same number and type, a last used
// record whose code is older than its saved account's. Each store starts as a customer's device holds it.
#include <functional>
#include <set>

#include "common/cut_writes.h"
#include "common/send_request.h"
#include "login_fixture.h"
#include "foundation/plist.h"
#include "foundation/private_files.h"
#include "trade/WTTradeStore.h"

namespace {

using namespace logintest;

constexpr const char* kOlderCode = "654321";  // a code of his phone the server no longer takes

class StoredRecords : public RoadTest {
protected:
    // The next start: the settings and the phone file read anew, the login opened on the saved account, whose
    // handshake is waited for.
    ns::Ref<WTLoginViewController> nextStart() {
        frame->OnCancel(0);
        ns::UserDefaults::resetStandard();
        engine.MobileAccountArray.clear();
        engine.selectVerifiedPhone(nullptr);
        engine.loadUserData();
        openLogin();
        auto login = shown<WTLoginViewController>();
        if (login) runUntil([&] { return login->handshakeState() != WTLoginViewController::Handshake::Waiting; });
        return login;
    }
};

// A case of a table of StoredRecords tests, named by its name.
struct NamedCase {
    const char* name;
};
template <class Case> class StoredCases : public StoredRecords, public ::testing::WithParamInterface<Case> {};
template <class Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// An earlier run left his phone with its broker, with a code the server no longer takes: in the broker's group (a
// verification with no account saved after it), or in the phone file. He chooses the broker, its stored code is
// refused, and he verifies his phone by SMS on a disk that takes no write: he reads that it is not kept. Room comes
// back and he logs in: the account is saved without the phone and its new code, as he read, whatever the store held
// of the number, and the next start's login asks for the verification.
struct OlderCode : NamedCase {
    bool inPhoneFile;  // else in the broker's group
    std::set<std::string> onDisk;  // the settings file after his login
    friend void PrintTo(const OlderCode& c, std::ostream* os) { *os << c.name; }
};
using HisPhoneWithAnOlderCode = StoredCases<OlderCode>;

TEST_P(HisPhoneWithAnOlderCode, APhoneToldNotKeptGoesIntoNoSavedAccount) {
    const OlderCode& c = GetParam();
    if (c.inPhoneFile) {
        ASSERT_TRUE(ns::writePrivatePropertyList(kWTPhonesFile, ns::Array::create({st::kDemoCell, kOlderCode, "演示证券"})));
        engine.loadUserData();
    } else {
        auto group = std::make_shared<WTAccountGroup>("演示证券");
        group->phoneNumber = st::kDemoCell;
        group->verifyCode = kOlderCode;
        WTAccountManager().setCurrentGroup(group);
    }
    start();
    chooseBroker("演示证券");
    EXPECT_EQ(waitForAlert(), "  通信密码错误。");  // the stored code, tried first
    pressAlert("返回");
    auto v = waitForScreen<WTVerifyType1ViewController>();
    ASSERT_TRUE(v);
    v->_PhoneNumTextField->setText("");
    {
        NoFreeInode full;
        ASSERT_TRUE(smsCodeTyped(st::kDemoCell));
        tapView(*v->_VerifyBtn);
        ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
        EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{wtlogin::kPhoneNotSaved});
    }
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(enteredTrade());
    EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{});
    EXPECT_EQ(accountsOnDisk(), c.onDisk);
    if (c.inPhoneFile) {
        EXPECT_EQ(storedPhoneOf("演示证券"), std::make_pair(std::string(st::kDemoCell), std::string(kOlderCode)));
    }
    engine.tradeLogout();

    auto login = nextStart();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
    EXPECT_EQ(login->handshakeState(), WTLoginViewController::Handshake::Failed);
    const std::string offer = waitForAlert();  // the server's words of a phone it does not know, then the offer
    EXPECT_TRUE(offer.ends_with("\n是否重新验证手机号码？")) << offer;
}

INSTANTIATE_TEST_SUITE_P(
    Store, HisPhoneWithAnOlderCode,
    ::testing::Values(OlderCode{{"InHisBrokersGroup"}, false,
                                {"group 演示证券 13800000000 654321", "saved 演示证券 880000001  ",
                                 "last used 演示证券 880000001  "}},
                      OlderCode{{"InThePhoneFile"}, true,
                                {"group 演示证券  ", "saved 演示证券 880000001  ", "last used 演示证券 880000001  "}}),
    caseName<OlderCode>);

// He logs in with the saved account the login shows on a disk that takes no write: the account is not stored as the
// last used one, and he is told so only when the next login shows another account first. The store holds, from an
// earlier run, a last used record the login does not show (its account deleted since): nothing to tell, the next
// login shows his account again. Or another broker's account of the same number and type, last used and shown: he
// picks his broker's instead, is told, and the next login shows the other broker's.
struct LastUsed : NamedCase {
    std::function<void()> earlierRun;
    std::string shownBroker, hisBroker;  // the broker of the account the login shows, and of the one he logs in with
    std::vector<std::string> told;
    friend void PrintTo(const LastUsed& c, std::ostream* os) { *os << c.name; }
};
using AnEarlierLastUsedRecord = StoredCases<LastUsed>;

TEST_P(AnEarlierLastUsedRecord, ALastUsedAccountTheDiskDidNotTakeIsToldByWhatTheNextLoginShows) {
    const LastUsed& c = GetParam();
    c.earlierRun();
    start();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_TraderTextField->text(), c.shownBroker);
    EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
    if (c.hisBroker != c.shownBroker)
        login->popoverTableViewController_didSelectString(*login->_TraderSelecter.list, c.hisBroker);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == WTLoginViewController::Handshake::Keyed; }))
        << alertMessage();
    EXPECT_EQ(logInOnACutDisk(*login), c.told);
    engine.tradeLogout();
    // The next login, in this run and after the next start.
    frame->OnCancel(0);
    openLogin();
    for (auto next : {shown<WTLoginViewController>(), nextStart()}) {
        ASSERT_TRUE(next);
        EXPECT_EQ(next->_TraderTextField->text(), c.shownBroker);
        EXPECT_EQ(next->_AccountTextField->text(), st::kDemoAccount);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Store, AnEarlierLastUsedRecord,
    ::testing::Values(
        LastUsed{{"ADeletedAccountsRecord"},
                 [] {
                     saveAccount("演示证券", st::kDemoPhonePassword);
                     saveAccount("演示证券", st::kDemoPhonePassword, "880000009");  // last used, then deleted
                     WTAccountManager accounts;
                     accounts.deleteAccount(*accounts.accountsOfGroup("演示证券")->back());
                     ASSERT_TRUE(accounts.saveAccountList());
                 },
                 "演示证券",
                 "演示证券",
                 {}},
        LastUsed{{"AnotherBrokersAccountOfTheSameNumberAndType"},
                 [] {
                     saveAccount("演示证券", st::kDemoPhonePassword);
                     saveAccount("岸峰期货", st::kDemoPhonePassword);  // last used
                 },
                 "岸峰期货",
                 "演示证券",
                 {wtlogin::kLatestNotSaved}}),
    caseName<LastUsed>);

// An earlier run left his saved account and its broker's group with his phone's code, and the last used record of the
// same account with an older one. The login shows that record, whose code is refused; he verifies his phone again
// with the code the others hold: the last used record takes it, and the next start's login shakes hands with it.
TEST_F(StoredRecords, ACodeOnlyTheLastUsedRecordLacksIsWritten) {
    saveAccount("演示证券", st::kDemoPhonePassword);
    auto group = std::make_shared<WTAccountGroup>("演示证券");
    group->phoneNumber = st::kDemoCell;
    group->verifyCode = st::kDemoPhonePassword;
    WTAccountManager().setCurrentGroup(group);
    auto last = WTAccountManager::latestUsedAccount();
    ASSERT_TRUE(last);
    last->verifyCode = kOlderCode;
    ASSERT_TRUE(WTAccountManager::setLatestUsedAccount(*last));

    start();
    ASSERT_TRUE(shown<WTLoginViewController>());
    EXPECT_EQ(waitForAlert(), "  通信密码错误。\n是否重新验证手机号码？");
    pressAlert("验证");
    auto v = waitForScreen<WTVerifyType1ViewController>();
    ASSERT_TRUE(v);
    v->_PhoneNumTextField->setText("");
    smsVerify(st::kDemoCell);
    ASSERT_TRUE(settledAfterTheVerification());
    EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{});
    EXPECT_TRUE(accountsOnDisk().contains("last used 演示证券 " + std::string(st::kDemoAccount) + " " + st::kDemoCell + " " +
                                          st::kDemoPhonePassword));

    auto login = nextStart();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
    EXPECT_EQ(login->handshakeState(), WTLoginViewController::Handshake::Keyed) << alertMessage();
}

// The phone file holds another customer's phone for his broker (he verified on this device since), and his saved
// account holds his own phone with its code: his login shakes hands and logs in with his phone, and his session goes
// under it too, never under the other customer's.
TEST_F(StoredRecords, HisSessionGoesUnderThePhoneHisLoginWentWith) {
    start();
    const st::Phone other = trade.book().phones.at(2);
    ASSERT_NE(other.cell, st::kDemoCell);
    auto phones = ns::Array::create({other.cell, other.password, std::string("演示证券")});
    ASSERT_TRUE(ns::writePrivatePropertyList(kWTPhonesFile, ns::Value(phones)));
    saveAccount("演示证券", trade.verificationCode(st::kDemoCell).value_or(st::kDemoPhonePassword));
    auto login = nextStart();
    ASSERT_TRUE(login);
    ASSERT_EQ(login->handshakeState(), WTLoginViewController::Handshake::Keyed) << alertMessage();
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade()) << alertMessage();
    EXPECT_EQ(tagValue(requestsOf(11100).at(0), "1203"), st::kDemoCell);
    ASSERT_NE(testsupport::send(engine, [this] { return engine.request11104("0", "", 0); }), 0u);
    ASSERT_TRUE(runUntil([&] { return !requestsOf(11104).empty(); }));
    EXPECT_EQ(tagValue(requestsOf(11104).at(0), "1203"), st::kDemoCell);
}

}  // namespace
