/*
 * Turns the codes, dates, prices, account numbers and amounts of securities trading into display
 * text. The code-to-name methods share one table search that hands back an unlisted code
 * unchanged, while the account list drops such codes. Dates start from the current time and move
 * in fixed 86400-second days. Amounts take a separate path through the wt functions, where
 * getAmountString parses the text and passes values from 10000 up to FormatNum.
 */
#include "trade/TradeHelper.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "foundation/encoding.h"
#include "foundation/number.h"
#include "toolkit/hq_util.h"

namespace {

struct CodeName {
    const char* code;
    const char* name;
};

// Codes 14 to 17 have no entry; "19" is an entry of its own, not a fallback.
constexpr CodeName kEntrustTypes[] = {
    {"0", "买入"},      {"1", "卖出"},      {"2", "转托管"},    {"3", "配股"},      {"4", "撤买"},
    {"5", "认购"},      {"6", "撤卖"},      {"7", "转股"},      {"8", "红利"},      {"9", "手续费"},
    {"10", "申购"},     {"11", "赎回"},     {"12", "行权"},     {"13", "行权撤单"}, {"18", "撤单"},
    {"19", "未知类别"}, {"20", "配股缴款"}, {"21", "转债转股"}, {"22", "转债回售"}, {"23", "新股申购"},
    {"24", "新股缴款"}, {"25", "融资"},     {"26", "认购"},     {"27", "认估"},     {"28", "指定交易"},
    {"29", "解除指定"}, {"30", "预受要约"}, {"31", "解除预受"}, {"32", "回购解除"}, {"33", "回购指定"},
    {"34", "配债"},     {"35", "配售缴款"}, {"36", "配售放弃"}, {"37", "对方买入"}, {"38", "本方买入"},
    {"39", "即时买入"}, {"40", "五档买入"}, {"41", "融券"},     {"42", "陪号"},     {"43", "配售"},
    {"44", "送股"},     {"45", "兑付"},     {"46", "托管转入"}, {"47", "托管转出"}, {"48", "调帐转入"},
    {"49", "调帐转出"}, {"50", "成本调整"}, {"51", "费用返还"},
};
constexpr CodeName kCancelCodes[] = {{"0", "不可撤"}, {"1", "可撤"}};
constexpr CodeName kTransferNames[] = {{"0", "资金转入"}, {"1", "资金转出"}, {"2", "金额查询"}};
constexpr CodeName kCurrencies[] = {{"0", "人民币"}, {"1", "美元"}, {"2", "港币"}};
constexpr CodeName kTradeTypes[] = {
    {"0", "资金帐户"}, {"1", "客户号"},   {"2", "深圳A股"},     {"3", "上海A股"},
    {"4", "深圳B股"},  {"5", "上海B股"},  {"6", "深圳国债"},    {"7", "上海国债"},
    {"8", "深圳创业"}, {"9", "A股特别转让"}, {"10", "B股特别转让"}, {"50", "其他类别账号"},
};
// Spelled "资金账户" here, unlike the table above.
constexpr CodeName kAccountSupport[] = {
    {"1", "客户号"},  {"0", "资金账户"}, {"3", "上海A股"},     {"5", "上海B股"},
    {"2", "深圳A股"}, {"4", "深圳B股"},  {"9", "A股特别转让"}, {"10", "B股特别转让"},
};

// Linear search with an exact text match, so "01" does not find "1". An unlisted code comes back
// as its own text: "14" in kEntrustTypes yields "14".
template <size_t N> std::string lookup(const CodeName (&table)[N], const std::string& code) {
    for (const auto& e : table)
        if (code == e.code) return e.name;
    return code;
}

constexpr double kDay = 86400;

// "yyyyMMdd" of now moved by whole days, in the local calendar (the customer's "today").
std::string dateText(int days) { return ns::formatDate(ns::Date::now().adding(days * kDay), "yyyyMMdd"); }

}  // namespace

TradeHelper& TradeHelper::Instance() {
    // Created on the first call and never deleted, so the reference stays valid even while other
    // statics are being destroyed at exit.
    static TradeHelper* helper = new TradeHelper;
    return *helper;
}

// "20240115" becomes "2024年01月15日". Text under 8 UTF-16 units is returned as is, anything past the
// eighth is dropped, and digits are not checked.
std::string TradeHelper::flagDate(const std::string& date) const {
    if (ns::utf16Length(date) < 8) return date;
    return ns::utf16Substring(date, 0, 4) + "年" + ns::utf16Substring(date, 4, 2) + "月" +
           ns::utf16Substring(date, 6, 2) + "日";
}

std::optional<ns::Date> TradeHelper::StringChangeDate(const std::string& text) const {
    return ns::parseDate(text, "yyyyMMdd");
}

ns::Date TradeHelper::getSetDate(const std::string& days) const {
    // Whole seconds, as the server's dates have no fraction.
    return ns::Date{std::floor(ns::Date::now().seconds) + ns::intValue(days) * kDay};
}

std::string TradeHelper::getBeginDate() const { return dateText(-30); }
std::string TradeHelper::getEndDate() const { return dateText(0); }

int32_t TradeHelper::getcurrentTimeMillis() const {
    // The result counts whole seconds. Casting through int64_t first drops the fraction, because
    // converting an out-of-range double straight to int32_t would be undefined.
    return static_cast<int32_t>(static_cast<int64_t>(ns::Date::now().seconds));
}

// Cuts without rounding: "12.3456" with n = 3 gives "12.345". Shorter fractions are not padded.
std::optional<std::string> TradeHelper::trimPrice(const std::optional<std::string>& price, int32_t n) const {
    if (!price) return std::nullopt;
    size_t dot = price->find('.');
    // Must come before the size_t cast below, where a negative n would turn huge and disable
    // trimming.
    if (n < 0) n = 0;
    if (dot == std::string::npos || price->size() - dot - 1 <= size_t(n)) return price;
    return price->substr(0, dot + 1 + size_t(n));
}

std::optional<std::string> TradeHelper::trimPriceThree(const std::optional<std::string>& price) const {
    return trimPrice(price, 3);
}

std::string TradeHelper::getEntrustType(const std::string& code) const { return lookup(kEntrustTypes, code); }
std::string TradeHelper::getCancelCode(const std::string& code) const { return lookup(kCancelCodes, code); }
std::string TradeHelper::getTransferName(const std::string& code) const { return lookup(kTransferNames, code); }
std::string TradeHelper::getTradeTypeCode(const std::string& code) const { return lookup(kTradeTypes, code); }
std::string TradeHelper::getCurrencyName(const std::string& code) const { return lookup(kCurrencies, code); }

// Names follow the order of the input and repeat with it, but unlisted codes are skipped, so
// positions need not match: {"6", "2"} gives only "深圳A股".
std::vector<std::string> TradeHelper::getAccountSupport(const std::vector<std::string>& codes) const {
    std::vector<std::string> names;
    for (const auto& code : codes)
        for (const auto& e : kAccountSupport)
            if (code == e.code) names.emplace_back(e.name);
    return names;
}

std::string TradeHelper::maskAccount(const std::string& account) const {
    size_t n = ns::utf16Length(account);
    // Also keeps n - 4 below from wrapping around, as n is unsigned.
    if (n <= 4) return account;
    // Whole characters are kept, so a non-ASCII account text is never split inside a character.
    std::string masked = ns::utf16Substring(account, 0, 2);
    masked.append(n - 4, '*');
    masked += ns::utf16Substring(account, n - 2, 2);
    return masked;
}

namespace wt {

// Empty or zero input keeps its original text. Negative amounts take the plain branch and so never
// reach FormatNum's "--".
std::string getAmountString(const std::string& amount) {
    if (amount.empty()) return "";
    float x = ns::floatValue(amount);
    if (x == 0) return amount;
    if (x < 10000) return HQUtil::FormatDStr(x, 7, 2);
    return FormatNum(x);
}

std::string FormatNum(float amount) {
    // Written as a negated test so that NaN is caught too. Infinity has to stop here because it
    // prints without digits to slice.
    if (!(amount > 0) || !std::isfinite(amount)) return "--";
    const bool yi = amount >= 100000000.0f;
    const size_t cut = yi ? 8 : 4;
    // The integer digits of the amount as "%f" writes them.
    char buf[64];
    // 64 bytes are enough, since the largest float has 39 integer digits.
    std::snprintf(buf, sizeof buf, "%f", double(amount));
    std::string digits(buf, std::string_view(buf).find('.'));
    // Amounts below one unit read as 0.xx of it.
    if (digits.size() <= cut) digits.insert(0, cut + 1 - digits.size(), '0');
    // Slicing the digits truncates rather than rounds: 12999 splits into "1" and "29", while 5000,
    // padded to "05000", gives "0" and "50".
    std::string head = digits.substr(0, digits.size() - cut);
    std::string cents = digits.substr(digits.size() - cut, 2);
    float value = ns::floatValue(head + "." + cents);
    // The formatter writes no figure for 0; an amount under a hundredth of the unit still shows one.
    return (value == 0 ? std::string("0.00") : HQUtil::FormatDStr(value, 7, 2)) + (yi ? "亿" : "万");
}

}  // namespace wt
