/*
 * Reads a property list into a dictionary and answers key lookups against it. A broker code at the
 * top level selects a section, and a lookup tries that section before the top level, whereas the
 * broker's directory entry is built from the section alone. Code and section are worked out again
 * on each call, so a reloaded dictionary takes effect at once.
 */
#include "trade/WTConfigLoader.h"

#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "quote/WTTrader.h"

WTConfigLoader::WTConfigLoader() { loadConfigFile(); }

std::string WTConfigLoader::filePath() {
    return ns::bundlePath() + "/" + "res_FuturesHalvora/EntrustTrade" + "/" + "WTConfig.plist";
}

void WTConfigLoader::loadConfigFile() { configData = ns::readPropertyList(filePath()).dictionary(); }

std::string WTConfigLoader::traderCode() const {
    if (!configData) return "";
    ns::Value code = configData->objectForKey(kWTTraderCode);
    if (code.isNumber()) {
        // A configuration mistake, but its meaning is plain: the broker of that number.
        ns::Log("WTConfig: %s should be a text", kWTTraderCode);
        return code.stringValue();
    }
    // A value that is neither number nor text counts as no code at all.
    return code.string() ? *code.string() : "";
}

ns::Ref<ns::Dictionary> WTConfigLoader::traderSection() const {
    std::string code = traderCode();
    // The code is also empty when configData is null, so this return protects the dereference
    // below.
    if (code.empty()) return nullptr;
    auto list = configData->dictionaryForKey(kWTTraderConfigList);
    return list ? list->dictionaryForKey(code) : nullptr;
}

ns::Value WTConfigLoader::getConfigOfKey(std::string_view key) const {
    if (!configData) return {};
    if (auto section = traderSection()) {
        ns::Value v = section->objectForKey(key);
        // Only a null value falls through to the top level; a false or 0 in the section still
        // wins.
        if (!v.isNull()) return v;
    }
    return configData->objectForKey(key);
}

bool WTConfigLoader::isCommonVersion() const {
    std::string code = traderCode();
    // This test is separate from traderSection, which looks up any nonempty code: "0" is common
    // here, yet a section named "0" would still apply.
    return code.empty() || ns::Value(code).intValue() == 0;
}

std::optional<std::string> WTConfigLoader::text(std::string_view key) const {
    ns::Value v = getConfigOfKey(key);
    // A number gives no value here, unlike in traderCode, which converts it.
    if (const std::string* s = v.string()) return *s;
    return std::nullopt;
}

ns::Ref<WTTrader> WTConfigLoader::configTrader() const {
    auto section = traderSection();
    if (!section) return nullptr;
    auto trader = std::make_shared<WTTrader>();
    trader->name = section->stringForKey("Name");
    trader->pinYin = section->stringForKey("PinYin");
    trader->searchKey = section->stringForKey("SearchKey");
    if (auto attributes = section->dictionaryForKey("AttributeList")) trader->attributeList = attributes;
    if (auto addresses = section->arrayForKey("AddressList")) {
        for (const ns::Value& v : *addresses) {
            auto entry = v.dictionary();
            // An entry that is not a dictionary is skipped, and the others keep their order.
            if (!entry) continue;
            auto a = std::make_shared<WTTraderAddress>();
            a->address = entry->stringForKey("address");
            a->port = entry->intForKey("port");
            a->addressType = entry->intForKey("addressType");
            a->tradeType = entry->intForKey("tradeType");
            a->title = entry->stringForKey("title");
            trader->addressList.push_back(std::move(a));
        }
    }
    return trader;
}
