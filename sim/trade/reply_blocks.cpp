/*
 * Builds reply texts from records, rewrites the record blocks of finished replies, and reads
 * numbers and date ranges from requests. numberedReply and pagedReply both write their block
 * through records, the paged one with the total in 1289 ahead of it. The three rewriting functions
 * differ in the change they hand to reshapeBlocks, which splits the text, applies the change and
 * numbers the records again.
 */
#include "sim/trade/reply_blocks.h"

#include <algorithm>
#include <cstdio>

namespace sim::trade {

namespace {

// The caller must keep from + count within the list. Records are numbered from 0 on each page,
// whatever the offset.
void records(ReplyText& r, const std::vector<Record>& rs, size_t from, size_t count) {
    r.beginBlock(count);
    for (size_t i = 0; i < count; ++i) {
        r.beginRecord(i);
        for (const auto& [tag, value] : rs[from + i]) r.field(tag, value);
        r.endRecord(i);
    }
    r.endBlock(count);
}

// Signs, spaces and empty text are refused. The length limit keeps the sum from overflowing; 18
// digits would still fit.
std::optional<int64_t> digitsOnly(const std::string& s, size_t maxLength) {
    if (s.empty() || s.size() > maxLength) return std::nullopt;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::vector<std::string> splitFields(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at = text.find(kSep); at != std::string::npos; at = text.find(kSep, from)) {
        out.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    if (from < text.size()) out.push_back(text.substr(from));
    return out;
}

// The "=" must follow directly, so "1289" matches "1289=5" but not "12890=5".
bool hasTag(const std::string& field, std::string_view tag) {
    return field.size() > tag.size() && field.compare(0, tag.size(), tag) == 0 && field[tag.size()] == '=';
}

// The text with each block's records (the fields of each, between its "21002=" and "21003=") as `change`
// leaves them; the records and the block are numbered and counted again. `change` answers how many it
// left out.
template <class Change> std::string reshapeBlocks(const std::string& text, Change change) {
    using Fields = std::vector<std::string>;
    const Fields fields = splitFields(text);
    Fields out;
    size_t totalAt = std::string::npos, leftOut = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        // Remembers the place in the output, not in the input, because blocks written before it
        // may have changed length. Fields inside a block are not looked at here.
        if (hasTag(fields[i], "1289") && totalAt == std::string::npos) totalAt = out.size();
        if (!hasTag(fields[i], "21000")) {
            out.push_back(fields[i]);
            continue;
        }
        std::vector<Fields> records;
        // Stops on the closing 21001, which the outer loop then steps over; a new one is written
        // below. Fields ahead of the block's first 21002 are dropped.
        for (++i; i < fields.size() && !hasTag(fields[i], "21001"); ++i) {
            if (hasTag(fields[i], "21002")) records.emplace_back();
            else if (!hasTag(fields[i], "21003") && !records.empty()) records.back().push_back(fields[i]);
        }
        leftOut += change(records);
        out.push_back("21000=" + std::to_string(records.size()));
        for (size_t r = 0; r < records.size(); ++r) {
            out.push_back("21002=" + std::to_string(r));
            out.insert(out.end(), records[r].begin(), records[r].end());
            out.push_back("21003=" + std::to_string(r));
        }
        out.push_back("21001=" + std::to_string(records.size()));
    }
    if (totalAt != std::string::npos && leftOut > 0) {
        // The total covers all pages, so it is lowered by what was left out and not set to the
        // count: a total of 12 with 2 records removed becomes 10.
        const long long total = std::stoll(out[totalAt].substr(5));
        out[totalAt] = "1289=" + std::to_string(std::max(0LL, total - (long long)leftOut));
    }
    std::string joined;
    for (const auto& f : out) joined += f + kSep;
    return joined;
}

}  // namespace

std::string reorderedRecords(const std::string& text, size_t turns) {
    return reshapeBlocks(text, [turns](auto& records) {
        // Moves records from the front to the back: one turn makes A, B, C into B, C, A, and four
        // turns do the same. The empty check keeps the remainder from dividing by zero.
        if (!records.empty()) std::rotate(records.begin(), records.begin() + long(turns % records.size()), records.end());
        return size_t(0);
    });
}

std::string recordsLeftOut(const std::string& text, const std::string& field) {
    // A bare tag such as "1090" removes the records that carry it with whatever value; "1090=5"
    // removes those with exactly that field.
    const bool anyValue = field.find('=') == std::string::npos;
    auto holds = [&](const std::string& f) { return anyValue ? hasTag(f, field) : f == field; };
    return reshapeBlocks(text, [&holds](auto& records) {
        const size_t before = records.size();
        std::erase_if(records, [&holds](const auto& r) { return std::find_if(r.begin(), r.end(), holds) != r.end(); });
        return before - records.size();
    });
}

std::string recordsRestated(const std::string& text, const std::string& field, const std::string& restated) {
    // Replaces existing fields with this tag, in the records that hold the given field; a record
    // without the tag gains nothing.
    const std::string tag = restated.substr(0, restated.find('='));
    return reshapeBlocks(text, [&](auto& records) {
        for (auto& r : records)
            if (std::find(r.begin(), r.end(), field) != r.end())
                for (auto& f : r)
                    if (hasTag(f, tag)) f = restated;
        return size_t(0);
    });
}

std::string numberedReply(int function, const std::vector<Record>& rs) {
    ReplyText r(function);
    records(r, rs, 0, rs.size());
    return r.text();
}

std::string resultReply(int function, const std::string& tag, const std::string& value) {
    return numberedReply(function, {{{tag, value}}});
}

std::string pagedReply(int function, const std::vector<Record>& all, const RequestText& request) {
    // 1206 is the offset and 1277 the page size. Unreadable values count as 0, and size 0 means
    // all the rest. With 12 records, offset 10 and size 5 send 2 records and a total of 12.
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

// The sign is written apart because -5 / 100 is 0 and would lose it; -5 gives "-0.05".
std::string money(int64_t cents) {
    char out[32];
    std::snprintf(out, sizeof out, "%s%lld.%02lld", cents < 0 ? "-" : "", (long long)(cents < 0 ? -cents : cents) / 100,
                  (long long)(cents < 0 ? -cents : cents) % 100);
    return out;
}

// Scales to a whole number: "12.5" with two decimals is 1200 + 50 = 1250. Surplus decimals are
// refused, not rounded, as are "5." and ".5".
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

// Both ends are included and an empty one is open. Dates are compared as text, so they must share
// one fixed-width, year-first form.
bool inDateRange(const std::string& date, const RequestText& request) {
    std::string from = request.value("1022"), to = request.value("1023");
    return (from.empty() || date >= from) && (to.empty() || date <= to);
}

}  // namespace sim::trade
