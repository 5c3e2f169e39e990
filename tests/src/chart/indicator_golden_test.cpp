// Every line the K-line chart computes, over a realistic walk of 300 day bars with a trading halt and three
// ex-rights events, forward-adjusted, against a golden vector worked out by an independent computation of
// the definitions (tools/chart_reference/make_indicator_golden.js, fixtures/indicator_golden.txt); the
// Bollinger bands over the same walk at three price levels in both adjustment modes (the same script,
// fixtures/boll_golden.txt); and a ten-bar KDJ case worked by hand from the window rule.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "chart/KLineCtrl.h"
#include "chart/TechIndex.h"
#include "chart_fixture.h"
#include "reference_rows.h"

namespace {

using charttest::bar;

struct Golden {
    std::shared_ptr<KLineBars> bars = std::make_shared<KLineBars>();
    std::vector<ns::Ref<NewExrightItem>> events;
    // Per bar: the forward-adjusted open, high, low, close and flag, then the lines (the columns below).
    std::vector<std::vector<double>> rows;
};

// Columns of a row after the adjusted bar (0..4).
constexpr int kMA = 5, kVOLMA = 9, kMACD = 13, kKDJ = 16, kRSI = 19, kBIAS = 22, kCCI = 25, kBOLL = 26, kWR = 29,
              kDMA = 31, kColumns = 33;

// An ex-rights event from a row's date, give, pei, peiPrice and profit, from field `at` on.
ns::Ref<NewExrightItem> event(const std::vector<std::string>& t, size_t at) {
    auto e = std::make_shared<NewExrightItem>();
    e->date = std::stoi(t[at]);
    e->give = std::stoi(t[at + 1]);
    e->pei = std::stoi(t[at + 2]);
    e->peiPrice = std::stoi(t[at + 3]);
    e->profit = std::stoi(t[at + 4]);
    return e;
}

const Golden& golden() {
    static const Golden g = [] {
        Golden out;
        for (const auto& t : charttest::referenceRows("indicator_golden.txt")) {
            if (t[0] == "event") {
                out.events.push_back(event(t, 1));
                continue;
            }
            // bar i time open high low close vol, then the row
            out.bars->push_back(bar(std::stoi(t[2]), std::stoi(t[3]), std::stoi(t[4]), std::stoi(t[5]),
                                    std::stoi(t[6]), std::stoi(t[7])));
            std::vector<double> row;
            for (size_t k = 8; k < t.size(); ++k)
                row.push_back(charttest::referenceNumber(t[k]));
            out.rows.push_back(std::move(row));
        }
        return out;
    }();
    return g;
}

}  // namespace

TEST(IndicatorGolden, FixtureIsComplete) {
    const auto& g = golden();
    ASSERT_EQ(g.bars->size(), 300u);
    ASSERT_EQ(g.events.size(), 3u);
    for (const auto& row : g.rows) ASSERT_EQ(row.size(), size_t(kColumns));
}

// The bars as the chart shows them (forward-adjusted, ex-dates flagged), then every line over them: each
// value of each bar within a tolerance far below what a wrong window, a wrong bar or a wrong sign gives.
TEST(IndicatorGolden, EveryLineOverAnAdjustedWalk) {
    const auto& g = golden();
    KLineCtrl::calcKLineExrightData(*g.bars, g.events, 1, 7, 2);
    for (size_t i = 0; i < g.bars->size(); ++i) {
        const KLineItem& b = *(*g.bars)[i];
        const auto& r = g.rows[i];
        const int32_t want[5] = {int32_t(r[0]), int32_t(r[1]), int32_t(r[2]), int32_t(r[3]), int32_t(r[4])};
        const int32_t got[5] = {b.openprice, b.highprice, b.lowprice, b.closeprice, b.exrightFlag};
        for (int k = 0; k < 5; ++k) ASSERT_EQ(got[k], want[k]) << "bar " << i << " field " << k;
    }

    // One line family: where its values start in a row, how many, and the tolerance |got - want| <=
    // abs + rel |want| (single precision against double, and the float recursions of MACD and KDJ).
    struct Family {
        const char* name;
        int type;  // a TechIndex kind, or 0 for the averages of the close and -1 of the volume
        int column, lines;
        double abs, rel;
    };
    const Family families[] = {
        {"MA", 0, kMA, 4, 1e-4, 1e-6},        {"VOLMA", -1, kVOLMA, 4, 1e-2, 1e-6},
        {"MACD", TechIndex::MACD, kMACD, 3, 2e-5, 0}, {"KDJ", TechIndex::KDJ, kKDJ, 3, 2e-3, 0},
        {"RSI", TechIndex::RSI, kRSI, 3, 1e-4, 0},    {"BIAS", TechIndex::BIAS, kBIAS, 3, 1e-4, 0},
        {"CCI", TechIndex::CCI, kCCI, 1, 2e-3, 1e-4}, {"BOLL", TechIndex::BOLL, kBOLL, 3, 1e-5, 0},
        {"WR", TechIndex::WR, kWR, 2, 1e-4, 0},       {"DMA", TechIndex::DMA, kDMA, 2, 5e-6, 0},
    };
    CMA ma;
    CVOLMA vma;
    for (CMA* averages : {&ma, static_cast<CMA*>(&vma)}) {
        averages->setM_klines(g.bars);
        averages->calculate();
    }
    TechIndex tech;
    tech.setM_klines(g.bars);
    tech.setDecimal(2);
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        if (f.type > 0) {
            tech.setTechType(f.type);
            tech.calculate();
            ASSERT_EQ(tech.count(), int(g.bars->size()));
        }
        int wrong = 0;
        for (size_t i = 0; i < g.bars->size(); ++i) {
            for (int l = 0; l < f.lines; ++l) {
                const double want = g.rows[i][size_t(f.column + l)];
                double got;
                if (f.type > 0) {
                    const TechLineSubItem* s = tech.getItem(int(i))->getSubItem(l);
                    ASSERT_NE(s, nullptr);
                    // A point without a value (BOLL before its window is full) is neither drawn nor scaled.
                    if (std::isnan(want)) {
                        EXPECT_EQ(s->type, 0) << "bar " << i << " line " << l;
                        continue;
                    }
                    EXPECT_EQ(s->type, f.type == TechIndex::MACD && l == 2 ? 3 : 1) << "bar " << i << " line " << l;
                    got = s->value;
                } else {
                    got = (f.type == 0 ? ma.getValue(int(i)) : vma.getValue(int(i)))->dMA[l];
                }
                if (!(std::fabs(got - want) <= f.abs + f.rel * std::fabs(want)) && ++wrong <= 5)
                    ADD_FAILURE() << "bar " << i << " line " << l << ": " << got << ", want " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The bands at 1.23, 12.34 and 2834.56, forward- and backward-adjusted: the sum of squared deviations cut
// to a whole number after every term (at the lowest level that narrows the bands by up to 0.004 against the
// exact deviation), and no bound at 2^31 (the highest level's sums pass it in both modes). The reference
// keeps the rule's single-precision steps, so each value is the same float.
TEST(IndicatorGolden, BollingerAtThreeLevelsInBothAdjustments) {
    struct Level {
        std::vector<ns::Ref<NewExrightItem>> events;
        std::vector<std::vector<std::string>> rows;
    };
    std::map<std::string, Level> levels;
    for (auto& t : charttest::referenceRows("boll_golden.txt")) {
        Level& level = levels[t[1]];
        if (t[0] == "event") {
            level.events.push_back(event(t, 2));
        } else {
            level.rows.push_back(std::move(t));
        }
    }
    ASSERT_EQ(levels.size(), 3u);
    for (const auto& [name, level] : levels) {
        ASSERT_EQ(level.rows.size(), 300u) << name;
        ASSERT_EQ(level.events.size(), 3u) << name;
        // bar level i time open high low close, then per mode: open high low close flag mid upper lower
        for (int mode : {1, 2}) {
            SCOPED_TRACE(name + (mode == 1 ? " forward" : " backward"));
            const size_t at = mode == 1 ? 8 : 16;
            auto bars = std::make_shared<KLineBars>();
            for (const auto& t : level.rows)
                bars->push_back(bar(std::stoi(t[3]), std::stoi(t[4]), std::stoi(t[5]), std::stoi(t[6]), std::stoi(t[7])));
            KLineCtrl::calcKLineExrightData(*bars, level.events, mode, 7, 2);
            TechIndex boll;
            boll.setTechType(TechIndex::BOLL);
            boll.setDecimal(2);
            boll.setM_klines(bars);
            boll.calculate();
            ASSERT_EQ(boll.count(), 300);
            int wrong = 0;
            for (size_t i = 0; i < 300; ++i) {
                const auto& t = level.rows[i];
                const KLineItem& b = *(*bars)[i];
                const int32_t got[5] = {b.openprice, b.highprice, b.lowprice, b.closeprice, b.exrightFlag};
                for (size_t k = 0; k < 5; ++k) ASSERT_EQ(got[k], std::stoi(t[at + k])) << "bar " << i << " field " << k;
                for (int l = 0; l < 3; ++l) {
                    const TechLineSubItem* s = boll.getItem(int(i))->getSubItem(l);
                    const double want = charttest::referenceNumber(t[at + 5 + size_t(l)]);
                    if (std::isnan(want)) {
                        EXPECT_EQ(s->type, 0) << "bar " << i << " line " << l;
                        continue;
                    }
                    EXPECT_EQ(s->type, 1) << "bar " << i << " line " << l;
                    if (s->value != float(want) && ++wrong <= 5)
                        ADD_FAILURE() << "bar " << i << " line " << l << ": " << s->value << ", want " << want;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// KDJ 9/3/3 over ten bars, by hand. The window rule: the last 9 bars from bar 9 on, bars 0..i before.
// Bar 0 holds the highest high (30.000), bars 0 and 1 the lowest low (10.000); the other highs are 20.000
// and the other lows 12.000.
//   Bars 0..8: the window reaches back to bar 0, so hi = 30, lo = 10, and a close of 20 gives RSV 50:
//   K = 2/3 * 50 + 50/3 = 50, and D and J stay 50 as well.
//   Bar 9 (close 18): the window is bars 1..9, hi = 20, lo = 10, RSV = 8 / 10 * 100 = 80;
//   K = 2/3 * 50 + 80/3 = 60, D = 2/3 * 50 + 60/3 = 160/3, J = 3 * 60 - 2 * 160/3 = 220/3.
// A window of 10 bars keeps bar 0 (hi 30: RSV 40, K 140/3); one of 8 loses bar 1 (lo 12: RSV 75, K 175/3).
TEST(IndicatorGolden, KdjTenBarsByHand) {
    auto bars = std::make_shared<KLineBars>();
    bars->push_back(bar(20240101, 20000, 30000, 10000, 20000));
    bars->push_back(bar(20240102, 15000, 20000, 10000, 20000));
    for (int i = 2; i < 9; ++i) bars->push_back(bar(20240101 + i, 15000, 20000, 12000, 20000));
    bars->push_back(bar(20240110, 15000, 20000, 12000, 18000));
    TechIndex t;
    t.setTechType(TechIndex::KDJ);
    t.setM_klines(bars);
    t.calculate();
    ASSERT_EQ(t.count(), 10);
    for (int i = 0; i < 9; ++i)
        for (int l = 0; l < 3; ++l) EXPECT_NEAR(t.getItem(i)->getSubItem(l)->value, 50.0, 1e-4) << "bar " << i << " line " << l;
    EXPECT_NEAR(t.getItem(9)->getSubItem(0)->value, 60.0, 1e-4);
    EXPECT_NEAR(t.getItem(9)->getSubItem(1)->value, 160.0 / 3, 1e-4);
    EXPECT_NEAR(t.getItem(9)->getSubItem(2)->value, 220.0 / 3, 1e-4);
}
