/*
 * Reads numbers from the start of a text. The decimal readers skip blanks, measure the leading
 * number with a span helper and convert only that part, so the converters never meet stray
 * characters. intValue narrows longLongValue, which rests on scanLongLong; the hexadecimal and
 * boolean readers walk the text themselves. No state is kept between calls.
 */
#include "foundation/number.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>

namespace ns {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t skipBlanks(std::string_view s, size_t i = 0) {
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

// Length of the leading integer at i (sign included), 0 when there are no digits.
size_t intSpan(std::string_view s, size_t i) {
    size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t digits = j;
    while (j < s.size() && isDigit(s[j])) ++j;
    // A sign with no digit after it is no number: for "+x" both j and digits are 1, so the result
    // is 0.
    return j > digits ? j - i : 0;
}

// Length of the leading decimal number at i: sign, digits, optional fraction, optional exponent.
size_t floatSpan(std::string_view s, size_t i) {
    size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t nDigits = 0;
    while (j < s.size() && isDigit(s[j])) ++j, ++nDigits;
    if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && isDigit(s[j])) ++j, ++nDigits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." gives 0.
    if (nDigits == 0) return 0;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        // The exponent is tried on a second index, and j follows only once a digit is found: "2e+"
        // has length 1, "2e+3" has 4.
        size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        size_t expDigits = k;
        while (k < s.size() && isDigit(s[k])) ++k;
        if (k > expDigits) j = k;
    }
    return j - i;
}

// Saturating parse of a span found by intSpan.
int64_t parseSaturated(std::string_view span) {
    bool negative = span[0] == '-';
    if (span[0] == '+' || span[0] == '-') span.remove_prefix(1);
    int64_t v = 0;
    for (char c : span) {
        int d = c - '0';
        // Tested before multiplying, since signed overflow is undefined. With v =
        // 922337203685477580 and d = 8 the bound is 922337203685477579, so the result saturates; d
        // = 7 still fits.
        if (!negative && v > (INT64_MAX - d) / 10) return INT64_MAX;
        if (negative && v < (INT64_MIN + d) / 10) return INT64_MIN;
        // Negative numbers are built downwards because the magnitude of INT64_MIN does not fit in
        // int64_t.
        v = negative ? v * 10 - d : v * 10 + d;
    }
    return v;
}

double parseDouble(std::string_view span) {
    // from_chars accepts a leading minus but not a plus.
    if (!span.empty() && span[0] == '+') span.remove_prefix(1);
    double v = 0;
    // Out-of-range values: from_chars leaves v alone and reports result_out_of_range.
    auto r = std::from_chars(span.data(), span.data() + span.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        std::string tmp(span);  // strtod gives +-HUGE_VAL or 0 with the right sign
        return std::strtod(tmp.c_str(), nullptr);
    }
    return v;
}

}  // namespace

std::optional<std::pair<int64_t, size_t>> scanLongLong(std::string_view s) {
    size_t i = skipBlanks(s);
    size_t n = intSpan(s, i);
    if (n == 0) return std::nullopt;
    // The count includes the skipped blanks: "  42x" gives 42 and 4.
    return std::pair{parseSaturated(s.substr(i, n)), i + n};
}

int64_t longLongValue(std::string_view s) {
    auto r = scanLongLong(s);
    return r ? r->first : 0;
}

int intValue(std::string_view s) {
    int64_t v = longLongValue(s);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double doubleValue(std::string_view s) {
    size_t i = skipBlanks(s);
    size_t n = floatSpan(s, i);
    return n ? parseDouble(s.substr(i, n)) : 0.0;
}

float floatValue(std::string_view s) { return static_cast<float>(doubleValue(s)); }

bool boolValue(std::string_view s) {
    size_t i = skipBlanks(s);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    // The first character after the zeros decides: "-007" stops at 7 and is true, "0.5" stops at
    // the point and is false.
    char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

bool isPureInt(std::string_view s) {
    size_t i = skipBlanks(s);
    size_t n = intSpan(s, i);
    // Without n > 0 a blank text would pass, as its blanks also reach the end.
    return n > 0 && skipBlanks(s, i + n) == s.size();
}

bool isPureFloat(std::string_view s) {
    size_t i = skipBlanks(s);
    size_t n = floatSpan(s, i);
    return n > 0 && skipBlanks(s, i + n) == s.size();
}

std::optional<uint32_t> scanHexInt(std::string_view s) {
    size_t i = skipBlanks(s);
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        // "0x" alone still scans the 0.
        size_t j = i + 2;
        if (j < s.size() && std::isxdigit(static_cast<unsigned char>(s[j]))) i = j;
    }
    uint64_t v = 0;
    size_t start = i;
    for (; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i) {
        char c = s[i];
        int d = isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
        v = v * 16 + d;
        // Holding v one past the limit remembers the overflow and keeps the next step within 64
        // bits, however many digits follow.
        if (v > UINT32_MAX) v = UINT32_MAX + uint64_t(1);  // overflow saturates below
    }
    if (i == start) return std::nullopt;
    return v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v);
}

}  // namespace ns
