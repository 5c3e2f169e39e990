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

std::optional<int64_t> parseMoney(const std::string& text) {
    size_t dot = text.find('.');
    std::string whole = text.substr(0, dot), part = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (part.size() > 2 || (dot != std::string::npos && part.empty())) return std::nullopt;
    auto w = digitsOnly(whole, 12);
    if (!w) return std::nullopt;
    int64_t cents = *w * 100;
    if (!part.empty()) {
        auto p = digitsOnly(part, 2);
        if (!p) return std::nullopt;
        cents += part.size() == 1 ? *p * 10 : *p;
    }
    return cents;
}

std::optional<int64_t> parseQuantity(const std::string& text) {
    auto q = digitsOnly(text, 12);
    if (!q || *q <= 0) return std::nullopt;
    return q;
}

bool inDateRange(const std::string& date, const RequestText& request) {
    std::string from = request.value("1022"), to = request.value("1023");
    return (from.empty() || date >= from) && (to.empty() || date <= to);
}

}  // namespace sim::trade
