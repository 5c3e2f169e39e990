// Indicators and moving averages: the textbook ones against a committed reference computed by a published
// implementation (fixtures/indicators.txt), the others hand-checked in the chart's own conventions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "chart/ChartMath.h"
#include "chart/TechIndex.h"
#include "chart_fixture.h"
#include "reference_rows.h"

namespace {

using charttest::bar;

struct Reference {
    std::shared_ptr<KLineBars> bars = std::make_shared<KLineBars>();
    std::vector<std::array<double, 4>> ma, vma;
    std::vector<double> cci;
    std::vector<std::array<double, 3>> boll;
    std::vector<std::array<double, 2>> wr;
};

const auto num = charttest::referenceNumber;

const Reference& reference() {
    static const Reference ref = [] {
        Reference r;
        for (const auto& t : charttest::referenceRows("indicators.txt")) {
            // i open high low close vol, ma x4, vma x4, cci, boll x3, wr x2
            r.bars->push_back(bar(20240101 + std::stoi(t[0]), std::stoi(t[1]), std::stoi(t[2]), std::stoi(t[3]),
                                  std::stoi(t[4]), std::stoi(t[5])));
            r.ma.push_back({num(t[6]), num(t[7]), num(t[8]), num(t[9])});
            r.vma.push_back({num(t[10]), num(t[11]), num(t[12]), num(t[13])});
            r.cci.push_back(num(t[14]));
            r.boll.push_back({num(t[15]), num(t[16]), num(t[17])});
            r.wr.push_back({num(t[18]), num(t[19])});
        }
        return r;
    }();
    return ref;
}

std::shared_ptr<KLineBars> closes(const std::vector<int32_t>& c) {
    auto bars = std::make_shared<KLineBars>();
    for (size_t i = 0; i < c.size(); ++i) bars->push_back(bar(int32_t(i), c[i], c[i], c[i], c[i], 100));
    return bars;
}

void run(TechIndex& t, int type, std::shared_ptr<const KLineBars> bars, int decimal = 2) {
    t.setTechType(type);
    t.setDecimal(decimal);
    t.setM_klines(std::move(bars));
    t.calculate();
}

float value(const TechIndex& t, int i, int j) { return t.getItem(i)->getSubItem(j)->value; }

}  // namespace

TEST(Indicators, ReferenceFixtureIsComplete) {
    ASSERT_EQ(reference().bars->size(), 90u);
}

// Averages of close and volume agree with the reference from the first full window; before it they are 0.
TEST(Indicators, MovingAveragesMatchReference) {
    const auto& ref = reference();
    CMA ma;
    CVOLMA vma;
    ma.setM_klines(ref.bars);
    vma.setM_klines(ref.bars);
    ma.calculate();
    vma.calculate();
    for (int i = 0; i < 90; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double want = std::isnan(ref.ma[size_t(i)][size_t(j)]) ? 0 : ref.ma[size_t(i)][size_t(j)];
            const double wantV = std::isnan(ref.vma[size_t(i)][size_t(j)]) ? 0 : ref.vma[size_t(i)][size_t(j)];
            EXPECT_NEAR(ma.getValue(i)->dMA[j], want, 1e-5 * std::max(1.0, want)) << "bar " << i << " line " << j;
            EXPECT_NEAR(vma.getValue(i)->dMA[j], wantV, 1e-5 * std::max(1.0, wantV)) << "bar " << i << " line " << j;
        }
    }
}

// CCI(14, 0.015) from the first full window; a flat window (mean deviation 0, where the reference has no
// number) and the first bar give 0.
TEST(Indicators, CciMatchesReferenceAndIsZeroWithoutDeviation) {
    const auto& ref = reference();
    TechIndex t;
    run(t, TechIndex::CCI, ref.bars);
    ASSERT_EQ(t.count(), 90);
    EXPECT_EQ(value(t, 0, 0), 0.0f);
    int flat = 0;
    for (int i = 13; i < 90; ++i) {
        const double want = ref.cci[size_t(i)];
        if (std::isnan(want)) {
            EXPECT_EQ(value(t, i, 0), 0.0f) << "bar " << i;
            ++flat;
        } else {
            EXPECT_NEAR(value(t, i, 0), want, 1e-3 * std::max(1.0, std::fabs(want))) << "bar " << i;
        }
    }
    EXPECT_GT(flat, 0);
    for (int i = 0; i < 90; ++i) EXPECT_TRUE(std::isfinite(value(t, i, 0)));
}

// BOLL(26, 2) with the population deviation, in currency units; bars before bar 26 have no value.
TEST(Indicators, BollMatchesReferencePopulationDeviation) {
    const auto& ref = reference();
    TechIndex t;
    run(t, TechIndex::BOLL, ref.bars, 2);
    for (int i = 0; i < 26; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(t.getItem(i)->getSubItem(j)->type, 0) << "bar " << i;
    for (int i = 26; i < 90; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(t.getItem(i)->getSubItem(j)->type, 1);
            EXPECT_NEAR(value(t, i, j), ref.boll[size_t(i)][size_t(j)] / 100, 2e-3) << "bar " << i << " line " << j;
        }
    }
    // The range scan leaves the points without value out: its minimum is a real lower band.
    float max = 0, min = 0;
    ASSERT_TRUE(t.getMaxMinInfo(0, 89, &max, &min));
    EXPECT_GT(min, 5.0f);
}

// Williams %R on the 0..100 scale is the reference's -100..0 value negated; 0 until the window is full and
// where the highest high is the close (a flat window, where the reference has no number).
TEST(Indicators, WilliamsRIsReferenceNegated) {
    const auto& ref = reference();
    TechIndex t;
    run(t, TechIndex::WR, ref.bars);
    const int N[2] = {14, 28};
    for (int l = 0; l < 2; ++l) {
        for (int i = 0; i < 90; ++i) {
            const double want = ref.wr[size_t(i)][size_t(l)];
            if (i < N[l] || std::isnan(want))
                EXPECT_EQ(value(t, i, l), 0.0f) << "bar " << i;
            else
                EXPECT_NEAR(value(t, i, l), -want, 1e-3) << "bar " << i << " line " << l;
        }
    }
}

TEST(Indicators, MacdHandChecked) {
    TechIndex t;
    run(t, TechIndex::MACD, closes({1000}));
    ASSERT_EQ(t.count(), 1);
    EXPECT_EQ(value(t, 0, 0), 0.0f);
    EXPECT_EQ(value(t, 0, 1), 0.0f);
    EXPECT_EQ(t.getItem(0)->getSubItem(2)->type, 3);
    EXPECT_EQ(value(t, 0, 2), 0.0f);
    // Closes 1.000 and 2.000 (close / 1000): EMA12 = 15/13, EMA26 = 29/27, DEA = 2 DIFF / 10.
    run(t, TechIndex::MACD, closes({1000, 2000}));
    const double dif = 15.0 / 13 - 29.0 / 27, dea = 2 * dif / 10;
    EXPECT_NEAR(value(t, 1, 0), dif, 1e-6);
    EXPECT_NEAR(value(t, 1, 1), dea, 1e-6);
    EXPECT_NEAR(value(t, 1, 2), 2 * (dif - dea), 1e-6);
    float max = 0, min = 0;
    t.getMaxMinInfo(0, 1, &max, &min);
    EXPECT_FLOAT_EQ(max, -min);
}

TEST(Indicators, RsiHandChecked) {
    struct Case {
        const char* name;
        std::vector<int32_t> closes;
        float rsi1;
    };
    const Case cases[] = {
        {"equal closes", {500, 500, 500, 500, 500, 500, 500}, 100},
        {"falling closes", {560, 550, 540, 530, 520, 510, 500}, 0},
        {"ups 40 downs 10", {100, 110, 105, 115, 110, 120, 130}, 80},
    };
    for (const auto& c : cases) {
        TechIndex t;
        run(t, TechIndex::RSI, closes(c.closes));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(value(t, i, 0), 0.0f) << c.name << " bar " << i;
        EXPECT_NEAR(value(t, 6, 0), c.rsi1, 1e-4) << c.name;
        EXPECT_EQ(value(t, 6, 1), 0.0f) << c.name;
    }
}

TEST(Indicators, KdjFlatWindowHasFullRsv) {
    TechIndex t;
    run(t, TechIndex::KDJ, closes({700, 700}));
    const double k = 2.0 / 3 * 50 + 100.0 / 3, d = 2.0 / 3 * 50 + k / 3;
    EXPECT_NEAR(value(t, 0, 0), k, 1e-4);
    EXPECT_NEAR(value(t, 0, 1), d, 1e-4);
    EXPECT_NEAR(value(t, 0, 2), 3 * k - 2 * d, 1e-3);
    float max = 0, min = 0;
    EXPECT_FALSE(t.getMaxMinInfo(0, 1, &max, &min));
    EXPECT_EQ(max, 100.0f);
    EXPECT_EQ(min, 0.0f);
}

// BIAS with a partial average while the window fills; an average of 0 gives 0, not a division by zero.
TEST(Indicators, BiasPartialAverageAndZeroAverage) {
    TechIndex t;
    run(t, TechIndex::BIAS, closes({100, 200}));
    EXPECT_NEAR(value(t, 1, 0), 100.0 / 3, 1e-4);
    run(t, TechIndex::BIAS, closes({0, 0, 0}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(value(t, i, 0), 0.0f);
}

// DMA: zeros until bar 50, the average line until bar 60; values in currency units of the instrument's
// decimal count.
TEST(Indicators, DmaLeadInAndDecimalScale) {
    std::vector<int32_t> c;
    for (int i = 0; i < 70; ++i) c.push_back(1000 + 10 * i);
    TechIndex t;
    for (int decimal : {2, 3}) {
        run(t, TechIndex::DMA, closes(c), decimal);
        EXPECT_EQ(value(t, 49, 0), 0.0f);
        // MA10 - MA50 at bar 50 = 1455 - 1255 price units.
        const double unit = decimal == 2 ? 100 : 1000;
        EXPECT_NEAR(value(t, 50, 0), 200 / unit, 1e-5);
        EXPECT_EQ(value(t, 59, 1), 0.0f);
        EXPECT_NEAR(value(t, 60, 1), 200 / unit, 1e-5);
    }
}

// A squared deviation beyond 2^31 (index levels in hundredths) keeps the full band width, and the bands
// follow the instrument's decimal count.
TEST(Indicators, BollWideDeviationAndDecimalScale) {
    std::vector<int32_t> c;
    for (int i = 0; i < 27; ++i) c.push_back(i % 2 ? 400000 : 200000);
    TechIndex t;
    run(t, TechIndex::BOLL, closes(c), 2);
    // Bars 1..26: thirteen of each, mean 300000, deviation 100000.
    EXPECT_NEAR(value(t, 26, 0), 3000.0, 1e-2);
    EXPECT_NEAR(value(t, 26, 1), 5000.0, 1e-2);
    EXPECT_NEAR(value(t, 26, 2), 1000.0, 1e-2);
    run(t, TechIndex::BOLL, closes(c), 3);
    EXPECT_NEAR(value(t, 26, 1), 500.0, 1e-3);
}

// The squared deviations are summed in whole numbers, cut after every term: closes alternating a unit apart
// (terms of 0.25) leave the sum at 0 and the bands on the mean; three units apart (terms of 2.25) each term
// adds 2, so the sum is 52 and the deviation sqrt(52 / 26) = sqrt(2), not the exact 1.5.
TEST(Indicators, BollCutsEverySquaredDeviation) {
    struct Case {
        int32_t low, high;
        double mid, halfWidth;  // currency units
    } cases[] = {{1000, 1001, 10.005, 0}, {1000, 1003, 10.015, 2 * std::sqrt(2.0) / 100}};
    for (const Case& c : cases) {
        std::vector<int32_t> closes26;
        for (int i = 0; i < 27; ++i) closes26.push_back(i % 2 ? c.high : c.low);
        TechIndex t;
        run(t, TechIndex::BOLL, closes(closes26), 2);
        SCOPED_TRACE(c.high);
        EXPECT_NEAR(value(t, 26, 0), c.mid, 1e-5);
        EXPECT_NEAR(value(t, 26, 1), c.mid + c.halfWidth, 1e-5);
        EXPECT_NEAR(value(t, 26, 2), c.mid - c.halfWidth, 1e-5);
    }
}

namespace {
struct Injected : TechIndex {
    void put(std::vector<float> values) {
        m_techLines.clear();
        for (float v : values) {
            TechLineItem item;
            item.addSubItem(1, v);
            m_techLines.push_back(item);
        }
    }
};
}  // namespace

TEST(Indicators, RangeScansSkipValuesThatAreNotFinite) {
    Injected t;
    t.setTechType(TechIndex::CCI);
    t.put({5, std::numeric_limits<float>::quiet_NaN(), -3, std::numeric_limits<float>::infinity(), 7});
    float max = 0, min = 0;
    ASSERT_TRUE(t.getMaxMinInfo(0, 4, &max, &min));
    EXPECT_EQ(max, 7.0f);
    EXPECT_EQ(min, -3.0f);
    t.setTechType(TechIndex::MACD);
    ASSERT_TRUE(t.getMaxMinInfo(0, 4, &max, &min));
    EXPECT_EQ(max, 7.0f);
    EXPECT_EQ(min, -7.0f);
}

TEST(Indicators, NamesTitlesAndOutOfRange) {
    CMA ma;
    EXPECT_EQ(ma.getMATitle(0), "MA5");
    EXPECT_EQ(ma.getMATitle(3), "MA30");
    EXPECT_EQ(ma.getMATitle(4), "");
    EXPECT_EQ(ma.getMATitle(-1), "");
    EXPECT_EQ(ma.getValue(0), nullptr);
    const std::pair<int, const char*> names[] = {{1, "VOL"}, {2, "MACD"}, {3, "KDJ"},  {4, "RSI"},  {5, "BIAS"},
                                                 {6, "CCI"}, {12, "BOLL"}, {13, "WR"}, {14, "DMA"}, {7, ""}};
    for (auto [type, name] : names) EXPECT_EQ(TechIndex::getTechName(type), name);

    TechIndex t;
    run(t, TechIndex::RSI, closes({1, 2, 3}));
    EXPECT_EQ(t.getItem(3), nullptr);
    EXPECT_EQ(t.getItem(-1), nullptr);
    EXPECT_EQ(t.getItem(0)->getSubItem(3), nullptr);
    EXPECT_EQ(t.getTechItemName(2), "RSI3");
    // Volume keeps the previous parameters, has no names and calculates nothing.
    t.setTechType(TechIndex::VOL);
    EXPECT_EQ(t.m_param3, 24.0f);
    EXPECT_EQ(t.getTechItemName(0), "");
    t.calculate();
    EXPECT_EQ(t.count(), 0);
}

TEST(Indicators, VolumeRangeStartsAtTheFirstBar) {
    auto bars = closes({1, 1, 1, 1});
    (*bars)[0]->vol = 50;
    (*bars)[1]->vol = 900;
    (*bars)[2]->vol = 30;
    (*bars)[3]->vol = 400;
    CVOLMA v;
    v.setM_klines(bars);
    int max = 0, min = 0;
    v.getMaxMinInfo(0, 3, &max, &min);
    EXPECT_EQ(max, 900);
    EXPECT_EQ(min, 30);
    v.getMaxMinInfo(2, 3, &max, &min);
    EXPECT_EQ(max, 400);
    EXPECT_EQ(min, 0);
}

// Every float-to-int truncation of the charts goes through one helper: toward zero, NaN as 0, out-of-range
// values held at the ends of the int range (a plain cast would be undefined there).
TEST(ChartMath, SaturatingTruncation) {
    const std::pair<double, int32_t> cases[] = {
        {949.9999, 949},
        {-949.9999, -949},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::min()},
        {3e12, std::numeric_limits<int32_t>::max()},
        {-3e12, std::numeric_limits<int32_t>::min()},
    };
    for (auto [in, out] : cases) EXPECT_EQ(chart::truncSat(in), out) << in;
}

// Division by a whole number as a multiplication gives the very float the division gives: for every kind of
// numerator (tiny, huge, negative, zero, not finite) and for integer sums up to and past the point where a
// quotient can fall exactly between two floats. Where a product would land beside such a tie the helper
// divides: 1644167119 / 49 = 33554431 and 0x1.26p-142 / 98 = 0x1.8p-149 are ties that the product misses.
TEST(ChartMath, WholeDivisorIsTheDivision) {
    auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; };
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    std::uniform_int_distribution<int> exponent(-140, 127);
    const double divisors[] = {1, 2, 3, 5, 9, 10, 12, 13, 20, 26, 27, 30, 49, 98, 100, 150, 1000, 1048576, 0.015f, 2.5, 3e6};
    std::vector<float> xs = {0.0f, -0.0f, 1e-45f, -1e-40f, 0x1p-100f, 0x1.8p-101f, 3.4e38f, -3.4e38f,
                             0x1.26p-142f, 0x1.0fep-138f, std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
    for (int k = 0; k < 20000; ++k) {
        const float x = std::ldexp(mantissa(rng), exponent(rng));
        xs.push_back(k % 2 ? -x : x);
        xs.push_back(float(int32_t(rng()) / 7));
    }
    for (double d : divisors) {
        const chart::WholeDivisor div(d);
        for (float x : xs) ASSERT_TRUE(same(div.of(x), x / float(d))) << x << " / " << d;
    }
    std::vector<int64_t> sums = {0, 1, -1, 83886085, 1644167119, -1644167119, 3288334238, int64_t(1) << 53};
    for (int k = 0; k < 20000; ++k) {
        sums.push_back(int64_t(rng() >> (k % 40 + 20)) * (k % 3 ? 1 : -1));
    }
    for (double d : divisors) {
        const chart::WholeDivisor div(d);
        for (int64_t s : sums) ASSERT_TRUE(same(div.ofSum(s), float(double(s) / d))) << s << " / " << d;
    }
}
