/*
 * Byte buffers are plain vectors, and text is copied in and out byte for byte with no encoding
 * check.
 */
#pragma once
// Byte buffers: the counterpart of NSData / NSMutableData.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

using Data = std::vector<uint8_t>;

inline Data dataFrom(std::string_view s) { return Data(s.begin(), s.end()); }
inline std::string stringFrom(const Data& d) { return std::string(d.begin(), d.end()); }
inline void append(Data& d, const void* bytes, size_t n) {
    auto p = static_cast<const uint8_t*>(bytes);
    // The source must not lie inside d itself.
    d.insert(d.end(), p, p + n);
}

}  // namespace ns
