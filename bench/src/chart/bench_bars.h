#pragma once
// The bars of the chart benchmarks: a wavy walk of day bars with wicks on both sides and varied volumes.
#include <algorithm>
#include <cmath>
#include <memory>

#include "chart/TechIndex.h"

namespace benchbars {

inline std::shared_ptr<KLineBars> makeBars(int n) {
    auto bars = std::make_shared<KLineBars>();
    bars->reserve(size_t(n));
    double p = 1500;
    for (int i = 0; i < n; ++i) {
        auto b = std::make_shared<KLineItem>();
        const int32_t open = int32_t(p);
        p = std::max(200.0, p + 30 * std::sin(i / 17.0) * 0.6 + ((i * 37) % 11 - 5) * 3);
        b->time = 20000101 + i;
        b->openprice = b->oopenprice = open;
        b->closeprice = b->ocloseprice = int32_t(p);
        b->highprice = b->ohighprice = std::max(open, int32_t(p)) + 5 + (i * 13) % 17;
        b->lowprice = b->olowprice = std::min(open, int32_t(p)) - 5 - (i * 7) % 13;
        b->vol = 20000 + (i * 7919) % 60000;
        bars->push_back(std::move(b));
    }
    return bars;
}

}  // namespace benchbars
