#pragma once
// The instrument search over the market code tables the quote side holds in memory: every entry of every
// market is scored against the key (a code or pinyin initials, or "$" + market + code), and the best
// rows come first. No server is asked.
//
// Scores: 100 for a code or initials equal to the key; else 99 minus the position of the key in the
// code or in the initials, whichever is higher (only scores above 0 count). In "$" mode the first entry
// whose "$" + market title + code equals the key scores 100; entries before it score 0, entries after it
// are scored by the ordinary rule.
//
// One searcher keeps upper-cased copies of the codes per table it has seen, so a keystroke costs one
// pass of plain substring searches; a table replaced by a newer one is copied again.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quote/NetDataCenter.h"

struct StockSearchHit {
    std::string market;  // the market's title
    std::string code;    // "SCode"
    std::string name;    // "SName"
    int order = 0;       // the score
};

struct StockSearchResult {
    std::vector<StockSearchHit> hits;  // best first, equal scores in table order; at most the limit
    size_t total = 0;                  // every match, not only those kept
};

class StockSearcher {
public:
    static constexpr size_t kMaxRows = 50;

    // `key` is the typed text; it is upper-cased here. An empty key finds nothing.
    StockSearchResult Search(const std::vector<ns::Ref<MarketCodeEntry>>& markets, std::string_view key,
                             size_t limit = kMaxRows);

    // The score of one entry by the ordinary rule (0: no match). `upperKey` and `upperCode` are
    // upper-cased; the initials are compared as stored for a partial match.
    static int Score(std::string_view upperKey, std::string_view upperCode, std::string_view pinyin);

private:
    struct UpperTable {
        std::weak_ptr<const CodeTable> source;
        const CodeTable* raw = nullptr;
        std::vector<std::string> codes;
    };
    const UpperTable& upperOf(size_t market, const std::shared_ptr<const CodeTable>& table);

    std::vector<UpperTable> upper_;
    // Matches by score (1..100) as (market, entry) indexes; kept between searches for their capacity.
    std::vector<std::pair<uint32_t, uint32_t>> buckets_[101];
};
