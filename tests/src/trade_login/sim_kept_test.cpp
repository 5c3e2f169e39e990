// What the trade login keeps and what it lets go of: the verified phone and the remembered account when the disk
// does not take them (the customer is told), the trading password of a login that did not get through, and the
// copies of the stores that writes cut short left behind.
#include <algorithm>
#include <fstream>
#include <optional>
#include <set>

#include "common/cut_writes.h"
#include "common/scratch.h"
#include "login_fixture.h"
#include "foundation/plist.h"
#include "foundation/private_files.h"
#include "trade/WTTradeStore.h"
#include "trade/session.h"
#include "trade_login/WTDeleteAccountViewController.h"

namespace {

using namespace logintest;

// No session head holds a password, and no login awaits its answer with one.
bool tradePasswordGone(const TradeDataEngine& engine) {
    const auto* head = reinterpret_cast<const unsigned char*>(&g_head);
    return engine.openRequests() == 0 && std::all_of(head, head + sizeof g_head, [](unsigned char c) { return c == 0; });
}

class Kept : public RoadTest {};

// A full disk while the phone is verified: the verification goes on (this session is keyed), and the customer
// learns once that the next start asks for it again; the phone file holds nothing of it.
TEST_F(Kept, AVerifiedPhoneTheDiskDidNotTakeIsTold) {
    start();
    chooseBroker("演示证券");
    auto v = smsCodeTyped(st::kDemoCell);
    ASSERT_TRUE(v);
    std::vector<std::string> told;
    {
        testsupport::CutWrites cut;
        tapView(*v->_VerifyBtn);
        ASSERT_TRUE(settledAfterTheVerification());
        told = toldUntilQuiet();
    }
    EXPECT_EQ(told, std::vector<std::string>{"  手机验证信息未能保存到本机（存储空间不足或无法写入）。本次登录不受影响，"
                                              "程序下次启动时需要重新验证手机号码。"});
    EXPECT_EQ(storedPhoneOf("演示证券"), std::nullopt);
    EXPECT_TRUE(testsupport::leftovers(root + "/Documents/mobileaccount.qel").empty());
}

// A full disk when the new account has logged in: the trade window opens, and the customer learns that the
// account is not remembered; the stored accounts are as they were.
TEST_F(Kept, ARememberedAccountTheDiskDidNotTakeIsTold) {
    start();
    chooseBroker("演示证券");
    smsVerify(st::kDemoCell);
    auto login = waitForScreen<WTNewAccountLoginController>();
    ASSERT_TRUE(login);
    const std::string defaults = ns::UserDefaults::standardPath();
    const std::string before = testsupport::readText(defaults);
    std::vector<std::string> told;
    {
        testsupport::CutWrites cut;
        newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
        ASSERT_TRUE(enteredTrade());
        told = toldUntilQuiet();
        EXPECT_EQ(before, testsupport::readText(defaults));
    }
    EXPECT_EQ(told, std::vector<std::string>{"  账号未能保存到本机（存储空间不足或无法写入）。本次登录不受影响，"
                                              "下次登录时需要通过“添加账号”重新输入账号。"});
    ns::UserDefaults::resetStandard();  // what the next start reads
    EXPECT_EQ(WTAccountManager::latestUsedAccount(), nullptr);
    EXPECT_TRUE(WTAccountManager().accountsOfGroup("演示证券").value_or(WTAccountArray{}).empty());
}

// An account saved before, added again through "添加账号" on a full disk: it stays saved, so he is not told to enter it
// again; he learns that the next login shows another account first (the one last used), and it does.
TEST_F(Kept, AnAccountSavedBeforeAndAddedAgainOnAFullDiskIsToldAsItStays) {
    start();
    saveAccount("演示证券", st::kDemoPhonePassword);
    saveAccount("演示证券", st::kDemoPhonePassword, "880000009");  // last used
    frame->OnCancel(0);
    openLogin();
    chooseBroker("演示证券");
    smsVerify(st::kDemoCell);
    ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
    toldUntilQuiet();
    const std::set<std::string> before = accountsOnDisk();
    std::vector<std::string> told;
    {
        testsupport::CutWrites cut;
        newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
        ASSERT_TRUE(enteredTrade());
        told = toldUntilQuiet();
    }
    EXPECT_EQ(told, std::vector<std::string>{wtlogin::kLatestNotSaved});
    EXPECT_EQ(accountsOnDisk(), before);
    engine.tradeLogout();
    frame->OnCancel(0);
    ns::UserDefaults::resetStandard();
    openLogin();
    ASSERT_TRUE(shown<WTLoginViewController>());
    EXPECT_EQ(shown<WTLoginViewController>()->_AccountTextField->text(), "880000009");
}

// A case of a table of Kept tests, named by its name.
struct KeptCase {
    const char* name;
    friend void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
};
template <class Case> class KeptCases : public Kept, public ::testing::WithParamInterface<Case> {};
template <class Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// The account remembered at its login, on a disk with room for one write of the settings file and not the next, or the
// reverse: the account, in its broker's group and as the last used one, with the phone and code it carries, is written
// whole or not at all, and what the customer is told says which: on the disk after the login, after a later write of
// another key, and at the next start's login.
struct OneWrite : KeptCase {
    int refused;  // the write of the settings file refused, counted from the login's tap
    bool kept;
};
using KeptInOneWrite = KeptCases<OneWrite>;

TEST_P(KeptInOneWrite, ARememberedAccountIsWrittenWholeOrNotAtAllAsHeIsTold) {
    const OneWrite& c = GetParam();
    start();
    chooseBroker("演示证券");
    smsVerify(st::kDemoCell);
    ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
    std::set<std::string> expected = accountsOnDisk();
    const std::string his = "演示证券 " + std::string(st::kDemoAccount) + " " + st::kDemoCell + " " +
                            trade.verificationCode(st::kDemoCell).value_or(st::kDemoPhonePassword);
    if (c.kept) expected.insert({"saved " + his, "last used " + his});
    std::vector<std::string> told;
    {
        testsupport::RefuseOneWrite disk(fs::path(ns::UserDefaults::standardPath()).filename().string(), c.refused);
        newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
        ASSERT_TRUE(enteredTrade());
        told = toldUntilQuiet();
    }
    EXPECT_EQ(told, c.kept ? std::vector<std::string>{} : std::vector<std::string>{wtlogin::kAccountNotSaved});
    EXPECT_EQ(accountsOnDisk(), expected);
    ASSERT_TRUE(wtSetTradeKey(kWTTimeoutValueKey, 10));
    EXPECT_EQ(accountsOnDisk(), expected);

    engine.tradeLogout();
    frame->OnCancel(0);
    ns::UserDefaults::resetStandard();  // the next start
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_AccountTextField->text(), c.kept ? std::string(st::kDemoAccount) : std::string());
}

INSTANTIATE_TEST_SUITE_P(Disk, KeptInOneWrite,
                         ::testing::Values(OneWrite{{"TheFirstWriteRefused"}, 1, false},
                                           OneWrite{{"TheSecondWriteRefused"}, 2, true}),
                         caseName<OneWrite>);

// His phone verified while the disk takes no write: he reads that it is not kept and that the next start asks for its
// verification again. Room comes back before his login; or only before his next login in the same run, where the phone
// held for the run verifies without a screen; or before his login, and he logs in again in the same run. No account
// he saves carries that phone: the settings file holds neither it nor its code, and the next start's login of his
// account asks for the verification, as he read.
struct HeldPhone : KeptCase {
    bool firstLoginOnAFullDisk;
    bool loginAgain;
    std::vector<std::string> told;
};
using KeptHeldPhone = KeptCases<HeldPhone>;

TEST_P(KeptHeldPhone, APhoneToldNotKeptIsSavedWithNoAccount) {
    const HeldPhone& c = GetParam();
    start();
    chooseBroker("演示证券");
    std::vector<std::string> told;
    auto loginTold = [&] {
        newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
        ASSERT_TRUE(enteredTrade());
        for (const std::string& words : toldUntilQuiet()) told.push_back(words);
    };
    {
        std::optional<NoFreeInode> full(std::in_place);
        auto v = smsCodeTyped(st::kDemoCell);
        ASSERT_TRUE(v);
        tapView(*v->_VerifyBtn);
        ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
        told = toldUntilQuiet();
        if (!c.firstLoginOnAFullDisk) full.reset();
        loginTold();
    }
    if (c.loginAgain) {
        engine.tradeLogout();
        frame->OnCancel(0);
        openLogin();
        if (auto saved = shown<WTLoginViewController>()) {
            // The saved account's handshake: its offer to verify is declined, the account is added again.
            ASSERT_TRUE(runUntil([&] { return saved->handshakeState() != WTLoginViewController::Handshake::Waiting; }));
            closeAlerts();
        }
        chooseBroker("演示证券");
        loginTold();
    }
    EXPECT_EQ(told, c.told);
    const std::string code = trade.verificationCode(st::kDemoCell).value_or(st::kDemoPhonePassword);
    for (const std::string& held : accountsOnDisk()) {
        EXPECT_EQ(held.find(st::kDemoCell), std::string::npos) << held;
        EXPECT_EQ(held.find(" " + code), std::string::npos) << held;
    }

    engine.tradeLogout();
    frame->OnCancel(0);
    ns::UserDefaults::resetStandard();  // the next start: the settings and the phone file read anew
    engine.MobileAccountArray.clear();
    engine.loadUserData();
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
    const std::string offer = waitForAlert();  // the server's words of a phone it does not know, then the offer
    EXPECT_TRUE(offer.ends_with("\n是否重新验证手机号码？")) << offer;
    pressAlert("验证");
    EXPECT_TRUE(waitForScreen<WTVerifyType1ViewController>());
}

INSTANTIATE_TEST_SUITE_P(
    RoomBack, KeptHeldPhone,
    ::testing::Values(HeldPhone{{"BeforeHisLogin"}, false, false, {wtlogin::kPhoneNotSaved}},
                      HeldPhone{{"BeforeHisNextLogin"}, true, true, {wtlogin::kPhoneNotSaved, wtlogin::kAccountNotSaved}},
                      HeldPhone{{"BeforeHisLoginAndHeLogsInAgain"}, false, true, {wtlogin::kPhoneNotSaved}}),
    caseName<HeldPhone>);

// No free inode through his road (a phone verified, a new account logged in): he is told neither is kept. Then the
// disk has room and another customer verifies his phone with another broker, which writes both stores: neither takes
// anything of the first customer's, and the login offers nothing of his, in this run or at the next start, where
// his broker asks for the verification again.
TEST_F(Kept, WhatHeWasToldIsNotKeptNoLaterWriteKeeps) {
    start();
    chooseBroker("演示证券");
    std::vector<std::string> told;
    {
        NoFreeInode noInode;
        auto v = smsCodeTyped(st::kDemoCell);
        ASSERT_TRUE(v);
        tapView(*v->_VerifyBtn);
        ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
        told = toldUntilQuiet();
        newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
        ASSERT_TRUE(enteredTrade());
        for (const std::string& words : toldUntilQuiet()) told.push_back(words);
    }
    EXPECT_EQ(told, (std::vector<std::string>{wtlogin::kPhoneNotSaved, wtlogin::kAccountNotSaved}));
    engine.tradeLogout();

    frame->OnCancel(0);
    openLogin();
    chooseBroker("岸峰期货");
    smsVerify("13912345678");
    ASSERT_TRUE(runUntil([&] { return storedPhoneOf("岸峰期货").has_value(); }));
    ASSERT_TRUE(runUntil([&] { return WTAccountManager().groupOfName("岸峰期货") != nullptr; }));

    const std::pair<std::string, std::string> none;
    EXPECT_EQ(storedPhoneOf("演示证券").value_or(none), none);
    auto nothingOfHis = [&](const char* when) {
        SCOPED_TRACE(when);
        WTAccountManager accounts;
        EXPECT_TRUE(accounts.accountsOfGroup("演示证券").value_or(WTAccountArray{}).empty());
        const auto group = accounts.groupOfName("演示证券");
        EXPECT_TRUE(!group || (group->phoneNumber.empty() && group->verifyCode.empty()));
        EXPECT_EQ(WTAccountManager::latestUsedAccount(), nullptr);
        frame->OnCancel(0);
        openLogin();
        auto login = shown<WTLoginViewController>();
        ASSERT_TRUE(login);
        EXPECT_EQ(login->_AccountTextField->text(), "");
        EXPECT_TRUE(login->_TraderSelecter.list->contentData().empty());
    };
    nothingOfHis("this run");
    // The next start: the settings and the phone file read anew.
    frame->OnCancel(0);
    ns::UserDefaults::resetStandard();
    engine.MobileAccountArray.clear();
    engine.loadUserData();
    nothingOfHis("the next start");
    chooseBroker("演示证券");
    EXPECT_TRUE(waitForScreen<WTVerifyType1ViewController>());
}

// The phone file cannot be written (a folder holds its place) while the settings file can: the broker's accounts
// keep the verified phone. The customer learns what was not kept and that the next start asks for no
// verification; the account he logs in with is saved with that phone; and at the next start its login shakes hands
// with it, and the broker chosen again is verified with the kept phone, without a screen.
TEST_F(Kept, APhoneOnlyTheBrokersAccountsKeptIsToldWithWhatTheNextStartDoes) {
    start();
    const std::string file = root + "/Documents/mobileaccount.qel";
    fs::create_directories(file + "/in-use");
    chooseBroker("演示证券");
    auto v = smsCodeTyped(st::kDemoCell);
    ASSERT_TRUE(v);
    tapView(*v->_VerifyBtn);
    ASSERT_TRUE(settledAfterTheVerification());
    EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{"  手机验证文件未能保存（存储空间不足或无法写入），手机号码及通信密码"
                                                         "已随该券商的账号信息保存。本次登录不受影响，程序下次启动时不需要"
                                                         "重新验证手机号码。"});
    EXPECT_EQ(requestsOf(13028).size(), 1u);
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(enteredTrade());
    EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{});
    engine.tradeLogout();

    // The next start: the folder freed, nothing of the phone file read, the settings read anew.
    frame->OnCancel(0);
    fs::remove_all(file);
    engine.MobileAccountArray.clear();
    engine.selectVerifiedPhone(nullptr);
    ns::UserDefaults::resetStandard();
    openLogin();
    auto saved = shown<WTLoginViewController>();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->_AccountTextField->text(), st::kDemoAccount);
    EXPECT_TRUE(runUntil([&] { return saved->handshakeState() == WTLoginViewController::Handshake::Keyed; }))
        << alertMessage();
    chooseBroker("演示证券");
    ASSERT_TRUE(runUntil([&] { return shown<WTNewAccountLoginController>() || shown<WTDepartmentSelecterController>(); }))
        << alertMessage();
    EXPECT_FALSE(shown<WTVerifyType1ViewController>());
    EXPECT_EQ(requestsOf(13028).size(), 1u);  // no code asked for again
}

// The settings file cannot be written (a folder holds its place) while the phone file can, and a saved account's
// stale code is verified again: the saved account does not keep the new code. The customer learns that its login
// asks for the verification again at the next start; and it does.
TEST_F(Kept, APhoneTheSavedAccountsDidNotKeepIsToldWithWhatTheNextStartDoes) {
    start();
    saveAccount("演示证券", "654321");  // an older code the server no longer takes
    auto v = verificationOfAStaleCode();
    ASSERT_TRUE(v);
    const std::string settings = ns::UserDefaults::standardPath();
    fs::rename(settings, settings + ".before");
    fs::create_directories(settings + "/in-use");
    v->_PhoneNumTextField->setText("");
    ASSERT_TRUE(smsCodeTyped(st::kDemoCell));
    tapView(*v->_VerifyBtn);
    ASSERT_TRUE(settledAfterTheVerification());
    EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{"  手机验证信息未能保存到已保存的账号中（存储空间不足或无法写入）。"
                                                         "本次登录不受影响，程序下次启动时用已保存的账号登录需要重新验证"
                                                         "手机号码。"});
    EXPECT_EQ(storedPhoneOf("演示证券"),
              std::make_pair(std::string(st::kDemoCell),
                             trade.verificationCode(st::kDemoCell).value_or(st::kDemoPhonePassword)));

    // The next start: the settings file as the disk kept it.
    fs::remove_all(settings);
    fs::rename(settings + ".before", settings);
    ns::UserDefaults::resetStandard();
    frame->OnCancel(0);
    openLogin();
    ASSERT_TRUE(shown<WTLoginViewController>());
    EXPECT_EQ(waitForAlert(), "  通信密码错误。\n是否重新验证手机号码？");
}

// His phone verified on a full disk is told as not kept; it serves his saved account's login for the run, until the
// server refuses it: with room again he verifies it once more: he is told nothing, and the phone file holds the phone
// and the code just verified (a new one: the server sends a new code for a phone it does not know at each request).
TEST_F(Kept, APhoneVerifiedAgainWithRoomIsStoredAsHeIsTold) {
    const std::string cell = "13912345678";  // a phone the trade server does not know
    start();
    saveAccount("演示证券", "654321");  // an older code the server no longer takes
    {
        NoFreeInode noInode;
        verifyAfterAStaleCode(cell);
        EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{wtlogin::kPhoneNotSaved});
    }
    const std::string first = trade.verificationCode(cell).value_or("");
    trade.setFaults({{.kind = sim::TradeFaultKind::RefuseHandshake, .functions = {st::kHandshakeFunction}, .times = 1,
                      .message = "系统维护中"}});
    verifyAfterAStaleCode(cell, "系统维护中\n是否重新验证手机号码？");
    EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{});
    ASSERT_NE(trade.verificationCode(cell).value_or(""), first);
    EXPECT_EQ(storedPhoneOf("演示证券"), std::make_pair(cell, trade.verificationCode(cell).value_or("")));
}

// The saved-account login on a full disk: the trade window opens, and the account is not stored as the last used
// one. When the next login would show another saved account first, the customer is told so (and it does); when
// it shows this one anyway, there is nothing to tell.
TEST_F(Kept, ALastUsedAccountTheDiskDidNotTakeIsToldWhenTheNextLoginShowsAnother) {
    struct Case {
        const char* what;
        std::string lastUsed;  // saved after the demo account, and last used
        std::vector<std::string> told;
    } cases[] = {{"another account last used", "880000009",
                  {"  本次登录的账号未能记为最近使用的账号（存储空间不足或无法写入）。本次登录不受影响，下次登录时将先显示"
                   "另一个已保存的账号，请在“账号”中重新选择。"}},
                 {"this account last used", "", {}}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saveAccount("演示证券", st::kDemoPhonePassword);
        if (!c.lastUsed.empty()) saveAccount("演示证券", st::kDemoPhonePassword, c.lastUsed);
        frame->OnCancel(0);
        openLogin();
        auto login = shown<WTLoginViewController>();
        ASSERT_TRUE(login);
        if (!c.lastUsed.empty()) {
            EXPECT_EQ(login->_AccountTextField->text(), c.lastUsed);
            login->popoverTableViewController_didSelectString(*login->_AccountSelecter.list, st::kDemoAccount);
        }
        ASSERT_TRUE(runUntil([&] { return login->handshakeState() == WTLoginViewController::Handshake::Keyed; }));
        EXPECT_EQ(logInOnACutDisk(*login), c.told);
        engine.tradeLogout();
        frame->calls.clear();
        // The next login, in this run and after the next start (the settings read anew).
        for (bool nextStart : {false, true}) {
            if (nextStart) ns::UserDefaults::resetStandard();
            frame->OnCancel(0);
            openLogin();
            auto next = shown<WTLoginViewController>();
            ASSERT_TRUE(next);
            EXPECT_EQ(next->_AccountTextField->text(), c.lastUsed.empty() ? std::string(st::kDemoAccount) : c.lastUsed)
                << nextStart;
        }
    }
}

// A branch chosen on a full disk: the login goes on with it, and the stored branch code stays what the disk
// holds, in memory too, so that nothing later writes a choice the customer was not told of as kept.
TEST_F(Kept, ABranchTheDiskDidNotTakeLeavesTheStoredCodeAsItWas) {
    start();
    ns::UserDefaults::standard().setObject(kWTDepartmentCodeKey, "0999");
    chooseBroker("演示证券");
    smsVerify("13912345678");  // a phone the server does not know: the branch is chosen
    auto branches = waitForScreen<WTDepartmentSelecterController>();
    ASSERT_TRUE(branches);
    // The areas first (a row tapped before they came has no code), then the branches of the first.
    ASSERT_TRUE(runUntil([&] { return !branches->_Areas.empty() && !ui::AlertView::current(); }));
    branches->didSelectRowAtIndexPath(*branches->_AreaTable, {0, 0});
    ASSERT_TRUE(runUntil([&] { return !branches->_Departments.empty() && !ui::AlertView::current(); }));
    window->layoutAndDisplay();
    auto* row = branches->_DepartmentTable->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(row);
    {
        testsupport::CutWrites cut;
        tapView(*row);
    }
    EXPECT_EQ(wtlogin::BranchCode(), st::kDemoBranch);
    EXPECT_TRUE(waitForScreen<WTNewAccountLoginController>());
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey(kWTDepartmentCodeKey), "0999");
    ns::UserDefaults::resetStandard();
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey(kWTDepartmentCodeKey), "0999");
}

// A refused login leaves no trading password in memory, on either login screen, once the popup is closed.
TEST_F(Kept, ARefusedLoginsPasswordIsNotKept) {
    start();
    chooseBroker("演示证券");
    smsVerify(st::kDemoCell);
    newAccountLogin(st::kDemoAccount, "999999");
    EXPECT_EQ(waitForAlert(), "交易密码错误");
    pressAlert("返回");
    frame->OnCancel(0);
    EXPECT_TRUE(tradePasswordGone(engine));

    saveAccount("演示证券", trade.verificationCode(st::kDemoCell).value_or(st::kDemoPhonePassword));
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == WTLoginViewController::Handshake::Keyed; }));
    type(*login->_PasswordTextField, "888888");
    tapView(*login->_LoginBtn);
    EXPECT_EQ(waitForAlert(), "交易密码错误");
    pressAlert("返回");
    frame->OnCancel(0);
    EXPECT_TRUE(tradePasswordGone(engine));
    EXPECT_FALSE(frame->entered());
}

// Copies of the stores that killed writes left (phone passwords and codes in them) go when an account is deleted.
TEST_F(Kept, DeletingAnAccountRemovesTheCopiesWritesLeftBehind) {
    saveAccount("演示证券", st::kDemoPhonePassword);
    const std::string documents = root + "/Documents";
    const std::string preferences = fs::path(ns::UserDefaults::standardPath()).parent_path().string();
    const std::vector<std::string> left = {documents + "/mobileaccount.qel.tmp-Ab3dE9",
                                           documents + "/UserConfig1.stk.tmp-zz00ZZ",
                                           preferences + "/defaults.plist.tmp-q1w2e3"};
    for (const auto& path : left) std::ofstream(path) << st::kDemoCell << " " << st::kDemoPhonePassword;
    openLogin();
    titleSegment(1);
    auto del = shown<WTDeleteAccountViewController>();
    ASSERT_TRUE(del);
    del->commitEditingStyle(*del->_AccountListView, ui::TableViewCellEditingStyle::Delete, {0, 0});
    for (const auto& path : left) EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(WTAccountManager().accountsOfGroup("演示证券")->empty());
    EXPECT_TRUE(fs::exists(ns::UserDefaults::standardPath()));
}

// A deletion the disk did not take is told as not made: the account shows again, to be deleted once there is room,
// and no later write (another deletion, with room) takes it along; deleted again, it goes.
TEST_F(Kept, ADeletionTheDiskDidNotTakeIsNotWrittenLater) {
    saveAccount("演示证券", st::kDemoPhonePassword);
    saveAccount("演示证券", st::kDemoPhonePassword, "880000009");
    openLogin();
    titleSegment(1);
    auto del = shown<WTDeleteAccountViewController>();
    ASSERT_TRUE(del);
    auto& table = *del->_AccountListView;
    auto deleteRow = [&](int row) {
        del->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, {0, row});
        return toldUntilQuiet();
    };
    auto stored = [] { return WTAccountManager().accountsOfGroup("演示证券").value_or(WTAccountArray{}).size(); };
    {
        NoFreeInode noInode;
        EXPECT_EQ(deleteRow(0), std::vector<std::string>{wtlogin::kDeletionNotSaved});
    }
    ASSERT_EQ(del->numberOfRowsInSection(table, 0), 2);
    EXPECT_EQ(del->cellForRowAtIndexPath(table, {0, 0})->textLabel()->text(), st::kDemoAccount);
    EXPECT_EQ(deleteRow(1), std::vector<std::string>{});
    EXPECT_EQ(stored(), 1u);
    ns::UserDefaults::resetStandard();
    ASSERT_EQ(stored(), 1u);
    EXPECT_EQ(WTAccountManager().accountsOfGroup("演示证券")->front()->accountID, st::kDemoAccount);
    EXPECT_EQ(deleteRow(0), std::vector<std::string>{});
    EXPECT_EQ(stored(), 0u);
}

// The keys of the settings file as it stands on the disk.
std::set<std::string> keysOnDisk() {
    std::set<std::string> keys;
    if (auto stored = ns::readPropertyList(ns::UserDefaults::standardPath()).dictionary())
        for (const std::string& key : stored->allKeys()) keys.insert(key);
    return keys;
}

// Every key the customer's road writes (a broker chosen, a phone verified, a branch, a new account logged in and
// remembered), seen at every write of the settings file, is a trade key of the one list, or the broker the login
// shows first, which a wipe keeps by design; after a wipe none of the list is left, on the disk or in memory, and
// no phone file.
TEST_F(Kept, EveryKeyTheRoadWritesIsOfTheTradeKeysAndTheWipeLeavesNoneOfThem) {
    std::set<std::string> written;
    ns::setStoreOperationHook([&](const std::string& what) {
        if (what != "write defaults.plist") return;
        for (const std::string& key : keysOnDisk()) written.insert(key);
    });
    start();
    chooseBroker("演示证券");
    smsVerify(st::kDemoCell);
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(enteredTrade());
    ns::setStoreOperationHook(nullptr);
    for (const std::string& key : keysOnDisk()) written.insert(key);
    const std::set<std::string> tradeKeys(std::begin(kWTTradeKeys), std::end(kWTTradeKeys));
    for (const std::string& key : written)
        EXPECT_TRUE(tradeKeys.count(key) || key == kCurrentGroupName) << key << ": a key not named in the trade keys";
    for (const char* key : {kWTAccountGroupsKey, kWTLatestUsedAccountKey, kWTTraderListKey, kWTTraderCRCKey})
        EXPECT_TRUE(written.count(key)) << key << ": the road no longer writes it";
    ASSERT_TRUE(fs::exists(root + "/Documents/" + kWTPhonesFile));

    const WTWipeLeft left = wtWipeTradeData(&engine);
    EXPECT_FALSE(left.any());
    EXPECT_FALSE(left.marked);
    for (const std::string& key : keysOnDisk()) EXPECT_FALSE(tradeKeys.count(key)) << key << " stayed on the disk";
    for (const char* key : kWTTradeKeys) EXPECT_TRUE(ns::UserDefaults::standard().objectForKey(key).isNull()) << key;
    EXPECT_FALSE(fs::exists(root + "/Documents/" + kWTPhonesFile));
}

// A start that could not finish a wipe (the disk read-only) tells the customer so; what he saves once the disk
// takes writes again (a phone verified, an account remembered) is written after that wipe is finished, so that no
// later start removes it with the old data. While the wipe cannot be finished, nothing new is written: his save is
// told as not made.
TEST_F(Kept, WhatIsSavedAfterAStartThatCouldNotFinishAWipeIsNeverRemovedByALaterStart) {
    // The old data the wipe is to take: a phone of another broker, a branch.
    ASSERT_TRUE(ns::writePrivatePropertyList(kWTPhonesFile, ns::Array::create({"13900000000", "654321", "旧券商"})));
    ASSERT_TRUE(ns::UserDefaults::standard().setObject(kWTDepartmentCodeKey, "0999"));
    ASSERT_TRUE(ns::markWipeBegun(kWTWipeMark));
    {
        ns::setStoreRefusal([](const std::string&) { return true; });  // read-only
        const WTWipeLeft left = wtFinishCutWipe();
        EXPECT_TRUE(left.any());
        EXPECT_TRUE(left.marked);  // the mark stands: the next start finishes the wipe
        EXPECT_FALSE(wtStoreTradeKey(kWTDepartmentCodeKey, "0042"));  // not taken: the wipe cannot be finished
        ns::setStoreRefusal(nullptr);
    }
    ns::UserDefaults::resetStandard();
    start();
    chooseBroker("演示证券");
    smsVerify(st::kDemoCell);
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(enteredTrade());
    EXPECT_FALSE(ns::wipeBegun(kWTWipeMark));  // finished before the first save

    // The next start: nothing to finish, and what he saved is there; the old data is gone.
    ns::UserDefaults::resetStandard();
    EXPECT_FALSE(wtFinishCutWipe().any());
    ns::UserDefaults::resetStandard();
    auto accounts = WTAccountManager().accountsOfGroup("演示证券").value_or(WTAccountArray{});
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]->accountID, st::kDemoAccount);
    ASSERT_TRUE(storedPhoneOf("演示证券"));
    EXPECT_EQ(storedPhoneOf("演示证券")->first, st::kDemoCell);
    EXPECT_FALSE(storedPhoneOf("旧券商"));
    EXPECT_TRUE(ns::UserDefaults::standard().objectForKey(kWTDepartmentCodeKey).isNull());
}

// While a wipe stands that cannot be finished (a copy of the phone file that cannot be removed), the broker
// directory the quote service sends is not written, which the next start's wipe would take, but kept for the run:
// "添加账号" lists its brokers, and the customer can verify his phone there.
TEST_F(Kept, TheBrokerDirectoryIsKeptForTheRunWhileAWipeStandsUnfinished) {
    const std::string stuck = root + "/Documents/" + kWTPhonesFile + ".unreadable";
    fs::create_directories(stuck + "/in-use");
    ASSERT_TRUE(ns::markWipeBegun(kWTWipeMark));
    ASSERT_FALSE(wtMayWriteTradeData());
    start();
    chooseBroker("演示证券");
    EXPECT_TRUE(smsCodeTyped(st::kDemoCell));
    EXPECT_TRUE(ns::wipeBegun(kWTWipeMark));
    const auto onDisk = ns::readPropertyList(ns::UserDefaults::standardPath()).dictionary();
    EXPECT_TRUE(!onDisk || onDisk->objectForKey(kWTTraderListKey).isNull());
    fs::remove_all(stuck);
}

}  // namespace
