/*
 * Turns float colour components into packed bytes, with toByte doing the clamping and rounding for
 * both functions.
 */
#include "graphics/color.h"

#include <algorithm>
#include <cmath>

namespace cg {

static uint8_t toByte(double v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    return uint8_t(std::lround(v * 255.0));
}

Color fromRGBA(double r, double g, double b, double a) { return argb(toByte(a), toByte(r), toByte(g), toByte(b)); }

Color withAlpha(Color c, double alpha) {
    // Example: alpha byte 128 at 0.5 becomes 64.
    return (c & 0x00FFFFFFu) | (Color(toByte(alphaByte(c) / 255.0 * std::clamp(alpha, 0.0, 1.0))) << 24);
}

}  // namespace cg
