#pragma once
// Turns the codes of trade replies into the texts the trade screens show (order type, cancel flag,
// transfer kind, currency, account kind), and holds small date and price helpers.
//
// A code lookup compares the argument with each code as exact text and answers the name of the first
// match; an unknown code comes back unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/date.h"
#include "foundation/object.h"

class TradeHelper : public ns::Object {
public:
    // The shared helper (main thread).
    static TradeHelper& Instance();

    // "yyyyMMdd" written as "yyyy年MM月dd日"; a text shorter than 8 characters comes back unchanged.
    std::string flagDate(const std::string& date) const;
    // Parses "yyyyMMdd" in the local time zone; no date for any other text.
    std::optional<ns::Date> StringChangeDate(const std::string& text) const;
    // Now moved by the integer value of `days` days.
    ns::Date getSetDate(const std::string& days) const;
    // The local calendar date 30 days ago, and today, as "yyyyMMdd".
    std::string getBeginDate() const;
    std::string getEndDate() const;
    // Whole seconds since 1970, cut to 32 bits.
    int32_t getcurrentTimeMillis() const;

    // The price cut (not rounded) to n decimals; a price with n or fewer decimals, or without a
    // point, comes back unchanged. A negative n counts as 0.
    std::optional<std::string> trimPrice(const std::optional<std::string>& price, int32_t n) const;
    // The price cut to three decimals.
    std::optional<std::string> trimPriceThree(const std::optional<std::string>& price) const;

    std::string getEntrustType(const std::string& code) const;
    std::string getCancelCode(const std::string& code) const;
    std::string getTransferName(const std::string& code) const;
    std::string getTradeTypeCode(const std::string& code) const;
    std::string getCurrencyName(const std::string& code) const;
    // For each code, in the argument's order, the name of the supported account kind; codes without
    // one add nothing.
    std::vector<std::string> getAccountSupport(const std::vector<std::string>& codes) const;

    // Every character but the first two and the last two replaced with "*"; texts of at most four
    // characters come back unchanged.
    std::string maskAccount(const std::string& account) const;
};

// Money amounts as the capital screens show them, with 万 (ten thousand) and 亿 (hundred million).
namespace wt {
// Empty for an empty text; a text reading as 0 unchanged; below 10,000 with two decimals; else
// FormatNum of its value.
std::string getAmountString(const std::string& amount);
// "--" for 0 or less; otherwise the amount in 万 (below 100,000,000) or 亿 with two decimals, cut
// not rounded: 12,345 gives "1.23万".
std::string FormatNum(float amount);
}  // namespace wt
