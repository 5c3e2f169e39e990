#pragma once
// The trading accounts a user has logged in with, remembered per broker so that the next login only
// asks for a password. Each broker's group also keeps the phone number and code of its phone
// verification.
//
// Stored in the user defaults: "qelAccountGroups" (one keyed archive per group, in list order),
// "qelLatestUsedAccount" (keyed archive of the last account used) and "kWTCurrentGroupName". A
// manager loads the groups when it is made; every change it makes is saved at once, or undone where the disk
// did not take it. Main thread.
#include <optional>
#include <string>
#include <vector>

#include "foundation/archive.h"
#include "foundation/object.h"
#include "foundation/value.h"
#include "trade/WTTradeStore.h"

class WTAccount : public ns::Object, public ns::Archivable {
public:
    std::string accountID;        // login account number
    std::string accountType;      // type name as chosen at login, e.g. "上海A股"
    std::string accountTypeCode;  // code of that type, sent with the login
    std::string phoneNumber;      // verified mobile phone number
    std::string verifyCode;       // code of the phone verification (a key of the handshake)
    std::string traderName;       // broker name: puts the account into its group
    std::string departmentName;   // branch name
    std::string departmentCode;   // branch code

    // The account of an archive dictionary; null when it is not a WTAccount archive.
    static ns::Ref<WTAccount> initWithCoder(const ns::Ref<ns::Dictionary>& keys);
    std::string archiveClassName() const override { return "WTAccount"; }
    void encodeWithCoder(ns::Dictionary& keys) const override;
    ns::Ref<WTAccount> copy() const;
    // The eight fields in the developer's trace; the account and phone numbers and the verification code
    // masked.
    void accountLog() const;
};

using WTAccountArray = std::vector<ns::Ref<WTAccount>>;

class WTAccountGroup : public ns::Object, public ns::Archivable {
public:
    explicit WTAccountGroup(std::string traderName = "") : traderName(std::move(traderName)) {}

    std::string traderName;  // broker name; identifies the group
    std::string phoneNumber;  // phone number verified with this broker
    std::string verifyCode;   // that verification's code
    // The broker's accounts in the order added. Copies of a group share this list.
    ns::Ref<WTAccountArray> accounts = std::make_shared<WTAccountArray>();
    // Stored accounts that could not be read, kept as they were and written back after the others.
    std::vector<ns::Value> unreadableAccounts;

    // Appends the account; null is ignored.
    void addAccount(ns::Ref<WTAccount> account);
    // Removes every account with the same accountID and accountType.
    void deleteAccount(const WTAccount& account);
    ns::Ref<WTAccount> lastAccount() const;

    static ns::Ref<WTAccountGroup> initWithCoder(const ns::Ref<ns::Dictionary>& keys);
    std::string archiveClassName() const override { return "WTAccountGroup"; }
    void encodeWithCoder(ns::Dictionary& keys) const override;
    // Same name, phone number and code; the account list is shared with this group.
    ns::Ref<WTAccountGroup> copy() const;
    void accountGroupLog() const;
};

using WTAccountGroupArray = std::vector<ns::Ref<WTAccountGroup>>;

class WTAccountManager : public ns::Object {
public:
    // Loads the groups from the user defaults. Entries that cannot be read are not shown, but kept as they
    // were: every save writes them back after the others (a value of another kind under the key is copied
    // aside first, to kWTAccountGroupsAsideKey).
    WTAccountManager();

    // The last account of the last group that holds accounts.
    ns::Ref<WTAccount> lastAccount() const;
    // Stores the groups; false (logged) when the user defaults could not be written: then the change is undone,
    // and this manager holds the groups read anew from the store (objects taken from it before are no longer its).
    bool saveAccountList();
    // Whether the last save of this manager did not reach the disk.
    bool unsaved() const { return unsaved_; }
    // Adds a copy of the account to its broker's group (made when missing) and saves; false, with
    // nothing saved, when that group already holds the account number.
    bool addNewAccount(const WTAccount& account);
    // The account of a login that remembers it: added as addNewAccount adds it (not when its group holds its number)
    // and stored as the last used account, both in one write of the settings file, which takes both or neither.
    // False when neither: then nothing of it is kept, as with saveAccountList.
    bool addLatestUsedAccount(const WTAccount& account);
    // Whether the login shows this account first: the last used account when it is saved, else the last saved one.
    bool showsFirst(const WTAccount& account) const;
    // Removes the account from every group of its broker; does not save.
    void deleteAccount(const WTAccount& account);

    std::vector<std::string> allGroupNames() const;
    std::vector<std::string> allValidGroupNames() const;  // groups holding at least one account
    const WTAccountGroupArray& allGroups() const { return _AccountGroups; }
    WTAccountGroupArray allValidGroups() const;
    // The last group of that broker name, or null.
    ns::Ref<WTAccountGroup> groupOfName(const std::string& name) const;
    ns::Ref<WTAccountGroup> currentGroup() const;
    // Adds the group unless one of its name is held, saves, and makes its name the current one. When
    // another group of that name is held, it stays and takes over the given group's phone number and
    // code where those are set.
    void setCurrentGroup(const ns::Ref<WTAccountGroup>& group);
    // A copy of the accounts of the last group with that broker name; none when no group has it.
    std::optional<WTAccountArray> accountsOfGroup(const std::string& name) const;
    // Replaces the whole list, then saves.
    void setAccountGroups(const WTAccountGroupArray& groups);
    // Whether the account's broker group holds an account of the same number and type.
    bool isSavedAccount(const WTAccount& account) const;
    // A phone passed the broker's verification (again) with a code: the broker's group takes the phone and
    // code. Of the broker's saved accounts (the last used one too), those saved with the same phone take the
    // code, and `verifying`, the account whose login asked for this verification, takes the phone and code;
    // so their next login does not shake hands with an old code. An account saved with another phone keeps
    // it: that phone is another customer's, or another of his. Saves what changed; false when that could not
    // be written. The groups and the last used account are written together: both or neither.
    bool phoneDidVerify(const std::string& traderName, const std::string& phone, const std::string& code,
                        const WTAccount* verifying = nullptr);

    // By accountID, plain text order ("10" before "9").
    static void sortAccounts(WTAccountArray& accounts);
    // Groups made from a flat list, each sorted, the groups ordered by broker name.
    static WTAccountGroupArray groupsWithAccounts(const WTAccountArray& accounts);
    static ns::Ref<WTAccount> latestUsedAccount();
    // False when it could not be written: the stored one stays, in memory too.
    static bool setLatestUsedAccount(const WTAccount& account);
    // "上海A股" gives "A", "上海B股" gives "C"; any other type none.
    static std::optional<std::string> getFirstCharOfAccountType(const std::string& type);
    // n random decimal digits, leading zeros kept.
    static std::string getRandomCheckCode(int n);

    WTAccountGroupArray _AccountGroups;

private:
    void load();
    // Appends a copy of the account to its broker's group (made when missing), unless the group holds its number.
    bool addToGroup(const WTAccount& account);
    // saveAccountList, with `latest` as the last used account in the same write.
    bool store(const WTAccount* latest);
    std::vector<ns::Value> m_unreadableGroups;  // stored items no group could be read from, as they were
    bool unsaved_ = false;
};
