// Reply bodies of every parsed message (server list, menu, lists, instruments, ticker, charts, detail panels,
// accounts), each handed to its parser with the parameters the screens pass (lists already holding records),
// plain or coded; and the session-table file. Nothing may be read or written outside the data, whatever the counts claim.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/paths.h"
#include "quote/DataPool.h"
#include "quote/MarketTimes.h"
#include "quote/QuoteMessages.h"
#include "quote/StockBasicInf.h"

namespace {

ns::Ref<ns::Array> listOf(int n, auto make) {
    auto a = ns::Array::create();
    for (int i = 0; i < n; ++i) a->addObject(make(i));
    return a;
}

ns::Ref<ns::Dictionary> paramsFor(uint16_t type, uint8_t variant) {
    auto basic = std::make_shared<StockBasicInf>();
    basic->code = (variant & 1) ? "SG0001" : "SH600000";
    basic->type = int8_t(variant >> 4);
    auto bars = listOf(variant % 4, [](int i) {
        auto k = std::make_shared<KLineItem>();
        k->time = 20240101 + i * 3;
        return k;
    });
    auto points = listOf(variant % 3, [](int i) {
        auto p = std::make_shared<StkMinLineItem>();
        p->time = 2358 + i;
        p->totalVol = i;
        return p;
    });
    auto ticks = listOf(variant % 3, [](int i) {
        auto t = std::make_shared<StkStrikeDetailItem>();
        t->time = 100000 + i;
        t->holdVol = 50;
        return t;
    });
    int mode = int(variant % 5) - 1;
    return ns::Dictionary::create({
        {"basicInf", basic},
        {"klist7", bars},
        {"minlist", points},
        {"StkKLineDict", ns::Dictionary::create({{"exrlist", ns::Array::create()}})},
        {"ktype", 7},
        {"reqCount", 200},
        {"reqDate", 0},
        {"kinfo7", ns::Dictionary::create({{"code", basic->code}})},
        {"dataPos", 0},
        {"ddilist", ns::Array::create()},
        {"LastPos", 0},
        {"strikelist", ticks},
        {"IGXlist", ns::Array::create()},
        {"reqPos", 0},
        {"mode", type == 1902 ? mode + 1 : mode},
        {"sendStatu", "82"},
        {"ServerINF", std::make_shared<IndexServerINF>()},
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ns::Ref<DataPool> pool = [] {
        ns::setDocumentsPath("/tmp/fuzz_quote_messages");
        ns::setBundlePath("/tmp/fuzz_quote_messages/none");
        return DataPool::create();
    }();
    if (size < 2) return 0;
    const uint8_t pick = data[0], variant = data[1];
    data += 2;
    size -= 2;
    if (pick == 0xFF) {
        MarketTimes::decode(ns::Data(data, data + size));
        return 0;
    }
    const auto messages = QuoteMessages();
    const QuoteMessage& message = messages[pick % messages.size()];
    const uint16_t type = message.type;
    const uint16_t attr = (pick & 0x80) ? 0x0002 : 0;
    ns::Data frame = {0x7B, uint8_t(type), uint8_t(type >> 8), uint8_t(attr), uint8_t(attr >> 8),
                      uint8_t(size), uint8_t(size >> 8)};
    frame.insert(frame.end(), data, data + size);
    pool->IO_UserConfig->setObject("SelfSelectStock", ns::Array::create({"SH600000", "SZ000001"}));
    // Straight to the parsers: the pool's empty-body rule is not in the way of what they must survive.
    message.parse(*pool, frame, paramsFor(type, variant));
    return 0;
}
