/*
 * Builds broker records, turns them into keyed dictionaries and back, and groups them for display.
 * A record made from a name gets its string of initials from PinYinMaker, and the first initial
 * becomes the search key unless the caller passes one. groupsWithTraders gathers records by that
 * key and sorts them. Archiving nests: a group writes its traders and a trader its addresses, and
 * each initWithCoder reads the key strings its encodeWithCoder wrote, so the two must change
 * together. Groups refer to the traders they are given without copying them.
 */
#include "quote/WTTrader.h"

#include <algorithm>

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "quote/pinyin_table.inc"

std::string PinYinMaker::getCharacterOfChineseString(const std::string& text) {
    std::string out;
    // Decoded by UTF-16 unit: a character outside the basic plane gives two "#".
    size_t n = ns::utf16Length(text);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        std::string ch = ns::utf16Substring(text, i, 1);
        uint16_t unit = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(ch.data());
        // The byte count of the UTF-8 piece picks the decoding: E4 B8 AD has three bytes and gives
        // 0x4000 | 0x0E00 | 0x2D = 0x4E2D. Any other length leaves unit at 0, and the pass still
        // adds one character, so out keeps step with the UTF-16 units.
        if (ch.size() == 1)
            unit = p[0];
        else if (ch.size() == 2)
            unit = uint16_t((p[0] & 0x1F) << 6 | (p[1] & 0x3F));
        else if (ch.size() == 3)
            unit = uint16_t((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
        out.push_back(pinyinFirstLetter(unit));
    }
    return out;
}

// ---- WTTraderAddress

ns::Ref<WTTraderAddress> WTTraderAddress::initWithCoder(const ns::Ref<ns::Dictionary>& keys) {
    if (!keys) return nullptr;
    auto a = std::make_shared<WTTraderAddress>();
    a->address = keys->stringForKey("Address");
    a->port = keys->intForKey("Port");
    a->tradeType = keys->intForKey("TradeType");
    a->title = keys->stringForKey("Title");
    a->addressType = keys->intForKey("AddressType");
    return a;
}

void WTTraderAddress::encodeWithCoder(ns::Dictionary& keys) const {
    keys.setObject("Address", address);
    keys.setObject("Port", port);
    keys.setObject("TradeType", tradeType);
    keys.setObject("Title", title);
    keys.setObject("AddressType", addressType);
}

ns::Ref<WTTraderAddress> WTTraderAddress::copy() const {
    auto a = std::make_shared<WTTraderAddress>();
    a->address = address;
    a->port = port;
    a->tradeType = tradeType;
    a->title = title;
    a->addressType = addressType;
    return a;
}

void WTTraderAddress::traderAddressLog() const {
    ns::DebugLog("\tAddress: %s", address.c_str());
    ns::DebugLog("\tPort: %d", port);
    ns::DebugLog("\tTradeType: %d", tradeType);
    ns::DebugLog("\tAddressType: %d", addressType);
    ns::DebugLog("\tTitle: %s", title.c_str());
}

// ---- WTTrader

ns::Ref<WTTrader> WTTrader::initWithName(const std::string& name) {
    auto t = initWithName(name, "");
    // Must follow the call above, which fills pinYin. An empty name gives an empty pinYin;
    // substr(0, 1) is valid on that and yields an empty key.
    t->searchKey = t->pinYin.substr(0, 1);
    return t;
}

ns::Ref<WTTrader> WTTrader::initWithName(const std::string& name, const std::string& searchKey) {
    auto t = std::make_shared<WTTrader>();
    t->name = name;
    t->pinYin = PinYinMaker::getCharacterOfChineseString(name);
    t->searchKey = searchKey;
    return t;
}

ns::Ref<WTTrader> WTTrader::initWithCoder(const ns::Ref<ns::Dictionary>& keys) {
    if (!keys) return nullptr;
    auto t = std::make_shared<WTTrader>();
    t->name = keys->stringForKey("Name");
    t->searchKey = keys->stringForKey("SearchKey");
    t->pinYin = keys->stringForKey("PinYin");
    // Copied, so later edits to the attributes stay out of the archive's dictionary. Without this
    // key the record keeps the empty dictionary from its member initializer.
    if (auto attrs = keys->dictionaryForKey("AttributeList")) t->attributeList = attrs->copy();
    if (auto list = keys->arrayForKey("AddressList"))
        for (const auto& v : *list)
            if (auto a = WTTraderAddress::initWithCoder(v.dictionary())) t->addressList.push_back(a);
    return t;
}

void WTTrader::encodeWithCoder(ns::Dictionary& keys) const {
    keys.setObject("Name", name);
    keys.setObject("SearchKey", searchKey);
    keys.setObject("PinYin", pinYin);
    keys.setObject("AttributeList", attributeList ? attributeList->copy() : ns::Dictionary::create());
    auto list = ns::Array::create();
    // Each address is dereferenced, so the list must hold no null; initWithCoder respects this by
    // adding only non-null records.
    for (const auto& a : addressList) list->addObject(ns::archiveDictionary(*a));
    keys.setObject("AddressList", list);
}

ns::Ref<WTTrader> WTTrader::copy() const {
    auto t = std::make_shared<WTTrader>();
    t->name = name;
    t->searchKey = searchKey;
    t->pinYin = pinYin;
    t->addressList = addressList;
    t->attributeList = attributeList ? attributeList->copy() : ns::Dictionary::create();
    return t;
}

void WTTrader::traderLog() const {
    ns::DebugLog("Trader Name: %s", name.c_str());
    ns::DebugLog("PinYin: %s", pinYin.c_str());
    ns::DebugLog("Search Key: %s", searchKey.c_str());
    ns::DebugLog("Trader attribute:");
    if (attributeList)
        for (const auto& [k, v] : *attributeList)
            ns::DebugLog("Key: %s , Value: %s", std::string(k).c_str(), v.stringValue().c_str());
    ns::DebugLog("Trader address:");
    for (const auto& a : addressList) a->traderAddressLog();
}

// ---- WTTraderGroup

ns::Ref<WTTraderGroup> WTTraderGroup::initWithName(const std::string& name) {
    auto g = std::make_shared<WTTraderGroup>();
    g->name = name;
    return g;
}

void WTTraderGroup::sortTraders() {
    // Names compare byte by byte, which for UTF-8 is code point order, not pinyin order. Equal
    // names stay in the order they were added.
    std::stable_sort(traders.begin(), traders.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
}

std::vector<ns::Ref<WTTraderGroup>> WTTraderGroup::groupsWithTraders(const std::vector<ns::Ref<WTTrader>>& traders) {
    std::vector<ns::Ref<WTTraderGroup>> groups;
    for (const auto& t : traders) {
        if (!t) continue;
        t->traderLog();
        // The whole key is compared, so traders with an empty key share one group with an empty
        // name.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g->name == t->searchKey; });
        // Inserting may move the vector's storage, so the iterator it returns replaces the old one
        // before the trader is added.
        if (it == groups.end()) it = groups.insert(groups.end(), initWithName(t->searchKey));
        (*it)->addTrader(t);
    }
    for (auto& g : groups) g->sortTraders();
    // In byte order "#" (0x23) comes before the lowercase letters: keys b, #, a end as #, a, b.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
    return groups;
}

ns::Ref<WTTraderGroup> WTTraderGroup::initWithCoder(const ns::Ref<ns::Dictionary>& keys) {
    if (!keys) return nullptr;
    auto g = initWithName(keys->stringForKey("Name"));
    if (auto list = keys->arrayForKey("Traders"))
        for (const auto& v : *list)
            if (auto t = WTTrader::initWithCoder(v.dictionary())) g->traders.push_back(t);
    return g;
}

void WTTraderGroup::encodeWithCoder(ns::Dictionary& keys) const {
    keys.setObject("Name", name);
    auto list = ns::Array::create();
    for (const auto& t : traders) list->addObject(ns::archiveDictionary(*t));
    keys.setObject("Traders", list);
}

ns::Ref<WTTraderGroup> WTTraderGroup::copy() const {
    auto g = initWithName(name);
    // The vector is new, so adding or sorting in the copy leaves this group's own list alone.
    g->traders = traders;
    return g;
}
