/*
 * Keeps the remembered accounts in memory as one group per broker and mirrors them to the user
 * defaults as keyed archives. Loading turns each stored archive into a group object, and entries
 * that cannot be decoded wait in side lists until a save appends them again. Group changes that
 * are saved pass through store(), which writes the groups, and where needed the last used account,
 * in one call and reloads from the defaults when that fails. The last used account is a separate
 * archive under its own key, so it can name an account that the groups no longer hold.
 */
#include "trade/WTAccountManager.h"

#include <algorithm>
#include <cstdio>

#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/user_defaults.h"

namespace {

// The one list of fields that decoding, encoding and copying expand, so a field added here takes
// part in all three. Its member name is also its archive key: renaming a member changes the key,
// and values stored under the former name are no longer found. accountLog lists its fields by
// hand.
#define WT_ACCOUNT_FIELDS(X) \
    X(accountID) X(accountType) X(accountTypeCode) X(phoneNumber) X(verifyCode) X(traderName) X(departmentName) \
        X(departmentCode)

// The broker is not compared, so callers match traderName themselves or search inside one broker's
// group. Number 100 as "上海A股" and number 100 as "上海B股" are two different accounts here.
bool sameAccount(const WTAccount& a, const WTAccount& b) {
    return a.accountID == b.accountID && a.accountType == b.accountType;
}

ns::UserDefaults& defaults() { return ns::UserDefaults::standard(); }

}  // namespace

// ---- WTAccount ------------------------------------------------------------------------------------

ns::Ref<WTAccount> WTAccount::initWithCoder(const ns::Ref<ns::Dictionary>& keys) {
    // An archive made from another class is turned down before a field is read; callers use the
    // null to tell an unreadable entry from an account with empty fields.
    if (!ns::isArchiveOf(keys, "WTAccount")) return nullptr;
    auto a = std::make_shared<WTAccount>();
#define WT_DECODE(f) a->f = keys->stringForKey(#f);
    WT_ACCOUNT_FIELDS(WT_DECODE)
#undef WT_DECODE
    return a;
}

void WTAccount::encodeWithCoder(ns::Dictionary& keys) const {
#define WT_ENCODE(f) keys.setObject(#f, f);
    WT_ACCOUNT_FIELDS(WT_ENCODE)
#undef WT_ENCODE
}

// Builds a separate object, so later edits to the caller's account do not reach the one a group
// holds.
ns::Ref<WTAccount> WTAccount::copy() const {
    auto a = std::make_shared<WTAccount>();
#define WT_COPY(f) a->f = f;
    WT_ACCOUNT_FIELDS(WT_COPY)
#undef WT_COPY
    return a;
}

// An empty number or code logs as empty text and a set one as "***", so the trace still shows
// which of them are missing.
void WTAccount::accountLog() const {
    // The customer's numbers and the communication password are masked.
    ns::DebugLog("Account ID: %s", accountID.empty() ? "" : "***");
    ns::DebugLog("Account Type: %s", accountType.c_str());
    ns::DebugLog("Account TypeCode: %s", accountTypeCode.c_str());
    ns::DebugLog("Phone Num: %s", phoneNumber.empty() ? "" : "***");
    ns::DebugLog("Verify Code: %s", verifyCode.empty() ? "" : "***");
    ns::DebugLog("Trader Name: %s", traderName.c_str());
    ns::DebugLog("Department Name: %s", departmentName.c_str());
    ns::DebugLog("Department Code: %s", departmentCode.c_str());
}

// ---- WTAccountGroup -------------------------------------------------------------------------------

void WTAccountGroup::addAccount(ns::Ref<WTAccount> account) {
    // Keeping null out matters because the loops over this list dereference each element without a
    // check.
    if (account) accounts->push_back(std::move(account));
}

void WTAccountGroup::deleteAccount(const WTAccount& account) {
    // Erases from the list itself, which copies of the group share, so the account disappears from
    // those as well.
    std::erase_if(*accounts, [&](const ns::Ref<WTAccount>& a) { return sameAccount(*a, account); });
}

ns::Ref<WTAccount> WTAccountGroup::lastAccount() const { return accounts->empty() ? nullptr : accounts->back(); }

ns::Ref<WTAccountGroup> WTAccountGroup::initWithCoder(const ns::Ref<ns::Dictionary>& keys) {
    if (!ns::isArchiveOf(keys, "WTAccountGroup")) return nullptr;
    auto g = std::make_shared<WTAccountGroup>(keys->stringForKey("traderName"));
    g->phoneNumber = keys->stringForKey("phoneNumber");
    g->verifyCode = keys->stringForKey("verifyCode");
    // A group archived without an "accounts" list is still valid and simply starts with no
    // accounts.
    if (auto list = keys->arrayForKey("accounts")) {
        for (const ns::Value& item : *list) {
            if (auto a = WTAccount::initWithCoder(item.dictionary())) {
                g->accounts->push_back(std::move(a));
            } else {
                ns::Log("WTAccountGroup: an account of %s cannot be read: it is kept as it is", g->traderName.c_str());
                // Keeps the raw stored item instead of failing the whole group, so one damaged
                // account costs neither its neighbours nor its own bytes at the next save.
                g->unreadableAccounts.push_back(item);
            }
        }
    }
    return g;
}

void WTAccountGroup::encodeWithCoder(ns::Dictionary& keys) const {
    keys.setObject("traderName", traderName);
    keys.setObject("phoneNumber", phoneNumber);
    keys.setObject("verifyCode", verifyCode);
    auto list = ns::Array::create();
    for (const auto& a : *accounts) list->addObject(ns::archiveDictionary(*a));
    // Unreadable items go last, so their place can change: a stored list of a, damaged, b is read
    // as a and b and written back as a, b, damaged.
    for (const auto& a : unreadableAccounts) list->addObject(a);
    keys.setObject("accounts", list);
}

ns::Ref<WTAccountGroup> WTAccountGroup::copy() const {
    auto g = std::make_shared<WTAccountGroup>(traderName);
    g->phoneNumber = phoneNumber;
    g->verifyCode = verifyCode;
    // Assigns the pointer, not the elements: an account added through either group shows in both.
    // The unreadable items below are a vector of their own in each group.
    g->accounts = accounts;
    g->unreadableAccounts = unreadableAccounts;
    return g;
}

void WTAccountGroup::accountGroupLog() const {
    ns::DebugLog("Trader name: %s", traderName.c_str());
    ns::DebugLog("Phone num: %s", phoneNumber.empty() ? "" : "***");
    ns::DebugLog("Verify code: %s", verifyCode.empty() ? "" : "***");
    ns::DebugLog("accounts:");
    for (const auto& a : *accounts) a->accountLog();
}

// ---- WTAccountManager -----------------------------------------------------------------------------

WTAccountManager::WTAccountManager() { load(); }

void WTAccountManager::load() {
    // Both lists are emptied first because store() calls this again to undo a failed save; without
    // it the groups would be there twice.
    _AccountGroups.clear();
    m_unreadableGroups.clear();
    const ns::Value stored = defaults().objectForKey(kWTAccountGroupsKey);
    auto list = stored.array();
    if (!list) {
        // Not a list: nothing can be read from it, and the next save would write over it.
        if (!stored.isNull() && defaults().objectForKey(kWTAccountGroupsAsideKey).isNull()) {
            // Reached only while the aside key is empty, so a later unreadable value does not
            // replace the first copy kept.
            wtSetTradeKey(kWTAccountGroupsAsideKey, stored);
            ns::Log("WTAccountManager: the stored accounts cannot be read: a copy is kept under %s",
                    kWTAccountGroupsAsideKey);
        }
        return;
    }
    for (const ns::Value& item : *list) {
        // Null when the stored item is not a block of bytes; such an item ends up with the
        // unreadable groups, just like bytes that do not decode.
        const ns::Data* bytes = item.data();
        auto group = bytes ? WTAccountGroup::initWithCoder(ns::unarchiveDictionary(*bytes, "WTAccountGroup"))
                           : nullptr;
        if (group) {
            _AccountGroups.push_back(std::move(group));
        } else {
            ns::Log("WTAccountManager: an account group cannot be read: it is kept as it is");
            m_unreadableGroups.push_back(item);
        }
    }
}

ns::Ref<WTAccount> WTAccountManager::lastAccount() const {
    // Skips groups without accounts, since deleting a broker's last account leaves its empty group
    // in the list. With groups X (1, 2) and Y (empty), the answer is account 2.
    for (auto it = _AccountGroups.rbegin(); it != _AccountGroups.rend(); ++it)
        if (!(*it)->accounts->empty()) return (*it)->lastAccount();
    return nullptr;
}

bool WTAccountManager::saveAccountList() { return store(nullptr); }

// Archives everything first, then hands all values over in a single call. A null `latest` leaves
// the stored last used account untouched.
bool WTAccountManager::store(const WTAccount* latest) {
    auto list = ns::Array::create();
    for (const auto& g : _AccountGroups) {
        if (auto bytes = ns::archivedData(*g)) list->addObject(std::move(*bytes));
    }
    // Leaving these out would erase the entries load() could not read, because the list written
    // here replaces the stored one completely.
    for (const auto& item : m_unreadableGroups) list->addObject(item);
    std::vector<std::pair<std::string, ns::Value>> values{{kWTAccountGroupsKey, ns::Value(list)}};
    std::optional<ns::Data> latestBytes = latest ? ns::archivedData(*latest) : std::nullopt;
    // True when no last used account was asked for or when its archive was made. If false, the
    // test below stops before the write.
    const bool whole = !latest || latestBytes;  // the groups are not written without the last used account
    if (latestBytes) values.emplace_back(kWTLatestUsedAccountKey, std::move(*latestBytes));
    // Not taken by the disk, the change is told as not kept: neither the settings in memory nor this manager keep
    // it, so that no later save of any key writes it after all.
    unsaved_ = !whole || !wtStoreTradeKeys(values);
    if (!unsaved_) return true;
    ns::Log("WTAccountManager: the accounts were not saved");
    // Brings memory back to what is stored. It replaces the group objects, so a pointer or
    // iterator into _AccountGroups from before the call must not be used as the manager's
    // afterwards.
    load();
    return false;
}

// Changes memory only; both callers save afterwards.
bool WTAccountManager::addToGroup(const WTAccount& account) {
    auto it = std::find_if(_AccountGroups.begin(), _AccountGroups.end(),
                           [&](const auto& g) { return g->traderName == account.traderName; });
    ns::Ref<WTAccountGroup> group;
    if (it == _AccountGroups.end()) {
        group = std::make_shared<WTAccountGroup>(account.traderName);
        _AccountGroups.push_back(group);
    } else {
        group = *it;
    }
    // Compares the number alone, which is stricter than sameAccount: if the group holds 100 as
    // "上海A股", 100 as "上海B股" is refused. A refusal needs an account already in the group, so a
    // group newly made above is never left behind empty.
    for (const auto& a : *group->accounts)
        if (a->accountID == account.accountID) return false;
    group->addAccount(account.copy());
    return true;
}

bool WTAccountManager::addNewAccount(const WTAccount& account) {
    if (!addToGroup(account)) return false;
    saveAccountList();
    return true;
}

bool WTAccountManager::addLatestUsedAccount(const WTAccount& account) {
    // The result is ignored on purpose: an account whose number is already in the group must still
    // become the last used one. The group's existing entry keeps its own fields.
    addToGroup(account);
    return store(&account);
}

bool WTAccountManager::showsFirst(const WTAccount& account) const {
    // The last used account counts only while a group still holds it, since deleting an account
    // does not clear its separate key. If account 2 was used last and then deleted, the last saved
    // account takes its place.
    auto shown = latestUsedAccount();
    if (!shown || !isSavedAccount(*shown)) shown = lastAccount();
    return shown && shown->traderName == account.traderName && sameAccount(*shown, account);
}

void WTAccountManager::deleteAccount(const WTAccount& account) {
    // An emptied group stays in the list and so keeps the broker's verified phone number and code.
    for (const auto& g : _AccountGroups)
        if (g->traderName == account.traderName) g->deleteAccount(account);
}

std::vector<std::string> WTAccountManager::allGroupNames() const {
    std::vector<std::string> names;
    for (const auto& g : _AccountGroups) names.push_back(g->traderName);
    return names;
}

std::vector<std::string> WTAccountManager::allValidGroupNames() const {
    std::vector<std::string> names;
    for (const auto& g : allValidGroups()) names.push_back(g->traderName);
    return names;
}

// The result shares the group objects with the manager, so a change made to one of them is a
// change to the held group.
WTAccountGroupArray WTAccountManager::allValidGroups() const {
    WTAccountGroupArray groups;
    for (const auto& g : _AccountGroups)
        if (!g->accounts->empty()) groups.push_back(g);
    return groups;
}

ns::Ref<WTAccountGroup> WTAccountManager::groupOfName(const std::string& name) const {
    // Searches from the end, whereas addToGroup searches from the front; both find the same group
    // as long as no broker name occurs twice.
    for (auto it = _AccountGroups.rbegin(); it != _AccountGroups.rend(); ++it)
        if ((*it)->traderName == name) return *it;
    return nullptr;
}

ns::Ref<WTAccountGroup> WTAccountManager::currentGroup() const {
    // Only the name is stored, so the group is looked up at each call. The answer is null when no
    // text is stored or no group has that name.
    ns::Value name = defaults().objectForKey(kCurrentGroupName);
    return name.string() ? groupOfName(*name.string()) : nullptr;
}

void WTAccountManager::setCurrentGroup(const ns::Ref<WTAccountGroup>& group) {
    if (!group) return;
    auto held = groupOfName(group->traderName);
    if (!held) {
        // Takes the given object itself, not a copy, so the caller and the manager share it from
        // here on.
        _AccountGroups.push_back(group);
    } else if (held != group) {
        // The held group stays; a phone verification recorded on another object of the same broker
        // would otherwise be dropped unsaved.
        if (!group->phoneNumber.empty()) held->phoneNumber = group->phoneNumber;
        if (!group->verifyCode.empty()) held->verifyCode = group->verifyCode;
    }
    saveAccountList();
    defaults().setObject(kCurrentGroupName, group->traderName);
}

std::optional<WTAccountArray> WTAccountManager::accountsOfGroup(const std::string& name) const {
    auto g = groupOfName(name);
    if (!g) return std::nullopt;
    // Copies the list but not the accounts: sorting the result leaves the group's order alone,
    // while editing an account in it edits the saved one.
    return *g->accounts;
}

void WTAccountManager::setAccountGroups(const WTAccountGroupArray& groups) {
    // Replaces the readable groups only; items in m_unreadableGroups stay and are written back by
    // the save.
    _AccountGroups = groups;
    saveAccountList();
}

bool WTAccountManager::isSavedAccount(const WTAccount& account) const {
    auto accounts = accountsOfGroup(account.traderName);
    if (!accounts) return false;
    return std::any_of(accounts->begin(), accounts->end(),
                       [&](const ns::Ref<WTAccount>& a) { return sameAccount(*a, account); });
}

bool WTAccountManager::phoneDidVerify(const std::string& traderName, const std::string& phone,
                                      const std::string& code, const WTAccount* verifying) {
    // There is nothing to record without both values, and true is right because no write failed.
    if (phone.empty() || code.empty()) return true;
    // Works for groups and accounts alike, as both have these two fields. It answers whether
    // something changed, so repeating the same verification writes nothing.
    auto take = [&](auto& holder) {
        if (holder.phoneNumber == phone && holder.verifyCode == code) return false;
        holder.phoneNumber = phone;
        holder.verifyCode = code;
        return true;
    };
    // Picks the accounts that may take the new code. If 1 is saved with this phone and 2 with
    // another, 1 matches, and 2 matches only when it is `verifying`.
    auto logsInWithIt = [&](const WTAccount& a) {
        return a.phoneNumber == phone ||
               (verifying && a.traderName == verifying->traderName && sameAccount(a, *verifying));
    };
    bool changed = false;
    for (const auto& g : _AccountGroups) {
        if (g->traderName != traderName) continue;
        // take() stands before `changed` because || stops at the first true; the other way round,
        // updates after the first change would be skipped.
        changed = take(*g) || changed;
        for (const auto& a : *g->accounts)
            if (logsInWithIt(*a)) changed = take(*a) || changed;
    }
    // This is a fresh object decoded from the store, so the change made to it below lasts only if
    // it is passed to store().
    auto last = latestUsedAccount();
    const bool lastChanged = last && last->traderName == traderName && logsInWithIt(*last) && take(*last);
    if (!changed && !lastChanged) return true;
    return store(lastChanged ? last.get() : nullptr);
}

void WTAccountManager::sortAccounts(WTAccountArray& accounts) {
    // Dereferences each element, so the list must hold no null. Accounts with equal numbers keep
    // their order.
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const auto& a, const auto& b) { return a->accountID < b->accountID; });
}

WTAccountGroupArray WTAccountManager::groupsWithAccounts(const WTAccountArray& accounts) {
    WTAccountGroupArray groups;
    for (const auto& a : accounts) {
        // Nulls are dropped here, which the later sorting relies on.
        if (!a) continue;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return g->traderName == a->traderName; });
        if (it == groups.end()) {
            groups.push_back(std::make_shared<WTAccountGroup>(a->traderName));
            // push_back can move the vector's storage and invalidate `it`, so it is pointed anew
            // at the group just added.
            it = groups.end() - 1;
        }
        (*it)->addAccount(a);
    }
    for (const auto& g : groups) sortAccounts(*g->accounts);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a->traderName < b->traderName; });
    return groups;
}

ns::Ref<WTAccount> WTAccountManager::latestUsedAccount() {
    auto bytes = defaults().dataForKey(kWTLatestUsedAccountKey);
    if (!bytes) return nullptr;
    // Decodes a new object at each call; changing it does not change the stored account.
    return WTAccount::initWithCoder(ns::unarchiveDictionary(*bytes, "WTAccount"));
}

bool WTAccountManager::setLatestUsedAccount(const WTAccount& account) {
    // Not taken by the disk, the stored one stays in memory too: the next login shows what the next start would.
    auto bytes = ns::archivedData(account);
    if (bytes && wtStoreTradeKey(kWTLatestUsedAccountKey, std::move(*bytes))) return true;
    ns::Log("WTAccountManager: the last used account was not saved");
    return false;
}

std::optional<std::string> WTAccountManager::getFirstCharOfAccountType(const std::string& type) {
    if (type == "上海A股") return "A";
    if (type == "上海B股") return "C";
    return std::nullopt;
}

std::string WTAccountManager::getRandomCheckCode(int n) {
    if (n <= 0) return "";
    // The random number has at most 10 digits; more digits than that are leading zeros.
    uint64_t modulus = 1;
    // For n = 4 the modulus is 10000, so the value lies between 0 and 9999, and 57 is written as
    // "0057".
    for (int i = 0; i < n && i < 10; ++i) modulus *= 10;
    uint64_t value = ns::randomNumber() % modulus;
    char buf[32];
    // The width stops at 20 so that the text always fits the 32-byte buffer.
    std::snprintf(buf, sizeof buf, "%0*llu", n < 20 ? n : 20, static_cast<unsigned long long>(value));
    std::string code(buf);
    // Adds the zeros beyond 20 digits: n = 25 puts five in front of the 20 already written.
    if (n > 20) code.insert(0, size_t(n - 20), '0');
    return code;
}
