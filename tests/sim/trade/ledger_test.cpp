// The generated ledgers are consistent for every customer and seed: holdings sit on the
// customer's own accounts and markets, nothing starts frozen, history lies before the market's day.
#include <gtest/gtest.h>

#include <set>

#include "common/made_up_names.h"
#include "sim/trade/account_book.h"
#include "sim/trade/stock_quotes.h"
#include "sim/trade/trade_sim.h"

namespace {

namespace st = sim::trade;

TEST(TradeLedger, EveryCustomerStartsWithAConsistentLedger) {
    const st::StockQuotes quotes(1, 0, [] { return sim::kTradeSimMarketTime; });
    for (uint64_t seed : {1u, 2u, 77u}) {
        st::AccountBook book = st::AccountBook::generate(seed, 12, quotes);
        ASSERT_EQ(book.ledgers.size(), book.customers.size());
        std::set<std::string> contracts;
        for (size_t i = 0; i < book.customers.size(); ++i) {
            const st::Customer& c = book.customers[i];
            st::Ledger& l = book.ledgers[i];
            ASSERT_EQ(l.capital.size(), 3u);
            for (const char* currency : {"0", "1", "2"}) {
                ASSERT_NE(l.capitalIn(currency), nullptr);
                EXPECT_EQ(l.capitalIn(currency)->frozen, 0);
                EXPECT_GE(l.capitalIn(currency)->balance, 0);
            }
            for (const auto& h : l.holdings) {
                const std::optional<st::Security> s = quotes.find(h.code);
                ASSERT_TRUE(s) << h.code;
                EXPECT_GT(h.cost, 0);
                bool own = false;
                for (const auto& sh : c.shareholders) own |= sh.account == h.account && sh.type == s->accountType;
                EXPECT_TRUE(own) << h.account << " " << h.code;
                EXPECT_GT(h.quantity, 0);
                EXPECT_EQ(h.frozen, 0);
            }
            // Last week's orders, the five weekdays before the market's Friday 2025-12-12, each filled at its price.
            for (const auto& o : l.orders) {
                EXPECT_FALSE(o.open());
                EXPECT_GE(o.date, "20251205");
                EXPECT_LT(o.date, "20251212");
                EXPECT_EQ(o.fillPrice, o.price);
                EXPECT_TRUE(contracts.insert(c.capitalAccount + "/" + o.contract).second);
            }
            for (const auto& o : l.fundOrders) EXPECT_LT(o.date, "20251212");
            for (const auto& f : l.funds) EXPECT_NE(st::findFund(f.code), nullptr);
            ASSERT_EQ(l.banks.size(), 2u);
            EXPECT_NE(l.banks[0].id, l.banks[1].id);
            int mains = 0;
            for (const auto& a : l.fundAccounts) mains += a.main;
            EXPECT_EQ(mains, 1);
        }
    }
}

// The banks, fund houses and funds customers deal with are made up of the servers' own words, the demo's own
// bank first.
TEST(TradeLedger, BanksAndFundHousesAreMadeUp) {
    ASSERT_FALSE(st::bankNames().empty());
    EXPECT_EQ(st::bankNames()[0], "示范银行");
    std::vector<std::string> names = st::bankNames();
    for (const auto& c : st::fundCompanies()) names.push_back(c.name);
    for (const auto& f : st::funds()) names.push_back(f.name);
    for (const auto& n : names) EXPECT_EQ(madeupnames::notFromPools(n), "") << n;
}

}  // namespace
