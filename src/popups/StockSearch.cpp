/*
 * Ranks the entries of several code tables against one typed key in a single pass. Search
 * upper-cases the key, gets the upper-cased codes of a market from upperOf, scores the entries and
 * drops their indexes into one bucket per score. Reading the buckets from 100 downwards then
 * yields the sorted hits without a sort. The buckets and code copies are shared state changed by
 * each search, so one searcher must not run two searches at once.
 */
#include "popups/StockSearch.h"

#include "foundation/encoding.h"
#include "foundation/text.h"

namespace {

// Folds a to z in the text alone, so the key must arrive upper-cased; other bytes have to match
// exactly.
bool equalsUpper(std::string_view upperKey, std::string_view text) {
    if (text.size() != upperKey.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = char(c - 32);
        if (c != upperKey[i]) return false;
    }
    return true;
}

// The position of a byte offset in characters (UTF-16 units), as the scores count them.
int charPosition(std::string_view text, size_t byteOffset) {
    // An all-ASCII prefix has as many characters as bytes, so conversion is needed only after a
    // byte of 0x80 or more. In "中A" the "A" is at byte 3 but position 1.
    for (size_t i = 0; i < byteOffset; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return int(ns::utf16Length(text.substr(0, byteOffset)));
    return int(byteOffset);
}

}  // namespace

int StockSearcher::Score(std::string_view upperKey, std::string_view upperCode, std::string_view pinyin) {
    if (upperKey.empty()) return 0;
    if (upperCode == upperKey || equalsUpper(upperKey, pinyin)) return 100;
    int score = 0;
    // Key "00" is found in code "600519" at position 1, which gives 98. From position 99 on the
    // result is 0 or less, which Search treats as no match.
    if (size_t p = upperCode.find(upperKey); p != std::string_view::npos) score = 99 - charPosition(upperCode, p);
    if (size_t p = pinyin.find(upperKey); p != std::string_view::npos) {
        int s = 99 - charPosition(pinyin, p);
        if (s > score) score = s;
    }
    return score;
}

const StockSearcher::UpperTable& StockSearcher::upperOf(size_t market, const std::shared_ptr<const CodeTable>& table) {
    if (upper_.size() <= market) upper_.resize(market + 1);
    UpperTable& u = upper_[market];
    // The address alone cannot identify a table, since a new one may be allocated where a freed
    // one was; the weak pointer settles that without keeping an old table alive.
    if (u.raw != table.get() || u.source.expired() || u.source.lock() != table) {
        u.source = table;
        u.raw = table.get();
        u.codes.clear();
        u.codes.reserve(table->size());
        for (const CodeEntry& e : *table) u.codes.push_back(ns::uppercased(e.SCode));
    }
    return u;
}

StockSearchResult StockSearcher::Search(const std::vector<ns::Ref<MarketCodeEntry>>& markets, std::string_view text,
                                        size_t limit) {
    StockSearchResult result;
    const std::string key = ns::uppercased(text);
    if (key.empty()) return result;
    for (auto& b : buckets_) b.clear();
    const bool dollar = key.find('$') != std::string::npos;
    bool taken = false;
    for (size_t m = 0; m < markets.size(); ++m) {
        const MarketCodeEntry* market = markets[m].get();
        if (!market || !market->Lib) continue;
        const CodeTable& lib = *market->Lib;
        const UpperTable& upper = upperOf(m, market->Lib);
        // "$" + title, the part of a "$" key that must come before the code.
        const std::string_view title = market->title;
        const bool titleFits = dollar && key.size() > title.size() && key[0] == '$' &&
                               std::string_view(key).substr(1, title.size()) == title;
        const std::string_view codePart = titleFits ? std::string_view(key).substr(1 + title.size()) : std::string_view();
        for (size_t i = 0; i < lib.size(); ++i) {
            int score;
            // Until the first match, a key containing "$" must equal "$" + title + code:
            // "$SH600000" with title "SH" leaves "600000" to compare. A "$" elsewhere than in
            // front fits no title, so such a key finds nothing.
            if (dollar && !taken)
                score = titleFits && lib[i].SCode == codePart ? 100 : 0;
            else
                score = Score(key, upper.codes[i], lib[i].SPinY);
            if (score <= 0) continue;
            taken = true;
            buckets_[score].emplace_back(uint32_t(m), uint32_t(i));
            ++result.total;
        }
    }
    // Entries were appended in table order, so equal scores keep that order. The limit cuts the
    // hits here, while total has already counted all matches.
    for (int s = 100; s > 0 && result.hits.size() < limit; --s) {
        for (auto [m, i] : buckets_[s]) {
            if (result.hits.size() >= limit) break;
            const CodeEntry& e = (*markets[m]->Lib)[i];
            result.hits.push_back({markets[m]->title, e.SCode, e.SName, s});
        }
    }
    return result;
}
