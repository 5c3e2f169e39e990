#pragma once
// Packets of the trade protocol as the trade test server writes and reads them, built on the
// primitives alone (MD5, AES, zlib, CRC-32) so that the client's own framing is never its oracle.
//
// Outer packet: 22-byte header, little-endian, then L body bytes:
//   0 CRC-32 of bytes 4 .. 21+L | 4 compressed flag (zlib body) | 5 type | 6 cookie | 10 sync id
//   14 body length after inflation | 18 body length L on the wire
// Inner packet (type-12 body), AES-128-ECB under the session key once complete:
//   0 MD5 of bytes 16 .. P-1 | 16 sequence | 20 flags (bit 0: zlib text) | 21 text length after
//   inflation | 25 stored length | 29 text | zero padding to P, a multiple of 16.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/data.h"

namespace sim::trade {

enum : uint8_t { kTypeCipher = 12, kTypeHandshake = 13, kTypePlain = 15 };

constexpr size_t kOuterHeader = 22;
constexpr size_t kInnerHeader = 29;
constexpr size_t kHandshakeRecord = 64;
constexpr size_t kHandshakeReplyHead = 37;
// Largest body the server takes or inflates to: a bigger claim is damage, not a request.
constexpr uint32_t kMaxBody = 4u * 1024 * 1024;

using Block16 = std::array<uint8_t, 16>;

uint32_t crc32Of(const uint8_t* p, size_t n);
void putLE32(ns::Data& d, size_t pos, uint32_t v);
uint32_t getLE32(const ns::Data& d, size_t pos);  // 0 when out of range

// A whole outer packet; with `compress` the body goes out as zlib data and the flag is set.
ns::Data outerPacket(uint8_t type, int32_t cookie, const ns::Data& body, bool compress = false);

struct OuterPacket {
    uint8_t compressed = 0;
    uint8_t type = 0;
    int32_t cookie = 0;
    int32_t syncId = 0;
    bool crcOk = false;
    bool inflateOk = true;
    ns::Data body;  // inflated when flagged and inflation succeeded
};

enum class TakeResult { Packet, NeedMore, Absurd };
// Takes the first complete packet off the front of `in`. Absurd: the header claims more than
// kMaxBody, so the stream cannot be trusted any further.
TakeResult takeOuterPacket(ns::Data& in, OuterPacket& out);

// The padded inner length for a stored text of n bytes.
size_t innerLength(size_t storedLength);
// A complete, encrypted inner packet; with `compress` the text is stored as zlib data.
ns::Data innerPacket(const Block16& key, int32_t seq, std::string_view text, bool compress = false);

enum class InnerError { None, BadLength, BadDigest, BadTextLength, BadInflate };
struct InnerPacket {
    int32_t seq = 0;
    bool compressed = false;
    std::string text;
};
std::optional<InnerPacket> openInnerPacket(const Block16& key, const ns::Data& body, InnerError* error = nullptr);

// MD5(challenge | password bytes, at most 99 | client block).
Block16 sessionKey(const Block16& challenge, std::string_view password, const Block16& clientBlock);

struct HandshakeRecord {
    std::string broker;  // up to its first zero byte, at most 20
    int32_t version = 0;
    std::string cell;  // at most 20
    Block16 clientBlock{};
};
// Nothing for a body that is not a 64-byte record.
std::optional<HandshakeRecord> parseHandshake(const ns::Data& body);

// Accepted: result 1, challenge, the challenge encrypted under the key, first sequence, empty text.
ns::Data handshakeAccept(const Block16& challenge, const Block16& key, int32_t firstSeq);
// Refused: result 0, 36 zero bytes, then "21009=" and the message, zero-terminated.
ns::Data handshakeRefusal(std::string_view message);

}  // namespace sim::trade
