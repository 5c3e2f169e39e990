/*
 * Builds reply bodies and frames and cuts request frames out of a receive buffer. BodyWriter
 * appends fields through the Util writers, frame() and frame9() put a header before a finished
 * body, and takeRequest() parses the 7-byte header with readLE().
 */
#include "sim/common/wire.h"

#include "toolkit/util.h"

namespace sim {

BodyWriter& BodyWriter::u8(uint32_t v) {
    Util::WriteByte(data_, int32_t(v));
    return *this;
}

BodyWriter& BodyWriter::u16(uint32_t v) {
    Util::WriteShort(data_, int32_t(v));
    return *this;
}

BodyWriter& BodyWriter::u32(uint32_t v) {
    Util::WriteInt(data_, int32_t(v));
    return *this;
}

BodyWriter& BodyWriter::str(std::string_view s) {
    Util::WriteString(data_, s);
    return *this;
}

BodyWriter& BodyWriter::bytes(const ns::Data& d) {
    data_.insert(data_.end(), d.begin(), d.end());
    return *this;
}

ns::Data frame(uint16_t type, const ns::Data& body, uint16_t attr, uint8_t tag) {
    ns::Data out;
    if (attr == 0) {
        Util::MakeNTDataPage(out, type, body, char(tag));
    } else if (attr == kAttrCoded && type != kCodeTableType) {
        Util::MakeCompressNTDataPage(out, type, body, char(tag));
    } else {
        // Any other attribute is only written into the header and the body goes out as given, so
        // the caller must pass it already encoded to match, at most 65535 bytes long.
        BodyWriter w;
        w.u8(tag).u16(type).u16(attr).u16(uint32_t(body.size())).bytes(body);
        out = w.take();
    }
    return out;
}

ns::Data frame9(uint16_t type, const ns::Data& body, uint16_t attr, uint8_t tag) {
    BodyWriter w;
    w.u8(tag).u16(type).u16(attr).u32(uint32_t(body.size())).bytes(body);
    return w.take();
}
uint32_t readLE(const ns::Data& d, size_t pos, size_t width) {
    // Testing `pos` first keeps the unsigned subtraction from wrapping.
    if (pos > d.size() || d.size() - pos < width) return 0;
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= uint32_t(d[pos + i]) << (8 * i);
    return v;
}

std::optional<RequestFrame> takeRequest(ns::Data& in) {
    if (in.size() < 7) return std::nullopt;
    size_t len = readLE(in, 5, 2);
    // Nothing is removed until the frame is whole: a body of 3 needs 10 bytes, and with 9 the
    // buffer stays as it is for the next call.
    if (in.size() < 7 + len) return std::nullopt;
    RequestFrame f;
    f.tag = in[0];
    f.type = uint16_t(readLE(in, 1, 2));
    f.attr = uint16_t(readLE(in, 3, 2));
    f.body.assign(in.begin() + 7, in.begin() + 7 + long(len));
    in.erase(in.begin(), in.begin() + 7 + long(len));
    return f;
}

}  // namespace sim
