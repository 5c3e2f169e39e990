// Column sorting of quote records and the text and identity orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "quote/SortContent.h"
#include "quote/StockBasicInf.h"

namespace {

using Rec = ns::Ref<StockBasicInf>;

// Each call rewrites and returns the same static object, so a reference from an earlier call
// changes with it. Finish with one result before asking for the next. A statu of 1 sorts ascending
// and 0 descending.
const SortContent& by(const char* title, int32_t statu) {
    static SortContent s;
    s.title = title;
    s.orderStatu = statu;
    return s;
}

Rec rec(const char* code, int32_t newprice, int32_t close, int32_t high = 0, int32_t low = 0) {
    auto s = std::make_shared<StockBasicInf>();
    s->code = code;
    s->newprice = newprice;
    s->closeprice = close;
    s->highprice = high;
    s->lowprice = low;
    return s;
}

// Irreflexive, transitive, and equivalence transitive: what std::sort needs.
void expectStrictWeakOrder(const std::vector<Rec>& v, const SortContent& s) {
    auto less = [&](size_t a, size_t b) { return compareStockBasicInf(*v[a], *v[b], s) < 0; };
    auto equiv = [&](size_t a, size_t b) { return !less(a, b) && !less(b, a); };
    for (size_t a = 0; a < v.size(); ++a) {
        EXPECT_FALSE(less(a, a));
        for (size_t b = 0; b < v.size(); ++b) {
            // Swapping the arguments must exactly negate the result, which also forces ties to be
            // 0 from both sides.
            EXPECT_EQ(compareStockBasicInf(*v[a], *v[b], s), -compareStockBasicInf(*v[b], *v[a], s));
            // Tries every triple, repeats included: six records give 216. Cubic cost is fine only
            // because the lists are tiny.
            for (size_t c = 0; c < v.size(); ++c) {
                if (less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c)) << a << b << c;
                }
                if (equiv(a, b) && equiv(b, c)) {
                    EXPECT_TRUE(equiv(a, c)) << a << b << c;
                }
            }
        }
    }
}

}  // namespace

TEST(SortComparators, IntegerAndFloatComparisons) {
    EXPECT_EQ(0, compareInt(5, 5, true));
    EXPECT_EQ(0, compareInt(5, 5, false));
    EXPECT_EQ(1, compareInt(6, 5, true));
    EXPECT_EQ(-1, compareInt(6, 5, false));
    EXPECT_EQ(-1, compareFloat(1.5f, 2.5f, true));
    EXPECT_EQ(1, compareFloat(1.5f, 2.5f, false));
}

TEST(SortComparators, ColumnsSortBothWays) {
    std::vector<Rec> v = {rec("SH600002", 30, 10), rec("SZ000001", 10, 10), rec("SH600003", 20, 10)};
    for (int statu : {1, 0}) {
        const auto& s = by("最新", statu);
        std::sort(v.begin(), v.end(), [&](auto& a, auto& b) { return stockBasicInfLess(*a, *b, s); });
        std::vector<int32_t> got = {v[0]->newprice, v[1]->newprice, v[2]->newprice};
        // Both expected orders come from the same prices, so the second round, which starts from
        // sorted input, really has to reverse it.
        const std::vector<int32_t> want = statu == 1 ? std::vector<int32_t>{10, 20, 30} : std::vector<int32_t>{30, 20, 10};
        EXPECT_EQ(want, got);
    }
    // Codes compare by their digits whatever the market prefix.
    EXPECT_EQ(-1, compareStockBasicInf(*rec("SZ000001", 0, 0), *rec("SH600000", 0, 0), by("代码", 1)));
    // 000001 is below 600000. Comparing the whole text would give the opposite result, since "SH"
    // sorts before "SZ".
    EXPECT_EQ(1, compareStockBasicInf(*rec("SZ000001", 0, 0), *rec("SH600000", 0, 0), by("代码", 0)));
    // A 16-bit column keeps its sign; an unknown title keeps every record equal.
    StockBasicInf a, b;
    // Read as unsigned, -5 would become 65531 and land above 3.
    a.IncreaseSPD = -5;
    b.IncreaseSPD = 3;
    EXPECT_EQ(-1, compareStockBasicInf(a, b, by("涨速", 1)));
    a.redEvenCount = 9;
    EXPECT_EQ(1, compareStockBasicInf(a, b, by("10日连续飘红", 1)));
    EXPECT_EQ(0, compareStockBasicInf(a, b, by("名称", 1)));
}

TEST(SortComparators, RatioColumnsWithoutDivisorHaveOnePlaceAndKeepTheOrderTotal) {
    // Records with a close or low of 0 or below cannot be ranked by ratio: were they "equal to all", std::sort
    // could be handed an order that is not transitive.
    std::vector<Rec> v = {rec("A", 110, 100, 12, 10), rec("B", 50, 0, 12, 0),   rec("C", 90, 100, 15, 10),
                                    rec("D", 70, -5, 20, -1),   rec("E", 105, 100, 11, 10), rec("F", 1, 0, 1, 0)};
    for (const char* col : {"涨幅", "振幅"}) {
        for (int statu : {1, 0}) {
            const auto& s = by(col, statu);
            expectStrictWeakOrder(v, s);
            // A fresh copy for each run, so every sort starts from the original mixed order.
            auto w = v;
            std::sort(w.begin(), w.end(), [&](auto& a, auto& b) { return stockBasicInfLess(*a, *b, s); });
            // The unranked ones come last in both directions.
            for (size_t i = 3; i < w.size(); ++i) EXPECT_NE(std::string::npos, std::string("BDF").find(w[i]->code));
        }
    }
    const auto& up = by("涨幅", 1);
    // C is 90/100 and A is 110/100.
    EXPECT_EQ(-1, compareStockBasicInf(*v[2], *v[0], up));  // 0.9 before 1.1
    // B has a close of 0 and D one of -5; neither has a usable ratio, so they tie despite their
    // different prices.
    EXPECT_EQ(0, compareStockBasicInf(*v[1], *v[3], up));
}

TEST(SortComparators, PseudoNumericTextOrder) {
    // Leading numbers compare by value, so 9 comes before 10. When they are equal the text decides
    // without regard to case, as in "7b" after "7a". Digits further in are plain text: "item10"
    // precedes "item9" because '1' is below '9'. Leading blanks and a minus sign belong to the
    // number.
    struct Case {
        const char *a, *b;
        int want;
    } cases[] = {{"9 lives", "10 lives", -1}, {"12abc", "12ABC", 0}, {"item10", "item9", -1},
                 {"  -3x", "2x", -1},         {"7b", "7a", 1},       {"Alpha", "alpha", 0}};
    for (const auto& c : cases) EXPECT_EQ(c.want, psuedoNumericCompare(c.a, c.b)) << c.a << " " << c.b;
}

TEST(SortComparators, AddressOrder) {
    // Elements of one array are used because their addresses are guaranteed to rise with the
    // index; two separate variables would have no fixed order. The equal values show that only
    // identity counts.
    int xs[2] = {};
    EXPECT_EQ(-1, compareAddress(&xs[0], &xs[1]));
    EXPECT_EQ(0, compareAddress(&xs[1], &xs[1]));
    EXPECT_EQ(1, compareAddress(&xs[1], &xs[0]));
}
