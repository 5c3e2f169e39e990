// Quotes of one instrument by its code: 2939 static, 2310 fund data, 2940 dynamic with the order
// book, 2206 market breadth of an index, 2311 fund net-value line, 2966 ex-rights records. An
// unknown code is answered with an empty body.
#include <algorithm>

#include "sim/common/body_reader.h"
#include "sim/common/wire.h"
#include "sim/quote/quote_replies.h"
#include "sim/quote/quote_service.h"

namespace sim {

namespace {

int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A stock's total capital: its circulating shares and half as many again that do not trade.
int64_t totalShares(int64_t circulating) { return circulating * 3 / 2; }

const Listed* asked(const MarketModel& model, const RequestFrame& r) {
    BodyReader in(r.body);
    return model.find(in.str());
}

ns::Data answer2939(const MarketModel& model, const RequestFrame& r) {
    const Listed* l = asked(model, r);
    if (!l) return frame(r.type, {});
    const Snapshot s = model.snapshot(*l);
    const int limit = l->inst->type == InstrumentType::Index ? 0 : l->futures() ? 5 : 10;  // percent
    BodyWriter w;
    w.str(l->code).str(l->inst->name).u8(uint32_t(l->inst->type)).u8(l->inst->decimals).u16(uint32_t(model.lotSize(*l)));
    w.i32(s.prevClose).i32(s.prevClose + s.prevClose * limit / 100).i32(s.prevClose - s.prevClose * limit / 100);
    if (l->futures()) {
        // The previous settlement is the previous close, which the client takes over.
        w.i32(s.prevOpenInterest).i32(s.prevClose);
    } else {
        // Capital in the unit of the volume (lots), as the turnover rate divides one by the other.
        const int64_t circulating = model.shares(*l);
        w.i32(clamp32(circulating)).i32(clamp32(totalShares(circulating)));
    }
    return frame(2939, w.data());
}

ns::Data answer2310(const MarketModel& model, const RequestFrame& r) {
    const Listed* l = asked(model, r);
    if (!l) return frame(r.type, {});
    BodyWriter w;
    w.str(l->code).str(l->inst->name).u8(uint32_t(l->inst->type)).u8(l->inst->decimals);
    return frame(2310, w.data());
}

// Ten levels a side around the last price: asks above it, bids at and below it.
ns::Data answer2940(const MarketModel& model, const RequestFrame& r) {
    const Listed* l = asked(model, r);
    if (!l) return frame(r.type, {});
    const Snapshot s = model.snapshot(*l);
    const bool futures = l->futures();
    BodyWriter w;
    w.u8(futures ? 1 : 0);
    w.i32(s.last).i32(s.open).i32(s.high).i32(s.low).i32(clamp32(s.volume)).i32(s.amount);
    w.i32(clamp32(s.volume * int64_t(40 + model.hash(*l, 10) % 20) / 100)).i32(s.lastVolume).i32(s.average);
    if (futures) w.i32(s.average).i32(s.openInterest).i32(s.openInterest - s.prevOpenInterest);
    w.u16(uint32_t(50 + model.hash(*l, 11, uint64_t(s.day)) % 250));
    w.u16(20);
    const uint64_t h = model.hash(*l, 30, uint64_t(s.points));
    auto volume = [&](int side, int level) {
        return int32_t(1 + (model.hash(*l, 31 + uint64_t(side), h + uint64_t(level)) % 500));
    };
    for (int level = 9; level >= 0; --level) w.i32(s.last + 1 + level).i32(volume(0, level));
    for (int level = 0; level < 10; ++level) w.i32(std::max(1, s.last - level)).i32(volume(1, level));
    return frame(2940, w.data());
}

// Rise, flat and fall counts over the stocks of the index's market, their average prices and their
// circulating and total market values in units of 10,000.
ns::Data answer2206(const MarketModel& model, const RequestFrame& r) {
    const Listed* l = asked(model, r);
    if (!l || l->inst->type != InstrumentType::Index) return frame(r.type, {});
    int rise = 0, flat = 0, fall = 0;
    int64_t priceSum = 0, weighted = 0, weights = 0, circulating = 0, total = 0, n = 0;
    for (const Listed* x : model.ofMarket(l->market->title)) {
        if (x->inst->type != InstrumentType::Stock) continue;
        const Snapshot s = model.snapshot(*x);
        (s.last > s.prevClose ? rise : s.last < s.prevClose ? fall : flat)++;
        const int64_t shares = model.shares(*x);
        priceSum += s.last;
        weighted += int64_t(s.last) * shares;
        weights += shares;
        circulating += model.turnover(*x, int64_t(s.last) * shares);  // in units of 10,000, as amounts
        total += model.turnover(*x, int64_t(s.last) * totalShares(shares));
        ++n;
    }
    BodyWriter w;
    w.u16(uint32_t(rise)).u16(uint32_t(flat)).u16(uint32_t(fall));
    w.i32(clamp32(n ? priceSum / n : 0)).i32(clamp32(weights ? weighted / weights : 0));
    w.i32(clamp32(circulating)).i32(clamp32(total));
    return frame(2206, w.data());
}

// The net value of each trading day, a year back: date, net value, accumulated net value.
ns::Data answer2311(const MarketModel& model, const RequestFrame& r) {
    const Listed* l = asked(model, r);
    if (!l) return frame(r.type, {});
    auto bars = model.bars(*l, 7, 0, 250);
    const int32_t accumulated = int32_t(model.hash(*l, 20) % 5000);
    BodyWriter w;
    w.u16(uint32_t(bars.size()));
    for (const auto& b : bars) w.i32(b.time).i32(b.close).i32(b.close + accumulated);
    return frame(2311, w.data());
}

// Stocks pay each June from their second year on: bonus shares, rights issues and cash, x 10,000.
ns::Data answer2966(const MarketModel& model, const RequestFrame& r) {
    const Listed* l = asked(model, r);
    if (!l) return frame(r.type, {});
    BodyWriter records;
    int n = 0;
    if (l->inst->type == InstrumentType::Stock || l->inst->type == InstrumentType::BShare) {
        int y, m, d;
        civilFromDays(model.currentDay(*l), y, m, d);
        for (int year = 2017; year <= y; ++year) {
            int day = daysFromCivil(year, 6, 10 + int(model.hash(*l, 40, uint64_t(year)) % 15));
            while (!model.isTradingDay(day)) ++day;
            if (day > model.currentDay(*l)) break;
            const uint64_t h = model.hash(*l, 41, uint64_t(year));
            const int32_t give = h % 4 == 0 ? int32_t(h % 5 + 1) * 1000 : 0;  // shares per share
            const int32_t pei = h % 7 == 0 ? 1000 : 0;
            const int32_t peiPrice = pei ? model.dayClose(*l, day) * 10000 / 100 / 2 : 0;
            const int32_t profit = int32_t((h >> 8) % 50) * 100;
            records.i32(yyyymmdd(day)).i32(give).i32(pei).i32(peiPrice).i32(profit);
            ++n;
        }
    }
    BodyWriter w;
    w.u16(uint32_t(n)).bytes(records.data());
    return frame(2966, w.data());
}

}  // namespace

void serveInstrumentQuotes(QuoteService& service, std::shared_ptr<const MarketModel> model) {
    service.serve(2939, [model](const RequestFrame& r) { return answer2939(*model, r); });
    service.serve(2310, [model](const RequestFrame& r) { return answer2310(*model, r); });
    service.serve(2940, [model](const RequestFrame& r) { return answer2940(*model, r); });
    service.serve(2206, [model](const RequestFrame& r) { return answer2206(*model, r); });
    service.serve(2311, [model](const RequestFrame& r) { return answer2311(*model, r); });
    service.serve(2966, [model](const RequestFrame& r) { return answer2966(*model, r); });
}

}  // namespace sim
