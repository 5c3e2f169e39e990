#pragma once
// Colours are 32-bit ARGB integers (alpha in bits 24-31, red 16-23, green 8-15, blue 0-7); drawing
// state keeps the exact float components, so a colour given as floats is not rounded to bytes.
#include <cstdint>

namespace cg {

using Color = uint32_t;

constexpr Color kBlack = 0xFF000000u;
constexpr Color kWhite = 0xFFFFFFFFu;
constexpr Color kClear = 0x00000000u;

constexpr Color argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (Color(a) << 24) | (Color(r) << 16) | (Color(g) << 8) | Color(b);
}
constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) { return argb(255, r, g, b); }

constexpr uint8_t alphaByte(Color c) { return uint8_t(c >> 24); }
constexpr uint8_t redByte(Color c) { return uint8_t(c >> 16); }
constexpr uint8_t greenByte(Color c) { return uint8_t(c >> 8); }
constexpr uint8_t blueByte(Color c) { return uint8_t(c); }

// Float components in 0..1, not premultiplied.
struct RGBA {
    double r = 0, g = 0, b = 0, a = 0;
    friend constexpr bool operator==(const RGBA&, const RGBA&) = default;
};

// Each byte divided by 255.0.
constexpr RGBA toRGBA(Color c) {
    return {redByte(c) / 255.0, greenByte(c) / 255.0, blueByte(c) / 255.0, alphaByte(c) / 255.0};
}
// Components are clamped to 0..1 and rounded to the nearest byte.
Color fromRGBA(double r, double g, double b, double a);
inline Color fromRGBA(const RGBA& c) { return fromRGBA(c.r, c.g, c.b, c.a); }
// Same colour with its alpha multiplied by `alpha` (0..1).
Color withAlpha(Color c, double alpha);

}  // namespace cg
