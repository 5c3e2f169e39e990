// Margin functions of trade-sim answer from the same book as stock trading: a credit order shows
// in the margin tables and its cancel releases the credit.
#include <gtest/gtest.h>

#include "book_reader.h"
#include "sim/trade/reply_blocks.h"

namespace {

using namespace tradetest;

// Places credit orders on a running trade server and checks that the margin tables and the
// remaining credit follow them. Declaration order matters here: the server must be started by port
// before the quote, and the resting limit is derived from that quote. One test follows an order
// through placing, listing, cancelling and an immediate fill; the other sends a shared request to
// many tables and checks the shape of their replies.
struct MarginFunctions : ::testing::Test {
    sim::TradeSim server;
    uint16_t port = server.start(sim::TradeSimOptions{});
    Trader t{server, port};
    const int64_t price = server.quote("600000")->price;
    const std::string below = sim::trade::money(price - 100);  // a buy there rests
    // Asks at the same limit each time, so a change in the answer comes from orders and not from a
    // different price.
    std::string creditLeft() { return t.ask(12124, {{"1026", "0"}, {"1036", "600000"}, {"1041", below}}).at(0, "1568"); }
};

TEST_F(MarginFunctions, CreditOrderShowsInTheTablesAndItsCancelReleasesTheCredit) {
    std::string before = creditLeft();
    Answer o = t.ask(12134, {{"1026", "0"}, {"1021", "3"}, {"1019", "A100000001"}, {"1003", "1"}, {"1036", "600000"},
                             {"1041", below}, {"1040", "100"}});
    ASSERT_EQ(o.function, 12135) << o.message;
    std::string contract = o.at(0, "1042");
    // The limit is in cents, so limit times 100 shares is the credit used: at a quote of 1000
    // cents, 900 * 100 = 90000, or 900.00.
    EXPECT_EQ(cents(creditLeft()), cents(before) - (price - 100) * 100);
    Answer open = t.ask(12140, {{"1206", "0"}, {"1277", "25"}, {"1036", ""}, {"1026", ""}});
    ASSERT_EQ(open.function, 12141);
    EXPECT_EQ(open.total, 1);
    EXPECT_EQ(open.at(0, "1042"), contract);
    Answer c = t.ask(12136, {{"1212", "1"}, {"1036", "600000"}, {"1037", ""}, {"1026", "0"}, {"1042", contract},
                             {"1019", "A100000001"}, {"1003", "1"}});
    EXPECT_EQ(c.function, 12137);
    EXPECT_EQ(creditLeft(), before);

    // At the market price: filled at once, a trade of today.
    Answer m = t.ask(12150, {{"1026", "0"}, {"1021", "3"}, {"1019", "A100000001"}, {"1036", "600000"}, {"1040", "100"}});
    ASSERT_EQ(m.function, 12151) << m.message;
    // The cancelled order never traded, so the first row of today's trades is this fill.
    EXPECT_EQ(t.ask(12142, {{"1206", "0"}, {"1277", "25"}}).at(0, "1048"), sim::trade::money(price));
}

TEST_F(MarginFunctions, EveryTableAnswersInItsForm) {
    struct Case {
        int fn;
        bool total;
    } cases[] = {{12024, true}, {12028, true}, {12050, true}, {12122, false}, {12126, true}, {12130, true},
                 {12132, false}, {12138, true}, {12140, true}, {12142, true}, {12144, true}, {12146, true},
                 {12148, true}, {12152, true}, {12154, true}, {13082, true}};
    for (const auto& c : cases) {
        Answer a = t.ask(c.fn, {{"1022", "20251201"}, {"1023", "20251211"}, {"1206", "0"}, {"1277", "25"}});
        EXPECT_EQ(a.function, c.fn + 1) << c.fn;
        // A negative total stands for a reply without one, as expected of 12122 and 12132; an
        // empty table with a total still passes with 0.
        EXPECT_EQ(a.total >= 0, c.total) << c.fn;
        EXPECT_TRUE(a.closed) << c.fn;
        // The cast also rejects a negative count, which would turn into a huge number.
        EXPECT_EQ(size_t(a.count), a.records.size()) << c.fn;
    }
    // The range ends on 20251211, the day before the market's day, so these rows are the generated
    // history.
    EXPECT_EQ(t.ask(12144, {{"1022", "20251201"}, {"1023", "20251211"}, {"1206", "0"}, {"1277", "25"}}).total, 5);
    EXPECT_EQ(t.ask(12024, {{"1022", "20251201"}, {"1023", "20251211"}, {"1206", "0"}, {"1277", "25"}}).total, 5);
    Answer refused = t.ask(12026, {{"1026", "0"}, {"1021", "3"}, {"1019", "A100000001"}, {"1036", "600000"},
                                   {"1041", "10.00"}, {"1040", "100000000"}, {"1028", "0"}, {"1558", ""}});
    EXPECT_EQ(refused.function, 12026);
}

}  // namespace
