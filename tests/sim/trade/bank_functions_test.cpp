// Bank and fund-account functions of trade-sim: transfers move cash and leave records, passwords
// and balances are checked, and nothing changes when a request is refused.
#include <gtest/gtest.h>

#include "book_reader.h"

namespace {

using namespace tradetest;
namespace st = sim::trade;

// Members are built in the order they stand: the server first, then the port its start returns,
// then the trader, which connects to that port and logs in. Every test gets its own fixture, so
// balances and records begin afresh.
struct BankFunctions : ::testing::Test {
    sim::TradeSim server;
    uint16_t port = server.start(sim::TradeSimOptions{});
    Trader t{server, port};

    long long capital() { return cents(t.ask(11104, {{"1028", ""}, {"1234", "1"}}).at(0, "1065")); }
    // The bank balance needs the bank's own password; the fund password field stays empty. A
    // refusal is recorded with its message first, then the missing balance makes cents() throw.
    long long bank(const std::string& id) {
        Answer a = t.ask(11126, {{"1186", id}, {"1031", ""}, {"1189", "333333"}, {"1028", "0"}});
        EXPECT_EQ(a.function, 11127) << a.message;
        return cents(a.at(0, "1194"));
    }
    // Sends the amount as raw text, so malformed ones can go out too, and returns the answer
    // unchecked because callers expect both acceptance and refusal. Kind "0" is bank to broker,
    // "1" broker to bank.
    Answer transfer(const std::string& kind, const std::string& amount, const std::string& fundPassword,
                    const std::string& bankPassword) {
        return t.ask(11122, {{"1193", kind}, {"1186", "1"}, {"1031", fundPassword}, {"1189", bankPassword},
                             {"1192", amount}, {"1028", "0"}});
    }
    Answer records() {
        return t.ask(11124, {{"1186", "1"}, {"1022", ""}, {"1023", ""}, {"1206", "0"}, {"1277", "25"}, {"1028", "0"}});
    }
};

TEST_F(BankFunctions, BankListTellsWhichPasswordsEachDirectionNeeds) {
    Answer a = t.ask(11130, {});
    ASSERT_EQ(a.function, 11131);
    ASSERT_EQ(a.records.size(), 2u);
    EXPECT_EQ(a.at(0, "1186"), "1");
    EXPECT_EQ(a.at(0, "1303"), "1");  // bank to broker: the bank's password
    EXPECT_EQ(a.at(0, "1339"), "2");  // broker to bank: the fund password (demo customer)
    EXPECT_EQ(a.at(0, "1340"), "1");
}

TEST_F(BankFunctions, TransfersMoveCashBothWaysAndLeaveRecords) {
    // Both balances are taken before the first transfer and later checks are relative to them, so
    // the demo figures can change without breaking the test.
    long long cash = capital(), inBank = bank("1");
    Answer in = transfer("0", "1000.50", "", "333333");
    ASSERT_EQ(in.function, 11123) << in.message;
    EXPECT_EQ(capital(), cash + 100050);
    EXPECT_EQ(bank("1"), inBank - 100050);
    Answer out = transfer("1", "500", st::kDemoFundPassword, "");
    ASSERT_EQ(out.function, 11123) << out.message;
    // 100050 cents came in and 50000 went out, which leaves the broker side 50050 up and the bank
    // side 50050 down.
    EXPECT_EQ(capital(), cash + 50050);
    EXPECT_EQ(bank("1"), inBank - 50050);

    Answer r = records();
    ASSERT_EQ(r.total, 2);
    EXPECT_EQ(r.at(0, "1193"), "0");
    EXPECT_EQ(r.at(0, "1192"), "1000.50");
    EXPECT_EQ(r.at(1, "1193"), "1");
    EXPECT_EQ(r.at(1, "1192"), "500.00");
    EXPECT_NE(r.at(0, "1042"), r.at(1, "1042"));

    // The fund flow shows both, signed.
    Answer flow = t.ask(11150, {{"1022", ""}, {"1023", ""}, {"1028", "0"}, {"1206", "0"}, {"1277", "25"}});
    ASSERT_EQ(flow.function, 11151);
    ASSERT_EQ(flow.total, 7);  // five earlier trades, then the two transfers
    // The five earlier entries fill places 0 to 4, so the transfers are at 5 and 6. The sign is
    // the broker account's view: money in is plus, money out is minus.
    EXPECT_EQ(flow.at(5, "1080"), "1000.50");
    EXPECT_EQ(flow.at(6, "1080"), "-500.00");
}

TEST_F(BankFunctions, RefusedTransfersChangeNothing) {
    long long cash = capital(), inBank = bank("1");
    struct Case {
        const char *kind, *amount, *fund, *bankPassword;
    } cases[] = {
        {"0", "100", "", "000000"},                       // wrong bank password
        {"1", "100", "000000", ""},                       // wrong fund password
        {"0", "99999999", "", "333333"},                  // more than the bank holds
        {"1", "99999999", st::kDemoFundPassword, ""},     // more than the capital
        {"0", "-5", "", "333333"},                        // not an amount
        {"0", "1.234", "", "333333"},                     // three decimals
        {"0", "0", "", "333333"},                         // nothing
        {"7", "100", "", "333333"},                       // no such direction
    };
    // The rows with a bad amount carry the right password for their direction, so the password
    // can't be what gets them refused. A refusal answers under the request's number 11122 instead
    // of 11123.
    for (const auto& c : cases) {
        Answer a = transfer(c.kind, c.amount, c.fund, c.bankPassword);
        EXPECT_EQ(a.function, 11122) << c.amount;
        EXPECT_FALSE(a.error.empty()) << c.amount;
    }
    EXPECT_FALSE(t.ask(11126, {{"1186", "1"}, {"1189", "000000"}}).error.empty());
    EXPECT_EQ(capital(), cash);
    EXPECT_EQ(bank("1"), inBank);
    // The server is new for this test, so even one record here would come from a refused transfer.
    EXPECT_EQ(records().total, 0);
}

TEST_F(BankFunctions, FundAccountsTransferAndGatherKeepingTheSum) {
    auto accounts = [&] { return t.ask(12092, {}); };
    Answer a = accounts();
    ASSERT_EQ(a.function, 12093);
    ASSERT_EQ(a.count, 2);
    ASSERT_EQ(a.total, -1);  // a list without total
    std::string main = a.at(0, "1017"), other = a.at(1, "1017");
    long long sum = cents(a.at(0, "1078")) + cents(a.at(1, "1078"));
    // The first account listed is the one whose balance the capital query reports.
    EXPECT_EQ(cents(a.at(0, "1078")), capital());

    Answer bad = t.ask(12094, {{"1405", main}, {"1406", other}, {"1192", "100"}, {"1028", "0"}, {"1031", "000000"}});
    EXPECT_EQ(bad.function, 12094);
    EXPECT_FALSE(bad.error.empty());
    Answer moved =
        t.ask(12094, {{"1405", main}, {"1406", other}, {"1192", "100"}, {"1028", "0"}, {"1031", st::kDemoFundPassword}});
    ASSERT_EQ(moved.function, 12095) << moved.message;
    EXPECT_NE(moved.at(0, "1208"), "<none>");
    a = accounts();
    EXPECT_EQ(cents(a.at(1, "1078")) + cents(a.at(0, "1078")), sum);
    EXPECT_EQ(cents(a.at(0, "1078")), capital());

    // Gathering names only the receiving account; the other is emptied into it.
    Answer g = t.ask(12100, {{"1406", main}, {"1028", "0"}, {"1031", st::kDemoFundPassword}});
    ASSERT_EQ(g.function, 12101) << g.message;
    a = accounts();
    EXPECT_EQ(cents(a.at(0, "1078")), sum);
    EXPECT_EQ(cents(a.at(1, "1078")), 0);

    Answer todays = t.ask(12098, {{"1028", "9"}, {"1206", "0"}, {"1277", "25"}});
    ASSERT_EQ(todays.function, 12099);
    // One transfer and one gathering: the attempt with the wrong fund password left no record.
    ASSERT_EQ(todays.total, 2);
    EXPECT_EQ(todays.at(0, "1405"), main);
    EXPECT_EQ(todays.at(1, "1406"), main);
    // Starting at 1 skips the first record, so one comes back while the total still counts both.
    Answer range = t.ask(12096, {{"1028", "9"}, {"1022", "20000101"}, {"1023", "20991231"}, {"1206", "1"}, {"1277", "25"}});
    EXPECT_EQ(range.total, 2);
    EXPECT_EQ(range.records.size(), 1u);
    EXPECT_EQ(t.ask(12096, {{"1028", "9"}, {"1022", "20000101"}, {"1023", "20000102"}}).total, 0);
}

TEST_F(BankFunctions, LoginFollowUpChecksTheAccountWithoutAHead) {
    // Built by hand because Trader's requests always carry the session ticket in 21010 and a fixed
    // password, while this one must go without the ticket and vary the password.
    auto ask = [&](const std::string& password) {
        return readAnswer(t.client->ask(fields({"8=QEL1.0", "21004=12120", "1205=15", "1207=", "1203=13800000000",
                                                "1005=" + std::string(st::kDemoBranch), "1016=" + std::string(st::kDemoAccount),
                                                "1030=" + password})));
    };
    Answer ok = ask(st::kDemoTradePassword);
    EXPECT_EQ(ok.function, 12121);
    EXPECT_NE(ok.at(0, "1208"), "<none>");
    EXPECT_EQ(ask("000000").function, 12120);
}

}  // namespace
