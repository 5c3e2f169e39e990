// Ex-rights adjustment: cumulative factors and adjusted bars, against the exchanges' ex-rights reference
// price P' = (P - dividend + rights price x rights ratio) / (1 + bonus ratio + rights ratio).
#include <gtest/gtest.h>

#include <cmath>

#include "chart/KLineCtrl.h"
#include "chart_fixture.h"

namespace {

using charttest::bar;

// Ratios and amounts are whole numbers scaled by 10000: give 10000 is one bonus share per share
// held, pei 1000 one rights share per ten, profit 5000 a dividend of 0.50.
ns::Ref<NewExrightItem> event(int32_t date, int32_t give, int32_t pei, int32_t peiPrice, int32_t profit) {
    auto e = std::make_shared<NewExrightItem>();
    e->date = date;
    e->give = give;
    e->pei = pei;
    e->peiPrice = peiPrice;
    e->profit = profit;
    return e;
}

// The bars are flat, with the high and low 10 units around the close, so a difference between two
// adjusted bars can come only from the events.
KLineBars days(const std::vector<int32_t>& dates, int32_t close) {
    KLineBars out;
    for (int32_t d : dates) out.push_back(bar(d, close, close + 10, close - 10, close));
    return out;
}

// The exchange's reference price of an event, in currency units.
double referencePrice(double p, const NewExrightItem& e) {
    // For a close of 20.00 and a rights issue of 1000 at 80000 with profit 1000, this gives (20 -
    // 0.1 + 8 x 0.1) / 1.1 = 18.818.
    return (p - e.profit / 1e4 + e.peiPrice / 1e4 * e.pei / 1e4) / (1 + e.give / 1e4 + e.pei / 1e4);
}

}  // namespace

TEST(Exright, FactorsOfSingleEvents) {
    struct Case {
        const char* name;
        ns::Ref<NewExrightItem> e;
        int mode;
        // Both factors are scaled by 10000 as well, so a multi of 10000 leaves the price unscaled
        // and a plus of 5000 adds 0.50.
        int32_t multi, plus;
    };
    // Changing the mode inverts the factor: a one-for-one bonus halves older prices (5000) or
    // doubles newer ones (20000), and a dividend changes sign.
    const Case cases[] = {
        {"bonus share, forward", event(20240110, 10000, 0, 0, 0), 1, 5000, 0},
        {"cash dividend 0.50, forward", event(20240110, 0, 0, 0, 5000), 1, 10000, -5000},
        {"bonus share, backward", event(20240110, 10000, 0, 0, 0), 2, 20000, 0},
        {"cash dividend 0.50, backward", event(20240110, 0, 0, 0, 5000), 2, 10000, 5000},
    };
    for (const auto& c : cases) {
        std::vector<ns::Ref<StockExrightItem>> f;
        KLineCtrl::calcExrightData(f, {c.e}, c.mode);
        // This must stop the test on a wrong size, because the next lines index f[0].
        ASSERT_EQ(f.size(), 1u) << c.name;
        EXPECT_EQ(f[0]->date, 20240110) << c.name;
        EXPECT_EQ(f[0]->multi, c.multi) << c.name;
        EXPECT_EQ(f[0]->plus, c.plus) << c.name;
    }
    std::vector<ns::Ref<StockExrightItem>> f;
    // Mode 0 yields no factors even though every field of the event is set.
    KLineCtrl::calcExrightData(f, {event(1, 1, 1, 1, 1)}, 0);
    EXPECT_TRUE(f.empty());
}

TEST(Exright, ForwardAdjustsOlderBarsAndMarksTheExDate) {
    auto bars = days({20240108, 20240109, 20240110, 20240111}, 1000);
    KLineCtrl::calcKLineExrightData(bars, {event(20240110, 10000, 0, 0, 0)}, 1, 7, 2);
    EXPECT_EQ(bars[0]->closeprice, 500);
    EXPECT_EQ(bars[1]->highprice, 505);
    // The bar of the ex-date already trades at the new price, so forward adjustment ends just
    // before it.
    EXPECT_EQ(bars[2]->closeprice, 1000);
    EXPECT_EQ(bars[3]->closeprice, 1000);
    // The ex-date bar carries flag 2 in forward mode and 3 in backward mode.
    EXPECT_EQ(bars[2]->exrightFlag, 2);
    EXPECT_EQ(bars[1]->exrightFlag, 0);

    auto dividend = days({20240109, 20240110}, 1000);
    KLineCtrl::calcKLineExrightData(dividend, {event(20240110, 0, 0, 0, 5000)}, 1, 7, 2);
    // Bar prices are in hundredths, so a dividend of 0.50 takes off 50 units: 1000 - 50 = 950.
    EXPECT_EQ(dividend[0]->closeprice, 950);
    EXPECT_EQ(dividend[1]->closeprice, 1000);
}

TEST(Exright, BackwardAdjustsNewerBars) {
    auto bars = days({20240109, 20240110, 20240111}, 1000);
    KLineCtrl::calcKLineExrightData(bars, {event(20240110, 10000, 0, 0, 0)}, 2, 7, 2);
    EXPECT_EQ(bars[0]->closeprice, 1000);
    // Backward adjustment includes the ex-date bar itself, the mirror of the forward case.
    EXPECT_EQ(bars[1]->closeprice, 2000);
    EXPECT_EQ(bars[2]->closeprice, 2000);
    EXPECT_EQ(bars[1]->exrightFlag, 3);
}

// Every event before the oldest bar: forward leaves the bars as received, backward applies all events.
TEST(Exright, EventsBeforeTheFirstBar) {
    const std::vector<ns::Ref<NewExrightItem>> events = {event(20230101, 10000, 0, 0, 0),
                                                         event(20230601, 10000, 0, 0, 0)};
    auto fwd = days({20240109, 20240110}, 1000);
    KLineCtrl::calcKLineExrightData(fwd, events, 1, 7, 2);
    EXPECT_EQ(fwd[0]->closeprice, 1000);
    EXPECT_EQ(fwd[1]->closeprice, 1000);
    auto back = days({20240109, 20240110}, 1000);
    KLineCtrl::calcKLineExrightData(back, events, 2, 7, 2);
    // The factors accumulate: two one-for-one bonuses give 1000 x 2 x 2 = 4000.
    EXPECT_EQ(back[0]->closeprice, 4000);
    EXPECT_EQ(back[1]->closeprice, 4000);
}

// Two events with bonus, rights issue and dividends: forward prices follow the reference price of each
// later event, applied oldest first (within the 1e-4 rounding of the factors).
TEST(Exright, ForwardFollowsTheReferencePriceOfSeveralEvents) {
    const std::vector<ns::Ref<NewExrightItem>> events = {event(20240110, 3000, 0, 0, 2000),
                                                         event(20240120, 0, 1000, 80000, 1000)};
    auto bars = days({20240105, 20240112, 20240120, 20240125}, 2000);
    KLineCtrl::calcKLineExrightData(bars, events, 1, 7, 2);
    // The inner call applies the older event first, and the order matters: 20.00 becomes 15.231,
    // then 14.483, while the reverse order would end at 14.322.
    const double p0 = referencePrice(referencePrice(20.00, *events[0]), *events[1]) * 100;
    const double p1 = referencePrice(20.00, *events[1]) * 100;
    EXPECT_NEAR(bars[0]->closeprice, std::trunc(p0), 1);
    // This bar lies between the two ex-dates, so only the second event applies to it: 18.818 is
    // cut to 1881.
    EXPECT_NEAR(bars[1]->closeprice, std::trunc(p1), 1);
    EXPECT_EQ(bars[2]->closeprice, 2000);
    EXPECT_EQ(bars[2]->exrightFlag, 2);
    EXPECT_EQ(bars[3]->closeprice, 2000);
}

// Mode 0 restores every received price and clears the flags.
TEST(Exright, NoAdjustmentRestoresReceivedPrices) {
    auto bars = days({20240109, 20240110}, 1000);
    const std::vector<ns::Ref<NewExrightItem>> events = {event(20240110, 10000, 0, 0, 0)};
    KLineCtrl::calcKLineExrightData(bars, events, 2, 7, 2);
    // The bars must really be adjusted at this point, otherwise the restore below would pass
    // without having anything to undo.
    ASSERT_EQ(bars[1]->closeprice, 2000);
    KLineCtrl::calcKLineExrightData(bars, events, 0, 7, 2);
    EXPECT_EQ(bars[1]->closeprice, 1000);
    EXPECT_EQ(bars[1]->lowprice, 990);
    EXPECT_EQ(bars[1]->exrightFlag, 0);
}
