// The market-data and account messages of the quote test server, read back with the tests' own
// field reader: every reply decodes exactly to its end, the prices agree across messages and
// follow the clock, the same seed gives the same bytes, and a night session crosses midnight.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <atomic>
#include <map>
#include <tuple>
#include <memory>

#include "common/made_up_names.h"
#include "foundation/encoding.h"
#include "sim/quote/bitstream_encoder.h"
#include "sim/quote/market_model.h"
#include "sim/quote/markets.h"
#include "sim/quote/quote_sim.h"
#include "test_peer.h"

namespace {

using namespace simtest;

// Market time is UTC+8.
int64_t beijing(int y, int mo, int d, int h, int mi) {
    // The hour may go negative and still be right: 01:00 on the 10th adds -7 hours to that day's
    // midnight, which is 17:00 UTC on the 9th.
    return int64_t(sim::daysFromCivil(y, mo, d)) * 86400 + (h - 8) * 3600 + mi * 60;
}

// Builds request bodies in wire order, low byte first: u16(2955), which is 0x0B8B, appends 8B then
// 0B. Values wider than the field lose their high bits silently.
struct Body {
    ns::Data d;
    void u8(uint32_t v) { d.push_back(uint8_t(v)); }
    void u16(uint32_t v) { u8(v), u8(v >> 8); }
    void u32(uint32_t v) { u16(v), u16(v >> 16); }
    void str(const std::string& s) {
        // The prefix counts bytes, not characters, so a Chinese character in UTF-8 counts as
        // three.
        u16(uint32_t(s.size()));
        d.insert(d.end(), s.begin(), s.end());
    }
};

// The body of the requests that take a single string: an instrument code for the quotes, and a
// phone number for 1904.
ns::Data codeBody(const std::string& code) {
    Body b;
    b.str(code);
    return b.d;
}

// The fields that follow the marker byte. An attr of 0 means a plain body and 2 a coded one;
// length counts the body only.
struct Header {
    uint16_t type, attr, length;
};

// Moves the reader past the seven header bytes, so it has to be called once, before any body field
// is read.
Header headerOf(Fields& f) {
    f.u8();
    Header h;
    h.type = f.u16();
    h.attr = f.u16();
    h.length = f.u16();
    return h;
}

// One minute of the line. The time is HHMM as a number (10:30 is 1030, midnight is 0), the price
// is an integer at the instrument's decimals, and the volume is the running total since the
// session began, not the minute's own.
struct Point {
    int32_t time, price, volume, average, oi;
};

// nextPos is the index of the last point sent, 60 after 61 points; asking from it returns that
// point again and whatever is newer.
struct MinuteReply {
    int hold, nextPos;
    std::vector<Point> points;
};

// Reads a plain 2942 reply. A coded one fails on the attr check, since its points are packed
// differently.
MinuteReply readMinutes(const ns::Data& frame) {
    Fields f{frame};
    Header h = headerOf(f);
    EXPECT_EQ(h.attr, 0);
    MinuteReply r;
    r.hold = f.u8();
    f.u8(), f.u8();
    r.nextPos = int16_t(f.u16());
    int n = int16_t(f.u16());
    for (int i = 0; i < n; ++i) {
        // Braces evaluate their items from left to right, so the four reads follow the wire order.
        // Parentheses of a function call would not guarantee that.
        Point p{int32_t(f.u32()), int32_t(f.u32()), int32_t(f.u32()), int32_t(f.u32()), 0};
        // Open interest is on the wire only when the hold flag is set: a point takes 20 bytes with
        // it and 16 without.
        if (r.hold) p.oi = int32_t(f.u32());
        r.points.push_back(p);
    }
    // Checking the end as well as the fields catches a record that is longer or shorter than the
    // layout read here.
    EXPECT_TRUE(f.atEnd() && !f.bad);
    return r;
}

// Reads a plain 2944 reply into bars, oldest first. holdOut hands back the open-interest flag for
// callers that need to encode the same bars again.
std::vector<sim::KLineBar> readBars(const ns::Data& frame, bool* holdOut = nullptr) {
    Fields f{frame};
    Header h = headerOf(f);
    EXPECT_EQ(h.attr, 0);
    const bool hold = f.u8();
    if (holdOut) *holdOut = hold;
    int n = int16_t(f.u16());
    std::vector<sim::KLineBar> out;
    for (int i = 0; i < n; ++i) {
        sim::KLineBar b;
        b.time = int32_t(f.u32());
        // The commas sequence these reads, so the fields are taken strictly as open, high, low,
        // close, then volume and amount.
        b.open = int32_t(f.u32()), b.high = int32_t(f.u32()), b.low = int32_t(f.u32()), b.close = int32_t(f.u32());
        b.volume = int32_t(f.u32()), b.amount = int32_t(f.u32());
        if (hold) b.openInterest = int32_t(f.u32());
        out.push_back(b);
    }
    EXPECT_TRUE(f.atEnd() && !f.bad);
    return out;
}

// An until of 0 asks for the newest bars; another value asks for the page that ends at that bar
// time and includes it. Among the kinds, 1 is one minute, 7 is daily and 9 is monthly. Daily times
// are dates such as 20261209, while intraday times are packed by packedBarTime.
ns::Data klineRequest(const std::string& code, int kind, int32_t until, int count, uint16_t attr = 0) {
    Body b;
    b.str(code);
    b.u8(uint32_t(kind));
    b.u32(uint32_t(until));
    b.u16(uint32_t(count));
    return request(2944, b.d, 0x7B, attr);
}

// pos is the index of the first point wanted, 0 for the whole session. An attr of 2 asks for the
// coded form of the same data.
ns::Data minuteRequest(const std::string& code, int pos, uint16_t attr = 0) {
    Body b;
    b.str(code);
    b.u16(uint32_t(pos));
    return request(2942, b.d, 0x7B, attr);
}

// Runs a server on a clock that the test moves by hand, with one connection to its pool port. A
// test may set clock_ before start(), and has to call start() before ask(), because the connection
// is made there.
class QuoteMessagesTest : public ::testing::Test {
protected:
    // The server on the test's clock as it is: these tests open and close the markets with it.
    void start(uint64_t seed = 7) {
        sim::QuoteSimOptions o;
        o.seed = seed;
        // The lambda holds its own share of the counter rather than a pointer to the fixture, so
        // the clock lives as long as the server's options do.
        auto clock = clock_;
        o.clock = [clock] { return clock->load(); };
        o.hours = sim::MarketHours::Real;
        ports = server.start(o);
        // The ports are chosen while the server starts, so the peer can connect only after that.
        pool = std::make_unique<Peer>(ports.pool);
    }
    // One request, one reply. A frame left unread here would be taken for the answer to the next
    // request, so requests are not overlapped.
    ns::Data ask(const ns::Data& req) {
        pool->send(req);
        return pool->frame();
    }
    // The first instrument of that type in the market's own order, as market prefix plus code, in
    // the form of SH600000. An empty string means the market has none.
    std::string first(const char* market, sim::InstrumentType type) {
        for (const auto& m : server.markets())
            if (m.title == market)
                for (const auto& i : m.instruments)
                    if (i.type == type) return m.title + i.code;
        return "";
    }

    // Unix seconds, atomic because the server may read the time on another thread while the test
    // changes it. At 10:30 the morning session is sixty minutes old.
    std::shared_ptr<std::atomic<int64_t>> clock_ =
        std::make_shared<std::atomic<int64_t>>(beijing(2026, 12, 9, 10, 30));  // a Wednesday
    sim::QuoteSim server;
    sim::QuoteSimPorts ports;
    // Declared after the server, so the connection is destroyed before the server is.
    std::unique_ptr<Peer> pool;
};

// The fields of a 2940 reply that the tests compare. The book holds price and volume pairs in wire
// order, the ten asks before the ten bids.
struct Quote {
    int32_t last, open, high, low, volume, lastTrade;
    std::vector<std::pair<int32_t, int32_t>> book;
};

Quote readQuote(const ns::Data& frame) {
    Fields f{frame};
    headerOf(f);
    const int k = f.u8();
    Quote q;
    q.last = int32_t(f.u32()), q.open = int32_t(f.u32()), q.high = int32_t(f.u32()), q.low = int32_t(f.u32());
    q.volume = int32_t(f.u32());
    f.u32(), f.u32();
    q.lastTrade = int32_t(f.u32());
    f.u32();
    // A first body byte of 1 adds three more 32-bit fields here; skipping them wrongly would shift
    // the whole book.
    if (k == 1) f.u32(), f.u32(), f.u32();
    f.u16();
    int n = int16_t(f.u16());
    for (int i = 0; i < n; ++i) {
        // The price goes into a local first because the order in which function arguments are
        // evaluated is unspecified, and the two reads could otherwise swap.
        const int32_t price = int32_t(f.u32());
        q.book.emplace_back(price, int32_t(f.u32()));
    }
    EXPECT_TRUE(f.atEnd() && !f.bad);
    return q;
}

// Asks for the same instrument through five messages at one frozen instant and expects one set of
// numbers. For SC a future is used whatever the outer type is, so the outer loop varies only the
// SH code.
TEST_F(QuoteMessagesTest, LastPriceAgreesAcrossQuoteMinuteLineKLinesAndLists) {
    start();
    for (auto type : {sim::InstrumentType::Stock, sim::InstrumentType::Index}) {
        for (const char* market : {"SH", "SC"}) {
            std::string code = first(market, std::string(market) == "SC" ? sim::InstrumentType::Future : type);
            SCOPED_TRACE(code);
            Quote q = readQuote(ask(request(2940, codeBody(code))));
            MinuteReply m = readMinutes(ask(minuteRequest(code, 0)));
            auto days = readBars(ask(klineRequest(code, 7, 0, 5)));
            auto fives = readBars(ask(klineRequest(code, 2, 0, 3)));
            ASSERT_FALSE(m.points.empty());
            // An assertion that stops the test, because days[3] is read below. With five daily
            // bars, days[4] is today and days[3] is the day before.
            ASSERT_EQ(days.size(), 5u);
            EXPECT_EQ(q.last, m.points.back().price);
            EXPECT_EQ(q.last, days.back().close);
            // The newest five-minute bar is still forming at this point or has just ended, so its
            // close is the current price.
            EXPECT_EQ(q.last, fives.back().close);
            EXPECT_EQ(q.open, days.back().open);
            EXPECT_EQ(q.high, days.back().high);
            EXPECT_EQ(q.low, days.back().low);
            EXPECT_EQ(q.volume, m.points.back().volume);
            EXPECT_EQ(q.volume, days.back().volume);
            EXPECT_EQ(days.back().time, 20261209);
            // The static quote's previous close is yesterday's bar.
            Fields s{ask(request(2939, codeBody(code)))};
            headerOf(s);
            EXPECT_EQ(s.str(), code);
            s.str(), s.u8(), s.u8(), s.u16();
            EXPECT_EQ(int32_t(s.u32()), days[3].close);
            // The list row by code.
            Body lb;
            std::string lower = code;  // as favourites may hold it
            // Only the two market letters are lowered: SH600000 becomes sh600000. The reply is
            // expected to return the code in its usual capitals.
            lower[0] = char(lower[0] - 'A' + 'a'), lower[1] = char(lower[1] - 'A' + 'a');
            // List 106 takes explicit codes: the list number, a mask of the extra columns wanted,
            // the number of codes, then the codes. The reply repeats the list and mask before its
            // total and row count.
            lb.u16(106), lb.u16(0x201), lb.u16(1), lb.str(lower);
            Fields l{ask(request(2955, lb.d))};
            headerOf(l);
            EXPECT_EQ(l.u16(), 106);
            EXPECT_EQ(l.u16(), 0x201);
            EXPECT_EQ(l.u16(), 1);
            EXPECT_EQ(l.u16(), 1);
            EXPECT_EQ(l.str(), code);
            l.str(), l.u8(), l.u8();
            EXPECT_EQ(int32_t(l.u32()), days[3].close);
            EXPECT_EQ(int32_t(l.u32()), q.open);
            EXPECT_EQ(int32_t(l.u32()), q.last);
            // The bits in 0x201 add a 16-bit field, the volume and the best ask and bid after the
            // six base columns. A different mask needs different reads here.
            l.u32(), l.u32(), l.u32(), l.u16();
            EXPECT_EQ(int32_t(l.u32()), q.volume);
            EXPECT_EQ(int32_t(l.u32()), q.last + 1);  // best ask, then best bid
            EXPECT_EQ(int32_t(l.u32()), q.last);
            EXPECT_TRUE(l.atEnd() && !l.bad);
            // Ten levels a side: asks from the farthest down to the nearest, bids from the nearest out.
            ASSERT_EQ(q.book.size(), 20u);
            // The first entry is last + 10 and the tenth last + 1, the best ask of the list row
            // above. The bids then start at last itself and end at last - 9.
            for (int i = 0; i < 10; ++i) EXPECT_EQ(q.book[size_t(i)].first, q.last + 10 - i);
            for (int i = 0; i < 10; ++i) EXPECT_EQ(q.book[size_t(10 + i)].first, q.last - i);
        }
    }
}

// Turnover in units of 10,000 (rounded) as the plain minute line adds it up: each point's price (at
// the instrument's decimals) times the lots it added, times the lot size of the static quote.
int32_t turnoverOf(const MinuteReply& m, int decimals, int lot) {
    // 64 bits, because a day's sum of price times lots can pass the 32-bit range long before it is
    // scaled down.
    int64_t priceTimesLots = 0;
    int32_t before = 0;
    for (const Point& p : m.points) {
        // Volumes are running totals, so a point contributes its difference from the one before:
        // totals of 300 and 500 add 300 lots and then 200.
        priceTimesLots += int64_t(p.price) * (p.volume - before);
        before = p.volume;
    }
    int64_t unit = 10000;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    // Half a unit is added to round. A price of 1050 at 2 decimals, 300 lots of 100 give
    // 31,500,000; the unit is 1,000,000, so the result is 32 for a turnover of 315,000.
    return int32_t((priceTimesLots * lot + unit / 2) / unit);
}

// Works the turnover out from the minute line and expects the same figure in the quote, list,
// daily bar, futures list and ticker. A stock, an index and a future are used because decimals and
// lot size enter the sum.
TEST_F(QuoteMessagesTest, TurnoverIsInTenThousandsWhereverItTravels) {
    start();
    Body copper;
    copper.u16(201), copper.u8(1), copper.u8(1), copper.u16(0), copper.u16(1);
    Fields futures{ask(request(2938, copper.d))};
    headerOf(futures);
    futures.u16(), futures.u16();
    // Only the code is read for now. The reader keeps its place in the row, and the rest of it is
    // read after the loop.
    const std::string future = futures.str();
    for (const std::string& code : {first("SH", sim::InstrumentType::Stock), std::string("SH000001"), future}) {
        SCOPED_TRACE(code);
        Fields st{ask(request(2939, codeBody(code)))};
        headerOf(st);
        st.str(), st.str(), st.u8();
        const int decimals = st.u8(), lot = st.u16();
        const int32_t want = turnoverOf(readMinutes(ask(minuteRequest(code, 0))), decimals, lot);
        EXPECT_GT(want, 0);

        Fields dyn{ask(request(2940, codeBody(code)))};
        headerOf(dyn);
        dyn.u8();
        // Last, open, high, low and volume come before the turnover.
        for (int i = 0; i < 5; ++i) dyn.u32();
        EXPECT_EQ(int32_t(dyn.u32()), want) << "2940";

        Body byCode;
        byCode.u16(106), byCode.u16(0), byCode.u16(1), byCode.str(code);
        Fields row{ask(request(2955, byCode.d))};
        headerOf(row);
        row.u16(), row.u16(), row.u16(), row.u16(), row.str(), row.str(), row.u8(), row.u8();
        // Five columns, beginning with previous close, open and last, stand before the turnover.
        // With a mask of 0 nothing follows them for these codes except where the list adds its own
        // column.
        for (int i = 0; i < 5; ++i) row.u32();
        EXPECT_EQ(int32_t(row.u32()), want) << "2955";

        EXPECT_EQ(readBars(ask(klineRequest(code, 7, 0, 1))).back().amount, want) << "2944";
    }
    // Resumes the futures row just behind its code: the name, two small fields and six 32-bit ones
    // lead up to the turnover.
    futures.str(), futures.u8(), futures.u16();
    for (int i = 0; i < 6; ++i) futures.u32();
    const int32_t futureTurnover = int32_t(futures.u32());
    Fields fst{ask(request(2939, codeBody(future)))};
    headerOf(fst);
    fst.str(), fst.str(), fst.u8();
    const int fdec = fst.u8(), flot = fst.u16();
    EXPECT_EQ(futureTurnover, turnoverOf(readMinutes(ask(minuteRequest(future, 0))), fdec, flot)) << "2938";

    // The ticker: short names for its two-character name cell, the same turnover as the index's quote.
    Fields t{ask(request(2207))};
    headerOf(t);
    const int n = t.u16();
    ASSERT_GE(n, 5);
    for (int i = 0; i < n; ++i) {
        const std::string name = t.str();
        // Counted in UTF-16 units, since the byte length would mislead: 上证 is six bytes in UTF-8
        // but two units.
        EXPECT_LE(ns::utf16Length(name), 3u) << name;
        const int decimals = t.u8();
        t.u32(), t.u32();
        const int32_t amount = int32_t(t.u32());
        if (i == 0) {
            EXPECT_EQ(name, "上证");
            // The ticker carries decimals but no lot size, so the index's turnover is worked out
            // with a lot of 1.
            EXPECT_EQ(amount, turnoverOf(readMinutes(ask(minuteRequest("SH000001", 0))), decimals, 1));
        }
    }
    EXPECT_TRUE(t.atEnd() && !t.bad);
}

// The turnover rate divides the day's volume by the circulating capital, so the static quote's capital
// is in the volume's unit (lots): the detail page's rate then agrees with the list's own turnover rate
// (x 10,000). An index's market values are amounts (units of 10,000): the sum over its market's stocks
// of the last price times the circulating (or total) capital, well inside 32 bits.
TEST_F(QuoteMessagesTest, CapitalIsInLotsAndMarketValuesInTenThousands) {
    start();
    struct Capital {
        int decimals, lot;
        int32_t circulating, total;
    };
    // Reads one static quote to its end. Behind the lot size come the previous close and two more
    // fields, then the circulating and the total capital, both in lots.
    auto capitalOf = [&](const std::string& code) {
        Fields st{ask(request(2939, codeBody(code)))};
        headerOf(st);
        st.str(), st.str(), st.u8();
        Capital c;
        c.decimals = st.u8();
        c.lot = st.u16();
        st.u32(), st.u32(), st.u32();
        c.circulating = int32_t(st.u32());
        c.total = int32_t(st.u32());
        EXPECT_TRUE(st.atEnd() && !st.bad);
        return c;
    };
    for (const char* market : {"SH", "SZ", "HK"}) {
        int checked = 0;
        for (const auto& m : server.markets()) {
            if (m.title != market) continue;
            for (const auto& i : m.instruments) {
                // Five stocks a market keep the number of requests small. The count is compared
                // with 5 afterwards, so a market with too few stocks fails instead of passing
                // unchecked.
                if (i.type != sim::InstrumentType::Stock || checked == 5) continue;
                const std::string code = m.title + i.code;
                SCOPED_TRACE(code);
                ++checked;
                const Capital c = capitalOf(code);
                ASSERT_GT(c.circulating, 0);
                EXPECT_GT(c.total, c.circulating);
                const Quote q = readQuote(ask(request(2940, codeBody(code))));
                Body byCode;
                // Mask 0x010 adds a single 16-bit column, the turnover rate, behind the six base
                // ones.
                byCode.u16(106), byCode.u16(0x010), byCode.u16(1), byCode.str(code);
                Fields row{ask(request(2955, byCode.d))};
                headerOf(row);
                row.u16(), row.u16(), row.u16();
                ASSERT_EQ(row.u16(), 1);
                row.str(), row.str(), row.u8(), row.u8();
                for (int k = 0; k < 6; ++k) row.u32();
                const int huanshou = int16_t(row.u16());
                EXPECT_TRUE(row.atEnd() && !row.bad);
                // A few per cent of the capital trades in a day.
                EXPECT_EQ(int64_t(q.volume) * 10000 / c.circulating, huanshou);
                // In these units the bounds are 0.1% and 20%.
                EXPECT_GT(huanshou, 10);
                EXPECT_LT(huanshou, 2000);
            }
        }
        EXPECT_EQ(checked, 5);
    }

    for (const auto& [index, list] : {std::pair{"SH000001", 102}, std::pair{"SZ399001", 104}}) {
        SCOPED_TRACE(index);
        // Every stock of the market with its last price, page by page, and its capital.
        double circulating = 0, total = 0;
        int stocks = 0;
        // Pages of 400 until a shorter one comes. If the total is an exact multiple of 400, the
        // last request gets an empty page, which ends the loop too.
        for (int start = 0;; start += 400) {
            Body page;
            page.u16(uint32_t(list)), page.u16(0), page.u8(0), page.u8(0), page.u16(uint32_t(start)), page.u16(400);
            Fields f{ask(request(2955, page.d))};
            headerOf(f);
            f.u16(), f.u16(), f.u16();
            const int n = f.u16();
            for (int k = 0; k < n; ++k) {
                const std::string code = f.str();
                f.str(), f.u8(), f.u8();
                f.u32(), f.u32();
                const int32_t last = int32_t(f.u32());
                f.u32(), f.u32(), f.u32();
                // Another request in the middle of reading the page does no harm, because the
                // page's frame has already been received whole.
                const Capital c = capitalOf(code);
                // Removes the price's decimals and converts to units of 10,000. With 2 decimals
                // the scale is 1,000,000, so a price of 1050 and 1,000,000 lots of 100 come to
                // 105,000, that is 1.05 billion.
                double scale = 10000;
                for (int d = 0; d < c.decimals; ++d) scale *= 10;
                circulating += double(last) * c.circulating * c.lot / scale;
                total += double(last) * c.total * c.lot / scale;
                ++stocks;
            }
            EXPECT_TRUE(f.atEnd() && !f.bad);
            if (n < 400) break;
        }
        // Without a large list the sums below could agree merely because both sides are nearly
        // empty.
        ASSERT_GT(stocks, 1000);
        Fields f{ask(request(2206, codeBody(index)))};
        headerOf(f);
        // The counts of rising, flat and falling stocks and two amounts come before the market
        // values.
        f.u16(), f.u16(), f.u16(), f.u32(), f.u32();
        const int32_t circulatingValue = int32_t(f.u32()), totalValue = int32_t(f.u32());
        EXPECT_TRUE(f.atEnd() && !f.bad);
        // Each stock's value is rounded to 10,000 on its own.
        EXPECT_NEAR(circulatingValue, circulating, stocks);
        EXPECT_NEAR(totalValue, total, stocks);
        // The values travel in signed 32-bit fields; staying under 1,717,986,916 leaves a fifth of
        // the range free.
        EXPECT_LT(totalValue, INT32_MAX / 5 * 4);
    }
}

// Moves the clock by a minute within a session and then past the close, with the same connection
// and server throughout.
TEST_F(QuoteMessagesTest, PricesTickWithTheClock) {
    start();
    const std::string code = first("SH", sim::InstrumentType::Stock);
    MinuteReply before = readMinutes(ask(minuteRequest(code, 0)));
    ASSERT_EQ(before.points.size(), 61u);  // 09:30 and sixty minutes
    EXPECT_EQ(before.points.back().time, 1030);
    // Index 60 is the last of the 61 points, so a client that continues from here overlaps by one
    // point and can refresh it.
    EXPECT_EQ(before.nextPos, 60);
    clock_->fetch_add(60);
    MinuteReply after = readMinutes(ask(minuteRequest(code, before.nextPos)));
    ASSERT_EQ(after.points.size(), 2u);  // the last point again, and the new minute
    EXPECT_EQ(after.points[0].price, before.points.back().price);
    EXPECT_EQ(after.points[1].time, 1031);
    EXPECT_EQ(readQuote(ask(request(2940, codeBody(code)))).last, after.points[1].price);
    // Past the close the day stays complete: 241 points until the next morning.
    clock_->store(beijing(2026, 12, 10, 8, 0));
    const MinuteReply day = readMinutes(ask(minuteRequest(code, 0)));
    // 09:30 itself, 120 minutes of the morning and 120 of the afternoon make 241. At 08:00 on
    // Thursday this is still Wednesday's line.
    ASSERT_EQ(day.points.size(), 241u);
    EXPECT_EQ(day.points.back().time, 1500);
}

// Out of hours the server trades all the same unless told to keep the exchanges' hours: on a Saturday afternoon
// it starts at Friday 10:00 and runs through the sessions at the clock's pace, over the lunch break and into
// Monday.
TEST(QuoteMessagesHours, AWeekendServerTradesAsInASession) {
    auto clock = std::make_shared<std::atomic<int64_t>>(beijing(2026, 12, 12, 15, 0));  // a Saturday
    sim::QuoteSim server;
    sim::QuoteSimOptions o;
    // The hours option is left at its default here; the fixture sets it to Real, which would show
    // a closed day instead.
    o.clock = [clock] { return clock->load(); };
    Peer pool(server.start(o).pool);
    auto ask = [&](const ns::Data& req) {
        pool.send(req);
        return pool.frame();
    };
    const std::string code = "SH600000";
    auto ticks = [&] {
        Body b;
        b.str(code), b.u32(0), b.u16(30);
        Fields f{ask(request(2970, b.d))};
        headerOf(f);
        f.u8();
        const int pos = int32_t(f.u32()), n = int16_t(f.u16());
        // Positions count from 1 and the page ends at the newest tick, so pos 71 with 30 ticks
        // means 100 in all.
        return pos + n - 1;  // the ticks published so far
    };
    MinuteReply m = readMinutes(ask(minuteRequest(code, 0)));
    ASSERT_EQ(m.points.size(), 31u);  // 09:30 and thirty minutes
    EXPECT_EQ(m.points.back().time, 1000);
    const int ticksBefore = ticks();
    auto lastBar = [&] {
        auto bars = readBars(ask(klineRequest(code, 1, 0, 1)));  // the newest one-minute bar
        return bars.empty() ? 0 : bars.back().time;
    };
    // Saturday 15:00 on the real clock stands for Friday 10:00 on the server's, so bars carry
    // Friday's date, 11 December.
    EXPECT_EQ(lastBar(), sim::packedBarTime(2026, 12, 11, 10, 0));

    clock->fetch_add(60);
    m = readMinutes(ask(minuteRequest(code, 0)));
    ASSERT_EQ(m.points.size(), 32u);
    EXPECT_EQ(m.points.back().time, 1001);
    EXPECT_EQ(readQuote(ask(request(2940, codeBody(code)))).last, m.points.back().price);
    EXPECT_GT(ticks(), ticksBefore);
    EXPECT_EQ(lastBar(), sim::packedBarTime(2026, 12, 11, 10, 1));

    // One minute has already passed, so this makes 90 in total: 10:00 plus 90 minutes is 11:30.
    // The line then has the opening point and 120 minutes, 121 points.
    clock->fetch_add(90 * 60 - 60);  // 11:30 on the session clock: on to 13:00
    m = readMinutes(ask(minuteRequest(code, 0)));
    EXPECT_EQ(m.points.size(), 121u);
    // Two hours from 13:00 reach 15:00, and the 30 seconds land inside the minute for which the
    // close stands.
    clock->fetch_add(2 * 3600 + 30);  // the close stands for a minute
    m = readMinutes(ask(minuteRequest(code, 0)));
    EXPECT_EQ(m.points.size(), 241u);
    EXPECT_EQ(m.points.back().time, 1500);
    auto day = readBars(ask(klineRequest(code, 7, 0, 1)));
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].time, 20261211);
    // That is 15:01:30, past the minute of the close, so the session clock has moved on to
    // Monday's opening with a single point.
    clock->fetch_add(60);  // then Monday opens
    m = readMinutes(ask(minuteRequest(code, 0)));
    EXPECT_EQ(m.points.size(), 1u);
    day = readBars(ask(klineRequest(code, 7, 0, 1)));
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].time, 20261214);
}

// With the exchanges' hours the same Saturday shows Friday's closed day, and nothing moves.
TEST(QuoteMessagesHours, RealHoursKeepTheWeekendClosed) {
    auto clock = std::make_shared<std::atomic<int64_t>>(beijing(2026, 12, 12, 15, 0));
    sim::QuoteSim server;
    sim::QuoteSimOptions o;
    o.clock = [clock] { return clock->load(); };
    o.hours = sim::MarketHours::Real;
    Peer pool(server.start(o).pool);
    auto minutes = [&] {
        pool.send(minuteRequest("SH600000", 0));
        return readMinutes(pool.frame());
    };
    MinuteReply m = minutes();
    EXPECT_EQ(m.points.size(), 241u);
    // An hour on the clock should add no point and leave the last price alone, because no session
    // opens on a Saturday afternoon.
    clock->fetch_add(3600);
    EXPECT_EQ(minutes().points.size(), 241u);
    EXPECT_EQ(minutes().points.back().price, m.points.back().price);
}

// The clock is set before start(), so the server comes up with a session that began on the
// previous calendar day.
TEST_F(QuoteMessagesTest, NightSessionCrossesMidnight) {
    clock_->store(beijing(2026, 12, 10, 1, 0));  // Thursday 01:00, inside the night session
    start();
    const std::string code = "SGAUTD";
    MinuteReply m = readMinutes(ask(minuteRequest(code, 0)));
    ASSERT_EQ(m.hold, 1);
    ASSERT_EQ(m.points.size(), 241u);  // 21:00 and 240 minutes to 01:00
    EXPECT_EQ(m.points.front().time, 2100);
    // 180 minutes after 21:00 is midnight, whose HHMM value is 0. Times therefore do not rise
    // along the line, and only the index gives the order.
    EXPECT_EQ(m.points[180].time, 0);
    EXPECT_EQ(m.points.back().time, 100);
    // One-minute bars: before midnight on Wednesday's date, after it on Thursday's.
    auto bars = readBars(ask(klineRequest(code, 1, 0, 240)));
    // One fewer than the points: bars are stamped with the minute they end in, so the first is
    // 21:01 and the opening point has none. Bar i ends at 21:01 plus i minutes, which puts
    // midnight at index 179.
    ASSERT_EQ(bars.size(), 240u);
    EXPECT_EQ(bars.front().time, sim::packedBarTime(2026, 12, 9, 21, 1));
    EXPECT_EQ(bars[178].time, sim::packedBarTime(2026, 12, 9, 23, 59));
    EXPECT_EQ(bars[179].time, sim::packedBarTime(2026, 12, 10, 0, 0));
    EXPECT_EQ(bars.back().time, sim::packedBarTime(2026, 12, 10, 1, 0));
    EXPECT_EQ(bars.back().close, m.points.back().price);
    // The trading day is Thursday's.
    auto days = readBars(ask(klineRequest(code, 7, 0, 1)));
    ASSERT_EQ(days.size(), 1u);
    // The session opened on Wednesday evening, yet its daily bar carries Thursday's date, so the
    // daily and one-minute bars disagree on the day before midnight.
    EXPECT_EQ(days[0].time, 20261210);
    EXPECT_EQ(days[0].close, m.points.back().price);
    EXPECT_EQ(days[0].openInterest, m.points.back().oi);
}

// Checks every listed bar kind for order and for sane highs and lows, then fetches the page before
// and joins it to the first.
TEST_F(QuoteMessagesTest, KLinesPageBackUntilHistoryEnds) {
    start();
    const std::string code = first("SZ", sim::InstrumentType::Stock);
    for (int kind : {1, 2, 3, 4, 5, 7, 8, 9}) {
        SCOPED_TRACE(kind);
        auto newest = readBars(ask(klineRequest(code, kind, 0, 200)));
        ASSERT_FALSE(newest.empty());
        for (size_t i = 1; i < newest.size(); ++i) {
            EXPECT_LT(newest[i - 1].time, newest[i].time);
            EXPECT_LE(newest[i].low, std::min(newest[i].open, newest[i].close));
            EXPECT_GE(newest[i].high, std::max(newest[i].open, newest[i].close));
        }
        if (kind == 9) {
            EXPECT_LT(newest.size(), 200u);  // monthly history starts in January 2016
            // Dropping the last two digits leaves year and month, so the test does not depend on
            // the day a monthly bar is stamped with. From there to December 2026 is 132 months,
            // fewer than the 200 asked for.
            EXPECT_EQ(newest.front().time / 100, 201601);
            continue;
        }
        ASSERT_EQ(newest.size(), 200u);
        // The page before ends at and includes the asked time, as the client overlaps by a bar.
        auto older = readBars(ask(klineRequest(code, kind, newest[1].time, 200)));
        ASSERT_EQ(older.size(), 200u);
        EXPECT_EQ(older.back().time, newest[1].time);
        EXPECT_EQ(older.back().close, newest[1].close);
        EXPECT_EQ(older[198].time, newest[0].time);
    }
}

// Requests the same data plain and coded, encodes the plain data with the simulator's encoder, and
// compares the bytes. The clock stands still between requests; otherwise the two could differ.
TEST_F(QuoteMessagesTest, CodedRepliesCarryTheSameDataAsPlainOnes) {
    start();
    for (std::string code : {first("SH", sim::InstrumentType::Stock), std::string("SCcu2601")}) {
        SCOPED_TRACE(code);
        MinuteReply plain = readMinutes(ask(minuteRequest(code, 0)));
        ns::Data coded = ask(minuteRequest(code, 0, 2));
        Fields f{coded};
        Header h = headerOf(f);
        EXPECT_EQ(h.attr, 2);
        sim::CodedMinuteLine line;
        line.hold = plain.hold;
        line.sessions = sim::MarketModel::sessions(code);
        line.nextPos = int16_t(plain.nextPos);
        line.plainTail = 1;
        // The coded points have no time of their own, so only the other four fields are handed
        // over.
        for (const auto& p : plain.points) line.points.push_back({p.price, p.volume, p.average, p.oi});
        ns::Data body(coded.begin() + 7, coded.end());
        // These two bytes come from the reply itself, as readMinutes skips their plain
        // counterparts.
        line.bombCount = int8_t(body[1]);
        line.star = int8_t(body[2]);
        EXPECT_EQ(body, sim::codedMinuteBody(line));
        // A reader of the coded line has to derive each time from the sessions and the point's
        // index, so that derivation is checked against the times sent in the plain line.
        for (size_t i = 0; i < plain.points.size(); ++i)
            EXPECT_EQ(sim::minutePointTime(line.sessions, uint32_t(i)), plain.points[i].time);

        bool hold = false;
        // The plain reply's hold flag is kept, because the encoder needs it to know whether the
        // bars carry open interest.
        auto bars = readBars(ask(klineRequest(code, 7, 0, 200)), &hold);
        ns::Data codedBars = ask(klineRequest(code, 7, 0, 200, 2));
        // Byte 3 is the low byte of attr, after the marker and the two bytes of type; the body
        // starts at byte 7.
        EXPECT_EQ(codedBars[3], 2);
        EXPECT_EQ(ns::Data(codedBars.begin() + 7, codedBars.end()), sim::codedKLineBody(hold, 7, bars));
    }
}

// Each run has a server and connection of its own, so nothing but the seed and the fixed time can
// carry over from one to the next.
TEST(QuoteMessagesDeterminism, SameSeedSameBytesOtherSeedOtherPrices) {
    const int64_t t = beijing(2026, 12, 9, 14, 0);
    auto run = [&](uint64_t seed) {
        sim::QuoteSim s;
        sim::QuoteSimOptions o;
        o.seed = seed;
        // A constant, not the wall clock: prices follow the time, and a minute passing between
        // runs would change the bytes.
        o.clock = [t] { return t; };
        auto p = s.start(o);
        Peer peer(p.pool);
        ns::Data all;
        Body list;
        // List 1 with all twelve column bits (4095), sort column 2, direction 0, from row 0, 26
        // rows.
        list.u16(1), list.u16(4095), list.u8(2), list.u8(0), list.u16(0), list.u16(26);
        for (const ns::Data& req : {request(2955, list.d), request(2940, codeBody("SH000001")),
                                    klineRequest("SH000001", 7, 0, 100, 2), minuteRequest("SZ399001", 0, 2),
                                    request(2207), request(2600)}) {
            peer.send(req);
            ns::Data f = peer.frame();
            all.insert(all.end(), f.begin(), f.end());
        }
        return all;
    };
    EXPECT_EQ(run(11), run(11));
    EXPECT_NE(run(11), run(12));
}

// Every market-data reply decodes exactly to its end with the layout of its type.
TEST_F(QuoteMessagesTest, EveryMarketReplyDecodesToItsEnd) {
    // Each block below reads one message type with fixed field widths, so a field added to or
    // dropped from a reply shows up in the end check.
    start();
    const std::string stock = first("SH", sim::InstrumentType::Stock);
    const std::string fund = first("OF", sim::InstrumentType::Fund);
    {
        Fields f{ask(request(2207))};
        headerOf(f);
        int n = f.u16();
        EXPECT_GE(n, 5);
        for (int i = 0; i < n; ++i) {
            EXPECT_FALSE(f.str().empty());
            f.u8(), f.u32(), f.u32(), f.u32();
        }
        EXPECT_TRUE(f.atEnd() && !f.bad);
    }
    {
        // A body written by hand: the string "test" behind its two-byte length, then six zero
        // bytes.
        Fields f{ask(request(2600, {4, 0, 't', 'e', 's', 't', 0, 0, 0, 0, 0, 0}))};
        headerOf(f);
        EXPECT_GT(int32_t(f.u32()), 0);
        EXPECT_NE(f.str().find("上证指数报"), std::string::npos);
        EXPECT_TRUE(f.atEnd() && !f.bad);
    }
    {
        Fields f{ask(request(2206, codeBody("SH000001")))};
        headerOf(f);
        int rise = f.u16(), flat = f.u16(), fall = f.u16();
        // Each stock falls under one of the three counts, so their sum is the size of the market.
        EXPECT_GT(rise + flat + fall, 1000);
        for (int i = 0; i < 4; ++i) f.u32();
        EXPECT_TRUE(f.atEnd() && !f.bad);
    }
    {
        Fields f{ask(request(2310, codeBody(fund)))};
        headerOf(f);
        EXPECT_EQ(f.str(), fund);
        f.str();
        EXPECT_EQ(f.u8(), 3);
        f.u8();
        EXPECT_TRUE(f.atEnd() && !f.bad);
        Fields g{ask(request(2311, codeBody(fund)))};
        headerOf(g);
        int n = int16_t(g.u16());
        EXPECT_EQ(n, 250);
        for (int i = 0; i < n; ++i) g.u32(), g.u32(), g.u32();
        EXPECT_TRUE(g.atEnd() && !g.bad);
    }
    {
        Fields f{ask(request(2966, codeBody(stock)))};
        headerOf(f);
        int n = int16_t(f.u16());
        EXPECT_GE(n, 9);  // one a year from 2017
        int32_t prev = 0;
        for (int i = 0; i < n; ++i) {
            int32_t date = int32_t(f.u32());
            // Starting from 0 and demanding a strict increase means ascending dates without
            // duplicates.
            EXPECT_GT(date, prev);
            prev = date;
            f.u32(), f.u32(), f.u32(), f.u32();
        }
        EXPECT_TRUE(f.atEnd() && !f.bad);
    }
    {
        Body b;
        // Here the market is two bare characters; 2932 below takes it as a string with a length in
        // front.
        b.u8('S'), b.u8('H'), b.u8(1), b.u16(0), b.u16(20);
        Fields f{ask(request(2929, b.d))};
        headerOf(f);
        int n = int16_t(f.u16());
        EXPECT_EQ(n, 20);
        // The largest value lets the first row pass; after it the contributions may only fall or
        // stay equal.
        int32_t prev = INT32_MAX;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(f.str().substr(0, 2), "SH");
            f.str();
            int32_t c = int32_t(f.u32());
            EXPECT_LE(c, prev);
            prev = c;
            f.u16();
        }
        EXPECT_TRUE(f.atEnd() && !f.bad);
    }
    {
        Body b;
        b.str(stock), b.u16(0), b.u16(30);
        Fields f{ask(request(2931, b.d))};
        headerOf(f);
        // Ten 16-bit fields come before the start position, which repeats the 0 that was asked
        // for, and the row count.
        for (int i = 0; i < 10; ++i) f.u16();
        EXPECT_EQ(f.u16(), 0);
        int n = int16_t(f.u16());
        EXPECT_GT(n, 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_LE(f.u8(), 3);
            f.u16(), f.u32();
        }
        EXPECT_TRUE(f.atEnd() && !f.bad);
        Body m;
        m.str("SH"), m.u16(0), m.u16(30);
        Fields g{ask(request(2932, m.d))};
        headerOf(g);
        g.u16();
        EXPECT_EQ(int16_t(g.u16()), 30);
        for (int i = 0; i < 30; ++i) g.str(), g.str(), g.u8(), g.u16(), g.u32();
        EXPECT_TRUE(g.atEnd() && !g.bad);
    }
}

// Walks the tick list with both signs of the count and checks its two ends: before the first tick
// and after the last.
TEST_F(QuoteMessagesTest, TicksPageForwardAndBackAndEndAtTheLastPrice) {
    start();
    const std::string code = "SCcu2601";
    auto page = [&](int32_t last, int count) {
        Body b;
        // A last of 0 asks for the newest page. A negative count pages back and ends at last, a
        // positive one goes forward from it; -30 travels as 0xFFE2.
        b.str(code), b.u32(uint32_t(last)), b.u16(uint16_t(int16_t(count)));
        Fields f{ask(request(2970, b.d))};
        headerOf(f);
        EXPECT_EQ(f.u8(), 1);
        int pos = int32_t(f.u32()), n = int16_t(f.u16());
        std::vector<std::array<int32_t, 3>> trades;  // price, volume, open interest
        for (int i = 0; i < n; ++i) {
            f.u32();
            // Only the low 31 bits are the price, so the top bit has to be masked off before
            // comparing it with the quote.
            const int32_t price = int32_t(f.u32() & 0x7FFFFFFF);
            const int32_t volume = int32_t(f.u32());
            trades.push_back({price, volume, int32_t(f.u32())});
        }
        EXPECT_TRUE(f.atEnd() && !f.bad);
        return std::make_tuple(pos, n, trades);
    };
    auto [pos, n, trades] = page(0, 30);
    ASSERT_EQ(n, 30);
    // Positions start at 1, so this is the newest tick's position as well as the number of ticks:
    // 971 + 30 - 1 = 1000.
    const int total = pos + n - 1;
    const Quote q = readQuote(ask(request(2940, codeBody(code))));
    EXPECT_EQ(trades.back()[0], q.last);
    EXPECT_EQ(trades.back()[1], q.lastTrade);
    // Open interest moves by no more than the volume traded, mostly, so that ticks classify.
    int classified = 0;
    for (size_t i = 1; i < trades.size(); ++i) classified += std::abs(trades[i][2] - trades[i - 1][2]) <= trades[i][1];
    // Thirty ticks give 29 steps between neighbours, of which at least 24 have to satisfy the
    // rule.
    EXPECT_GE(classified, 24);
    // Ending at pos - 1 and going back 30 ticks gives pos - 30 to pos - 1, which meets the first
    // page without gap or overlap.
    EXPECT_EQ(std::get<0>(page(pos - 1, -30)), pos - 30);
    // Only positions 1 to 5 exist there, so the page is cut to five ticks instead of reaching
    // below 1.
    EXPECT_EQ(std::get<1>(page(5, -30)), 5);
    EXPECT_EQ(std::get<0>(page(5, -30)), 1);
    // Beyond the last tick the reply is an empty page, not an error.
    EXPECT_EQ(std::get<1>(page(total + 1, 30)), 0);
}

// Asking for more rows than a frame can carry gets a whole frame: the stream stays aligned.
TEST_F(QuoteMessagesTest, HugeCountsStillFitOneFrame) {
    start();
    const std::string stock = first("SH", sim::InstrumentType::Stock);
    Body list, futures, funds, big, market, ticks, contribution, codes;
    list.u16(2), list.u16(4095), list.u8(0), list.u8(0), list.u16(0), list.u16(65535);
    futures.u16(2), futures.u8(0), futures.u8(0), futures.u16(0), futures.u16(65535);
    funds.u8(0), funds.u8(0), funds.u16(0), funds.u16(65535);
    big.str(stock), big.u16(0), big.u16(32767);
    market.str("SZ"), market.u16(0), market.u16(32767);
    // The count is signed for ticks: 65535 would arrive as -1 and page back, so the largest
    // positive value is used.
    ticks.str(stock), ticks.u32(0), ticks.u16(32767);
    contribution.u8('S'), contribution.u8('Z'), contribution.u8(1), contribution.u16(0), contribution.u16(65535);
    codes.u16(106), codes.u16(4095), codes.u16(2000);
    // A row with all the columns takes more than 100 bytes, so 2000 of them would need over
    // 200,000, far beyond the 65,535 that the header's 16-bit length can state.
    for (int i = 0; i < 2000; ++i) codes.str(stock);
    for (const ns::Data& req : {request(2955, list.d), request(2938, futures.d), request(2300, funds.d),
                                request(2931, big.d), request(2932, market.d), request(2970, ticks.d),
                                request(2929, contribution.d), request(2955, codes.d)}) {
        SCOPED_TRACE(req[1] | req[2] << 8);
        ns::Data f = ask(req);
        ASSERT_GE(f.size(), 7u);
        // Bytes 5 and 6 are the body length, low byte first. A length that wrapped around would no
        // longer match the bytes sent.
        EXPECT_EQ(f.size(), 7u + (f[5] | f[6] << 8));
        EXPECT_GT(f.size(), 7u);
        // If bytes of the big reply were left over, this answer would start in the middle of them.
        // The low byte of 2207 is 159.
        EXPECT_EQ(ask(request(2207))[1], 2207 & 0xFF);
    }
}

// Pages through each kind of list and checks order, totals and row layout. The sort and paging
// fields differ between the request types, so each body is laid out separately.
TEST_F(QuoteMessagesTest, ListsPageSortAndCarryTheirTotals) {
    start();
    // Market 1 (SH) sorted by change, descending, second page of 26 with every group.
    Body b;
    b.u16(1), b.u16(4095), b.u8(2), b.u8(0), b.u16(26), b.u16(26);
    Fields f{ask(request(2955, b.d))};
    headerOf(f);
    EXPECT_EQ(f.u16(), 1);
    EXPECT_EQ(f.u16(), 4095);
    // The total covers the whole list, not the page, and lets a client size its scroll bar before
    // it has the other rows.
    EXPECT_EQ(f.u16(), server.markets()[0].instruments.size());
    ASSERT_EQ(f.u16(), 26);
    int64_t prevRate = INT64_MAX;
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(f.str().substr(0, 2), "SH");
        f.str(), f.u8(), f.u8();
        int32_t close = int32_t(f.u32());
        f.u32();
        int32_t last = int32_t(f.u32());
        f.u32(), f.u32(), f.u32();
        // The change in hundredths of a per cent: from 1000 to 1023 is 230, or 2.30%. It is
        // computed in 64 bits because the product can leave the 32-bit range.
        const int64_t rate = (int64_t(last) - close) * 10000 / close;
        EXPECT_LE(rate, prevRate);
        prevRate = rate;
        // All the optional groups of mask 4095 follow in a fixed order. They are read only for
        // their width, which the end check below then confirms.
        f.u16(), f.u32(), f.u32(), f.u32(), f.u16(), f.u16(), f.u16(), f.u16(), f.u8();
        f.u32(), f.u32(), f.u32(), f.u32(), f.u32(), f.u32(), f.u32(), f.u32();
        f.u16(), f.u16(), f.u32(), f.u32(), f.u32(), f.u8(), f.u8();
    }
    EXPECT_TRUE(f.atEnd() && !f.bad);

    // The index list carries constituent numbers right after the amount.
    Body x;
    x.u16(105), x.u16(0), x.u8(0), x.u8(0), x.u16(0), x.u16(3);
    Fields g{ask(request(2955, x.d))};
    headerOf(g);
    g.u16(), g.u16(), g.u16();
    ASSERT_EQ(g.u16(), 3);
    for (int i = 0; i < 3; ++i) {
        g.str(), g.str(), g.u8();
        EXPECT_EQ(g.u8(), 0);  // indices
        for (int j = 0; j < 6; ++j) g.u32();
        EXPECT_EQ(g.u16(), i + 1);
    }
    EXPECT_TRUE(g.atEnd() && !g.bad);

    // Futures of one category (copper), direction before column.
    Body c;
    c.u16(201), c.u8(1), c.u8(1), c.u16(0), c.u16(50);
    Fields h{ask(request(2938, c.d))};
    headerOf(h);
    // Fifty rows were asked for but copper has twelve contracts, so the total and the row count
    // are both 12.
    EXPECT_EQ(h.u16(), 12);
    ASSERT_EQ(h.u16(), 12);
    int32_t prev = 0;
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(h.str().substr(0, 4), "SCcu");
        h.str(), h.u8(), h.u16();
        int32_t last = int32_t(h.u32());
        // Direction 1 sorts upwards, the reverse of the 0 used for the market list above; equal
        // prices may stand side by side.
        EXPECT_GE(last, prev);
        prev = last;
        for (int j = 0; j < 10; ++j) h.u32();
    }
    EXPECT_TRUE(h.atEnd() && !h.bad);

    // Fund lists: the total comes after the records; a money-fund record is 4 bytes longer.
    for (uint16_t type : {2300, 2301}) {
        Body q;
        // Fund requests name no list, because the message type itself picks it: sort column and
        // direction, then start and count.
        q.u8(0), q.u8(0), q.u16(0), q.u16(10);
        Fields k{ask(request(type, q.d))};
        headerOf(k);
        ASSERT_EQ(k.u16(), 10);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(k.str().substr(0, 2), "OF");
            std::string name = k.str();
            // Compares both ways: each money-fund row has the word in its name, and no row of the
            // other list does.
            EXPECT_EQ(name.find("货币") != std::string::npos, type == 2301);
            k.u8(), k.u32(), k.u32(), k.u32(), k.u32();
            if (type == 2301) k.u32();
        }
        EXPECT_GT(k.u16(), 10);
        EXPECT_TRUE(k.atEnd() && !k.bad);
    }
}

// Covers the messages that depend on a user or a phone number. The meaning of the status byte is
// not the same for all of them.
TEST_F(QuoteMessagesTest, LoginFavouritesAndPasswordMessages) {
    start();
    // The status is the first body byte. A frame without a body gives -1, so it cannot be mistaken
    // for a success of 0.
    auto status = [](const ns::Data& frame) { return frame.size() > 7 ? int(frame[7]) : -1; };
    auto login = [&](const std::string& user, const std::string& password) {
        Body b;
        b.u32(0), b.str(""), b.str(user), b.str(password);
        return ask(request(2936, b.d));
    };
    EXPECT_EQ(status(login("test", "bad")), 1);
    // A refusal is the seven header bytes and the status alone, without the fields a successful
    // login has.
    EXPECT_EQ(login("test", "bad").size(), 8u);
    Fields f{login("test", "123456")};
    headerOf(f);
    EXPECT_EQ(f.u8(), 0);
    f.u32(), f.u32();
    // The order in which the two reads happen is unspecified, but it does not matter, since OR
    // gives the same result either way.
    EXPECT_NE(f.u32() | f.u32(), 0u);  // rights
    int n = f.u16();
    for (int i = 0; i < n; ++i) f.u32();
    int m = f.u16();
    for (int i = 0; i < m; ++i) f.u8(), f.str();
    EXPECT_TRUE(f.atEnd() && !f.bad);
    // The user a number pad can type.
    EXPECT_EQ(status(login("8888", "123456")), 0);
    EXPECT_EQ(status(login("8888", "654321")), 1);

    // Favourites: upload under the user, then download them.
    Body up;
    // The leading 1 uploads and a 0 downloads. The password comes before the user here, the other
    // way round from the login.
    up.u8(1), up.str("123456"), up.str("test"), up.u16(2), up.str("SH600000"), up.str("SZ000001");
    // Replies have the same frame layout as requests, so the helper can build the whole expected
    // frame, with a status of 0 as its body.
    EXPECT_EQ(ask(request(2912, up.d)), request(2912, {0}));
    Body down;
    down.u8(0), down.str("123456"), down.str("test");
    Fields d{ask(request(2912, down.d))};
    headerOf(d);
    EXPECT_EQ(d.u8(), 0);
    ASSERT_EQ(d.u16(), 2);
    EXPECT_EQ(d.str(), "SH600000");
    EXPECT_EQ(d.str(), "SZ000001");
    EXPECT_TRUE(d.atEnd());
    // By mobile number, on the navigation role too (it is sent in any role).
    Peer nav(ports.nav);
    Body mup;
    // The mobile variant puts the number and password first and then the action, where 1 uploads
    // and 2 downloads, unlike the 0 of message 2912.
    mup.str("13800000000"), mup.str("123456"), mup.u8(1), mup.u16(1), mup.str("sz000002");
    nav.send(request(1902, mup.d));
    EXPECT_EQ(nav.frame(), request(1902, {0}));
    Body mdown;
    mdown.str("13800000000"), mdown.str("123456"), mdown.u8(2);
    Fields md{ask(request(1902, mdown.d))};
    headerOf(md);
    EXPECT_EQ(md.u8(), 0);
    EXPECT_EQ(md.u16(), 1);
    // The code comes back in the case it was uploaded in, which is why the lists have to accept
    // lower-case codes.
    EXPECT_EQ(md.str(), "sz000002");
    // Recommend a friend; communication password to a phone.
    Body rec;
    rec.str(""), rec.u16(1), rec.str("13912345678");
    EXPECT_EQ(status(ask(request(2908, rec.d))), 0);
    Body bad;
    bad.str(""), bad.u16(1), bad.str("12345");
    EXPECT_EQ(status(ask(request(2908, bad.d))), 1);
    nav.send(request(1904, codeBody("13912345678")));
    Fields p{nav.frame()};
    headerOf(p);
    // For this message 1 is success and 0 a refusal, the opposite of the login, favourites and
    // recommendation replies.
    EXPECT_EQ(p.u8(), 1);
    EXPECT_EQ(p.str(), "123456");  // the communication password
    EXPECT_TRUE(p.atEnd());
    // Also eleven digits long, but beginning with 2, so the length alone does not make a number
    // acceptable.
    nav.send(request(1904, codeBody("23912345678")));
    Fields refused{nav.frame()};
    headerOf(refused);
    EXPECT_EQ(refused.u8(), 0);
    EXPECT_EQ(refused.str(), "手机号码不正确");
}

// The demo broker first, then made-up ones (each of the servers' own words), each under the initial of its
// name's first character.
TEST_F(QuoteMessagesTest, BrokerDirectoryPointsAtLoopbackServers) {
    start();
    Body b;
    b.u16(4), b.u16(0);
    Fields f{ask(request(1003, b.d))};
    headerOf(f);
    EXPECT_NE(f.u16(), 0);  // the list's CRC
    int n = f.u16();
    ASSERT_GE(n, 2);
    for (int i = 0; i < n; ++i) {
        std::string name = f.str();
        if (i == 0) {
            EXPECT_EQ(name, "演示证券");
        }
        EXPECT_EQ(madeupnames::notFromPools(name), "") << name;
        uint8_t initial = f.u8();
        // tolower() is undefined for negative values, which a plain char may hold, hence the cast.
        // at(0) throws if a name yields no initials instead of reading past the string.
        EXPECT_EQ(initial, std::tolower(static_cast<unsigned char>(sim::pinyinInitials(name).at(0)))) << name;
        int a = f.u16();
        std::map<int, int> attrs;
        for (int j = 0; j < a; ++j) {
            // The key is read in a statement of its own: in attrs[f.u8()] = f.u8() the right side
            // would be evaluated first and swap key and value.
            const int key = f.u8();
            attrs[key] = f.u8();
        }
        // count() is 0 or 1 for each key, so a sum of 2 means that both attributes are present.
        EXPECT_EQ(attrs.count(4) + attrs.count(5), 2u);
        int k = f.u16();
        // Each broker names one trade server and then one quote server, and the latter is this
        // server's own pool port, so a client that picks a broker stays on loopback.
        ASSERT_EQ(k, 2);
        EXPECT_EQ(f.str(), "127.0.0.1");
        EXPECT_EQ(f.u16(), 9100);
        f.u8();
        EXPECT_EQ(f.u8(), 1);  // trade server
        EXPECT_EQ(f.str(), "127.0.0.1");
        EXPECT_EQ(f.u16(), ports.pool);
        f.u8();
        EXPECT_EQ(f.u8(), 2);  // the broker's quote server
    }
    EXPECT_TRUE(f.atEnd() && !f.bad);
}

// A broker given trade servers of its own trades on them, and one given none names none; the others trade on the
// configured ones.
TEST_F(QuoteMessagesTest, BrokerDirectoryGivesABrokerTheTradeServersOfItsOwn) {
    sim::QuoteSimOptions o;
    o.tradeServers = {"127.0.0.1:9100"};
    // The second entry is an empty list, which is different from no entry: that broker names no
    // trade server instead of falling back to the configured one.
    o.brokerTradeServers = {{"歌泽证券", {"127.0.0.1:9200", "127.0.0.1:9201"}}, {"演示证券", {}}};
    ports = server.start(o);
    pool = std::make_unique<Peer>(ports.pool);
    Body b;
    b.u16(4), b.u16(0);
    Fields f{ask(request(1003, b.d))};
    headerOf(f);
    EXPECT_NE(f.u16(), 0);
    std::map<std::string, std::vector<std::string>> trade;
    for (int n = f.u16(); n > 0; --n) {
        // Creates the broker's entry even if no server follows. The reference stays valid while
        // the map grows, as std::map does not move its elements.
        auto& servers = trade[f.str()];
        f.u8();
        for (int a = f.u16(); a > 0; --a) f.u8(), f.u8();
        for (int k = f.u16(); k > 0; --k) {
            const std::string host = f.str();
            const int port = f.u16();
            f.u8();
            // The kind comes last in a server record, so host, port and the byte between are read
            // for the quote servers too, and only kind 1 is kept.
            if (f.u8() == 1) servers.push_back(host + ":" + std::to_string(port));
        }
    }
    EXPECT_TRUE(f.atEnd() && !f.bad);
    // Vectors compare in order, so the broker's servers also have to arrive in the order they were
    // configured.
    EXPECT_EQ(trade["歌泽证券"], (std::vector<std::string>{"127.0.0.1:9200", "127.0.0.1:9201"}));
    EXPECT_EQ(trade["演示证券"], std::vector<std::string>{});
    EXPECT_EQ(trade["蒲汀证券"], std::vector<std::string>{"127.0.0.1:9100"});
}

}  // namespace
