#pragma once
// A cursor over one reply frame for the message parsers: reads from the body (offset 7) on and, once a read
// ran past the end, answers zeros so that a parser can tell a short reply with ok().
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "foundation/data.h"
#include "foundation/value.h"
#include "toolkit/util.h"

class MessageReader {
public:
    explicit MessageReader(const ns::Data& frame, int32_t start = int32_t(Util::kFrameHeaderSize))
        : s_(frame.data(), frame.size()), pos_(start) {}
    MessageReader(const uint8_t* p, size_t n, int32_t start) : s_(p, n), pos_(start) {}

    int32_t i8() { return Util::ReadByte(s_, pos_); }
    int32_t u8() { return i8() & 0xFF; }
    int32_t i16() { return Util::ReadShort(s_, pos_); }
    int32_t u16() { return i16() & 0xFFFF; }
    int32_t i32() { return Util::ReadInt(s_, pos_); }
    int64_t i64() { return Util::ReadLongLong(s_, pos_); }
    std::string str() { return Util::ReadString(s_, pos_).value_or(""); }
    void skip(int32_t n) {
        ns::Data sink;
        if (n > 0 && !Util::ReadBytes(s_, sink, pos_, n)) pos_ = int32_t(s_.size()) + 1;
    }
    bool ok() const { return !Util::Overran(s_, pos_); }
    bool atEnd() const { return pos_ >= int32_t(s_.size()); }
    int32_t pos() const { return pos_; }
    size_t remaining() const { return ok() ? s_.size() - size_t(pos_) : 0; }

private:
    std::span<const uint8_t> s_;
    int32_t pos_;
};

namespace quote_msg {
// Reads one i32 into each of the given fields, in order.
template <class T, class... F> void readInts(MessageReader& r, T& obj, F T::*... fields) {
    ((obj.*fields = r.i32()), ...);
}
// A frame for the queue: the message type and its body.
inline ns::Data frameOf(uint16_t type, const ns::Data& body, bool coded = false) {
    ns::Data f;
    if (coded)
        Util::MakeCompressNTDataPage(f, type, {body.data(), body.size()});
    else
        Util::MakeNTDataPage(f, type, {body.data(), body.size()});
    return f;
}
}  // namespace quote_msg
