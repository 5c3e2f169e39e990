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

// Division by a whole number done as a multiplication by its reciprocal in double precision, for the
// indicators' loops, where a division costs several multiplications. Each gives exactly the float that the
// division gives, because a quotient that is not a tie between two floats lies at least 2^-45 of its size
// away from one (for divisors up to 2^20), far beyond the 2^-52 error of the product; where a tie can occur
// (an integer numerator too large for the divisor's power of two, a numerator near the smallest floats) or
// the divisor is not whole, they divide.
class WholeDivisor {
public:
    explicit WholeDivisor(double d) : d_(d), inv_(1.0 / d) {
        whole_ = d >= 1 && d <= 1048576.0 && d == std::floor(d);
        if (whole_) {
            int twos = 0;
            for (int64_t w = int64_t(d); w % 2 == 0; w /= 2) ++twos;
            sumLimit_ = int64_t(d) << (24 - twos);
        }
    }
    // x / d in single precision (d taken as a float, which a whole number up to 2^20 is exactly).
    float of(float x) const {
        if (!whole_ || std::fabs(x) < 0x1p-100f) return x / float(d_);
        return float(double(x) * inv_);
    }
    // float(double(sum) / d), the mean of an integer sum.
    float ofSum(int64_t sum) const {
        if (!whole_ || sum >= sumLimit_ || sum <= -sumLimit_) return float(double(sum) / d_);
        return float(double(sum) * inv_);
    }

private:
    double d_, inv_;
    bool whole_ = false;
    int64_t sumLimit_ = 0;
};

}  // namespace chart
