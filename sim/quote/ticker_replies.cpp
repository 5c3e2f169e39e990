// The status bar's index ticker (2207) and rolling news (2600). A news item lasts five minutes;
// its text quotes the Shanghai index as the ticker shows it. The ticker carries the indices' short
// names, the two characters its name cell has room for.
#include <cstdio>

#include "sim/common/wire.h"
#include "sim/quote/quote_replies.h"
#include "sim/quote/news_pages.h"
#include "sim/quote/quote_service.h"

namespace sim {

namespace {

struct TickerIndex {
    const char* code;
    const char* shortName;
};
const TickerIndex kTicker[] = {{"SH000001", "上证"}, {"SZ399001", "深成"}, {"SZ399006", "创业"},
                               {"SH000300", "沪深"}, {"SH000016", "上50"}, {"IXDJIA", "道指"},
                               {"IXNDX", "纳指"},    {"IXN225", "日经"},   {"IXFTSE", "富时"}};

std::string priceText(int32_t v, int decimals) {
    if (decimals <= 0) return std::to_string(v);
    std::string digits = std::to_string(v < 0 ? -int64_t(v) : int64_t(v));
    if (digits.size() <= size_t(decimals)) digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - size_t(decimals), ".");
    return v < 0 ? "-" + digits : digits;
}

ns::Data answer2207(const MarketModel& model) {
    BodyWriter entries;
    uint32_t n = 0;
    for (const TickerIndex& index : kTicker) {
        const Listed* l = model.find(index.code);
        if (!l) continue;
        const Snapshot s = model.snapshot(*l);
        entries.str(index.shortName).u8(l->inst->decimals).i32(s.last).i32(s.prevClose).i32(s.amount);
        ++n;
    }
    BodyWriter w;
    w.u16(n).bytes(entries.data());
    return frame(2207, w.data());
}

ns::Data answer2600(const MarketModel& model) {
    const int64_t id = model.nowMinute() / 5 - 5000000;  // a new item every five minutes
    if (id <= 0) return frame(2600, BodyWriter().i32(0).take());
    std::string text = newsHeadline(id);
    if (const Listed* l = model.find("SH000001")) {
        const Snapshot s = model.snapshot(*l);
        text += "；" + l->inst->name + "报" + priceText(s.last, l->inst->decimals) + "点";
    }
    BodyWriter w;
    w.i32(int32_t(id)).str(text);
    return frame(2600, w.data());
}

}  // namespace

void serveTicker(QuoteService& service, std::shared_ptr<const MarketModel> model) {
    service.serve(2207, [model](const RequestFrame&) { return answer2207(*model); });
    service.serve(2600, [model](const RequestFrame&) { return answer2600(*model); });
}

}  // namespace sim
