// The stored trading accounts: groups per broker in the user defaults, round trips through a new
// manager, duplicates, the current group, and stored data that cannot be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "common/cut_writes.h"
#include "common/debug_trace.h"
#include "common/scratch.h"
#include "foundation/archive.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/random.h"
#include "foundation/user_defaults.h"
#include "trade/WTAccountManager.h"

namespace {

namespace fs = std::filesystem;

ns::Ref<WTAccount> account(const std::string& id, const std::string& type, const std::string& trader) {
    auto a = std::make_shared<WTAccount>();
    a->accountID = id;
    a->accountType = type;
    a->accountTypeCode = type == "上海A股" ? "3" : "0";
    a->phoneNumber = "13800000000";
    a->verifyCode = "4711";
    a->traderName = trader;
    a->departmentName = "营业部";
    a->departmentCode = "0101";
    return a;
}

std::vector<std::string> ids(const WTAccountArray& accounts) {
    std::vector<std::string> out;
    for (const auto& a : accounts) out.push_back(a->accountID);
    return out;
}

class AccountStore : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("QEL_TEST_TMP");
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fs::path dir = fs::path(base ? base : "/tmp/qel-test") / "tradecfg-accounts" / info->name();
        fs::remove_all(dir);
        ns::setDocumentsPath((dir / "Documents").string());
        ns::UserDefaults::resetStandard();
    }
    void TearDown() override {
        ns::setDocumentsPath("");
        ns::UserDefaults::resetStandard();
        ns::setRandomSource(nullptr);
    }
    // What a later run of the application reads.
    static void restart() { ns::UserDefaults::resetStandard(); }
    static size_t storedGroups() {
        auto list = ns::UserDefaults::standard().arrayForKey(kWTAccountGroupsKey);
        return list ? list->count() : 0;
    }
};

}  // namespace

TEST_F(AccountStore, AddedAccountsSurviveARestartWhole) {
    WTAccountManager m;
    EXPECT_EQ(m.lastAccount(), nullptr);
    auto a = account("880001", "上海A股", "测试证券");
    // Long texts are kept whole, whatever their length.
    a->departmentName = std::string(300, 'x') + "营业部";
    a->verifyCode = std::string(120, '7');
    EXPECT_TRUE(m.addNewAccount(*a));
    EXPECT_EQ(storedGroups(), 1u);
    a->accountID = "880002";  // the manager stored a copy
    EXPECT_TRUE(m.addNewAccount(*account("880002", "深圳A股", "测试证券")));
    EXPECT_TRUE(m.addNewAccount(*account("990001", "资金账户", "其他证券")));

    restart();
    WTAccountManager again;
    EXPECT_EQ(again.allGroupNames(), (std::vector<std::string>{"测试证券", "其他证券"}));
    auto accounts = again.accountsOfGroup("测试证券");
    ASSERT_TRUE(accounts.has_value());
    ASSERT_EQ(ids(*accounts), (std::vector<std::string>{"880001", "880002"}));
    const WTAccount& first = *(*accounts)[0];
    EXPECT_EQ(first.accountType, "上海A股");
    EXPECT_EQ(first.accountTypeCode, "3");
    EXPECT_EQ(first.phoneNumber, "13800000000");
    EXPECT_EQ(first.verifyCode, std::string(120, '7'));
    EXPECT_EQ(first.departmentName, std::string(300, 'x') + "营业部");
    EXPECT_EQ(first.departmentCode, "0101");
    EXPECT_EQ(again.lastAccount()->accountID, "990001");
    EXPECT_TRUE(again.isSavedAccount(*account("880002", "深圳A股", "测试证券")));
    EXPECT_FALSE(again.isSavedAccount(*account("880002", "上海A股", "测试证券")));  // same number, other type
    EXPECT_FALSE(again.isSavedAccount(*account("880002", "深圳A股", "无此证券")));
}

TEST_F(AccountStore, DuplicateAccountNumberIsRefusedAndNothingSaved) {
    WTAccountManager m;
    ASSERT_TRUE(m.addNewAccount(*account("880001", "上海A股", "测试证券")));
    auto before = ns::UserDefaults::standard().arrayForKey(kWTAccountGroupsKey);
    // Same number with another type: still the same account number.
    EXPECT_FALSE(m.addNewAccount(*account("880001", "深圳A股", "测试证券")));
    EXPECT_EQ(*ns::UserDefaults::standard().arrayForKey(kWTAccountGroupsKey), *before);
    EXPECT_EQ(m.accountsOfGroup("测试证券")->size(), 1u);
    // The same number under another broker is another account.
    EXPECT_TRUE(m.addNewAccount(*account("880001", "上海A股", "其他证券")));
}

TEST_F(AccountStore, CurrentGroupAndValidGroups) {
    WTAccountManager m;
    EXPECT_EQ(m.currentGroup(), nullptr);
    // A verified phone makes a group before it has any account.
    auto verified = std::make_shared<WTAccountGroup>("新证券");
    verified->phoneNumber = "13900000000";
    verified->verifyCode = "1234";
    m.setCurrentGroup(verified);
    m.setCurrentGroup(nullptr);  // ignored
    EXPECT_EQ(m.currentGroup(), verified);
    ASSERT_TRUE(m.addNewAccount(*account("1", "上海A股", "测试证券")));
    EXPECT_EQ(m.allGroupNames(), (std::vector<std::string>{"新证券", "测试证券"}));
    EXPECT_EQ(m.allValidGroupNames(), (std::vector<std::string>{"测试证券"}));

    // Setting a group whose name is held keeps the held object, which takes over a newly verified
    // phone instead of losing it.
    auto fresh = std::make_shared<WTAccountGroup>("测试证券");
    fresh->phoneNumber = "13700000000";
    fresh->verifyCode = "9999";
    m.setCurrentGroup(fresh);
    EXPECT_EQ(m.allGroups().size(), 2u);
    EXPECT_EQ(m.currentGroup()->accounts->size(), 1u);
    EXPECT_EQ(m.currentGroup()->phoneNumber, "13700000000");
    m.setCurrentGroup(std::make_shared<WTAccountGroup>("测试证券"));  // nothing verified: nothing changes
    EXPECT_EQ(m.currentGroup()->verifyCode, "9999");

    restart();
    WTAccountManager again;
    ASSERT_TRUE(again.currentGroup());
    EXPECT_EQ(again.currentGroup()->traderName, "测试证券");
    EXPECT_EQ(again.currentGroup()->phoneNumber, "13700000000");
    auto phone = again.groupOfName("新证券");
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->phoneNumber, "13900000000");
    EXPECT_EQ(phone->verifyCode, "1234");
    EXPECT_EQ(again.allValidGroups().size(), 1u);
}

TEST_F(AccountStore, LastAccountSkipsGroupsWithoutAccounts) {
    WTAccountManager m;
    ASSERT_TRUE(m.addNewAccount(*account("1", "上海A股", "甲")));
    ASSERT_TRUE(m.addNewAccount(*account("2", "上海A股", "甲")));
    m.setCurrentGroup(std::make_shared<WTAccountGroup>("乙"));
    EXPECT_EQ(m.lastAccount()->accountID, "2");
    m.setAccountGroups({std::make_shared<WTAccountGroup>("丙")});
    EXPECT_EQ(m.lastAccount(), nullptr);
    restart();
    EXPECT_EQ(WTAccountManager().allGroupNames(), (std::vector<std::string>{"丙"}));
}

TEST_F(AccountStore, LatestUsedAccountRoundTrip) {
    EXPECT_EQ(WTAccountManager::latestUsedAccount(), nullptr);
    auto a = account("880001", "上海B股", "测试证券");
    WTAccountManager::setLatestUsedAccount(*a);
    restart();
    auto back = WTAccountManager::latestUsedAccount();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->accountID, "880001");
    EXPECT_EQ(back->accountType, "上海B股");
    EXPECT_EQ(back->traderName, "测试证券");
    EXPECT_EQ(back->verifyCode, "4711");
}

// Stored entries that cannot be read are not shown, and nothing of them is lost when the store is written
// again: the stored list before a change is, item for item, in the stored list after it.
TEST_F(AccountStore, UnreadableStoredEntriesAreKeptThroughAChange) {
    auto& d = ns::UserDefaults::standard();
    WTAccountGroup good("测试证券");
    good.addAccount(account("1", "上海A股", "测试证券"));
    auto goodBytes = ns::archivedData(good);
    ASSERT_TRUE(goodBytes);
    // A group archive with one bad account inside.
    auto mixed = ns::archiveDictionary(WTAccountGroup("其他证券"));
    mixed->setObject("accounts",
                     ns::Array::create({ns::Value("garbage"), ns::Value(ns::archiveDictionary(*account("2", "x", "其他证券")))}));
    auto mixedBytes = ns::dataFromPropertyList(ns::Value(mixed), ns::PlistFormat::Binary);
    ASSERT_TRUE(mixedBytes);
    ns::Data junk = {'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2, 3};
    const ns::Data accountNotGroup = *ns::archivedData(*account("3", "x", "y"));
    d.setObject(kWTAccountGroupsKey, ns::Array::create({ns::Value(*goodBytes), ns::Value(junk), ns::Value("text"),
                                                        ns::Value(accountNotGroup), ns::Value(*mixedBytes)}));
    d.setObject(kWTLatestUsedAccountKey, ns::Value(junk));
    WTAccountManager m;
    EXPECT_EQ(m.allGroupNames(), (std::vector<std::string>{"测试证券", "其他证券"}));
    EXPECT_EQ(ids(*m.accountsOfGroup("其他证券")), (std::vector<std::string>{"2"}));
    EXPECT_EQ(WTAccountManager::latestUsedAccount(), nullptr);

    // A change saves the store: the three unreadable items are still there, as they were, and so is the bad
    // account inside the other group.
    ASSERT_TRUE(m.addNewAccount(*account("9", "上海A股", "测试证券")));
    auto stored = d.arrayForKey(kWTAccountGroupsKey);
    ASSERT_EQ(stored->count(), 5u);
    EXPECT_EQ(stored->objectAtIndex(2), ns::Value(junk));
    EXPECT_EQ(stored->objectAtIndex(3), ns::Value("text"));
    EXPECT_EQ(stored->objectAtIndex(4), ns::Value(accountNotGroup));
    const ns::Value second = stored->objectAtIndex(1);
    auto other = ns::unarchiveDictionary(*second.data(), "WTAccountGroup");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->arrayForKey("accounts")->count(), 2u);
    EXPECT_EQ(other->arrayForKey("accounts")->objectAtIndex(1), ns::Value("garbage"));
    restart();
    EXPECT_EQ(ids(*WTAccountManager().accountsOfGroup("测试证券")), (std::vector<std::string>{"1", "9"}));

    // A value of the wrong kind under the key gives an empty store, and a copy of it is set aside before the
    // next save writes the key anew.
    auto& now = ns::UserDefaults::standard();
    now.setObject(kWTAccountGroupsKey, "not a list");
    WTAccountManager fresh;
    EXPECT_TRUE(fresh.allGroups().empty());
    ASSERT_TRUE(fresh.addNewAccount(*account("5", "上海A股", "测试证券")));
    EXPECT_EQ(now.objectForKey(std::string(kWTAccountGroupsKey) + ".unreadable"), ns::Value("not a list"));
    EXPECT_EQ(storedGroups(), 1u);
}

// The saved accounts live in the user defaults: a save whose write is cut half-way leaves the file as it was.
TEST_F(AccountStore, ACutWriteLeavesTheStoredAccountsAsTheyWere) {
    WTAccountManager m;
    ASSERT_TRUE(m.addNewAccount(*account("880001", "上海A股", "测试证券")));
    const std::string path = ns::UserDefaults::standard().path();
    const std::string before = testsupport::readText(path);
    {
        testsupport::CutWrites cut;
        m.addNewAccount(*account("880002", "深圳A股", "测试证券"));
    }
    EXPECT_EQ(before, testsupport::readText(path));
    EXPECT_EQ(0600u, testsupport::fileMode(path));
    EXPECT_TRUE(testsupport::leftovers(path).empty());
    restart();
    EXPECT_EQ(ids(*WTAccountManager().accountsOfGroup("测试证券")), (std::vector<std::string>{"880001"}));
}

// A phone verified (again) with a code: the broker's group takes phone and code; of the broker's saved accounts
// (the last used one too) those saved with that phone take the code, and the account whose failed login asked
// for the verification takes phone and code. Account 1 is saved with phone 13800000000, account 2 (the last
// used) with 13900000000, both with code 4711; account 3 is another broker's.
TEST_F(AccountStore, AVerifiedPhoneGoesToTheAccountsThatLogInWithIt) {
    using PhoneAndCode = std::pair<std::string, std::string>;
    const PhoneAndCode first{"13800000000", "4711"}, second{"13900000000", "4711"};
    struct Case {
        const char* what;
        PhoneAndCode verified;
        const char* verifying;  // the account that asked for the verification, or none
        PhoneAndCode one, two;  // what accounts 1 and 2 hold afterwards
    } cases[] = {
        {"the first phone, a new code", {"13800000000", "9090"}, nullptr, {"13800000000", "9090"}, second},
        {"the second phone, verified again without a screen", {"13900000000", "5555"}, nullptr, first,
         {"13900000000", "5555"}},
        {"a new phone for account 1", {"13700000000", "9090"}, "1", {"13700000000", "9090"}, second},
        {"a new phone for account 2", {"13700000000", "9090"}, "2", first, {"13700000000", "9090"}},
        {"a new phone for nobody", {"13700000000", "9090"}, nullptr, first, second},
    };
    for (const auto& c : cases) {
        SetUp();
        WTAccountManager m;
        auto one = account("1", "上海A股", "测试证券");
        auto two = account("2", "深圳A股", "测试证券");
        two->phoneNumber = second.first;
        auto otherBroker = account("3", "上海A股", "其他证券");
        for (const auto& a : {one, two, otherBroker}) ASSERT_TRUE(m.addNewAccount(*a));
        WTAccountManager::setLatestUsedAccount(*two);
        const WTAccount* verifying = !c.verifying ? nullptr : std::string(c.verifying) == "1" ? one.get() : two.get();
        EXPECT_TRUE(m.phoneDidVerify("测试证券", c.verified.first, c.verified.second, verifying)) << c.what;
        restart();
        WTAccountManager again;
        const auto accounts = again.accountsOfGroup("测试证券");
        ASSERT_TRUE(accounts && accounts->size() == 2) << c.what;
        auto held = [](const WTAccount& a) { return PhoneAndCode{a.phoneNumber, a.verifyCode}; };
        EXPECT_EQ(held(*accounts->at(0)), c.one) << c.what;
        EXPECT_EQ(held(*accounts->at(1)), c.two) << c.what;
        EXPECT_EQ(held(*WTAccountManager::latestUsedAccount()), c.two) << c.what;
        EXPECT_EQ(held(*again.accountsOfGroup("其他证券")->front()), first) << c.what;
        const auto group = again.groupOfName("测试证券");
        EXPECT_EQ((PhoneAndCode{group->phoneNumber, group->verifyCode}), c.verified) << c.what;
    }
}

// An earlier run left his account at another broker, saved with the same phone and last used. His phone verified at
// this broker: its group and his account here take the new code; the other broker's account keeps its own, saved and
// as the last used one, so that its next login shakes hands with what that broker verified.
TEST_F(AccountStore, AVerificationLeavesAnotherBrokersLastUsedAccountAsItWas) {
    auto other = account("880001", "上海A股", "其他证券");
    {
        WTAccountManager earlier;
        ASSERT_TRUE(earlier.addNewAccount(*account("880001", "上海A股", "测试证券")));
        ASSERT_TRUE(earlier.addNewAccount(*other));
        ASSERT_TRUE(WTAccountManager::setLatestUsedAccount(*other));
    }
    restart();
    EXPECT_TRUE(WTAccountManager().phoneDidVerify("测试证券", "13800000000", "9090"));
    restart();
    WTAccountManager again;
    EXPECT_EQ(again.groupOfName("测试证券")->verifyCode, "9090");
    EXPECT_EQ(again.accountsOfGroup("测试证券")->front()->verifyCode, "9090");
    EXPECT_EQ(again.accountsOfGroup("其他证券")->front()->verifyCode, "4711");
    const auto last = WTAccountManager::latestUsedAccount();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->traderName, "其他证券");
    EXPECT_EQ(last->verifyCode, "4711");
}

// A full disk: every save says it did not reach the file, so that the screens can tell the customer; and what
// they tell as not kept is undone, so that no later save, of this manager or of any key, writes it.
TEST_F(AccountStore, ASaveThatDoesNotReachTheDiskSaysSoAndIsNotWrittenLater) {
    WTAccountManager m;
    ASSERT_TRUE(m.addNewAccount(*account("880001", "上海A股", "测试证券")));
    EXPECT_FALSE(m.unsaved());
    {
        testsupport::CutWrites cut;
        EXPECT_TRUE(m.addNewAccount(*account("880002", "深圳A股", "测试证券")));
        EXPECT_TRUE(m.unsaved());
        EXPECT_FALSE(m.saveAccountList());
        EXPECT_FALSE(WTAccountManager::setLatestUsedAccount(*account("880002", "深圳A股", "测试证券")));
        EXPECT_FALSE(m.phoneDidVerify("测试证券", "13700000000", "9090"));
        EXPECT_TRUE(m.phoneDidVerify("没有证券", "13700000000", "9090"));  // nothing to save
        m.setCurrentGroup(std::make_shared<WTAccountGroup>("其他证券"));
    }
    auto held = [](const WTAccountManager& accounts) {
        return std::make_pair(ids(*accounts.accountsOfGroup("测试证券")), accounts.allGroupNames());
    };
    const auto stored = std::make_pair(std::vector<std::string>{"880001"}, std::vector<std::string>{"测试证券"});
    EXPECT_EQ(held(m), stored);
    EXPECT_EQ(held(WTAccountManager()), stored);
    // Room again: this manager's next save and another key's write take nothing of what was refused.
    EXPECT_TRUE(m.saveAccountList());
    EXPECT_FALSE(m.unsaved());
    EXPECT_TRUE(ns::UserDefaults::standard().setObject(kWTTimeoutValueKey, 10));
    restart();
    WTAccountManager again;
    EXPECT_EQ(held(again), stored);
    EXPECT_EQ(again.groupOfName("测试证券")->phoneNumber, "");
    EXPECT_EQ(WTAccountManager::latestUsedAccount(), nullptr);
}

// A change of the saved accounts and of the last used account together (an account remembered at its login, a phone
// verified again that both hold) is one write of the settings file. On a disk with room for one write and not the
// next, or the reverse, the file holds the whole change or none of it, as the answer says, after a later write of
// another key too.
TEST_F(AccountStore, TheAccountsAndTheLastUsedOneChangeInOneWrite) {
    const struct {
        const char* what;
        std::function<bool(WTAccountManager&)> change;
    } changes[] = {
        {"an account remembered", [](WTAccountManager& m) { return m.addLatestUsedAccount(*account("880002", "深圳A股", "测试证券")); }},
        {"a phone verified again", [](WTAccountManager& m) { return m.phoneDidVerify("测试证券", "13800000000", "9090"); }},
    };
    auto onDisk = [] {
        auto stored = ns::readPropertyList(ns::UserDefaults::standardPath()).dictionary();
        return std::make_pair(stored->objectForKey(kWTAccountGroupsKey), stored->objectForKey(kWTLatestUsedAccountKey));
    };
    for (const auto& c : changes) {
        for (int refused : {1, 2}) {
            SCOPED_TRACE(std::string(c.what) + ", write " + std::to_string(refused) + " refused");
            SetUp();
            WTAccountManager m;
            ASSERT_TRUE(m.addNewAccount(*account("880001", "上海A股", "测试证券")));
            ASSERT_TRUE(WTAccountManager::setLatestUsedAccount(*account("880001", "上海A股", "测试证券")));
            const auto before = onDisk();
            bool saved;
            {
                testsupport::RefuseOneWrite disk("defaults.plist", refused);
                saved = c.change(m);
            }
            ASSERT_TRUE(ns::UserDefaults::standard().setObject(kWTTimeoutValueKey, 10));
            const auto after = onDisk();
            EXPECT_EQ(saved, refused == 2);  // one write: the disk refuses it or takes it
            EXPECT_EQ(saved, after.first != before.first);
            EXPECT_EQ(saved, after.second != before.second);
            EXPECT_EQ(m.unsaved(), !saved);
        }
    }
}

TEST_F(AccountStore, GroupOperations) {
    WTAccountGroup g("测试证券");
    g.addAccount(nullptr);
    EXPECT_TRUE(g.accounts->empty());
    EXPECT_EQ(g.lastAccount(), nullptr);
    g.addAccount(account("1", "上海A股", "测试证券"));
    g.addAccount(account("1", "深圳A股", "测试证券"));
    g.addAccount(account("1", "上海A股", "测试证券"));
    g.deleteAccount(*account("1", "上海A股", "测试证券"));  // every match, only of that type
    ASSERT_EQ(g.accounts->size(), 1u);
    EXPECT_EQ(g.lastAccount()->accountType, "深圳A股");

    // A copy shares the account list with its original.
    auto c = g.copy();
    c->addAccount(account("2", "上海A股", "测试证券"));
    EXPECT_EQ(g.accounts->size(), 2u);

    // The manager's deletion reaches every group of the broker and does not save.
    WTAccountManager m;
    m.setAccountGroups({g.copy(), c});
    m.deleteAccount(*account("2", "上海A股", "测试证券"));
    EXPECT_EQ(g.accounts->size(), 1u);
    restart();
    EXPECT_EQ(WTAccountManager().accountsOfGroup("测试证券")->size(), 2u);

    // The verify code is the communication password: the trace shows it masked, in every build.
    g.verifyCode = "S3CR3T";
    (*g.accounts)[0]->verifyCode = "S3CR3T";
    testsupport::DebugTrace trace;
    testing::internal::CaptureStderr();
    g.accountGroupLog();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("S3CR3T"), std::string::npos) << log;
    EXPECT_NE(log.find("Verify Code: ***"), std::string::npos) << log;
}

TEST(AccountHelpers, SortingAndGrouping) {
    WTAccountArray list;
    for (auto [id, trader] : {std::pair{"9", "z"}, {"10", "a"}, {"2", "z"}, {"1", "a"}})
        list.push_back(account(id, "上海A股", trader));
    auto groups = WTAccountManager::groupsWithAccounts(list);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->traderName, "a");
    EXPECT_EQ(ids(*groups[0]->accounts), (std::vector<std::string>{"1", "10"}));
    EXPECT_EQ(ids(*groups[1]->accounts), (std::vector<std::string>{"2", "9"}));  // text order
    WTAccountManager::sortAccounts(list);
    EXPECT_EQ(ids(list), (std::vector<std::string>{"1", "10", "2", "9"}));
}

TEST(AccountHelpers, AccountTypeLetter) {
    EXPECT_EQ(WTAccountManager::getFirstCharOfAccountType("上海A股"), "A");
    EXPECT_EQ(WTAccountManager::getFirstCharOfAccountType("上海B股"), "C");
    EXPECT_EQ(WTAccountManager::getFirstCharOfAccountType("深圳A股"), std::nullopt);
    EXPECT_EQ(WTAccountManager::getFirstCharOfAccountType(""), std::nullopt);
}

TEST(AccountHelpers, RandomCheckCodeHasExactlyNDigits) {
    struct Case {
        uint32_t random;
        int n;
        const char* code;
    };
    for (Case c : {Case{7, 4, "0007"}, Case{123456, 4, "3456"}, Case{1000, 4, "1000"}, Case{0, 4, "0000"},
                   Case{2147483647, 4, "3647"}, Case{5, 1, "5"}, Case{2147483647, 12, "002147483647"},
                   Case{42, 0, ""}, Case{42, -3, ""}}) {
        ns::setRandomSource([&] { return c.random; });
        EXPECT_EQ(WTAccountManager::getRandomCheckCode(c.n), c.code) << c.random << " " << c.n;
    }
    ns::setRandomSource(nullptr);
    for (int i = 0; i < 50; ++i) {
        std::string code = WTAccountManager::getRandomCheckCode(4);
        EXPECT_EQ(code.size(), 4u);
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    }
}
