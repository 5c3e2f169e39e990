/*
 * Pins down how text is read as numbers and how the random source is swapped. The value functions
 * take a leading number and answer 0 when there is none, while the isPure checks accept only a
 * whole number text with optional white space around it. scanHexInt separates a zero from nothing
 * read by returning an optional. The random source is shared state behind free functions, so its
 * test restores the default before ending.
 */
#include <gtest/gtest.h>

#include <climits>

#include "foundation/number.h"

namespace {

TEST(Number, LeadingNumberRules) {
    struct Case {
        const char* text;
        int i;
        long long ll;
        double d;
    };
    // Integer reads stop at the point or exponent where the double read goes on: "2.5E-1x" gives
    // 2, 2 and 0.25. Values out of range clamp to the type's limit, so "99999999999" is INT_MAX as
    // an int but exact as a long long.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"12", 12, 12, 12},
        {"  \t\n-34xyz", -34, -34, -34},
        {"+7", 7, 7, 7},
        {"- 5", 0, 0, 0},
        {"1.9", 1, 1, 1.9},
        {"-0.5", 0, 0, -0.5},
        {".5", 0, 0, 0.5},
        {"1e3", 1, 1, 1000},
        {"2.5E-1x", 2, 2, 0.25},
        {"1e", 1, 1, 1},
        {"0x1F", 0, 0, 0},
        {"007", 7, 7, 7},
        {"99999999999", INT_MAX, 99999999999LL, 99999999999.0},
        {"-99999999999", INT_MIN, -99999999999LL, -99999999999.0},
        {"99999999999999999999", INT_MAX, LLONG_MAX, 1e20},
        {"１２", 0, 0, 0},  // full-width digits are not digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ns::intValue(c.text), c.i);
        EXPECT_EQ(ns::longLongValue(c.text), c.ll);
        EXPECT_DOUBLE_EQ(ns::doubleValue(c.text), c.d);
        EXPECT_FLOAT_EQ(ns::floatValue(c.text), static_cast<float>(c.d));
    }
}

TEST(Number, ScannerWholeText) {
    struct Case {
        const char* text;
        bool pureInt, pureFloat;
    };
    // Stricter than the leading-number reads: "1e" fails here though doubleValue gives 1. Size
    // does not matter, so twenty nines still count as a pure int.
    const Case cases[] = {
        {"", false, false},        {"   ", false, false},    {"12", true, true},     {" 12 ", true, true},
        {"-12", true, true},       {"+12\n", true, true},    {"12a", false, false},  {"1 2", false, false},
        {"1.5", false, true},      {" -1.5e3 ", false, true}, {".5", false, true},   {"5.", false, true},
        {".", false, false},       {"-", false, false},      {"1e", false, false},   {"0x10", false, false},
        {"99999999999999999999", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ns::isPureInt(c.text), c.pureInt);
        EXPECT_EQ(ns::isPureFloat(c.text), c.pureFloat);
    }
}

TEST(Number, BoolAndHex) {
    EXPECT_TRUE(ns::boolValue("YES"));
    EXPECT_TRUE(ns::boolValue(" true"));
    EXPECT_TRUE(ns::boolValue("007"));
    EXPECT_TRUE(ns::boolValue("-1"));
    EXPECT_FALSE(ns::boolValue("0"));
    EXPECT_FALSE(ns::boolValue("no"));
    EXPECT_FALSE(ns::boolValue(""));

    EXPECT_EQ(ns::scanHexInt("ff110011"), 0xff110011u);
    EXPECT_EQ(ns::scanHexInt(" 0xFF"), 0xffu);
    // The 0 of a bare prefix counts as a digit read, so this is zero and not an empty result.
    EXPECT_EQ(ns::scanHexInt("0x"), 0u);
    EXPECT_EQ(ns::scanHexInt("1ffffffff"), 0xffffffffu);
    EXPECT_FALSE(ns::scanHexInt("zz").has_value());
    EXPECT_FALSE(ns::scanHexInt("").has_value());
}

}  // namespace

#include "foundation/random.h"

namespace {

TEST(Random, SourceCanBeReplacedAndRestored) {
    uint32_t next = 0xfffffff0u;
    // The lambda holds a reference to next, so it must be replaced before next goes out of scope.
    ns::setRandomSource([&] { return next++; });
    // The top bit is cleared, not shifted out: a right shift of 0xfffffff0 would give 0x7ffffff8.
    EXPECT_EQ(ns::randomNumber(), 0x7ffffff0u);  // 31 bits, as random() gives
    EXPECT_EQ(ns::randomNumber(), 0x7ffffff1u);
    ns::setRandomSource(nullptr);
    bool varied = false;
    uint32_t first = ns::randomNumber();
    // Two equal draws can happen by chance, so up to ten are tried.
    for (int i = 0; i < 10 && !varied; ++i) varied = ns::randomNumber() != first;
    EXPECT_TRUE(varied);
    EXPECT_LE(first, 0x7fffffffu);
}

}  // namespace
