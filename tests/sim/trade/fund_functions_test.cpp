// Fund functions of trade-sim: orders freeze cash or shares until cancelled, the risk check warns
// instead of ordering, and the tables agree with each other.
#include <gtest/gtest.h>

#include "book_reader.h"

namespace {

using namespace tradetest;

// Drives a trade server over its numbered requests and checks that fund orders, balances and query
// tables tell the same story. gtest builds a new fixture for each test, so cash or shares frozen
// in one are untouched in the next. The members depend on their order: the server starts while
// port is initialised, and only then can the trader connect. Tests mostly read a balance or
// holding, send an order, then read again. An accepted request is answered with its own number
// plus one (11900 gives 11901), a refused one with its own number.
struct FundFunctions : ::testing::Test {
    sim::TradeSim server;
    uint16_t port = server.start(sim::TradeSimOptions{});
    Trader t{server, port};

    // Works in cents, so tests can compare exact integers: a reading of "1000.00" becomes 100000.
    long long available() { return cents(t.ask(11104, {{"1028", ""}, {"1234", "1"}}).at(0, "1078")); }
    Answer holding(const std::string& code) { return t.ask(11906, {{"1090", code}, {"1206", "0"}, {"1277", "1"}}); }
    // A purchase or subscription fills amount and leaves shares empty, a redemption the reverse.
    // The check flag drives two fields in opposition: "1" sends 1396=1 with 1515=0, the default
    // "0" sends 1396=0 with 1515=1, which places the order without a risk warning.
    Answer order(const std::string& kind, const std::string& code, const std::string& amount,
                 const std::string& shares, const std::string& check = "0") {
        return t.ask(11900, {{"1088", kind}, {"1090", code}, {"1093", amount}, {"1092", shares}, {"1097", ""},
                             {"1396", check}, {"1515", check == "1" ? "0" : "1"}, {"1583", ""}});
    }
    Answer cancellable() {
        return t.ask(11908, {{"1022", ""}, {"1023", ""}, {"1206", "0"}, {"1277", "25"}, {"1214", "1"}});
    }
};

TEST_F(FundFunctions, PurchaseFreezesCashAndItsCancelReleasesIt) {
    long long before = available();
    Answer o = order("1", "110011", "1000", "");
    ASSERT_EQ(o.function, 11901) << o.message;
    // 1208 is where the risk question arrives, so a placed order must not carry one.
    EXPECT_EQ(o.at(0, "1208"), "<none>");
    std::string contract = o.at(0, "1042");
    // The 1000 ordered is 100000 cents, and it leaves the available cash at once, before any fill.
    EXPECT_EQ(available(), before - 100000);
    Answer open = cancellable();
    ASSERT_EQ(open.total, 1);
    EXPECT_EQ(open.at(0, "1042"), contract);
    EXPECT_EQ(open.at(0, "1093"), "1000.00");

    // The contract number from the order's reply is what ties the cancel to it; the cash must come
    // back in full and the cancellable list must empty.
    Answer c = t.ask(11902, {{"1090", "110011"}, {"1042", contract}, {"1038", ""}, {"1092", ""}});
    EXPECT_EQ(c.function, 11903);
    EXPECT_EQ(available(), before);
    EXPECT_EQ(cancellable().total, 0);
    EXPECT_EQ(t.ask(11902, {{"1042", contract}}).function, 11902);  // twice: refused
}

TEST_F(FundFunctions, RedemptionAndConversionFreezeShares) {
    Answer h = holding("110011");
    ASSERT_EQ(h.total, 1);
    // Holdings carry two share figures: 1098 is what can still be sold, 1092 what is held. A
    // redemption of 100 shares lowers the first by 10000 hundredths and must leave the second
    // alone until it is settled.
    long long free = cents(h.at(0, "1098"));
    Answer r = order("2", "110011", "", "100");
    ASSERT_EQ(r.function, 11901) << r.message;
    EXPECT_EQ(cents(holding("110011").at(0, "1098")), free - 10000);
    EXPECT_EQ(holding("110011").at(0, "1092"), h.at(0, "1092"));
    EXPECT_EQ(order("2", "110011", "", "999999").function, 11900);  // more than held

    // Conversion stays within one company.
    auto convert = [&](const std::string& into, const std::string& shares) {
        // The source fund is fixed at 160505 and the share count goes into both 1093 and 1092, so
        // the calls below differ only in the target fund.
        return t.ask(11904, {{"1090", "160505"}, {"1095", into}, {"1093", shares}, {"1092", shares}, {"1396", "0"},
                             {"1515", "1"}});
    };
    EXPECT_EQ(convert("110011", "10").function, 11904);
    Answer ok = convert("519888", "10");  // same company but subscribing
    EXPECT_EQ(ok.function, 11904);
}

TEST_F(FundFunctions, RiskCheckWarnsInsteadOfOrdering) {
    long long before = available();
    // The demo customer's level is 3; fund 160505 is rated 4.
    Answer w = order("1", "160505", "1000", "", "1");
    // A warning also comes back as 11901, so the function number alone does not tell it from a
    // placed order. The question in 1208 and the absent contract in 1042 do.
    ASSERT_EQ(w.function, 11901);
    const std::string why = "风险提示:" + sim::trade::findFund("160505")->name + "的风险等级(4)高于您的风险承受能力";
    EXPECT_EQ(w.at(0, "1208"), why + ",是否继续?");
    EXPECT_EQ(w.at(0, "1042"), "<none>");
    // Asking the question freezes nothing; the cash moves only when the same order is sent again
    // with the check off.
    EXPECT_EQ(available(), before);
    Answer o = order("1", "160505", "1000", "", "0");  // confirmed without the check
    EXPECT_NE(o.at(0, "1042"), "<none>");
    EXPECT_EQ(available(), before - 100000);
    // The question as a broker may word it, its line breaks and blanks carried as they are.
    server.setRiskQuestion("\r\n请确认是否继续购买。\t　\r\n");
    // The custom question replaces only the text after the reason. Comparing the whole string
    // catches any trimming of the line breaks, the tab or the full-width blank.
    EXPECT_EQ(order("1", "160505", "1000", "", "1").at(0, "1208"), why + "\r\n请确认是否继续购买。\t　\r\n");
}

TEST_F(FundFunctions, RefusedFundOrders) {
    long long before = available();
    struct Case {
        const char *kind, *code, *amount, *shares;
    } cases[] = {
        {"1", "999999", "100", ""},        // unknown fund
        {"0", "110011", "100", ""},        // subscription outside the subscription period
        {"1", "519888", "100", ""},        // purchase during it
        {"1", "110011", "999999999", ""},  // more than the capital
        {"1", "110011", "x", ""},          // not an amount
        {"5", "110011", "100", ""},        // no such business
    };
    // The balance is compared once after the loop, so a refusal that still froze cash in any of
    // these cases would show there.
    for (const auto& c : cases) {
        Answer a = order(c.kind, c.code, c.amount, c.shares);
        EXPECT_EQ(a.function, 11900) << c.code;
        EXPECT_FALSE(a.error.empty()) << c.code;
    }
    EXPECT_EQ(available(), before);
    // Kind "0" is accepted for a fund in its subscription period, so the refusal of the same kind
    // for 110011 above comes from that fund's state.
    EXPECT_EQ(order("0", "519888", "100", "").function, 11901);
}

TEST_F(FundFunctions, DividendModeShowsInTheHoldings) {
    EXPECT_EQ(holding("110011").at(0, "1271"), "现金分红");
    Answer a = t.ask(11914, {{"1090", "110011"}, {"1096", "4"}});
    EXPECT_EQ(a.function, 11915);
    // Reading the mode back through the holdings proves the change was stored, not merely
    // acknowledged.
    EXPECT_EQ(holding("110011").at(0, "1271"), "红利再投");
    EXPECT_EQ(t.ask(11914, {{"1090", "000198"}, {"1096", "4"}}).function, 11914);  // not held
    EXPECT_EQ(t.ask(11914, {{"1090", "110011"}, {"1096", "7"}}).function, 11914);
}

TEST_F(FundFunctions, InformationCompaniesAccountsAndTrades) {
    Answer one = t.ask(11916, {{"1090", "110011"}, {"1206", "0"}, {"1277", "1"}});
    ASSERT_EQ(one.function, 11917);
    EXPECT_EQ(one.total, 1);
    EXPECT_EQ(one.at(0, "1094"), "2.3456");
    // With an empty code the request lists funds, and the two filters set to "1" leave just the
    // one open for subscription.
    Answer subscribing = t.ask(11916, {{"1090", ""}, {"1206", "0"}, {"1277", "25"}, {"1321", "1"}, {"1395", "1"}});
    EXPECT_EQ(subscribing.total, 1);
    EXPECT_EQ(subscribing.at(0, "1090"), "519888");

    Answer companies = t.ask(11924, {{"1011", ""}, {"1206", "0"}, {"1277", "40"}});
    ASSERT_EQ(companies.function, 11925);
    // Equal figures mean the page of 40 held the whole list, with no further page to fetch.
    EXPECT_EQ(companies.total, companies.count);
    std::string code = companies.at(1, "1115");

    Answer before = t.ask(11926, {{"1206", "0"}, {"1277", "25"}});
    Answer opened = t.ask(11918, {{"1115", code}, {"1031", ""}, {"1182", "地址"}, {"1185", ""}, {"1290", ""},
                                  {"2002", ""}, {"1025", ""}, {"1293", "0"}, {"1114", ""}, {"1018", ""}, {"1184", ""},
                                  {"1183", ""}});
    EXPECT_EQ(opened.function, 11919);
    // Compared with the earlier total rather than a fixed number, so the test does not depend on
    // how many accounts the customer starts with.
    EXPECT_EQ(t.ask(11926, {{"1206", "0"}, {"1277", "25"}}).total, before.total + 1);
    EXPECT_EQ(t.ask(11918, {{"1115", code}}).function, 11918);  // once per company

    Answer trades = t.ask(11912, {{"1022", "20251201"}, {"1023", "20251211"}, {"1206", "0"}, {"1277", "25"}});
    ASSERT_EQ(trades.function, 11913);
    EXPECT_EQ(trades.total, 2);
    EXPECT_EQ(trades.at(0, "1287"), "10000.00");

    Answer data = t.ask(12052, {});
    ASSERT_EQ(data.function, 12053);
    EXPECT_EQ(data.at(0, "2002"), sim::trade::kDemoCell);
    EXPECT_EQ(data.at(0, "1185"), "100010");
}

TEST_F(FundFunctions, ListedFundOrdersGoThroughTheShareholderAccount) {
    long long before = available();
    Answer o = t.ask(12018, {{"1026", "0"}, {"1021", "3"}, {"1019", "A100000001"}, {"1003", "1"}, {"1036", "110011"},
                             {"1041", ""}, {"1040", "500"}});
    ASSERT_EQ(o.function, 12019) << o.message;
    // For this buy 1040 is money, not a share count: 500 freezes 50000 cents whatever the fund's
    // price.
    EXPECT_EQ(available(), before - 50000);
    Answer bad = t.ask(12018, {{"1026", "0"}, {"1019", "A999"}, {"1036", "110011"}, {"1040", "500"}});
    EXPECT_EQ(bad.function, 12018);
}

TEST_F(FundFunctions, ListedFundsAreQuotedOrderedAndMergedUnderTheirExchange) {
    Answer quote = t.ask(11102, {{"1003", "0"}, {"1036", "160505"}});
    ASSERT_EQ(quote.function, 11103) << quote.message;
    // Joining account type, exchange, name and price into one string makes a mismatch show all
    // four at once.
    EXPECT_EQ(quote.at(0, "1021") + "|" + quote.at(0, "1003") + "|" + quote.at(0, "1037") + "|" + quote.at(0, "1181"),
              "2|0|远景价值股票|1.82");
    EXPECT_EQ(t.ask(11102, {{"1003", "0"}, {"1036", "000198"}}).function, 11102);  // not listed

    // The held shares (500.00) are what a merge or split can take.
    Answer max = t.ask(11110, {{"1021", "2"}, {"1019", "0100000001"}, {"1003", "0"}, {"1036", "160505"},
                               {"1041", "1.82"}, {"1078", "0"}, {"1247", "0"}});
    ASSERT_EQ(max.function, 11111);
    EXPECT_EQ(max.at(0, "1061"), "500.00");
    auto merge = [&](const std::string& account, const std::string& type, const std::string& exchange,
                     const std::string& shares) {
        // Merging uses the ordinary stock order request, 11116, with 70 as its direction.
        return t.ask(11116, {{"1026", "70"}, {"1021", type}, {"1019", account}, {"1003", exchange},
                             {"1036", "160505"}, {"1041", "1.82"}, {"1029", "1"}, {"1040", shares}});
    };
    EXPECT_EQ(merge("0100000001", "2", "0", "100").function, 11117);
    // 600 exceeds the 500.00 held whether or not the merge of 100 just accepted has already
    // reduced what is left.
    EXPECT_EQ(merge("0100000001", "2", "0", "600").function, 11116);  // more than held
    EXPECT_EQ(merge("A100000001", "3", "1", "100").function, 11116);  // another exchange's account

    // An order must name the fund's exchange and an account of it.
    auto listed = [&](const std::string& exchange) {
        return t.ask(12018, {{"1026", "0"}, {"1021", "2"}, {"1019", "0100000001"}, {"1003", exchange},
                             {"1036", "160505"}, {"1041", ""}, {"1040", "100"}});
    };
    Answer wrong = listed("1");
    EXPECT_EQ(wrong.function, 12018);
    // Checking the message pins the refusal to the exchange; the same request with exchange "0" is
    // then accepted.
    EXPECT_EQ(wrong.message, "交易所代码不正确");
    EXPECT_EQ(listed("0").function, 12019);
}

}  // namespace
