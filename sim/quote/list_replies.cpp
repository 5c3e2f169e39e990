// Quote list pages: 2955 by list id, by explicit codes and for local lists; 2938 futures lists;
// 2300 and 2301 fund lists. Rows are sorted on the server by a column number:
//   0 code, 1 last price, 2 change rate, 3 change, 4 volume, 5 amount, 6 open, 7 high, 8 low,
//   9 previous close, 10 amplitude; direction 0 descending, 1 ascending.
// List ids: 1..N the server's markets in their order, 101 the indices of SH and SZ, 102 the A shares
// of SH, 103 those of both, 104 those of SZ, 105 the indices with constituent numbers, 106/107 the
// codes the request carries. 2938 takes a futures category (menu value) or a market
// position; 2300 lists the open-end funds, 2301 the money funds.
#include <algorithm>

#include "sim/common/body_reader.h"
#include "sim/common/wire.h"
#include "sim/quote/quote_replies.h"
#include "sim/quote/quote_service.h"

namespace sim {

namespace {

// The snapshot is taken once per row, so the sort and the written fields work on the same numbers.
struct Row {
    const Listed* l;
    Snapshot s;
};

int64_t sortKey(const Row& r, int column) {
    const Snapshot& s = r.s;
    switch (column) {
        case 1: return s.last;
        case 2: return changeRate(s.last, s.prevClose);
        // Widened before subtracting, so the difference cannot overflow 32 bits.
        case 3: return int64_t(s.last) - s.prevClose;
        case 4: return s.volume;
        case 5: return s.amount;
        case 6: return s.open;
        case 7: return s.high;
        case 8: return s.low;
        case 9: return s.prevClose;
        // In 0.01 % of the previous close: a high of 1,030 and a low of 990 against 1,000 give
        // 400. Without a previous close it is 0.
        case 10: return s.prevClose > 0 ? (int64_t(s.high) - s.low) * 10000 / s.prevClose : 0;
        default: return 0;
    }
}

void sortRows(std::vector<Row>& rows, int column, int direction) {
    // Column 0 and unknown columns keep the order in which the rows were collected, whatever the
    // direction.
    if (column <= 0 || column > 10) return;  // table order
    // Rows with equal keys stay in table order in both directions, so consecutive pages of one
    // list fit together while the quotes stand still.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const int64_t x = sortKey(a, column), y = sortKey(b, column);
        return direction == 1 ? x < y : x > y;
    });
}

std::vector<Row> rowsOf(const MarketModel& model, const std::vector<const Listed*>& ls) {
    std::vector<Row> rows;
    rows.reserve(ls.size());
    for (const Listed* l : ls) rows.push_back(Row{l, model.snapshot(*l)});
    return rows;
}

// These two saturate instead of wrapping, so a value too large for its field arrives as the
// field's limit and keeps its sign.
int32_t i32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int16_t i16(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// The optional groups of a 2955 record, in the order of their bits.
void writeGroups(BodyWriter& w, const MarketModel& model, const Row& r, uint16_t mask) {
    const Listed& l = *r.l;
    const Snapshot& s = r.s;
    if (mask & 0x001) w.u16(uint32_t(model.lotSize(l))).i32(i32(s.volume));
    // A share of 40 to 59 % of the volume, fixed per instrument. The 2940 reply uses the same hash
    // arguments, so list and detail screen agree; change both together.
    if (mask & 0x002) w.i32(i32(s.volume * int64_t(40 + model.hash(l, 10) % 20) / 100));
    if (mask & 0x004) w.i32(s.lastVolume);
    // 50 to 299, by the same formula as in the 2940 reply.
    if (mask & 0x008) w.u16(uint16_t(i16(50 + int64_t(model.hash(l, 11, uint64_t(s.day)) % 250))));
    // Volume over circulating shares in 0.01 %: 200,000 of 40,000,000 give 50. The divisor is at
    // least 1, so an instrument without shares does not divide by zero.
    if (mask & 0x010) w.u16(uint16_t(i16(s.volume * 10000 / std::max<int64_t>(1, model.shares(l)))));
    if (mask & 0x020) {
        auto p = model.path(l, s.day);
        // With 100 points this is index 94, five before the last one at 99. In the first minutes
        // it stays at the day's first point.
        const int32_t before = p->price[size_t(std::max(0, s.points - 6))];
        w.u16(uint16_t(i16(changeRate(s.last, before))));
    }
    // Between -10,000 and 10,000, hashed with the number of points, so it changes as the day goes
    // on.
    if (mask & 0x040) w.u16(uint16_t(i16(int64_t(model.hash(l, 12, uint64_t(s.points)) % 20001) - 10000)));
    if (mask & 0x080) w.u8(uint32_t(model.hash(l, 13, uint64_t(s.day)) % 4));
    if (mask & 0x100) w.i32(i32(500 + int64_t(model.hash(l, 14) % 6000))).i32(i32(80 + int64_t(model.hash(l, 15) % 900)));
    // The best ask and bid of the book in the 2940 reply, which starts one step above the last
    // price and at it.
    if (mask & 0x200) w.i32(s.last + 1).i32(s.last);
    if (mask & 0x400) {
        int d7 = s.day, d30 = s.day;
        // These steps count trading days, not calendar days, so the 30-day reference lies about
        // six weeks back.
        for (int i = 0; i < 7; ++i) d7 = model.previousTradingDay(d7);
        for (int i = 0; i < 30; ++i) d30 = model.previousTradingDay(d30);
        w.i32(changeRate(s.last, model.dayClose(l, d7))).i32(i32(int64_t(model.hash(l, 16, uint64_t(s.day)) % 3000)));
        w.i32(changeRate(s.last, model.dayClose(l, d30))).i32(i32(int64_t(model.hash(l, 17, uint64_t(s.day)) % 9000)));
    }
    if (mask & 0x800) {
        // One hash supplies all seven fields, each from a different shift. The modulo and offset
        // give symmetric ranges such as -1,000 to 1,000; the last two bytes run from 0 to 10 and 0
        // to 5.
        const uint64_t h = model.hash(l, 18, uint64_t(s.day));
        w.u16(uint16_t(i16(int64_t(h % 2001) - 1000))).u16(uint16_t(i16(int64_t((h >> 12) % 2001) - 1000)));
        w.i32(i32(int64_t((h >> 24) % 20001) - 10000)).i32(i32(int64_t((h >> 40) % 2001) - 1000));
        w.i32(i32(int64_t((h >> 52) % 2001) - 1000));
        w.u8(uint32_t((h >> 8) % 11)).u8(uint32_t((h >> 20) % 6));
    }
}

ns::Data stockListReply(const MarketModel& model, uint16_t listId, uint16_t mask, uint32_t total,
                        const std::vector<Row>& page, const std::vector<int>& constituent) {
    BodyWriter w;
    // Only the twelve groups that writeGroups knows remain, and this trimmed mask is what the
    // reply reports. A new group needs a wider mask here, or its bit is dropped.
    mask &= 0x0FFF;
    // The total covers the whole list and is capped at 65,535, while the second number counts the
    // rows of this page.
    w.u16(listId).u16(mask).u16(std::min<uint32_t>(total, 0xFFFF)).u16(uint32_t(page.size()));
    for (size_t i = 0; i < page.size(); ++i) {
        const Row& r = page[i];
        w.str(r.l->code).str(r.l->inst->name).u8(r.l->inst->decimals).u8(uint32_t(r.l->inst->type));
        w.i32(r.s.prevClose).i32(r.s.open).i32(r.s.last).i32(r.s.high).i32(r.s.low).i32(r.s.amount);
        // `constituent` must run parallel to `page` for this list id; for the others it is not
        // read and may be empty.
        if (listId == kIndexListId) w.u16(uint32_t(constituent[i]));
        writeGroups(w, model, r, mask);
    }
    return frame(2955, w.data());
}

std::vector<Row> pageOf(const std::vector<Row>& rows, uint32_t start, uint32_t count) {
    // A start at or past the end gives an empty page; the check also keeps the iterators below
    // within the rows.
    if (start >= rows.size()) return {};
    // Added as size_t, so a large start and count do not wrap at 32 bits.
    const size_t end = std::min<size_t>(rows.size(), size_t(start) + count);
    return std::vector<Row>(rows.begin() + long(start), rows.begin() + long(end));
}

ns::Data answer2955(const MarketModel& model, const RequestFrame& r) {
    BodyReader in(r.body);
    const uint16_t listId = in.u16(), mask = in.u16();
    // These requests have no sort or page fields: the number of codes follows the mask directly.
    if (listId == 106 || listId == 107) {
        // Codes chosen by the client, answered in its order; unknown codes are left out.
        const uint16_t n = in.u16();
        std::vector<const Listed*> ls;
        // A reader that has run out ends the loop, so the announced number is not relied on. The
        // row limit counts the codes found, not those read.
        for (uint16_t i = 0; i < n && !in.bad() && int(ls.size()) < kMostListRows; ++i)
            if (const Listed* l = model.find(in.str())) ls.push_back(l);
        auto rows = rowsOf(model, ls);
        return stockListReply(model, listId, mask, uint32_t(rows.size()), rows, {});
    }
    const int column = in.u8(), direction = in.u8();
    // Start and count are read in this order, and the count is limited before it is used for the
    // page.
    const uint16_t start = in.u16(), count = uint16_t(std::min<int>(in.u16(), kMostListRows));
    std::vector<const Listed*> ls;
    if (listId == kIndexListId) {
        for (const char* m : {"SH", "SZ"})
            for (const Listed* l : model.ofMarket(m))
                if (l->inst->type == InstrumentType::Index) ls.push_back(l);
    } else if (listId >= 101 && listId <= 104) {
        const auto type = listId == 101 ? InstrumentType::Index : InstrumentType::Stock;
        for (const char* m : {"SH", "SZ"}) {
            // The second letter tells the two markets apart: 102 skips SZ and 104 skips SH, while
            // 101 and 103 take both, SH first.
            if ((listId == 102 && m[1] == 'Z') || (listId == 104 && m[1] == 'H')) continue;
            for (const Listed* l : model.ofMarket(m))
                if (l->inst->type == type) ls.push_back(l);
        }
    } else {
        // Comparing with the last entry alone is enough only while the model keeps the instruments
        // of one market together; a market split in two would appear twice and shift the ids
        // behind it. An id with no market leaves the list empty.
        std::vector<const Market*> markets;
        for (const auto& l : model.all())
            if (markets.empty() || markets.back() != l.market) markets.push_back(l.market);
        if (listId >= 1 && listId <= markets.size()) ls = model.ofMarket(markets[listId - 1]->title);
    }
    auto rows = rowsOf(model, ls);
    if (listId == kIndexListId) {
        // Constituent numbers travel with their rows through the sort.
        std::vector<std::pair<Row, int>> tagged;
        // The number is the 1-based place in the unsorted list, so it has to be given before
        // sorting and paging.
        for (size_t i = 0; i < rows.size(); ++i) tagged.emplace_back(rows[i], int(i + 1));
        // Takes the same columns as sortRows; the two ranges must change together.
        if (column > 0 && column <= 10)
            std::stable_sort(tagged.begin(), tagged.end(), [&](const auto& a, const auto& b) {
                const int64_t x = sortKey(a.first, column), y = sortKey(b.first, column);
                return direction == 1 ? x < y : x > y;
            });
        std::vector<Row> page;
        std::vector<int> numbers;
        // Rows and numbers are cut in one loop, which keeps them parallel as stockListReply
        // requires.
        for (size_t i = start; i < tagged.size() && i < size_t(start) + count; ++i) {
            page.push_back(tagged[i].first);
            numbers.push_back(tagged[i].second);
        }
        return stockListReply(model, listId, mask, uint32_t(rows.size()), page, numbers);
    }
    sortRows(rows, column, direction);
    return stockListReply(model, listId, mask, uint32_t(rows.size()), pageOf(rows, start, count), {});
}

ns::Data answer2938(const MarketModel& model, const RequestFrame& r) {
    BodyReader in(r.body);
    const uint16_t listId = in.u16();
    const int direction = in.u8(), column = in.u8();  // the reverse of 2955
    const uint16_t start = in.u16(), count = uint16_t(std::min<int>(in.u16(), kMostListRows));
    std::vector<const Listed*> ls;
    std::vector<const Market*> futuresMarkets;
    // Positions count futures markets alone, so the same number can mean another market here than
    // in 2955.
    for (const auto& l : model.all())
        if (l.futures() && (futuresMarkets.empty() || futuresMarkets.back() != l.market)) futuresMarkets.push_back(l.market);
    for (const auto& l : model.all()) {
        if (!l.futures()) continue;
        // Position 1 is the first entry, and the range check comes before the index is used.
        const bool byMarket = listId >= 1 && listId <= futuresMarkets.size() && futuresMarkets[listId - 1] == l.market;
        if (byMarket || l.inst->category == listId) ls.push_back(&l);
    }
    auto rows = rowsOf(model, ls);
    sortRows(rows, column, direction);
    auto page = pageOf(rows, start, count);
    BodyWriter w;
    w.u16(uint32_t(std::min<size_t>(rows.size(), 0xFFFF))).u16(uint32_t(page.size()));
    for (const Row& row : page) {
        const Snapshot& s = row.s;
        w.str(row.l->code).str(row.l->inst->name).u8(row.l->inst->decimals).u16(uint32_t(model.lotSize(*row.l)));
        w.i32(s.last).i32(s.prevClose).i32(i32(s.volume)).i32(s.high).i32(s.low).i32(s.open).i32(s.amount);
        // The previous close stands in the place of the previous settlement, as in the 2939 reply.
        w.i32(s.average).i32(s.prevClose).i32(s.openInterest).i32(s.prevOpenInterest);
    }
    return frame(2938, w.data());
}

// Decided by the name alone: a fund without this word counts as open-end. The literal and the
// names must share one encoding for the search to match.
bool moneyFund(const Listed& l) { return l.inst->name.find("货币") != std::string::npos; }

ns::Data answerFunds(const MarketModel& model, const RequestFrame& r) {
    BodyReader in(r.body);
    const int column = in.u8(), direction = in.u8();
    const uint16_t start = in.u16(), count = uint16_t(std::min<int>(in.u16(), kMostListRows));
    std::vector<const Listed*> ls;
    // Comparing the two booleans splits the market cleanly: each fund is in exactly one of the
    // lists 2300 and 2301.
    for (const Listed* l : model.ofMarket("OF"))
        if (moneyFund(*l) == (r.type == 2301)) ls.push_back(l);
    auto rows = rowsOf(model, ls);
    sortRows(rows, column, direction);
    auto page = pageOf(rows, start, count);
    BodyWriter w;
    w.u16(uint32_t(page.size()));
    for (const Row& row : page) {
        const Snapshot& s = row.s;
        // The values are dated one trading day before the day of the snapshot.
        const int32_t navDate = yyyymmdd(model.previousTradingDay(s.day));
        w.str(row.l->code).str(row.l->inst->name).u8(row.l->inst->decimals);
        // The accumulated value adds the same hashed offset, 0 to 4,999, as the 2311 line, so both
        // show one figure for the same net value.
        if (r.type == 2300) {
            // Net value, the one before it, and the accumulated net value.
            w.i32(s.last).i32(s.prevClose).i32(s.last + int32_t(model.hash(*row.l, 20) % 5000));
        } else {
            // Income per 10,000 shares, seven-day yield (0.001 %), and the previous income.
            w.i32(s.last).i32(int32_t(1500 + model.hash(*row.l, 21, uint64_t(s.day)) % 2000)).i32(s.prevClose);
            // The yield formula from above with the previous trading day put in, so it repeats the
            // yield reported for that day. Both lie between 1,500 and 3,499, or 1.5 to 3.499 %.
            w.i32(int32_t(1500 + model.hash(*row.l, 21, uint64_t(model.previousTradingDay(s.day))) % 2000));
        }
        w.i32(navDate);
    }
    // The total comes after the rows here, while 2955 and 2938 send it before them.
    w.u16(uint32_t(std::min<size_t>(rows.size(), 0xFFFF)));
    return frame(r.type, w.data());
}

}  // namespace

// In 0.01 %, rounded toward zero: 1,000 to 1,025 gives 250. A previous close of zero or below
// gives 0. The 64-bit step keeps the multiplication by 10,000 from overflowing.
int32_t changeRate(int32_t last, int32_t prevClose) {
    return prevClose > 0 ? int32_t((int64_t(last) - prevClose) * 10000 / prevClose) : 0;
}

void serveLists(QuoteService& service, std::shared_ptr<const MarketModel> model) {
    service.serve(2955, [model](const RequestFrame& r) { return answer2955(*model, r); });
    service.serve(2938, [model](const RequestFrame& r) { return answer2938(*model, r); });
    // Both fund types share one handler, which tells them apart by the type in the request frame.
    service.serve(2300, [model](const RequestFrame& r) { return answerFunds(*model, r); });
    service.serve(2301, [model](const RequestFrame& r) { return answerFunds(*model, r); });
}

}  // namespace sim
