/*
 * Turns decimal text into a signed count of millionths and back, so that sums are made in whole
 * numbers without binary rounding. Values beyond the 64-bit range are held at plus or minus kMax
 * rather than wrapping.
 */
#include "orders/WTAmounts.h"

#include <limits>

namespace {

constexpr int64_t kMicro = 1000000;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

}  // namespace

int64_t WTAmountMicros(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t units = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The limit leaves room for one more digit and a full fraction: units can reach
        // 9223372036849 at most, and that times a million plus 999999 still fits. Once over, the
        // remaining digits are only skipped.
        if (units > (kMax / kMicro - 9) / 10) overflow = true;
        else units = units * 10 + (text[i] - '0');
    }
    int64_t micros = overflow ? kMax : units * kMicro;
    if (!overflow && i < text.size() && text[i] == '.') {
        // The first decimal is worth 100000: "12.345" gives 12000000 + 300000 + 40000 + 5000.
        // After six decimals scale is 0, so further digits are cut off, not rounded.
        int64_t scale = kMicro / 10;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            micros += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    return negative ? -micros : micros;
}

std::string WTAmountText(int64_t micros) {
    const bool negative = micros < 0;
    // Negated as unsigned, because the lowest int64_t has no positive counterpart.
    uint64_t m = negative ? uint64_t(0) - uint64_t(micros) : uint64_t(micros);
    // Adding half a cent before dividing rounds the magnitude: 1005000 becomes 101 cents, "1.01",
    // and -1005000 becomes "-1.01".
    uint64_t cents = (m + 5000) / 10000;
    std::string text = std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
    // The sign is dropped when nothing is left after rounding: -4000 reads "0.00".
    return negative && cents ? "-" + text : text;
}

int64_t WTAddAmounts(int64_t a, int64_t b) {
    int64_t r;
    // A sum can only overflow when both sides have the same sign, so the sign of a tells which end
    // to hold it at.
    if (__builtin_add_overflow(a, b, &r)) return a < 0 ? -kMax : kMax;
    return r;
}
