// The quote wire codec of Util.
#include <cstring>

#include "foundation/encoding.h"
#include "toolkit/util.h"

namespace {

// Moves a failed read's position past the end so that later reads fail too and loops bounded by the data
// length stop.
void markOverrun(std::span<const uint8_t> data, int32_t& pos) {
    // One past the size, because a position equal to the size is a legal end: 10 bytes give 11,
    // which Overran tells from a read that finished exactly at 10.
    pos = data.size() >= size_t(INT32_MAX) ? INT32_MAX : int32_t(data.size()) + 1;
}

// Where `n` bytes at `pos` lie inside the data; null (and the position marked) when they do not.
const uint8_t* take(std::span<const uint8_t> data, int32_t& pos, size_t n) {
    // The order of the tests matters: once pos is known to lie within the data, size minus pos
    // cannot wrap below zero.
    if (pos < 0 || size_t(pos) > data.size() || data.size() - size_t(pos) < n) {
        markOverrun(data, pos);
        return nullptr;
    }
    const uint8_t* p = data.data() + pos;
    pos += int32_t(n);
    return p;
}

// n may be at most 8. Each byte is widened before its shift, since shifts of 32 and more would be
// undefined on an int.
uint64_t readLE(const uint8_t* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
}

void appendLE(ns::Data& out, uint64_t v, size_t n) {
    for (size_t i = 0; i < n; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void makeFrame(ns::Data& out, uint16_t type, uint16_t attribute, std::span<const uint8_t> body, char tag) {
    out.push_back(tag == 0 ? Util::kFrameTag : uint8_t(tag));
    appendLE(out, type, 2);
    appendLE(out, attribute, 2);
    appendLE(out, body.size() & 0xFFFF, 2);
    out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

void Util::MakeNTDataPage(ns::Data& out, uint16_t type, std::span<const uint8_t> body, char tag) {
    makeFrame(out, type, 0, body, tag);
}

void Util::MakeCompressNTDataPage(ns::Data& out, uint16_t type, std::span<const uint8_t> body, char tag) {
    makeFrame(out, type, type == 2956 ? 4 : 2, body, tag);
}

int32_t Util::ReadByte(std::span<const uint8_t> data, int32_t& pos) {
    const uint8_t* p = take(data, pos, 1);
    // Sign-extended: 0xFF reads as -1. A result of 0 may be data or a failed read, and only the
    // position tells which.
    return p ? int8_t(p[0]) : 0;
}

int32_t Util::ReadShort(std::span<const uint8_t> data, int32_t& pos) {
    const uint8_t* p = take(data, pos, 2);
    return p ? int16_t(readLE(p, 2)) : 0;
}

int32_t Util::ReadInt24(std::span<const uint8_t> data, int32_t& pos) {
    const uint8_t* p = take(data, pos, 3);
    if (!p) return 0;
    uint32_t v = uint32_t(readLE(p, 3));
    // Bit 23 is the sign: the bytes FE FF FF load as 0xFFFFFE and become 0xFFFFFFFE, which is -2.
    if (v & 0x800000) v |= 0xFF000000u;
    return int32_t(v);
}

int32_t Util::ReadInt(std::span<const uint8_t> data, int32_t& pos) {
    const uint8_t* p = take(data, pos, 4);
    return p ? int32_t(uint32_t(readLE(p, 4))) : 0;
}

int64_t Util::ReadLongLong(std::span<const uint8_t> data, int32_t& pos) {
    const uint8_t* p = take(data, pos, 8);
    return p ? int64_t(readLE(p, 8)) : 0;
}

// Does its own bounds check instead of calling take, so a failure leaves the position unmarked and
// Overran cannot reveal it. A count outside 1 to 4 also answers 0 without moving.
uint32_t Util::ReadNum(std::span<const uint8_t> data, int32_t& pos, int n) {
    if (n < 1 || n > 4) return 0;
    // Compared as unsigned: a negative position is far past any end.
    if (uint64_t(uint32_t(pos)) + uint64_t(n) > data.size()) return 0;
    uint32_t v = uint32_t(readLE(data.data() + pos, size_t(n)));
    pos += n;
    return v;
}

bool Util::ReadBytes(std::span<const uint8_t> data, ns::Data& out, int32_t& pos, int32_t n) {
    // Caught before the cast to size_t, which would turn a negative count into a huge one.
    if (n < 0) {
        markOverrun(data, pos);
        return false;
    }
    const uint8_t* p = take(data, pos, size_t(n));
    if (!p) return false;
    out.insert(out.end(), p, p + n);
    return true;
}

std::optional<std::string> Util::ReadString(std::span<const uint8_t> data, int32_t& pos) {
    int32_t length = ReadShort(data, pos);
    // ReadShort answers 0 both for an empty string and for a failed read, so the position has to
    // decide.
    if (Overran(data, pos)) return std::nullopt;
    if (length <= 0) return std::string();
    // The whole declared length is consumed even if the text ends sooner: length 5 over "ab", a
    // zero and "cd" gives "ab" and still moves 5 bytes on.
    const uint8_t* p = take(data, pos, size_t(length));
    if (!p) return std::nullopt;
    const void* zero = std::memchr(p, 0, size_t(length));
    size_t n = zero ? size_t(static_cast<const uint8_t*>(zero) - p) : size_t(length);
    // The position is already behind the string here, so a text refused as invalid does not stop
    // the next field from being read.
    if (!ns::isValidUTF8(std::string_view(reinterpret_cast<const char*>(p), n))) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(p), n);
}

bool Util::Overran(std::span<const uint8_t> data, int32_t pos) { return pos < 0 || size_t(pos) > data.size(); }

void Util::WriteByte(ns::Data& out, int32_t num) { appendLE(out, uint32_t(num), 1); }

// Keeps the low 16 bits in two's complement: -2 is written as FE FF, which ReadShort turns back
// into -2.
void Util::WriteShort(ns::Data& out, int32_t num) { appendLE(out, uint32_t(num), 2); }

void Util::WriteInt(ns::Data& out, int32_t num) { appendLE(out, uint32_t(num), 4); }

void Util::WriteString(ns::Data& out, std::optional<std::string_view> str) {
    size_t n = str ? str->size() : 0;
    appendLE(out, n & 0xFFFF, 2);
    if (n) out.insert(out.end(), str->begin(), str->end());
}
