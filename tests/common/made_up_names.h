#pragma once
// The test servers' made-up names are built only from their own word pools (sim/common/name_pools.h): a name
// that holds anything else, a word of the real world among them, is caught where it is made.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "sim/common/name_pools.h"

namespace madeupnames {

// What of the name no string of pool words makes up, from where the longest such string that starts the name
// ends; empty when the whole name is made of pool words.
inline std::string notFromPools(const std::string& name) {
    static const std::set<std::string> words = [] {
        std::set<std::string> all;
        for (const auto* pool : {&sim::pools::kCompanyHeads, &sim::pools::kCompanyTails, &sim::pools::kFundHouses,
                                 &sim::pools::kFundThemes, &sim::pools::kFundKinds, &sim::pools::kListingMarks,
                                 &sim::pools::kNamedHeads, &sim::pools::kNamedWords})
            all.insert(pool->begin(), pool->end());
        return all;
    }();
    // reached[i]: the first i bytes are a string of pool words.
    std::vector<bool> reached(name.size() + 1, false);
    reached[0] = true;
    size_t furthest = 0;
    for (size_t from = 0; from < name.size(); ++from) {
        if (!reached[from]) continue;
        for (const auto& w : words)
            if (name.compare(from, w.size(), w) == 0) {
                reached[from + w.size()] = true;
                furthest = std::max(furthest, from + w.size());
            }
    }
    return reached[name.size()] ? std::string() : name.substr(furthest);
}

}  // namespace madeupnames
