#include "trade/WTTradeStore.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/private_files.h"
#include "foundation/user_defaults.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"

namespace {

const std::vector<std::string> kAccountKeys = {kWTAccountGroupsKey, kWTLatestUsedAccountKey, kWTAccountGroupsAsideKey};

bool isAccountKey(const std::string& key) {
    return std::find(kAccountKeys.begin(), kAccountKeys.end(), key) != kAccountKeys.end();
}

// What the saved account groups on the disk hold: accounts, or a broker's verified phone and its code.
void readGroups(const ns::Value& stored, WTWipeLeft& left) {
    auto list = stored.array();
    if (!list) {
        left.accounts = left.accounts || !stored.isNull();  // not a list: nothing tells what it holds
        return;
    }
    for (const ns::Value& item : *list) {
        const ns::Data* bytes = item.data();
        auto group = bytes ? WTAccountGroup::initWithCoder(ns::unarchiveDictionary(*bytes, "WTAccountGroup")) : nullptr;
        if (!group) {
            left.accounts = true;
            continue;
        }
        left.accounts = left.accounts || !group->accounts->empty() || !group->unreadableAccounts.empty();
        left.phones = left.phones || !group->phoneNumber.empty() || !group->verifyCode.empty();
    }
}

// A file of the settings that cannot be read as one (a copy set aside, a cut write): the trade keys it names.
void scanSettingsBytes(const std::string& path, WTWipeLeft& left) {
    const auto bytes = ns::readFile(path);
    if (!bytes) {
        left.accounts = true;  // a file that stays unread may hold anything the settings held
        return;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    for (const char* key : kWTTradeKeys) {
        if (text.find(key) == std::string_view::npos) continue;
        (isAccountKey(key) ? left.accounts : left.settings) = true;
    }
}

// The trade data the disk holds after a wipe: every file of the phones and of the settings read as it is, and the
// screen pictures.
WTWipeLeft whatStayed() {
    WTWipeLeft left;
    for (const std::string& file : TradeDataEngine::userDataFilesLeft()) {
        std::error_code ec;
        left.phones = left.phones || std::filesystem::file_size(file, ec) > 0 || ec;
    }
    const std::string settings = ns::UserDefaults::standardPath();
    if (std::filesystem::exists(std::filesystem::symlink_status(settings))) {
        if (auto stored = ns::readPropertyList(settings).dictionary()) {
            for (const char* key : kWTTradeKeys) {
                const ns::Value value = stored->objectForKey(key);
                if (value.isNull()) continue;
                if (key == std::string_view(kWTAccountGroupsKey)) readGroups(value, left);
                else (isAccountKey(key) ? left.accounts : left.settings) = true;
            }
        } else {
            scanSettingsBytes(settings, left);
        }
    }
    for (const std::string& copy : ns::setAsideCopies(settings)) scanSettingsBytes(copy, left);
    for (const std::string& cut : ns::writeLeftoversOf(settings)) scanSettingsBytes(cut, left);
    left.pictures = !ns::snapshots().empty();
    return left;
}

}  // namespace

WTWipeLeft wtWipeTradeData(TradeDataEngine* engine) {
    // Durable before the first removal: a wipe stopped anywhere after it is finished at the next start. Without
    // it nothing is removed: a stop halfway would leave data the customer is never told of.
    if (!ns::markWipeBegun(kWTWipeMark) && !ns::wipeBegun(kWTWipeMark)) {
        ns::Log("the wipe of the trade data cannot be marked: nothing is removed");
        return whatStayed();
    }
    // What logs in first: the phones with their communication passwords, then the saved accounts, which carry
    // them too, with every other trade key in the same write.
    if (engine) engine->clearUserData();
    else TradeDataEngine::removeUserDataFiles();
    ns::UserDefaults::standard().removeObjectsForKeys(std::vector<std::string>(std::begin(kWTTradeKeys), std::end(kWTTradeKeys)));
    // A settings file that could not be read was set aside whole: it holds the saved accounts too.
    ns::removeSetAside(ns::UserDefaults::standardPath());
    ns::removeStoreLeftovers();  // writes cut short: copies of either store
    ns::removeSnapshots();
    WTWipeLeft left = whatStayed();
    if (!left.any()) ns::markWipeFinished(kWTWipeMark);
    // What the customer reads of the next start follows the mark on the disk, whatever could be written.
    left.marked = ns::wipeBegun(kWTWipeMark);
    return left;
}

WTWipeLeft wtFinishCutWipe() {
    if (!ns::wipeBegun(kWTWipeMark)) return {};
    ns::Log("a wipe of the trade data was stopped before its end: it is finished now");
    return wtWipeTradeData(nullptr);
}

bool wtMayWriteTradeData() {
    if (!ns::wipeBegun(kWTWipeMark)) return true;
    ns::Log("trade data to be written while a wipe stands unfinished: the wipe is finished first");
    // What the start wrote from the bundle is nothing of the customer's: this run goes on with it.
    auto& defaults = ns::UserDefaults::standard();
    const ns::Value common = defaults.objectForKey(kWTCommonVersionKey);
    wtWipeTradeData(nullptr);
    if (!common.isNull()) defaults.setObject(kWTCommonVersionKey, common);
    if (!ns::wipeBegun(kWTWipeMark)) return true;
    ns::Log("the wipe cannot be finished: nothing new is written");
    return false;
}

bool wtStoreTradeKey(std::string_view key, ns::Value value) {
    return wtStoreTradeKeys({{std::string(key), std::move(value)}});
}

bool wtStoreTradeKeys(const std::vector<std::pair<std::string, ns::Value>>& values) {
    return wtMayWriteTradeData() && ns::UserDefaults::standard().setObjectsOrKeep(values);
}

bool wtSetTradeKey(std::string_view key, ns::Value value) {
    return wtMayWriteTradeData() && ns::UserDefaults::standard().setObject(key, std::move(value));
}
