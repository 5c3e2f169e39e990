#pragma once
// Network types and raw little-endian header fields shared by the pool and its parsers.
#include <cstddef>
#include <cstdint>

#include "foundation/data.h"

namespace quote_frames {

constexpr int32_t kNetTypeQuote = 100;
constexpr int32_t kNetTypeProxy = 102;
constexpr size_t kCodeTableHeader = 9;  // the code-table reply has a 32-bit body length

inline uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t u32At(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline uint16_t u16At(const ns::Data& d, size_t off) { return u16At(d.data() + off); }
inline uint32_t u32At(const ns::Data& d, size_t off) { return u32At(d.data() + off); }

}  // namespace quote_frames
