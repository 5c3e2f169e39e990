#pragma once
// Conversions from floating point to int used by the charts. A plain cast of a value outside the int range
// (or of NaN) is undefined behaviour in C++, so every truncation goes through these: toward zero, NaN as 0,
// and values beyond the range held at its ends.
#include <cmath>
#include <cstdint>
#include <limits>

namespace chart {

inline int32_t truncSat(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

inline int64_t truncSat64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720368547748e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// 10^decimal as the instruments count their price units (1 for a missing or negative count).
inline int32_t priceScale(int decimal) {
    int32_t s = 1;
    for (int i = 0; i < decimal && i < 9; ++i) s *= 10;
    return s;
}

}  // namespace chart
