#pragma once
// Text-to-number conversions with Foundation's rules.
//
// intValue and friends read a leading number: leading blanks (spaces, tabs, line breaks), an optional
// sign, then as many digits as there are; anything after is ignored and a text without a leading
// number gives 0. Integers saturate at their type's limits. floatValue/doubleValue also take a
// fraction and an exponent ("1.5e3"). None of them depends on the C locale.
#include <cstdint>
#include <optional>
#include <string_view>

namespace ns {

int intValue(std::string_view s);
int64_t longLongValue(std::string_view s);
inline int64_t integerValue(std::string_view s) { return longLongValue(s); }
float floatValue(std::string_view s);
double doubleValue(std::string_view s);
// True when the first non-blank character, after an optional sign and leading zeros, is Y, y, T, t
// or a digit 1-9.
bool boolValue(std::string_view s);

// Scanner rules: the whole text is one number, blanks allowed before and after.
bool isPureInt(std::string_view s);
bool isPureFloat(std::string_view s);
// Scans a leading integer after blanks; returns the value and how many characters it used, or nothing.
std::optional<std::pair<int64_t, size_t>> scanLongLong(std::string_view s);
// Hexadecimal scan after blanks, with an optional "0x"/"0X" prefix; no digits gives nothing.
std::optional<uint32_t> scanHexInt(std::string_view s);

}  // namespace ns
