/*
 * Computes a CRC-32 byte by byte through a table of 256 precomputed steps.
 */
#include "trade/crc32.h"

namespace {
constexpr std::array<uint32_t, 256> makeTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // One round for each bit of the index byte.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
}  // namespace

const std::array<uint32_t, 256> crc32table = makeTable();

uint32_t crc32_crypto(const void* data, uint32_t count) {
    auto p = static_cast<const uint8_t*>(data);
    uint32_t c = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < count; ++i) c = crc32table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    // For a count of 0 this gives 0.
    return c ^ 0xFFFFFFFFu;
}
