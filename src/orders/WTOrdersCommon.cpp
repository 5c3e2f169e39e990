/*
 * Small helpers for indexes, tagged values, accounts, money and field sizes, without state of
 * their own; the account list is read from the engine. Money is parsed into whole millionths,
 * summed with a held limit and only rounded when written as text.
 */
#include "orders/WTOrdersCommon.h"

#include <cstdlib>
#include <limits>

#include "trade/TradeDataEngine.h"
#include "trade_window/WTCommon.h"
#include "uikit/text_field.h"

std::optional<int> WTWrappedIndex(int index, size_t n) {
    if (n == 0) return std::nullopt;
    const int count = int(n);
    // The remainder keeps the sign of the index, so count is added: for 5 entries, -1 gives -1 + 5
    // = 4, and 7 gives 2.
    return ((index % count) + count) % count;
}

std::string WTRowValue(const WTRow& row, std::string_view tag) { return row ? row->stringForKey(tag) : std::string(); }

std::optional<std::string> WTRecordValue(const WTRecord& record, std::string_view tag) {
    const WTTextList* head = record.getWTHead();
    const WTTextList* field = record.getWTField();
    std::optional<std::string> value;
    // The loop does not stop at a match, so the last one wins, and it ends with the shorter list.
    for (size_t i = 0; head && field && i < head->size() && i < field->size(); ++i)
        if ((*head)[i] == tag) value = (*field)[i];
    return value;
}

std::vector<WTShareholderAccount> WTShareholderAccounts() {
    const TradeDataEngine& e = WTEngine();
    std::vector<WTShareholderAccount> accounts;
    for (size_t i = 0; i < e.GDYD1019.size(); ++i)
        accounts.push_back({e.GDYD1019[i], i < e.GDYD1021.size() ? e.GDYD1021[i] : std::string()});
    return accounts;
}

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
        // The limit leaves room for one more digit and six decimals after scaling. Past it units
        // no longer grows, so later digits are skipped and the amount is held at kMax.
        if (units > (kMax / kMicro - 9) / 10) overflow = true;
        else units = units * 10 + (text[i] - '0');
    }
    int64_t micros = overflow ? kMax : units * kMicro;
    if (!overflow && i < text.size() && text[i] == '.') {
        int64_t scale = kMicro / 10;
        // After six decimals scale is 0, so further digits are dropped: "1.2345678" gives 1234567.
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            micros += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    return negative ? -micros : micros;
}

std::string WTAmountText(int64_t micros) {
    const bool negative = micros < 0;
    // Negating as unsigned also works for the smallest int64_t, which has no positive counterpart.
    uint64_t m = negative ? uint64_t(0) - uint64_t(micros) : uint64_t(micros);
    uint64_t cents = (m + 5000) / 10000;
    std::string text = std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
    // An amount that rounds to zero gets no sign: -4000 is written "0.00".
    return negative && cents ? "-" + text : text;
}

bool WTEditFitsField(const ui::TextField& field, const ui::TextRange& range, const std::string& replacement,
                     size_t size, bool gb18030) {
    std::string text = field.text();
    // A location past the end is held to the end, as replace would throw there.
    const size_t at = range.location < text.size() ? range.location : text.size();
    text.replace(at, range.length, replacement);
    return WTFitsField(text, size, gb18030);
}

int64_t WTAddAmounts(int64_t a, int64_t b) {
    int64_t r;
    // A sum can only overflow when both amounts have the same sign, so the sign of a decides which
    // limit is returned.
    if (__builtin_add_overflow(a, b, &r)) return a < 0 ? -kMax : kMax;
    return r;
}
