// Stock trading functions of trade-sim, read back with the tests' own reader: the book stays
// consistent as orders freeze and move capital and holdings.
#include <gtest/gtest.h>

#include "book_reader.h"
#include "sim/quote/markets.h"
#include "sim/trade/reply_blocks.h"

namespace {

using namespace tradetest;

// Every test gets its own server and book, sends numbered requests through the Trader and judges
// the book by what later requests report. The members depend on their order: the server must be
// started before the Trader gets its port. Order prices are mostly set from the server's own
// quote: a buy 50 cents below it rests, one above it fills at once, and a sale 150 cents above it
// rests. A granted request is answered with its number plus one, a refused one with its own number
// and an error.
struct StockFunctions : ::testing::Test {
    sim::TradeSim server;
    uint16_t port = server.start(sim::TradeSimOptions{});
    Trader t{server, port};
    // 600000 as the server quotes it, and prices as the requests write them.
    const int64_t price = server.quote("600000")->price;
    static std::string text(int64_t cents) { return sim::trade::money(cents); }

    // Capital free to spend, in cents, from field 1078. Field 1028 is sent empty, and the first
    // record of the answer must be that of 0.
    long long available() {
        Answer a = t.ask(11104, {{"1028", ""}, {"1234", "1"}});
        EXPECT_EQ(a.function, 11105);
        EXPECT_EQ(a.at(0, "1028"), "0");
        return cents(a.at(0, "1078"));
    }
    // The whole capital, including what open orders have frozen; comparing it with available()
    // tells freezing from spending.
    long long balance() { return cents(t.ask(11104, {{"1028", ""}, {"1234", "1"}}).at(0, "1065")); }
    // The first record for the code, or an empty map if nothing is held. 1060 is the number of
    // shares held and 1061 the number free to sell.
    std::map<std::string, std::string> holding(const std::string& code) {
        Answer a = t.ask(11146, {{"1019", ""}, {"1036", code}, {"1206", "0"}, {"1277", "25"}});
        return a.records.empty() ? std::map<std::string, std::string>{} : a.records[0];
    }
    // Direction 0 buys and 1 sells; price and quantity go out as the text given. The answer is
    // returned unjudged, so tests of refusals can use this too.
    Answer order(const std::string& direction, const std::string& account, const std::string& code,
                 const std::string& price, const std::string& quantity, const std::string& type = "") {
        return t.ask(11116, {{"1026", direction}, {"1021", type}, {"1019", account}, {"1003", ""}, {"1036", code},
                             {"1041", price}, {"1029", "1"}, {"1040", quantity}});
    }
};

TEST_F(StockFunctions, LookUpGivesTheSecurityAndRefusesAnUnknownCode) {
    // The request says 0 in 1003 but the record comes back with 1: the security's own value is
    // reported, not the one that was asked with.
    Answer a = t.ask(11102, {{"1003", "0"}, {"1036", "600000"}});
    ASSERT_EQ(a.function, 11103);
    ASSERT_EQ(a.records.size(), 1u);
    EXPECT_EQ(a.at(0, "1021"), "3");
    EXPECT_EQ(a.at(0, "1003"), "1");
    EXPECT_EQ(a.at(0, "1181"), text(price));
    EXPECT_EQ(a.at(0, "1156"), text(price));
    // The first bid stands at the last price, and 1167 lies one cent above it.
    EXPECT_EQ(a.at(0, "1167"), text(price + 1));
    EXPECT_EQ(a.at(0, "1159"), "<none>");  // the fourth bid is 1160
    EXPECT_TRUE(a.closed);
    Answer bad = t.ask(11102, {{"1003", "0"}, {"1036", "999999"}});
    EXPECT_EQ(bad.function, 11102);
    EXPECT_FALSE(bad.error.empty());
}

// A stock the quote server lists (from its default markets) but the fixed table lacks is looked up and
// traded under its quoted name and price; codes of other kinds stay unknown.
TEST_F(StockFunctions, StocksOfTheQuoteServerAreTradable) {
    // The stock and index pointers below point into this vector, so it has to live to the end of
    // the test.
    const auto markets = sim::makeMarkets(sim::MarketOptions{});
    const sim::Instrument* stock = nullptr;
    const sim::Instrument* index = nullptr;
    for (const auto& m : markets) {
        if (m.title != "SZ") continue;
        for (const auto& i : m.instruments) {
            // The first stock that is not one of the three Shenzhen codes excluded here, so the
            // look-up cannot be answered from the fixed table.
            if (!stock && i.type == sim::InstrumentType::Stock && i.code.size() == 6 && i.code != "000001" &&
                i.code != "000858" && i.code != "300750")
                stock = &i;
            if (!index && i.type == sim::InstrumentType::Index) index = &i;
        }
    }
    ASSERT_TRUE(stock && index);
    Answer a = t.ask(11102, {{"1003", "0"}, {"1036", stock->code}});
    ASSERT_EQ(a.function, 11103) << a.error;
    EXPECT_EQ(a.at(0, "1037"), stock->name);
    EXPECT_EQ(a.at(0, "1003"), "0");
    EXPECT_EQ(a.at(0, "1021"), "2");
    EXPECT_GT(cents(a.at(0, "1181")), 0);
    EXPECT_GT(cents(a.at(0, "1178")), 0);

    // Bought above the price it fills at once, and shows among the holdings.
    const std::string limit = a.at(0, "1172");  // the day's upper limit
    // The stock comes from the SZ market, so the order names the Shenzhen account; the Shanghai
    // one would not do.
    Answer o = order("0", "0100000001", stock->code, limit, "100");
    ASSERT_EQ(o.function, 11117) << o.message;
    EXPECT_EQ(holding(stock->code)["1060"], "100");

    EXPECT_FALSE(t.ask(11102, {{"1003", "0"}, {"1036", index->code}}).error.empty()) << index->code;
}

TEST_F(StockFunctions, ARestingBuyFreezesCapitalAndItsCancelReleasesIt) {
    // Both figures are taken before the order, so the test does not depend on the capital the book
    // starts with.
    long long before = available(), total = balance();
    // Below the market price: stays open.
    Answer o = order("0", "A100000001", "600000", text(price - 50), "1000", "3");
    ASSERT_EQ(o.function, 11117) << o.message;
    std::string contract = o.at(0, "1042");
    // Exactly limit times quantity is frozen, with nothing added: at a quote of 10.00 the limit is
    // 9.50, and 1000 shares freeze 9500.00. The total stays, since nothing has been bought yet.
    EXPECT_EQ(available(), before - (price - 50) * 1000);
    EXPECT_EQ(balance(), total);

    // 11132 lists the open orders; the empty 1036 and 1026 filter nothing out.
    Answer open = t.ask(11132, {{"1206", "0"}, {"1277", "25"}, {"1036", ""}, {"1026", ""}});
    ASSERT_EQ(open.total, 1);
    EXPECT_EQ(open.at(0, "1042"), contract);
    EXPECT_EQ(open.at(0, "1019"), "A100000001");

    // The ledger read back from the server is the book the replies came from.
    sim::trade::Ledger book = server.ledger(0);
    ASSERT_FALSE(book.orders.empty());
    EXPECT_EQ(book.orders.back().contract, contract);
    EXPECT_TRUE(book.orders.back().open());
    EXPECT_EQ(book.capitalIn("0")->frozen, (price - 50) * 1000);
    EXPECT_TRUE(server.ledger(99).orders.empty());  // no such customer

    // The cancel names the order by the contract number from the reply to it.
    Answer c = t.ask(11114, {{"1212", "1"}, {"1036", "600000"}, {"1037", ""}, {"1026", "0"}, {"1042", contract},
                             {"1019", "A100000001"}, {"1003", "1"}});
    EXPECT_EQ(c.function, 11115);
    EXPECT_EQ(available(), before);
    // The cancelled order leaves the open orders but stays among the day's orders of 11134, marked
    // as cancelled.
    EXPECT_EQ(t.ask(11132, {{"1206", "0"}, {"1277", "25"}}).total, 0);
    EXPECT_EQ(t.ask(11134, {{"1206", "0"}, {"1277", "25"}}).at(0, "1043"), "已撤");
    // A second cancel is refused and changes nothing.
    EXPECT_FALSE(t.ask(11114, {{"1042", contract}}).error.empty());
    EXPECT_EQ(available(), before);
}

TEST_F(StockFunctions, AMarketableBuyFillsMovesCashIntoSharesAndLeavesATrade) {
    long long before = balance();
    long long shares = std::stoll(holding("600000")["1060"]);
    // The limit is 50 cents above the quote, yet the cash must fall by the quote. Charged at the
    // limit, 200 shares would cost 100.00 more and the balance below would not match.
    Answer o = order("0", "A100000001", "600000", text(price + 50), "200");
    ASSERT_EQ(o.function, 11117) << o.message;
    EXPECT_EQ(balance(), before - 200 * price);  // filled at the market price
    EXPECT_EQ(available(), balance());          // nothing stays frozen
    EXPECT_EQ(std::stoll(holding("600000")["1060"]), shares + 200);
    Answer trades = t.ask(11140, {{"1206", "0"}, {"1277", "25"}, {"1217", "1"}});
    // One trade in all, so the book has none for the day before this order.
    ASSERT_EQ(trades.total, 1);
    EXPECT_EQ(trades.at(0, "1042"), o.at(0, "1042"));
    EXPECT_EQ(trades.at(0, "1047"), "200");
    EXPECT_EQ(trades.at(0, "1048"), text(price));
    // Filled orders cannot be cancelled.
    EXPECT_FALSE(t.ask(11114, {{"1042", o.at(0, "1042")}}).error.empty());
}

TEST_F(StockFunctions, SellingFreezesSharesAndTheMaximumFollows) {
    auto h = holding("600000");
    long long free = std::stoll(h["1061"]);
    // More than the 100 sold below, so the maximum asked for afterwards is not zero.
    ASSERT_GT(free, 100);
    Answer o = order("1", "A100000001", "600000", text(price + 150), "100");  // above the market: rests
    ASSERT_EQ(o.function, 11117) << o.message;
    EXPECT_EQ(std::stoll(holding("600000")["1061"]), free - 100);
    // The most that can be sold is what the resting sale left free, not the number of shares held.
    Answer max = t.ask(11110, {{"1026", "1"}, {"1021", "3"}, {"1019", "A100000001"}, {"1003", "1"}, {"1036", "600000"},
                               {"1041", text(price + 150)}, {"1078", "0"}, {"1247", "0"}});
    EXPECT_EQ(max.at(0, "1061"), std::to_string(free - 100));
    // Without 1026 the question is about buying. The expected number is the free capital divided
    // by the price and cut to whole lots of 100: with 10000.00 at 9.50 that is 1052 shares, so
    // 1000.
    Answer buyMax = t.ask(11110, {{"1021", "3"}, {"1019", "A100000001"}, {"1003", "1"}, {"1036", "600000"},
                                  {"1041", text(price - 50)}, {"1078", "0"}, {"1247", "0"}});
    EXPECT_EQ(buyMax.at(0, "1061"), std::to_string(available() / (price - 50) / 100 * 100));
}

TEST_F(StockFunctions, RefusedOrdersChangeNothing) {
    long long before = available();
    // Each row is meant to fail for one reason, named beside it.
    struct Case {
        const char *direction, *account, *code, *price, *quantity;
    } cases[] = {
        {"0", "A100000001", "600000", "10.00", "100000000"},  // more than the capital
        {"1", "A100000001", "600000", "10.00", "99999900"},   // more than the shares
        {"0", "A100000001", "999999", "10.00", "100"},        // unknown code
        {"0", "0100000001", "600000", "10.00", "100"},        // Shenzhen account for a Shanghai code
        {"0", "A100000001", "600000", "abc", "100"},          // bad price
        {"0", "A100000001", "600000", "10.00", "150"},        // not whole lots
        {"0", "A999999999", "600000", "10.00", "100"},        // someone else's account
    };
    for (const auto& c : cases) {
        Answer a = order(c.direction, c.account, c.code, c.price, c.quantity);
        // A refusal needs both an error code and a text to show.
        EXPECT_EQ(a.function, 11116) << c.code << " " << c.quantity;
        EXPECT_FALSE(a.error.empty());
        EXPECT_FALSE(a.message.empty());
    }
    // Nothing may stay frozen, and a refused order is not even listed among the day's orders.
    EXPECT_EQ(available(), before);
    EXPECT_EQ(t.ask(11134, {{"1206", "0"}, {"1277", "25"}}).total, 0);
}

TEST_F(StockFunctions, HistoryIsPagedAndFilteredByDate) {
    // 1022 and 1023 bound the dates, 1206 is the number of records to skip and 1277 the most to
    // return.
    Answer all = t.ask(11136, {{"1022", "20251201"}, {"1023", "20251211"}, {"1206", "0"}, {"1277", "25"}});
    ASSERT_EQ(all.function, 11137);
    ASSERT_EQ(all.total, 5);
    // Skipping 3 of 5 leaves the fourth and fifth. The total still counts every match, while count
    // gives the records on this page.
    Answer page = t.ask(11136, {{"1022", "20251201"}, {"1023", "20251211"}, {"1206", "3"}, {"1277", "2"}});
    EXPECT_EQ(page.total, 5);
    ASSERT_EQ(page.count, 2);
    ASSERT_EQ(page.records.size(), 2u);
    EXPECT_EQ(page.at(0, "1042"), all.at(3, "1042"));
    // Each filled whole at its own price, which never lies beyond its limit; that price stays as the market moves.
    for (size_t i = 0; i < all.records.size(); ++i) {
        EXPECT_EQ(all.at(i, "1047"), all.at(i, "1040")) << i;
        EXPECT_EQ(all.at(i, "1048"), all.at(i, "1041")) << i;
    }
    // The first day of the range is part of it: the first record is dated 20251208.
    Answer past = t.ask(11136, {{"1022", "20251208"}, {"1023", "20251209"}, {"1206", "0"}, {"1277", "25"}});
    EXPECT_EQ(past.total, 2);
    EXPECT_EQ(past.at(0, "1038"), "20251208");
    // A start past the end is no error: no records, but the full total and a properly closed
    // reply.
    Answer beyond = t.ask(11142, {{"1022", "20251201"}, {"1023", "20251211"}, {"1206", "9"}, {"1277", "25"}});
    EXPECT_EQ(beyond.total, 5);
    EXPECT_EQ(beyond.count, 0);
    EXPECT_TRUE(beyond.closed);
    // 11148 carries no dates and finds nothing, while 11150 over the same days as above finds
    // five.
    EXPECT_EQ(t.ask(11148, {{"1206", "0"}, {"1277", "25"}}).total, 0);
    EXPECT_EQ(t.ask(11150, {{"1022", "20251201"}, {"1023", "20251211"}, {"1028", "0"}}).total, 5);
}

TEST_F(StockFunctions, EveryFunctionNeedsTheLoginTicket) {
    t.ticket = "forged";
    // The requests carry no fields of their own, so -100 also shows that the ticket is checked
    // before the fields are.
    for (int fn : {11102, 11104, 11110, 11114, 11116, 11132, 11134, 11136, 11140, 11142, 11146, 11148, 11150}) {
        Answer a = t.ask(fn, {});
        EXPECT_EQ(a.function, fn);
        EXPECT_EQ(a.error, "-100") << fn;
    }
}

}  // namespace

namespace {

TEST_F(StockFunctions, OtherOrderFormsGoThroughTheSameBook) {
    // Taken once; the last check adds up from here what all the orders below have spent and
    // frozen.
    long long before = available();
    // A price type instead of a price: filled at the market price.
    Answer m = t.ask(12014, {{"1026", "0"}, {"1021", "3"}, {"1019", "A100000001"}, {"1003", "1"}, {"1036", "600000"},
                             {"1213", "1"}, {"1029", "1"}, {"1040", "100"}});
    ASSERT_EQ(m.function, 12015) << m.message;
    EXPECT_EQ(available(), before - 100 * price);
    // An empty price type is refused, so this order must not count below.
    EXPECT_EQ(t.ask(12014, {{"1026", "0"}, {"1019", "A100000001"}, {"1036", "600000"}, {"1213", ""}, {"1040", "100"}})
                  .function,
              12014);
    // 12020 sends no direction and is booked as a buy: at 50 cents below the quote it rests and
    // freezes its cost.
    Answer x = t.ask(12020, {{"1021", "3"}, {"1019", "A100000001"}, {"1003", "1"}, {"1036", "600000"},
                             {"1041", text(price - 50)}, {"1040", "100"}});
    ASSERT_EQ(x.function, 12021) << x.message;
    // This sale rests above the market. It ties up shares and not cash, so it has no part in the
    // last sum.
    Answer g = t.ask(12072, {{"1026", "1"}, {"1021", "3"}, {"1019", "A100000001"}, {"1036", "600000"},
                             {"1041", text(price + 150)}, {"1040", "100"}, {"1059", ""}, {"1347", ""}});
    ASSERT_EQ(g.function, 12073) << g.message;
    Answer today = t.ask(12074, {{"1206", "0"}, {"1277", "25"}, {"1036", ""}, {"1026", ""}});
    ASSERT_EQ(today.function, 12075);
    // Three orders from three different requests stand in one list; the refused one is missing.
    EXPECT_EQ(today.total, 3);
    // 100 shares paid for at the quote and 100 frozen at 50 cents less: at a quote of 10.00 that
    // is 1000.00 and 950.00.
    EXPECT_EQ(available(), before - 100 * price - 100 * (price - 50));
}

}  // namespace
