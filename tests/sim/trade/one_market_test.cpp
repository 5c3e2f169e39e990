// trade-sim and quote-sim given one market (seed, size and clock) quote every stock at one price: the trade
// server's look-up (11102) and fills against the quote server's own replies read over the wire (2939: name
// and previous close, 2940: last price).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#include "book_reader.h"
#include "sim/quote/quote_sim.h"

namespace {

using namespace tradetest;

// Market time is UTC+8.
int64_t beijing(int y, int mo, int d, int h, int mi) {
    return int64_t(sim::daysFromCivil(y, mo, d)) * 86400 + (h - 8) * 3600 + mi * 60;
}

std::string yuan(int32_t cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", cents / 100, cents % 100);
    return text;
}

// The quote server's view of a stock, from its replies.
struct Quoted {
    std::string name;
    int32_t prevClose = 0, last = 0;
};

Quoted quoted(Peer& pool, const std::string& code) {
    ns::Data body{uint8_t(code.size()), 0};
    body.insert(body.end(), code.begin(), code.end());
    Quoted q;
    pool.send(simtest::request(2939, body));
    ns::Data s = pool.frame();
    simtest::Fields f{s};
    f.pos = 7;
    EXPECT_EQ(f.str(), code);
    q.name = f.str();
    f.u8(), f.u8(), f.u16();
    q.prevClose = int32_t(f.u32());
    pool.send(simtest::request(2940, body));
    ns::Data d = pool.frame();
    simtest::Fields g{d};
    g.pos = 7;
    g.u8();
    q.last = int32_t(g.u32());
    EXPECT_FALSE(f.bad || g.bad) << code;
    return q;
}

// The demo stocks and one drawn stock of each exchange.
std::vector<std::string> someStocks(const sim::QuoteSim& q) {
    const std::vector<std::string> demo = {"SH600000", "SH600519", "SH601318", "SZ000001", "SZ000858", "SZ300750"};
    std::vector<std::string> codes = demo;
    for (const auto& m : q.markets()) {
        if (m.title != "SH" && m.title != "SZ") continue;
        for (const auto& i : m.instruments)
            if (i.type == sim::InstrumentType::Stock && std::find(demo.begin(), demo.end(), m.title + i.code) == demo.end()) {
                codes.push_back(m.title + i.code);
                break;
            }
    }
    EXPECT_EQ(codes.size(), demo.size() + 2);
    return codes;
}

void expectOnePrice(sim::QuoteSim& quote, Peer& pool, Trader& trader, const std::string& when) {
    for (const std::string& code : someStocks(quote)) {
        const Quoted q = quoted(pool, code);
        Answer a = trader.ask(11102, {{"1003", ""}, {"1036", code.substr(2)}});
        ASSERT_EQ(a.function, 11103) << code << " " << a.message;
        EXPECT_EQ(a.at(0, "1037"), q.name) << code;
        EXPECT_EQ(a.at(0, "1003"), code[1] == 'H' ? "1" : "0") << code;
        EXPECT_EQ(a.at(0, "1181"), yuan(q.last)) << code << " " << when;
        EXPECT_EQ(a.at(0, "1178"), yuan(q.prevClose)) << code << " " << when;
    }
}

// Both servers as tests start them, side by side: the trade server's prices stand at its fixed moment, which the
// quote server is given.
TEST(OneMarket, InProcessServersQuoteOnePrice) {
    sim::QuoteSim quote;
    sim::QuoteSimOptions qo;
    qo.clock = [] { return int64_t(1765503000); };  // 09:30 of Friday 2025-12-12 on the exchanges' clock
    Peer pool(quote.start(qo).pool);
    sim::TradeSim server;
    Trader trader(server, server.start({}));
    expectOnePrice(quote, pool, trader, "09:30");
}

// On a Saturday both servers, given the same wall clock and start, trade as in one session and move together;
// an order through the market fills at the quote server's last price.
TEST(OneMarket, AlwaysOpenServersMoveTogetherAndFillAtTheQuotedPrice) {
    const int64_t saturday = beijing(2026, 12, 12, 20, 0);
    auto clock = std::make_shared<std::atomic<int64_t>>(saturday);
    sim::QuoteSim quote;
    sim::QuoteSimOptions qo;
    qo.seed = 5;
    qo.clock = [clock] { return clock->load(); };
    qo.openSince = saturday - 30;
    Peer pool(quote.start(qo).pool);
    sim::TradeSim server;
    sim::TradeSimOptions to;
    to.marketSeed = 5;
    to.clock = qo.clock;
    to.openSince = qo.openSince;
    Trader trader(server, server.start(to));

    expectOnePrice(quote, pool, trader, "start");
    const int32_t first = quoted(pool, "SH600000").last;
    int32_t moved = first;
    for (int minute = 1; minute <= 30 && moved == first; ++minute) {
        clock->fetch_add(60);
        moved = quoted(pool, "SH600000").last;
    }
    EXPECT_NE(moved, first);  // the price moves within half an hour
    expectOnePrice(quote, pool, trader, "later");

    Answer look = trader.ask(11102, {{"1003", ""}, {"1036", "600000"}});
    Answer o = trader.ask(11116, {{"1026", "0"}, {"1021", "3"}, {"1019", "A100000001"}, {"1003", "1"},
                                  {"1036", "600000"}, {"1041", look.at(0, "1172")}, {"1029", "1"}, {"1040", "100"}});
    ASSERT_EQ(o.function, 11117) << o.message;
    Answer trades = trader.ask(11140, {{"1206", "0"}, {"1277", "25"}});
    ASSERT_EQ(trades.total, 1);
    EXPECT_EQ(trades.at(0, "1048"), yuan(quoted(pool, "SH600000").last));
    EXPECT_EQ(server.ledger(0).trades.back().price, quoted(pool, "SH600000").last);
}

}  // namespace
