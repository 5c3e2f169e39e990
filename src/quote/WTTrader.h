#pragma once
// The broker directory: brokers with their servers and attributes, grouped by the pinyin initial of their
// names for the trade login's picker, and kept in the user defaults as keyed archives.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/archive.h"
#include "foundation/object.h"
#include "foundation/value.h"

class WTTraderAddress : public ns::Object, public ns::Archivable {
public:
    std::string address;
    int32_t port = 0;
    int32_t tradeType = 0;
    std::string title;  // the broker list leaves it unset
    int32_t addressType = 0;  // 1 trade server, 2 the broker's own quote server

    static ns::Ref<WTTraderAddress> initWithCoder(const ns::Ref<ns::Dictionary>& keys);
    std::string archiveClassName() const override { return "WTTraderAddress"; }
    void encodeWithCoder(ns::Dictionary& keys) const override;
    ns::Ref<WTTraderAddress> copy() const;
    void traderAddressLog() const;
};

class WTTrader : public ns::Object, public ns::Archivable {
public:
    std::string name;
    std::string searchKey;
    std::string pinYin;
    ns::Ref<ns::Dictionary> attributeList = ns::Dictionary::create();  // "4" verification type, "5" login type
    std::vector<ns::Ref<WTTraderAddress>> addressList;

    static ns::Ref<WTTrader> initWithName(const std::string& name);
    static ns::Ref<WTTrader> initWithName(const std::string& name, const std::string& searchKey);
    static ns::Ref<WTTrader> initWithCoder(const ns::Ref<ns::Dictionary>& keys);
    std::string archiveClassName() const override { return "WTTrader"; }
    void encodeWithCoder(ns::Dictionary& keys) const override;
    // The dictionary and list are new; the attribute values and address records are shared.
    ns::Ref<WTTrader> copy() const;
    void traderLog() const;
};

class WTTraderGroup : public ns::Object, public ns::Archivable {
public:
    std::string name;
    std::vector<ns::Ref<WTTrader>> traders;

    static ns::Ref<WTTraderGroup> initWithName(const std::string& name);
    void addTrader(const ns::Ref<WTTrader>& trader) { traders.push_back(trader); }
    void sortTraders();
    static std::vector<ns::Ref<WTTraderGroup>> groupsWithTraders(const std::vector<ns::Ref<WTTrader>>& traders);
    static ns::Ref<WTTraderGroup> initWithCoder(const ns::Ref<ns::Dictionary>& keys);
    std::string archiveClassName() const override { return "WTTraderGroup"; }
    void encodeWithCoder(ns::Dictionary& keys) const override;
    ns::Ref<WTTraderGroup> copy() const;
};

class PinYinMaker {
public:
    // One initial (lowercase letter, or "#" outside the Chinese range) per UTF-16 unit of the text.
    static std::string getCharacterOfChineseString(const std::string& text);
};
