/*
 * Turns the integers and floats of quote records into screen texts, colours and axis positions,
 * and splits times, dates and codes into their parts. Scaled figures mostly pass through
 * FormatDStr: the caller divides the integer down to a float, and that function rounds it, cuts it
 * to a length and answers "--" for zero. Functions for which a zero result is a real figure must
 * therefore return their own text before reaching it. Nothing is kept between calls, so they can
 * be called in any order.
 */
#include "toolkit/hq_util.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/encoding.h"

namespace {

const char* kNone = "--";

// "%@%d" with a leading "0" for numbers below 10.
std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A negative value that prints as zero ("-0.00", "-0") shows as that zero: a sign on nothing reads as a fall.
std::string unsignedZero(std::string text) {
    // "-0.05" keeps its sign because the search stops at the 5; the size test leaves a lone "-"
    // alone.
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
    return text;
}

// The bound on p ends the loop at 1000000000, the largest power of ten an int holds, so a dig
// above 9 gives that value; 0 or less gives 1.
int powerOf10(int dig) {
    int p = 1;
    for (int i = 0; i < dig && p <= 100000000; ++i) p *= 10;
    return p;
}

}  // namespace

// Rounds once to dig decimals, then drops trailing fraction digits without rounding again:
// 12345.678 with len 7 and dig 2 prints as "12345.68", is one character too long and becomes
// "12345.6".
std::string HQUtil::FormatDStr(float value, int len, int dig) {
    if (value == 0) return kNone;
    // A negative precision would make a malformed format; 40 keeps the text inside the buffer.
    if (dig < 0) dig = 0;
    if (dig > 40) dig = 40;
    char digits[16];
    itoa(dig, digits);
    std::string format = std::string("%.") + digits + "f";
    char buf[64];
    std::snprintf(buf, sizeof buf, format.c_str(), double(value));
    std::string text(buf);
    size_t dot = text.find('.');
    if (dot == std::string::npos) return unsignedZero(text);
    std::string integer = text.substr(0, dot);
    std::string fraction = text.substr(dot + 1);
    if (len >= 0 && text.size() > size_t(len)) {
        size_t excess = text.size() - size_t(len);
        // When the excess uses up the whole fraction the point goes too: "123456.78" at len 7 ends
        // as "123456".
        fraction.resize(excess >= fraction.size() ? 0 : fraction.size() - excess);
    }
    // A negative len skips the cutting above but lands on the integer part alone.
    if (!fraction.empty() && (len < 0 ? false : integer.size() < size_t(len))) return unsignedZero(integer + "." + fraction);
    return unsignedZero(integer);
}

// dig is both the scale and the number of decimals: 1234 with dig 2 gives "12.34".
std::string HQUtil::FormatPrice(int price, int len, int dig) {
    if (price == 0) return kNone;
    return FormatDStr(float(price) / float(powerOf10(dig)), len, dig);
}

// Scale and decimals are separate here, and only an exact zero gives "--"; a tiny price still
// prints as "0.00".
std::string HQUtil::FormatPrice(float price, int len, int dig, int displayDig) {
    if (price == 0) return kNone;
    float value = float(double(price) / std::pow(10.0, dig));
    if (displayDig < 0) displayDig = 0;
    if (displayDig > 40) displayDig = 40;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", displayDig, double(value));
    return unsignedZero(buf);
}

std::string HQUtil::FormatPer(float ratio, bool unit) {
    float x = ratio * 100.0f;
    // Returning here keeps the percent sign off the "--".
    if (x == 0) return kNone;
    std::string s = FormatDStr(x, 7, 2);
    return unit ? s + "%" : s;
}

std::string HQUtil::FormatZDString(int price, int close, int dot) {
    if (price == 0) return kNone;
    // An unchanged price is a real figure; passed on as a change of 0 it would show as "--".
    if (price == close) return "0.00";
    // The subtraction is done in 64 bits so that it cannot overflow; a negative price becomes a
    // change of 0, hence "--".
    int change = price < 1 ? 0 : int(int64_t(price) - close);
    return FormatPrice(change, 6, dot);
}

std::string HQUtil::FormatZAFString(int price, int close, bool unit) {
    if (price == 0) return kNone;
    if (price == close) return "0.00%";
    float ratio = 0;
    // With close 1000 and price 1100 the ratio is 0.1, shown as "10.00%". A negative price or a
    // close of 0 or less leaves it 0, which shows as "--".
    if (close > 0 && price > 0) ratio = float(int64_t(price) - close) / float(close);
    return FormatPer(ratio, unit);
}

std::string HQUtil::FormatZEFString(int low, int high, bool unit) {
    // A low of 0 under a real high has no meaningful amplitude: show it as missing.
    float ratio = 0;
    if (high >= 1 && low != 0) ratio = float(std::llabs(int64_t(low) - high)) / float(low);
    return FormatPer(ratio, unit);
}

std::string HQUtil::FormatVolume(int volume, int len, int dig, std::string_view zeroSign) {
    if (volume < 1) return std::string(zeroSign);
    if (volume < 10000) return std::to_string(volume);
    // The unit is appended after the cut, so it does not count towards len.
    return FormatDStr(float(volume) / 10000.0f, len, dig) + "万";
}

std::string HQUtil::FormatAmount(int amount, int len, int dig) {
    if (amount < 1) return kNone;
    if (amount < 10000) return std::to_string(amount) + "万";
    // The amount already counts ten-thousands, so 10000 of them make one 亿: 25000 with dig 2 gives
    // "2.50亿".
    return FormatDStr(float(amount) / 10000.0f, len, dig) + "亿";
}

std::string HQUtil::FormatDivisionRate(int value, int radix, bool unit) {
    if (radix == 0) return kNone;  // no ratio to show
    return FormatPer(float(value) / float(radix), unit);
}

std::string HQUtil::FormatLiangbi(int value) { return FormatDStr(float(value) / 100.0f, 7, 2); }

std::string HQUtil::FormatShiyingRate(int value) { return FormatDStr(float(value) / 100.0f, 7, 0); }

std::string HQUtil::FormatShijingRate(int value) { return FormatDStr(float(value) / 100.0f, 7, 2); }

std::string HQUtil::getDDXString(int value) { return FormatDStr(float(value) / 1000.0f, 8, 3); }

std::string HQUtil::FromInteger(int value, std::string_view unit) {
    if (value < 1) return kNone;
    return std::to_string(value) + std::string(unit);
}

void HQUtil::itoa(int value, char* c) {
    // 12 bytes fit the longest int, "-2147483648", with its terminating zero.
    std::snprintf(c, 12, "%d", value);
}

uint32_t HQUtil::getColorFromPrice(int reference, int price) {
    if (reference == 0 || price == 0 || price == reference) return 0xFFC0C0C0;
    return price > reference ? 0xFFFF5252 : 0xFF52FF52;
}

uint32_t HQUtil::getColorFromZF(int change) {
    if (change > 0) return 0xFFFF5252;
    if (change < 0) return 0xFF52FF52;
    return 0xFFC0C0C0;
}

float HQUtil::mappingAsixXValue(float max, float min, float v, float left, float right) {
    // An empty range would divide by zero below; values outside the range are clamped to the
    // nearer end.
    if (max == min) return left;
    if (v < min) return left;
    if (v > max) return right;
    return left + (v - min) / (max - min) * (right - left);
}

float HQUtil::mappingAsixYValue(float max, float min, float v, float top, float bottom) {
    if (max == min) return bottom;
    if (v < min) return bottom;
    if (v > max) return top;
    // Larger values lie nearer the top: with range 10 to 20, top 0 and bottom 100, 12.5 maps to
    // 75. mappingValueByAsixY inverts this.
    return bottom - (v - min) / (max - min) * (bottom - top);
}

float HQUtil::mappingValueByAsixY(float max, float min, float y, float top, float bottom) {
    if (top == bottom) return min;
    if (y < top) return max;
    if (y > bottom) return min;
    return max - (y - top) / (bottom - top) * (max - min);
}

std::string HQUtil::FormatTimeA(int time) {
    int h, m, s;
    // Above 9999 the number is read as HHMMSS, otherwise as HHMM: 93015 gives "09:30:15", 930
    // gives "09:30:00".
    if (time > 9999) {
        h = time / 10000, m = time / 100 % 100, s = time % 100;
    } else {
        h = time / 100, m = time % 100, s = 0;
    }
    return two(h) + ":" + two(m) + ":" + two(s);
}

std::string HQUtil::formatTime(int time, bool isShowSecond) {
    if (time > 9999) {
        if (isShowSecond) return "::" + two(time % 100);
        return two(time / 10000) + ":" + two(time / 100 % 100);
    }
    return two(time / 100) + ":" + two(time % 100);
}

std::string HQUtil::formatDate(int date, std::string_view flag) {
    if (date < 1) return "－";
    std::string sep(flag);
    return std::to_string(date / 10000) + sep + two(date / 100 % 100) + sep + two(date % 100);
}

std::string HQUtil::formatDate(int time, int ktype, bool showFullText) {
    if (ktype > 6) {
        int year = time / 10000 % (showFullText ? 10000 : 100);
        return two(year) + "/" + two(time / 100 % 100) + "/" + two(time % 100);
    }
    // Minute takes bits 0-5, hour 6-10, day 11-15, month 16-19 and year the rest; unsigned, so the
    // year shift brings in no sign bits. 2122525278 unpacks to 2024, 3, 5, 9 and 30, shown as
    // "03/05 09:30".
    uint32_t t = uint32_t(time);
    int minute = int(t & 0x3F), hour = int((t >> 6) & 0x1F), day = int((t >> 11) & 0x1F);
    int month = int((t >> 16) & 0x0F), year = int(t >> 20);
    std::string clock = two(hour) + ":" + two(minute);
    if (showFullText) return two(year % 100) + "/" + two(month) + "/" + two(day) + " " + clock;
    return two(month) + "/" + two(day) + " " + clock;
}

// The low 16 bits hold the begin date and the high 16 the end date, each with years since 2000 in
// bits 0-6, month in 7-10 and day in 11-15. 10648 is 24 + 3 x 128 + 5 x 2048, so it gives
// 20240305. A half with any field at zero gives 0.
void HQUtil::formatPowerDate(int word, int& pbeginDate, int& pendDate) {
    auto date = [](uint32_t half) {
        int year = int(half & 0x7F), month = int((half >> 7) & 0x0F), day = int((half >> 11) & 0x1F);
        if (year == 0 || month == 0 || day == 0) return 0;
        return 20000000 + year * 10000 + month * 100 + day;
    };
    uint32_t w = uint32_t(word);
    pbeginDate = date(w & 0xFFFF);
    pendDate = date(w >> 16);
}

int HQUtil::getMinCount(int starttime, int endtime) {
    // An earlier end means the span crosses midnight: 2100 to 230 becomes 2100 to 2630, which is
    // 330 minutes. Equal times give 0.
    if (endtime < starttime) endtime += 2400;
    return (endtime / 100 - starttime / 100) * 60 + endtime % 100 - starttime % 100;
}

std::string HQUtil::getMarketCode(std::optional<std::string_view> code) {
    // Length is counted in UTF-16 units, and a code too short for a prefix gives an empty text.
    if (!code || ns::utf16Length(*code) < 2) return "";
    return ns::utf16Substring(*code, 0, 2);
}

std::string HQUtil::getNumCode(std::optional<std::string_view> code) {
    if (!code || ns::utf16Length(*code) <= 2) return "";
    return ns::utf16Substring(*code, 2);
}

bool HQUtil::belongToMarket(std::string_view market, std::optional<std::string_view> code) {
    if (!code) return false;
    return getMarketCode(code) == market;
}

bool HQUtil::isSHSZCode(std::optional<std::string_view> code) {
    // An absent code passes here, whereas belongToMarket rejects it; a code shorter than two units
    // fails.
    if (!code) return true;
    std::string m = getMarketCode(code);
    return m == "SH" || m == "SZ";
}

bool HQUtil::isValidPower(uint64_t power, int index) {
    // Shifting a 64-bit value by a negative count or by 64 and more is undefined, so the range is
    // checked first.
    if (index < 0 || index > 63) return false;
    return (power >> index) & 1;
}
