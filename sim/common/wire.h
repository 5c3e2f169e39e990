#pragma once
// Frames of the quote protocol as the servers write and read them. Little-endian throughout.
// Request frames and most reply frames have a 7-byte header (tag, u16 type, u16 attribute,
// u16 body length); the code-table reply (2956) has a 9-byte header with a u32 body length.
#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/data.h"

namespace sim {

constexpr uint8_t kDefaultTag = 0x7B;  // "{"
constexpr uint16_t kCodeTableType = 2956;
constexpr uint16_t kAttrCoded = 0x02;
constexpr uint16_t kAttrZlib = 0x04;

// Appends fields to a body.
class BodyWriter {
public:
    BodyWriter& u8(uint32_t v);
    BodyWriter& u16(uint32_t v);
    BodyWriter& u32(uint32_t v);
    BodyWriter& i32(int32_t v) { return u32(uint32_t(v)); }
    // u16 byte length, then the UTF-8 bytes, no terminator.
    BodyWriter& str(std::string_view s);
    BodyWriter& bytes(const ns::Data& d);
    const ns::Data& data() const { return data_; }
    ns::Data take() { return std::move(data_); }

private:
    ns::Data data_;
};

// A whole frame with a 7-byte header (u16 body length).
ns::Data frame(uint16_t type, const ns::Data& body, uint16_t attr = 0, uint8_t tag = kDefaultTag);
// A whole 2956 reply frame with its 9-byte header (u32 body length).
ns::Data frame9(uint16_t type, const ns::Data& body, uint16_t attr, uint8_t tag);
// Header length of a reply frame of this type.
inline size_t replyHeaderSize(uint16_t type) { return type == kCodeTableType ? 9 : 7; }

// One request frame as the client sends it.
struct RequestFrame {
    uint8_t tag = 0;
    uint16_t type = 0;
    uint16_t attr = 0;
    ns::Data body;
};

// Takes one complete request frame from the front of `in` (and removes it), or nothing when the
// buffer does not yet hold a whole frame.
std::optional<RequestFrame> takeRequest(ns::Data& in);

// Little-endian reads for the servers' own parsing of request bodies; out of range gives 0.
uint32_t readLE(const ns::Data& d, size_t pos, size_t width);

}  // namespace sim
