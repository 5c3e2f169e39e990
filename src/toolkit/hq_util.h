#pragma once
// Display formatting of quote numbers: prices, changes, percentages, volumes, amounts, ratios, quote colours,
// times and dates, axis mapping, market prefixes of codes and quote-service rights.
// Values the quote records hold as 32-bit floats stay float here, so texts round as the screens expect.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cg { class Context; struct Rect; }

class HQUtil {
public:
    // ---- Number texts ("--" for a missing figure) ----
    // `dig` decimals, fraction digits cut (not rounded again) until the text fits `len` characters; the
    // integer part is never cut.
    static std::string FormatDStr(float value, int len, int dig);
    // price / 10^dig (float division).
    static std::string FormatPrice(int price, int len, int dig);
    // price / 10^dig with `displayDig` decimals, no cutting; `len` is not used.
    static std::string FormatPrice(float price, int len, int dig, int displayDig);
    // ratio x 100 with 2 decimals in 7 characters, "%" when `unit`.
    static std::string FormatPer(float ratio, bool unit);
    // Change against the previous close, no plus sign.
    static std::string FormatZDString(int price, int close, int dot);
    // Change ratio against the previous close.
    static std::string FormatZAFString(int price, int close, bool unit);
    // Amplitude |low - high| / low.
    static std::string FormatZEFString(int low, int high, bool unit);
    static std::string FormatVolume(int volume, int len, int dig, std::string_view zeroSign);
    // Amount in units of 10 000.
    static std::string FormatAmount(int amount, int len, int dig);
    static std::string FormatDivisionRate(int value, int radix, bool unit);
    static std::string FormatLiangbi(int value);      // volume ratio x 100
    static std::string FormatShiyingRate(int value);  // price-earnings x 100
    static std::string FormatShijingRate(int value);  // price-to-book x 100
    static std::string getDDXString(int value);       // DDX x 1000
    static std::string FromInteger(int value, std::string_view unit);
    // Decimal text with a terminating zero; `c` holds at least 12 bytes.
    static void itoa(int value, char* c);

    // ---- Colours (ARGB) ----
    static uint32_t getColorFromPrice(int reference, int price);
    static uint32_t getColorFromZF(int change);
    static uint32_t getMountColor() { return 0xFF52FFFF; }
    static uint32_t getNameColor() { return 0xFFFFFF52; }

    // ---- Axis mapping ----
    static float mappingAsixXValue(float max, float min, float v, float left, float right);
    static float mappingAsixYValue(float max, float min, float v, float top, float bottom);
    static float mappingValueByAsixY(float max, float min, float y, float top, float bottom);

    // ---- Times and dates ----
    static std::string FormatTimeA(int time);
    static std::string formatTime(int time, bool isShowSecond);
    // YYYYMMDD with a separator; "－" below 1.
    static std::string formatDate(int date, std::string_view flag);
    // Day-based periods (code above 6): YYYYMMDD; intraday periods: packed bar time.
    static std::string formatDate(int time, int ktype, bool showFullText);
    static void formatPowerDate(int word, int& pbeginDate, int& pendDate);
    static int getMinCount(int starttime, int endtime);
    // x-height plus cap height of "Helvetica" at size 16.
    static float GetSysFontHeight();
    // The point size of the system font of that size, truncated.
    static int GetSysFontWidth(int size);

    // ---- Codes and rights (an absent code is nil) ----
    static std::string getMarketCode(std::optional<std::string_view> code);
    static std::string getNumCode(std::optional<std::string_view> code);
    static bool belongToMarket(std::string_view market, std::optional<std::string_view> code);
    static bool isSHSZCode(std::optional<std::string_view> code);
    static bool isQHType(int type) { return type == 7 || type == 8; }
    // Bit `index` of the rights word; an index outside 0-63 is no right.
    static bool isValidPower(uint64_t power, int index);

    // ---- Drawing ----
    // The charts' value box: a rounded box with a dark vertical gradient and a lighter inner edge.
    static void DrawBox(cg::Context& context, const cg::Rect& rc);
};
