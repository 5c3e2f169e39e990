#include "sim/trade/reply_blocks.h"

#include <cstdio>

namespace sim::trade {

namespace {

void records(ReplyText& r, const std::vector<Record>& rs, size_t from, size_t count) {
    r.beginBlock(count);
    for (size_t i = 0; i < count; ++i) {
        r.beginRecord(i);
        for (const auto& [tag, value] : rs[from + i]) r.field(tag, value);
        r.endRecord(i);
    }
    r.endBlock(count);
}

std::optional<int64_t> digitsOnly(const std::string& s, size_t maxLength) {
    if (s.empty() || s.size() > maxLength) return std::nullopt;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::string numberedReply(int function, const std::vector<Record>& rs) {
    ReplyText r(function);
    records(r, rs, 0, rs.size());
    return r.text();
}

std::string resultReply(int function, const std::string& tag, const std::string& value) {
    return numberedReply(function, {{{tag, value}}});
}

std::string pagedReply(int function, const std::vector<Record>& all, const RequestText& request) {
    size_t from = size_t(digitsOnly(request.value("1206"), 9).value_or(0));
    size_t size = size_t(digitsOnly(request.value("1277"), 9).value_or(0));
    from = std::min(from, all.size());
    size_t count = all.size() - from;
    if (size > 0) count = std::min(count, size);
    ReplyText r(function);
    r.field("1289", (long long)all.size());
    records(r, all, from, count);
    return r.text();
}

std::string money(int64_t cents) {
    char out[32];
    std::snprintf(out, sizeof out, "%s%lld.%02lld", cents < 0 ? "-" : "", (long long)(cents < 0 ? -cents : cents) / 100,
                  (long long)(cents < 0 ? -cents : cents) % 100);
    return out;
}

std::optional<int64_t> parseNumber(const std::string& text, int decimals) {
    const size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot), part = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (dot != std::string::npos && (part.empty() || part.size() > size_t(decimals))) return std::nullopt;
    auto value = digitsOnly(whole, 12);
    if (!value) return std::nullopt;
    auto fraction = part.empty() ? std::optional<int64_t>(0) : digitsOnly(part, size_t(decimals));
    if (!fraction) return std::nullopt;
    for (int i = 0; i < decimals; ++i) *value *= 10;
    for (size_t i = part.size(); i < size_t(decimals); ++i) *fraction *= 10;
    return *value + *fraction;
}

std::optional<int64_t> parseMoney(const std::string& text) { return parseNumber(text, 2); }

std::optional<int64_t> parseQuantity(const std::string& text) {
    auto q = parseNumber(text, 0);
    if (!q || *q <= 0) return std::nullopt;
    return q;
}

bool inDateRange(const std::string& date, const RequestText& request) {
    std::string from = request.value("1022"), to = request.value("1023");
    return (from.empty() || date >= from) && (to.empty() || date <= to);
}

}  // namespace sim::trade
