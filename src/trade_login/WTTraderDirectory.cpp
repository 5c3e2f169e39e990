#include "trade_login/WTTraderDirectory.h"

#include <optional>
#include <string>

#include "foundation/archive.h"
#include "foundation/log.h"
#include "foundation/user_defaults.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/WTTrader.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTTradeStore.h"
#include "trade_kit/WTEngineText.h"

namespace wtlogin {

namespace {

ns::UserDefaults& defaults() { return ns::UserDefaults::standard(); }

// A directory the quote service sent this run that could not be written, a wipe of the trade data standing
// unfinished: it is downloaded, nothing the customer saved, so the login lists its brokers for the run; only its
// writing waits for the wipe. It stands in for what the settings file it was meant for would hold.
struct RunDirectory {
    uint16_t crc = 0;
    ns::Ref<ns::Array> stored;
    std::string settings;  // that file's path
};
std::optional<RunDirectory> runDirectory;

const RunDirectory* unwritten() {
    if (runDirectory && runDirectory->settings != ns::UserDefaults::standardPath()) runDirectory.reset();
    return runDirectory ? &*runDirectory : nullptr;
}

}  // namespace

bool IsCommonVersion() { return defaults().boolForKey(kWTCommonVersionKey); }

uint16_t StoredDirectoryCRC() {
    if (const RunDirectory* run = unwritten()) return run->crc;
    return uint16_t(defaults().integerForKey(kWTTraderCRCKey) & 0xFFFF);
}

bool HoldsDirectory(uint16_t crc, const ns::Ref<ns::Array>& traders) { return crc != 0 && traders; }

bool StoreDirectory(uint16_t crc, const ns::Ref<ns::Array>& traders) {
    if (!HoldsDirectory(crc, traders)) return false;
    auto stored = ns::Array::create();
    for (const ns::Value& v : *traders) {
        auto trader = v.objectAs<WTTrader>();
        if (!trader) continue;
        if (auto bytes = ns::archivedData(*trader)) stored->addObject(std::move(*bytes));
    }
    if (!wtMayWriteTradeData()) {  // a wipe that stands unfinished would take it at the next start
        runDirectory = RunDirectory{crc, stored, ns::UserDefaults::standardPath()};
        return false;
    }
    runDirectory.reset();
    defaults().setObject(kWTTraderListKey, stored);
    defaults().setObject(kWTTraderCRCKey, int64_t(crc));
    return true;
}

std::vector<ns::Ref<WTTrader>> StoredTraders() {
    std::vector<ns::Ref<WTTrader>> out;
    const RunDirectory* run = unwritten();
    auto list = run ? run->stored : defaults().arrayForKey(kWTTraderListKey);
    if (!list) return out;
    for (const ns::Value& v : *list) {
        const ns::Data* bytes = v.data();
        if (!bytes) continue;
        if (auto t = WTTrader::initWithCoder(ns::unarchiveDictionary(*bytes, "WTTrader"))) out.push_back(t);
    }
    return out;
}

ns::Ref<WTTrader> StoredTrader(const std::string& name, int* position) {
    auto all = StoredTraders();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i]->name != name) continue;
        if (position) *position = int(i);
        return all[i];
    }
    if (position) *position = -1;
    return nullptr;
}

std::vector<std::string> TradeServerAddresses(const WTTrader& trader) {
    std::vector<std::string> out;
    for (const auto& a : trader.addressList) {
        if (!a || a->addressType != 1) continue;
        out.push_back(a->address + ":" + std::to_string(a->port));
        ns::Log("wt server address: %s", out.back().c_str());
    }
    return out;
}

void UseTradeServersOf(const WTTrader& trader) {
    // The link of a session he is in is not a broker list's to end: what it names serves the next login, whose screens
    // take it again.
    if (WTEngine().isTradeLogin()) return;
    auto list = TradeServerAddresses(trader);
    if (auto pool = AppDataPool(); pool && pool->IO_IndexServerINF) pool->IO_IndexServerINF->setWtserverAddrlist(list);
    WTEngine().takeServersOf(trader.name);
}

}  // namespace wtlogin
