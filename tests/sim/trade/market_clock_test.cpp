// trade-sim on a market clock that the test moves: a limit order fills only at its limit or better, resting
// until the market's price reaches it; orders, trades and transfers carry the market's date and time; the
// fund flow gives the balance after each movement. Expected texts are written out here, not made by the
// server's own formatting.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>

#include "book_reader.h"

namespace {

using namespace tradetest;

// "123.45" from cents, written here.
std::string yuan(long long cents) {
    const long long a = cents < 0 ? -cents : cents;
    const std::string part = std::to_string(a % 100);
    return (cents < 0 ? "-" : "") + std::to_string(a / 100) + "." + (part.size() < 2 ? "0" : "") + part;
}

struct MovingMarket : ::testing::Test {
    // The wall clock the server's market follows: from 09:30:00 of Friday 2025-12-12, in session, so the
    // market's time is the wall's.
    std::shared_ptr<std::atomic<int64_t>> wall = std::make_shared<std::atomic<int64_t>>(sim::kTradeSimMarketTime);
    sim::TradeSim server;
    uint16_t port = server.start([this] {
        sim::TradeSimOptions o;
        o.clock = [w = wall] { return w->load(); };
        return o;
    }());
    Trader t{server, port};

    // The clock at 09:30 plus `minutes` and `seconds`.
    void at(int minutes, int seconds = 0) { wall->store(sim::kTradeSimMarketTime + minutes * 60 + seconds); }
    int64_t price(const std::string& code) { return server.quote(code)->price; }
    Answer order(const std::string& direction, const std::string& account, const std::string& code,
                 long long limit, int quantity) {
        return t.ask(11116, {{"1026", direction}, {"1021", ""}, {"1019", account}, {"1003", ""}, {"1036", code},
                             {"1041", yuan(limit)}, {"1029", "1"}, {"1040", std::to_string(quantity)}});
    }
    Answer todaysOrders() { return t.ask(11134, {{"1206", "0"}, {"1277", "25"}, {"1036", ""}, {"1026", ""}}); }
    Answer todaysTrades() { return t.ask(11140, {{"1206", "0"}, {"1277", "25"}, {"1217", "1"}}); }
    Answer capital() { return t.ask(11104, {{"1028", ""}, {"1234", "1"}}); }
    const std::map<std::string, std::string>* record(const Answer& a, const std::string& contract) {
        for (const auto& r : a.records)
            if (r.count("1042") && r.at("1042") == contract) return &r;
        return nullptr;
    }
};

// "HHmmss" of a time of day, written here.
std::string hhmmss(int hour, int minute, int second) {
    char out[32];  // room for any int the format is given
    std::snprintf(out, sizeof out, "%02d%02d%02d", hour, minute, second);
    return out;
}

// The prices of a stock from 10:00 on, a minute apart: a buy limited to the lowest price of the hour after
// rests, freezing its limit, until the first minute that price is published, and has then filled at the limit
// at that minute (not at the market's price, nor when next asked); a sell limited to the highest likewise. An
// order cancelled while it rests stays cancelled when the market reaches its price.
void restsThenFills(MovingMarket& f, const std::string& code, const std::string& direction, const std::string& account) {
    const bool buy = direction == "0";
    std::vector<int64_t> prices;  // at 10:00 + m minutes
    for (int m = 0; m <= 60; ++m) {
        f.at(30 + m);
        prices.push_back(f.price(code));
    }
    int reach = 1;
    for (int m = 1; m <= 60; ++m)
        if (buy ? prices[size_t(m)] < prices[size_t(reach)] : prices[size_t(m)] > prices[size_t(reach)]) reach = m;
    const int64_t limit = prices[size_t(reach)];
    ASSERT_TRUE(buy ? limit < prices[0] : limit > prices[0]) << "the market never comes to a resting limit";
    ASSERT_GT(reach, 2);

    f.at(30, 20);
    const long long before = cents(f.capital().at(0, "1065"));
    Answer o = f.order(direction, account, code, limit, 100);
    ASSERT_EQ(o.function, 11117) << o.message;
    Answer cancelled = f.order(direction, account, code, limit, 100);
    ASSERT_EQ(cancelled.function, 11117) << cancelled.message;
    ASSERT_EQ(f.t.ask(11114, {{"1042", cancelled.at(0, "1042")}}).function, 11115);

    f.at(30 + reach - 1, 59);  // the minute before: resting
    Answer resting = f.todaysOrders();
    ASSERT_TRUE(f.record(resting, o.at(0, "1042")));
    EXPECT_EQ(f.record(resting, o.at(0, "1042"))->at("1043"), "已报");
    EXPECT_EQ(f.record(resting, o.at(0, "1042"))->at("1047"), "0");
    EXPECT_EQ(cents(f.capital().at(0, "1065")), before);
    if (buy) {
        EXPECT_EQ(cents(f.capital().at(0, "1078")), before - limit * 100);
    }
    EXPECT_EQ(f.todaysTrades().total, 0);

    // Asked again once the price has moved on from the limit: filled at the limit, at the minute the market
    // reached it.
    int later = reach + 1;
    while (later < 60 && prices[size_t(later)] == limit) ++later;
    ASSERT_NE(prices[size_t(later)], limit);
    f.at(30 + later, 1);
    Answer filled = f.todaysOrders();
    const auto* r = f.record(filled, o.at(0, "1042"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->at("1043"), "已成");
    EXPECT_EQ(r->at("1047"), "100");
    EXPECT_EQ(r->at("1048"), yuan(limit));
    ASSERT_TRUE(f.record(filled, cancelled.at(0, "1042")));
    EXPECT_EQ(f.record(filled, cancelled.at(0, "1042"))->at("1043"), "已撤");
    Answer trades = f.todaysTrades();
    ASSERT_EQ(trades.total, 1);
    EXPECT_EQ(trades.at(0, "1042"), o.at(0, "1042"));
    EXPECT_EQ(trades.at(0, "1048"), yuan(limit));
    EXPECT_EQ(trades.at(0, "1047"), "100");
    EXPECT_EQ(trades.at(0, "1046"), hhmmss(10 + reach / 60, reach % 60, 0));
    Answer cash = f.capital();
    EXPECT_EQ(cents(cash.at(0, "1065")), buy ? before - limit * 100 : before + limit * 100);
    EXPECT_EQ(cash.at(0, "1078"), cash.at(0, "1065"));  // nothing frozen any more
    // A later moment changes nothing.
    f.at(30 + 60);
    EXPECT_EQ(f.todaysTrades().total, 1);
    EXPECT_EQ(f.capital().at(0, "1065"), cash.at(0, "1065"));
}

TEST_F(MovingMarket, ARestingBuyFillsAtItsLimitWhenThePriceComesDownToIt) {
    restsThenFills(*this, "600000", "0", "A100000001");
}

TEST_F(MovingMarket, ARestingSellFillsAtItsLimitWhenThePriceComesUpToIt) {
    restsThenFills(*this, "600000", "1", "A100000001");
}

// At 10:19:07 of Friday 2025-12-12 on the market's clock (the machine's clock says something else): an order,
// the trade it makes at once and a bank transfer carry the market's date and time; the day's lists are the
// market day's.
TEST_F(MovingMarket, OrdersTradesAndTransfersTakeTheMarketsClock) {
    at(49, 7);
    Answer o = order("0", "A100000001", "600000", price("600000") + 100, 100);  // through the market: fills now
    ASSERT_EQ(o.function, 11117) << o.message;
    Answer orders = todaysOrders();
    ASSERT_TRUE(record(orders, o.at(0, "1042")));
    EXPECT_EQ(record(orders, o.at(0, "1042"))->at("1039"), "101907");
    Answer trades = todaysTrades();
    ASSERT_EQ(trades.total, 1);
    EXPECT_EQ(trades.at(0, "1046"), "101907");
    EXPECT_EQ(t.ask(11136, {{"1022", "20251212"}, {"1023", "20251212"}, {"1206", "0"}, {"1277", "25"}}).total, 0);

    Answer in = t.ask(11122, {{"1193", "0"}, {"1186", "1"}, {"1031", ""}, {"1189", sim::trade::kDemoBankPassword},
                              {"1192", "1000.00"}, {"1028", "0"}});
    ASSERT_EQ(in.function, 11123) << in.message;
    Answer records = t.ask(11124, {{"1186", "1"}, {"1022", "20251212"}, {"1023", "20251212"}, {"1206", "0"},
                                   {"1277", "25"}, {"1028", "0"}});
    ASSERT_EQ(records.total, 1);
    EXPECT_EQ(records.at(0, "1083"), "20251212");
    EXPECT_EQ(records.at(0, "1274"), "101907");

    // An order of a market day is cancellable that day.
    Answer resting = order("0", "A100000001", "600000", price("600000") - 100, 100);
    ASSERT_EQ(resting.function, 11117) << resting.message;
    EXPECT_EQ(t.ask(11114, {{"1042", resting.at(0, "1042")}}).function, 11115);
}

// The day's fund flow as the server sends it: a transfer of 1000.00 into the demo capital of 100000.00, then a
// buy of 100 shares at the market's price, each with the balance it left; and last week's trades, each row's
// balance the one before it moved by the row's amount, up to the 100000.00 the day began with.
TEST_F(MovingMarket, TheFundFlowGivesTheBalanceAfterEachMovement) {
    at(49, 7);
    ASSERT_EQ(t.ask(11122, {{"1193", "0"}, {"1186", "1"}, {"1031", ""}, {"1189", sim::trade::kDemoBankPassword},
                            {"1192", "1000.00"}, {"1028", "0"}})
                  .function,
              11123);
    const long long p = price("600000");
    ASSERT_EQ(order("0", "A100000001", "600000", p, 100).function, 11117);
    const std::string flow =
        t.reply(11150, {{"1022", "20251212"}, {"1023", "20251212"}, {"1028", "0"}, {"1206", "0"}, {"1277", "25"}});
    const std::string first = "21002=0\x01" "1045=20251212\x01" "1083=银行转证券\x01" "1080=1000.00\x01"
                              "1081=101000.00\x01" "1047=0\x01" "1028=0\x01" "21003=0\x01";
    const std::string second = "21002=1\x01" "1045=20251212\x01" "1083=证券买入\x01" "1080=" + yuan(-100 * p) +
                               "\x01" "1081=" + yuan(10100000 - 100 * p) + "\x01" "1047=100\x01" "1028=0\x01" "21003=1\x01";
    EXPECT_NE(flow.find("\x01" "1289=2\x01" "21000=2\x01" + first + second + "21001=2\x01"), std::string::npos) << flow;
    EXPECT_EQ(capital().at(0, "1065"), yuan(10100000 - 100 * p));

    Answer week = t.ask(11150, {{"1022", "20251201"}, {"1023", "20251211"}, {"1028", "0"}, {"1206", "0"}, {"1277", "25"}});
    ASSERT_EQ(week.total, 5);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(cents(week.at(i, "1081")), cents(week.at(i - 1, "1081")) + cents(week.at(i, "1080"))) << i;
    EXPECT_EQ(week.at(4, "1081"), "100000.00");
}

}  // namespace
