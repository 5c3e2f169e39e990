/*
 * Pins the exact text, colours, axis positions and packed-field decoding that HQUtil produces for
 * quote screens. Every call is static and independent, so the tests can run in any order. The
 * number tests share one path: a scaled integer or float is divided, printed with its rounding,
 * cut to a width, and replaced by a dash text when there is no value to show. Most tests are
 * tables or rows of input and expected output, where the edge rows matter more than the ordinary
 * ones.
 */
#include <gtest/gtest.h>

#include <climits>

#include "toolkit/hq_util.h"

TEST(HQUtilNumbers, DStrCutsFractionDigitsWithoutRoundingAgain) {
    struct Row {
        float value;
        int len, dig;
        const char* expected;
    };
    // The width counts the sign and the point, and a point left at the end goes too: -1234.5
    // prints as "-1234.50", six characters leave "-1234.", and the result is "-1234". The minus is
    // dropped after the cut, so "-0.000123" at width 5 becomes "-0.00" and then "0.00".
    const Row rows[] = {
        {1234.56f, 6, 2, "1234.5"},  // not 1234.6
        {12345.67f, 6, 2, "12345"},
        {0.5f, 6, 2, "0.50"},
        {1234567.0f, 6, 2, "1234567"},  // the integer part is never cut
        {123456.0f, 6, 2, "123456"},
        {-12.345f, 6, 2, "-12.35"},     // printf rounds once
        {-1234.5f, 6, 2, "-1234"},
        {12.6f, 7, 0, "13"},
        {1.115f, 6, 2, "1.12"},         // kept in float: a double 1.115 would print 1.11
        {0.0f, 6, 2, "--"},
        {-0.004f, 7, 2, "0.00"},         // a fall too small to show carries no sign
        {-0.4f, 7, 0, "0"},
        {-0.000123f, 5, 6, "0.00"},      // zero after the cut as well
        {-0.006f, 7, 2, "-0.01"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(HQUtil::FormatDStr(r.value, r.len, r.dig), r.expected) << r.value << " " << r.len << " " << r.dig;
}

TEST(HQUtilNumbers, PricesChangesAndPercentages) {
    // The integer is a price scaled by ten to the third argument: 1234 with 2 is 12.34, and
    // 123456789 with 3 is 123456.789, whose fraction does not fit in six characters.
    EXPECT_EQ(HQUtil::FormatPrice(1234, 6, 2), "12.34");
    EXPECT_EQ(HQUtil::FormatPrice(0, 6, 2), "--");
    EXPECT_EQ(HQUtil::FormatPrice(-1234, 6, 2), "-12.34");
    EXPECT_EQ(HQUtil::FormatPrice(123456789, 6, 3), "123456");
    // The float overload separates the scale from the digits shown: 1234 / 10^2 = 12.34, printed
    // with 3 digits.
    EXPECT_EQ(HQUtil::FormatPrice(1234.0f, 6, 2, 3), "12.340");
    EXPECT_EQ(HQUtil::FormatPrice(0.0f, 6, 2, 3), "--");

    // Current price comes first, then the reference: (1234 - 1200) / 100 = 0.34. An unchanged
    // price is a real "0.00", while a current price of zero or below means no quote and gives
    // dashes.
    EXPECT_EQ(HQUtil::FormatZDString(1234, 1200, 2), "0.34");
    EXPECT_EQ(HQUtil::FormatZDString(1100, 1200, 2), "-1.00");
    EXPECT_EQ(HQUtil::FormatZDString(1200, 1200, 2), "0.00");
    EXPECT_EQ(HQUtil::FormatZDString(0, 1200, 2), "--");
    EXPECT_EQ(HQUtil::FormatZDString(-5, 1200, 2), "--");

    // Change over the reference: (1100 - 1000) / 1000 = 10 %. The flag adds the percent sign, but
    // the unchanged case carries the sign even with false.
    EXPECT_EQ(HQUtil::FormatZAFString(1100, 1000, true), "10.00%");
    EXPECT_EQ(HQUtil::FormatZAFString(900, 1000, true), "-10.00%");
    EXPECT_EQ(HQUtil::FormatZAFString(1100, 1000, false), "10.00");
    EXPECT_EQ(HQUtil::FormatZAFString(1000, 1000, false), "0.00%");
    EXPECT_EQ(HQUtil::FormatZAFString(1100, 0, true), "--");
    EXPECT_EQ(HQUtil::FormatZAFString(0, 1000, true), "--");
    EXPECT_EQ(HQUtil::FormatZAFString(-3, 1000, true), "--");
    EXPECT_EQ(HQUtil::FormatZAFString(999990, 1000000, true), "0.00%");  // -0.001 %
    EXPECT_EQ(HQUtil::FormatPrice(-1.0f, 6, 4, 2), "0.00");

    EXPECT_EQ(HQUtil::FormatPer(0.1f, true), "10.00%");
    EXPECT_EQ(HQUtil::FormatPer(0.0f, true), "--");
    EXPECT_EQ(HQUtil::FormatPer(123.456f, true), "12345.6%");
    // The low comes first and is the divisor: (1100 - 1000) / 1000 = 10 %. Either price missing
    // gives dashes.
    EXPECT_EQ(HQUtil::FormatZEFString(1000, 1100, true), "10.00%");
    EXPECT_EQ(HQUtil::FormatZEFString(1000, 0, true), "--");
    EXPECT_EQ(HQUtil::FormatZEFString(0, 1100, true), "--");  // no low price: nothing to divide by
    EXPECT_EQ(HQUtil::FormatDivisionRate(1234, 10000, true), "12.34%");
    EXPECT_EQ(HQUtil::FormatDivisionRate(1234, 0, true), "--");
}

TEST(HQUtilNumbers, VolumesAmountsAndRatios) {
    EXPECT_EQ(HQUtil::FormatVolume(0, 6, 2, "-"), "-");
    EXPECT_EQ(HQUtil::FormatVolume(9999, 6, 2, "-"), "9999");
    // One 万 is 10000, so 12345 is 1.2345 and prints as 1.23.
    EXPECT_EQ(HQUtil::FormatVolume(12345, 6, 2, "-"), "1.23万");
    EXPECT_EQ(HQUtil::FormatVolume(11150, 6, 2, "-"), "1.12万");  // float rounding, as the screens show it
    EXPECT_EQ(HQUtil::FormatVolume(123456789, 6, 2, "-"), "12345万");
    // Amounts arrive already counted in 万, unlike volumes: 5000 stays 5000万, and 123456 / 10000 =
    // 12.3456 becomes 12.35亿.
    EXPECT_EQ(HQUtil::FormatAmount(5000, 6, 2), "5000万");
    EXPECT_EQ(HQUtil::FormatAmount(123456, 6, 2), "12.35亿");
    EXPECT_EQ(HQUtil::FormatAmount(0, 6, 2), "--");
    EXPECT_EQ(HQUtil::FormatLiangbi(123), "1.23");
    // 1260 / 100 = 12.6, shown without fraction digits and so rounded to 13.
    EXPECT_EQ(HQUtil::FormatShiyingRate(1260), "13");
    EXPECT_EQ(HQUtil::FormatShijingRate(-250), "-2.50");
    EXPECT_EQ(HQUtil::getDDXString(1234), "1.234");
    EXPECT_EQ(HQUtil::getDDXString(0), "--");
    EXPECT_EQ(HQUtil::FromInteger(12, "手"), "12手");
    EXPECT_EQ(HQUtil::FromInteger(0, "手"), "--");

    // Twelve bytes is the exact need: INT_MIN takes eleven characters plus the terminator. Its
    // negation does not fit an int, which makes it the hard case for a digit loop.
    char buf[12];
    HQUtil::itoa(INT_MIN, buf);
    EXPECT_STREQ(buf, "-2147483648");
    HQUtil::itoa(0, buf);
    EXPECT_STREQ(buf, "0");
}

// Below, at and above each step of the units: nothing below 1, whole 万 below 10 000 (amounts) or plain
// numbers (volumes), then the value in 亿 or 万 with its decimals cut to the width.
TEST(HQUtilNumbers, AmountAndVolumeUnitSteps) {
    struct Row {
        int value;
        const char* amount;  // len 5, dig 2, as the list's turnover column
        const char* volume;  // len 5, dig 2, zero sign "--"
    };
    // Rounding comes before the cut, so 999999 / 10000 = 99.9999 first becomes "100.00" and then
    // loses its last digit to fit five characters.
    const Row rows[] = {
        {INT_MIN, "--", "--"},
        {-10000, "--", "--"},
        {-1, "--", "--"},
        {0, "--", "--"},
        {1, "1万", "1"},
        {2, "2万", "2"},
        {9999, "9999万", "9999"},
        {10000, "1.00亿", "1.00万"},
        {10001, "1.00亿", "1.00万"},
        {10099, "1.01亿", "1.01万"},    // printf rounds once
        {99999, "10.00亿", "10.00万"},
        {100000, "10.00亿", "10.00万"},
        {999999, "100.0亿", "100.0万"},  // six characters: one fraction digit goes
        {1000000, "100.0亿", "100.0万"},
        {9999999, "1000亿", "1000万"},      // "1000.00": no fraction digit left
        {100000000, "10000亿", "10000万"},
        {INT_MAX, "214748亿", "214748万"},  // the integer part is never cut
    };
    for (const auto& r : rows) {
        EXPECT_EQ(HQUtil::FormatAmount(r.value, 5, 2), r.amount) << r.value;
        EXPECT_EQ(HQUtil::FormatVolume(r.value, 5, 2, "--"), r.volume) << r.value;
    }
    EXPECT_EQ(HQUtil::FromInteger(-1, "天"), "--");
    EXPECT_EQ(HQUtil::FromInteger(1, "天"), "1天");
}

TEST(HQUtilColours, QuoteColours) {
    // The second price is judged against the first: above, below and equal give three different
    // colours. A zero on either side counts as no quote and takes the colour of an unchanged
    // price.
    EXPECT_EQ(HQUtil::getColorFromPrice(1000, 1100), 0xFFFF5252u);
    EXPECT_EQ(HQUtil::getColorFromPrice(1000, 900), 0xFF52FF52u);
    EXPECT_EQ(HQUtil::getColorFromPrice(1000, 1000), 0xFFC0C0C0u);
    EXPECT_EQ(HQUtil::getColorFromPrice(0, 1100), 0xFFC0C0C0u);
    EXPECT_EQ(HQUtil::getColorFromPrice(1000, 0), 0xFFC0C0C0u);
    EXPECT_EQ(HQUtil::getColorFromZF(3), 0xFFFF5252u);
    EXPECT_EQ(HQUtil::getColorFromZF(-3), 0xFF52FF52u);
    EXPECT_EQ(HQUtil::getColorFromZF(0), 0xFFC0C0C0u);
}

TEST(HQUtilAxes, LinearMappingClampsAtTheEnds) {
    // Arguments are maximum, minimum, value, then the two pixel ends: 10 + 50 / 100 * (110 - 10) =
    // 60. An empty value range yields the start instead of dividing by zero.
    EXPECT_FLOAT_EQ(HQUtil::mappingAsixXValue(100, 0, 50, 10, 110), 60);
    EXPECT_FLOAT_EQ(HQUtil::mappingAsixXValue(100, 0, -5, 10, 110), 10);
    EXPECT_FLOAT_EQ(HQUtil::mappingAsixXValue(100, 0, 120, 10, 110), 110);
    EXPECT_FLOAT_EQ(HQUtil::mappingAsixXValue(5, 5, 5, 10, 110), 10);
    // Y grows downwards, so the minimum sits at the bottom: 200 - 25 / 100 * 200 = 150.
    EXPECT_FLOAT_EQ(HQUtil::mappingAsixYValue(100, 0, 25, 0, 200), 150);
    EXPECT_FLOAT_EQ(HQUtil::mappingAsixYValue(100, 0, -1, 0, 200), 200);
    EXPECT_FLOAT_EQ(HQUtil::mappingAsixYValue(100, 0, 101, 0, 200), 0);
    EXPECT_FLOAT_EQ(HQUtil::mappingAsixYValue(7, 7, 7, 0, 200), 200);
    // The inverse of the Y mapping: (200 - 150) / 200 * 100 = 25. Positions off the axis clamp to
    // the nearest value, and an axis of no height answers the minimum.
    EXPECT_FLOAT_EQ(HQUtil::mappingValueByAsixY(100, 0, 150, 0, 200), 25);
    EXPECT_FLOAT_EQ(HQUtil::mappingValueByAsixY(100, 0, -10, 0, 200), 100);
    EXPECT_FLOAT_EQ(HQUtil::mappingValueByAsixY(100, 0, 210, 0, 200), 0);
    EXPECT_FLOAT_EQ(HQUtil::mappingValueByAsixY(100, 0, 50, 40, 40), 0);
}

TEST(HQUtilTimes, TimeAndDateTexts) {
    EXPECT_EQ(HQUtil::FormatTimeA(93005), "09:30:05");
    // A short value is read as hours and minutes, so 930 is 09:30 with zero seconds, not nine
    // minutes and thirty seconds.
    EXPECT_EQ(HQUtil::FormatTimeA(930), "09:30:00");
    EXPECT_EQ(HQUtil::formatTime(93005, false), "09:30");
    // With the flag set, a value with seconds shows just those; 1405 has none and keeps its hours
    // and minutes.
    EXPECT_EQ(HQUtil::formatTime(93005, true), "::05");
    EXPECT_EQ(HQUtil::formatTime(1405, true), "14:05");
    EXPECT_EQ(HQUtil::formatDate(20120305, "-"), "2012-03-05");
    EXPECT_EQ(HQUtil::formatDate(20121115, ""), "20121115");
    EXPECT_EQ(HQUtil::formatDate(0, "-"), "－");
    EXPECT_EQ(HQUtil::formatDate(20120305, 7, false), "12/03/05");
    EXPECT_EQ(HQUtil::formatDate(20120305, 7, true), "2012/03/05");
    // Packed from the low end: 6 bits of minutes, 5 of hours, 5 of day, 4 of month, then the full
    // year.
    const int packed = (2012 << 20) | (3 << 16) | (5 << 11) | (9 << 6) | 30;
    EXPECT_EQ(HQUtil::formatDate(packed, 1, false), "03/05 09:30");
    EXPECT_EQ(HQUtil::formatDate(packed, 6, true), "12/03/05 09:30");
    // An end earlier than the start crosses midnight: 21:00 to 02:30 is 180 + 150 = 330 minutes.
    EXPECT_EQ(HQUtil::getMinCount(2100, 230), 330);
    EXPECT_EQ(HQUtil::getMinCount(930, 1130), 120);
}

TEST(HQUtilRights, ValidityDatesAndRightBits) {
    int begin = -1, end = -1;
    // Each 16-bit half holds years since 2000 in 7 bits, the month in 4 and the day in 5; the low
    // half is the begin date.
    HQUtil::formatPowerDate(12 | 3 << 7 | 5 << 11 | (13 | 12 << 7 | 31 << 11) << 16, begin, end);
    EXPECT_EQ(begin, 20120305);
    EXPECT_EQ(end, 20131231);
    HQUtil::formatPowerDate(12 | 0 << 7 | 5 << 11, begin, end);  // month 0 in the begin half, all 0 in the end
    // Both outputs held valid dates from the call above, so the zeros show that they are
    // overwritten, not left alone.
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, 0);

    const uint64_t word = uint64_t(1) << 40;
    EXPECT_TRUE(HQUtil::isValidPower(word, 40));
    EXPECT_FALSE(HQUtil::isValidPower(word, 39));
    EXPECT_TRUE(HQUtil::isValidPower(uint64_t(1) << 63, 63));
    // All bits are set, so only a range check can answer false here; shifting a 64-bit word by 64
    // or -1 is undefined.
    EXPECT_FALSE(HQUtil::isValidPower(~uint64_t(0), 64));
    EXPECT_FALSE(HQUtil::isValidPower(~uint64_t(0), -1));
}

TEST(HQUtilCodes, MarketPrefixes) {
    EXPECT_EQ(HQUtil::getMarketCode("SH600000"), "SH");
    // Too short for a two-letter prefix, so the answer is empty rather than a partial one.
    EXPECT_EQ(HQUtil::getMarketCode("S"), "");
    EXPECT_EQ(HQUtil::getMarketCode(std::nullopt), "");
    EXPECT_EQ(HQUtil::getNumCode("SH600000"), "600000");
    EXPECT_EQ(HQUtil::getNumCode("SH"), "");
    EXPECT_EQ(HQUtil::getNumCode(std::nullopt), "");
    EXPECT_TRUE(HQUtil::belongToMarket("OF", "OF110011"));
    EXPECT_FALSE(HQUtil::belongToMarket("of", "OF110011"));
    EXPECT_FALSE(HQUtil::belongToMarket("OF", std::nullopt));
    // An absent code counts as Shanghai or Shenzhen here, though belongToMarket answers false for
    // one.
    EXPECT_TRUE(HQUtil::isSHSZCode(std::nullopt));
    EXPECT_TRUE(HQUtil::isSHSZCode("SZ000001"));
    EXPECT_FALSE(HQUtil::isSHSZCode("HK00700"));
    EXPECT_TRUE(HQUtil::isQHType(7));
    EXPECT_TRUE(HQUtil::isQHType(8));
    EXPECT_FALSE(HQUtil::isQHType(1));
}
