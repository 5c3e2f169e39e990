#pragma once
// Reads the fields of a request body for the servers: little-endian numbers and wire strings
// (u16 byte length, then the bytes). Reading past the end gives zeros and empty strings and sets
// `bad`, so a short request is answered from defaults instead of failing.
#include <cstdint>
#include <string>

#include "foundation/data.h"

namespace sim {

class BodyReader {
public:
    explicit BodyReader(const ns::Data& d, size_t pos = 0) : d_(d), pos_(pos) {}

    uint32_t le(size_t n) {
        if (pos_ > d_.size() || d_.size() - pos_ < n) {
            bad_ = true;
            pos_ = d_.size();
            return 0;
        }
        uint32_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint32_t(d_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }
    uint8_t u8() { return uint8_t(le(1)); }
    uint16_t u16() { return uint16_t(le(2)); }
    int16_t i16() { return int16_t(le(2)); }
    int32_t i32() { return int32_t(le(4)); }
    uint32_t u32() { return le(4); }
    std::string str() {
        size_t n = u16();
        if (d_.size() - pos_ < n) {
            bad_ = true;
            pos_ = d_.size();
            return {};
        }
        std::string s(d_.begin() + long(pos_), d_.begin() + long(pos_ + n));
        pos_ += n;
        return s;
    }
    bool bad() const { return bad_; }
    size_t left() const { return d_.size() - pos_; }

private:
    const ns::Data& d_;
    size_t pos_;
    bool bad_ = false;
};

}  // namespace sim
