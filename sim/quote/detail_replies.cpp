// Side panels of the detail screen: ticks (2970), big orders of a stock (2931) and of a market
// (2932), and the members contributing most to an index's move (2929). Big orders are the day's
// ticks of at least one and a half times the instrument's usual trade; positions are 0-based for
// big orders and 1-based for ticks.
#include <algorithm>

#include "sim/common/body_reader.h"
#include "sim/common/wire.h"
#include "sim/quote/quote_replies.h"
#include "sim/quote/quote_service.h"

namespace sim {

namespace {

// Carries its instrument so that the orders of several stocks can be merged into one list and
// still be written with code and name.
struct BigOrder {
    const Listed* l;
    int8_t type;  // 0 big buy, 1 big sell, 2 institutional buying, 3 institutional selling
    int16_t time; // HHMM
    int32_t volume;
};

// The mean volume per tick, rounded down and at least 1, so the thresholds built on it are never
// zero, even for a day without ticks.
int32_t usualTrade(const std::vector<Tick>& ticks) {
    int64_t sum = 0;
    for (const auto& t : ticks) sum += t.volume;
    return int32_t(ticks.empty() ? 1 : std::max<int64_t>(1, sum / int64_t(ticks.size())));
}

std::vector<BigOrder> bigOrders(const Listed& l, const std::vector<Tick>& ticks) {
    const int32_t usual = usualTrade(ticks);
    std::vector<BigOrder> out;
    for (const auto& t : ticks) {
        // Both sides are scaled to keep the one and a half in whole numbers. With a usual trade of
        // 7 the limit is 21: a volume of 10 gives 20 and is dropped, 11 gives 22 and stays.
        // Institutional orders start at three times the usual, here 21.
        if (t.volume * 2 < usual * 3) continue;
        const bool institutional = t.volume >= usual * 3;
        // The side gives 0 or 1 and the institutional size adds 2, which yields the four types.
        // Dividing the time by 100 drops the seconds.
        out.push_back(BigOrder{&l, int8_t((t.atAsk ? 0 : 1) + (institutional ? 2 : 0)), int16_t(t.time / 100), t.volume});
    }
    return out;
}

ns::Data answer2931(const MarketModel& model, const RequestFrame& r) {
    BodyReader in(r.body);
    const Listed* l = model.find(in.str());
    // A negative position counts as 0 and a negative count asks for no rows. The two reads stand
    // in separate declarators, so the position is taken from the body first.
    const int pos = std::max<int>(0, in.i16()), count = std::clamp<int>(in.i16(), 0, kMostShortRows);
    if (!l) return frame(r.type, {});
    const auto ticks = model.ticks(*l);
    const auto orders = bigOrders(*l, ticks);
    // The same measure that bigOrders uses, so the shares below and the listed orders agree on
    // what is big.
    const int32_t usual = usualTrade(ticks);
    // Shares of the day's volume by order size and side, in 0.01 %.
    int64_t share[2][3] = {}, day = 0, big[2] = {}, organ[2] = {};
    for (const auto& t : ticks) {
        day += t.volume;
        const int side = t.atAsk ? 0 : 1;
        // With a usual trade of 100, volumes up to 49 give -1, 50 to 149 give 0, 150 to 299 give 1
        // and 300 or more give 2. The smallest still count in `day`, so the six shares can add up
        // to less than 10,000.
        const int size = t.volume * 2 < usual ? -1 : t.volume * 2 < usual * 3 ? 0 : t.volume < usual * 3 ? 1 : 2;
        if (size >= 0) share[side][size] += t.volume;
        // Institutional volume is counted here as well, so `organ` is a part of `big` and not an
        // addition to it.
        if (size >= 1) big[side] += t.volume;
        if (size == 2) organ[side] += t.volume;
    }
    // Rounds down, and gives 0 on a day without volume instead of dividing by zero.
    auto rate = [&](int64_t v) { return uint32_t(day ? v * 10000 / day : 0); };
    // Capped at 32,767 because the field has two bytes.
    auto vol = [](int64_t v) { return uint32_t(std::min<int64_t>(v / 100, INT16_MAX)); };  // hundreds of lots
    BodyWriter w;
    for (int side = 0; side < 2; ++side)
        for (int size = 0; size < 3; ++size) w.u16(rate(share[side][size]));
    w.u16(vol(big[0])).u16(vol(big[1])).u16(vol(organ[0])).u16(vol(organ[1]));
    // A position past the end becomes the list's size, so the reply has no rows and reports that
    // size as its start.
    const int from = std::min<int>(pos, int(orders.size())), to = std::min<int>(int(orders.size()), from + count);
    w.u16(uint32_t(from)).u16(uint32_t(to - from));
    for (int i = from; i < to; ++i) w.u8(uint32_t(orders[size_t(i)].type)).u16(uint32_t(orders[size_t(i)].time)).i32(orders[size_t(i)].volume);
    return frame(2931, w.data());
}

// The big orders of the market's forty largest stocks, in time order.
ns::Data answer2932(const MarketModel& model, const RequestFrame& r) {
    BodyReader in(r.body);
    const std::string market = in.str();
    const int pos = std::max<int>(0, in.i16()), count = std::clamp<int>(in.i16(), 0, kMostNamedRows);
    std::vector<const Listed*> stocks;
    for (const Listed* l : model.ofMarket(market))
        if (l->inst->type == InstrumentType::Stock) stocks.push_back(l);
    // The sort must come before the cut to forty; stocks with equal shares keep the market's
    // order.
    std::stable_sort(stocks.begin(), stocks.end(),
                     [&](const Listed* a, const Listed* b) { return model.shares(*a) > model.shares(*b); });
    if (stocks.size() > 40) stocks.resize(40);
    std::vector<BigOrder> orders;
    for (const Listed* l : stocks) {
        // Each stock is measured against its own usual trade, so this has to happen before the
        // lists are merged.
        auto mine = bigOrders(*l, model.ticks(*l));
        orders.insert(orders.end(), mine.begin(), mine.end());
    }
    // Times are whole minutes, so many orders compare equal; the stable sort leaves those in order
    // of stock size and, within one stock, in tick order.
    std::stable_sort(orders.begin(), orders.end(), [](const BigOrder& a, const BigOrder& b) { return a.time < b.time; });
    const int from = std::min<int>(pos, int(orders.size())), to = std::min<int>(int(orders.size()), from + count);
    BodyWriter w;
    w.u16(uint32_t(from)).u16(uint32_t(to - from));
    for (int i = from; i < to; ++i) {
        const BigOrder& o = orders[size_t(i)];
        w.str(o.l->code).str(o.l->inst->name).u8(uint32_t(o.type)).u16(uint32_t(o.time)).i32(o.volume);
    }
    return frame(2932, w.data());
}

// LastPos 0: the newest |count|; a positive count: from LastPos on; a negative one: the |count|
// ending at LastPos.
ns::Data answer2970(const MarketModel& model, const RequestFrame& r) {
    BodyReader in(r.body);
    const Listed* l = model.find(in.str());
    const int32_t last = in.i32();
    // The sign of the count selects the direction, so it is limited on both sides.
    const int count = std::clamp<int>(in.i16(), -kMostShortRows, kMostShortRows);
    if (!l) return frame(r.type, {});
    const auto ticks = model.ticks(*l);
    const int total = int(ticks.size());
    const int want = std::abs(count);
    int first, n;  // 1-based
    if (last <= 0) {
        // With 100 ticks and 20 wanted this gives 81 to 100; with only 5 ticks it gives 1 to 5,
        // and with none n is 0.
        first = std::max(1, total - want + 1);
        n = std::min(total, want);
    } else if (count >= 0) {
        first = last;
        // From 95 of 100 ticks with 20 wanted, n is 6. A start past the last tick makes the
        // difference zero or negative, which becomes 0 rows.
        n = std::clamp(total - last + 1, 0, want);
    } else {
        // An end past the newest tick is pulled back to it. For LastPos 50 and a count of -20 the
        // result is 31 to 50.
        const int end = std::min(last, total);
        first = std::max(1, end - want + 1);
        n = std::max(0, end - first + 1);
    }
    const bool hold = l->futures();
    BodyWriter w;
    w.u8(hold ? 1 : 0).i32(first).u16(uint32_t(n));
    for (int i = first; i < first + n; ++i) {
        const Tick& t = ticks[size_t(i) - 1];
        // The top bit of the price word tells the side, so the price itself must stay non-negative
        // and use the lower 31 bits.
        w.i32(t.time).u32(uint32_t(t.price) | (t.atAsk ? 0x80000000u : 0)).i32(t.volume);
        if (hold) w.i32(t.openInterest);
    }
    return frame(2970, w.data());
}

// Contribution of each stock to the index's points: its change times its capital share.
ns::Data answer2929(const MarketModel& model, const RequestFrame& r) {
    BodyReader in(r.body);
    std::string market;
    // The market is two single bytes, read in separate statements to fix their order.
    market += char(in.u8());
    market += char(in.u8());
    const int order = in.u8();
    // Read and dropped, to bring the reader to the count behind it.
    in.u16();
    const int count = std::min<int>(in.u16(), kMostNamedRows);
    const Listed* index = model.find(market == "SZ" ? "SZ399001" : "SH000001");
    struct Item {
        const Listed* l;
        int32_t contribution, change;
    };
    std::vector<Item> items;
    int64_t capital = 0;
    std::vector<std::pair<const Listed*, Snapshot>> stocks;
    for (const Listed* l : model.ofMarket(market)) {
        if (l->inst->type != InstrumentType::Stock) continue;
        stocks.emplace_back(l, model.snapshot(*l));
        // Previous closes keep the weights fixed through the day, and both this sum and the weight
        // below must use them for the weights to add up to 1.
        capital += int64_t(stocks.back().second.prevClose) * model.shares(*l);
    }
    // Without an index the level is 0, and so are all contributions.
    const int32_t level = index ? model.snapshot(*index).prevClose : 0;  // index points x 100
    for (const auto& [l, s] : stocks) {
        const double weight = capital ? double(int64_t(s.prevClose) * model.shares(*l)) / double(capital) : 0;
        const int32_t change = changeRate(s.last, s.prevClose);
        // The change is in 0.01 %. At a level of 300,000 (3,000 points), a change of 200 and a
        // weight of 0.05 the result is 300, or 3 points.
        items.push_back(Item{l, int32_t(double(level) * change / 10000 * weight), change});
    }
    // Order 1 puts the largest gains first, other values the largest losses. Cutting to `count`
    // has to wait until after this.
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        return order == 1 ? a.contribution > b.contribution : a.contribution < b.contribution;
    });
    if (int(items.size()) > count) items.resize(size_t(count));
    BodyWriter w;
    w.u16(uint32_t(items.size()));
    for (const auto& i : items) w.str(i.l->code).str(i.l->inst->name).i32(i.contribution).u16(uint16_t(int16_t(i.change)));
    return frame(2929, w.data());
}

}  // namespace

void serveDetails(QuoteService& service, std::shared_ptr<const MarketModel> model) {
    service.serve(2970, [model](const RequestFrame& r) { return answer2970(*model, r); });
    service.serve(2931, [model](const RequestFrame& r) { return answer2931(*model, r); });
    service.serve(2932, [model](const RequestFrame& r) { return answer2932(*model, r); });
    service.serve(2929, [model](const RequestFrame& r) { return answer2929(*model, r); });
}

}  // namespace sim
