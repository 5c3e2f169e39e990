// Stored trade data read back: an account group archive from the user defaults and the trade
// configuration file, with every accessor the screens call.
#include <cstddef>
#include <cstdint>

#include "foundation/archive.h"
#include "foundation/plist.h"
#include "trade/WTAccountManager.h"
#include "trade/WTConfigLoader.h"

// Offers the same bytes to three readers in turn: as an archived account group, as a single
// archived account, and as a property list that serves as the trade configuration. Results are
// discarded, so a finding shows only as a crash or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ns::Data bytes(data, data + size);

    if (auto group = WTAccountGroup::initWithCoder(ns::unarchiveDictionary(bytes, "WTAccountGroup"))) {
        auto copy = group->copy();
        WTAccountManager::sortAccounts(*copy->accounts);
        (void)ns::archivedData(*group);
    }
    (void)WTAccount::initWithCoder(ns::unarchiveDictionary(bytes, "WTAccount"));

    WTConfigLoader config;
    // Assigning the member directly puts the fuzzed property list behind the accessors below
    // without a file in between.
    config.configData = ns::propertyListFromData(bytes).dictionary();
    (void)config.isCommonVersion();
    (void)config.configTrader();
    for (auto list : {config.mainMenuItems(), config.marginMainMenuItems(), config.headerMenuItems(),
                      config.popupMenuItems(), config.quickEntrustMenuItems(), config.currency(),
                      config.timeoutSetting(), config.checkCodeTypes(), config.entrustTypes()}) {
        // An accessor may give no list and an entry need not be a dictionary, so both are tested
        // before an id is read.
        if (!list) continue;
        for (const auto& v : *list)
            if (auto d = v.dictionary()) (void)d->intForKey("id");
    }
    (void)config.fundRiskMessage();
    (void)config.createAccountMessage();
    (void)config.hideLoginTraderName();
    (void)config.intrestedStockType();
    return 0;
}
