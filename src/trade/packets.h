#pragma once
// The trade protocol's packets as pure functions over bytes.
//
// Outer packet: a 22-byte header (little-endian) followed by L body bytes.
//   0 CRC-32 of bytes 4 .. 21+L | 4 compressed flag | 5 type | 6 cookie | 10 sync id
//   14 body length after inflation | 18 body length L on the wire
// Inner packet (body of type 12), in clear before AES-128-ECB under the session key:
//   0 MD5 of bytes 16 .. P-1 | 16 sequence | 20 flags (bit 0: zlib text) | 21 n, text length after
//   inflation | 25 c, stored length | 29 text | zero padding up to P, a multiple of 16.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/data.h"

enum : uint8_t {
    WT_PACKTYPE_CBASE = 12,      // inner packet, encrypted
    WT_PACKTYPE_HANDSHAKE = 13,  // handshake record or reply, in clear
    WT_PACKTYPE_PLAIN = 15,      // protocol text in clear
};

constexpr size_t kWTOuterHeaderSize = 22;
constexpr size_t kWTInnerHeaderSize = 29;
// The smallest inner packet: the header padded to a whole block.
constexpr size_t kWTInnerMinSize = 32;
// Largest body accepted on the wire and largest size anything is inflated to: a packet that claims
// more is damaged or hostile.
constexpr uint32_t kWTMaxBodySize = 4u * 1024 * 1024;

using WTSessionKey = std::array<uint8_t, 16>;

uint32_t wtReadLE32(const uint8_t* p);
void wtWriteLE32(uint8_t* p, uint32_t v);

// Writes the outer header of a buffer of 22 + L bytes whose body already stands at offset 22,
// the CRC last.
void wtFillOuterHeader(uint8_t* packet, uint8_t compressed, uint8_t type, int32_t cookie, int32_t synID,
                       uint32_t bodyLength);
// A whole outer packet around body.
ns::Data wtBuildOuterPacket(uint8_t type, int32_t cookie, const uint8_t* body, size_t n, uint8_t compressed = 0,
                            int32_t synID = 0);

// Reassembly: the offset just past the last complete packet at the front of the buffer (0 when
// there is none). When a header states a body longer than kWTMaxBodySize, *absurd is set and the
// walk stops there.
size_t WTgetTheEndPackage(const uint8_t* buffer, size_t length, bool* absurd = nullptr);

// One outer packet opened: its CRC checked and its body inflated when flagged.
struct WTOuterPacket {
    uint8_t type = 0;
    int32_t cookie = 0;
    ns::Data body;
};
enum class WTOpenError { None, Short, BadLength, BadCrc, BadInflate, Empty };
// Opens exactly one packet of `length` bytes (22 + L). Nothing is returned for a short packet, a
// length field that disagrees with the packet, a CRC mismatch, a failed or oversized inflation, or an
// empty body (none on the wire, or an inflated length of 0 announced); *error tells which.
std::optional<WTOuterPacket> wtOpenOuterPacket(const uint8_t* packet, size_t length, WTOpenError* error = nullptr);

// The padded inner length P for a text of n bytes.
uint32_t wtInnerLength(uint32_t textLength);
// Whether an inner packet can have this length: P is 29 + c rounded up to whole 16-byte blocks.
bool wtIsInnerLength(size_t length);
// Builds and encrypts an inner packet (uncompressed) for text with this sequence number.
ns::Data wtBuildInnerPacket(const WTSessionKey& key, int32_t seq, std::string_view text);
// Completes and encrypts, in place, an inner packet whose text of n bytes stands at offset 29 of a
// zero-filled buffer with room for the padding; returns P.
uint32_t wtFillInnerHeader(uint8_t* buffer, const WTSessionKey& key, int32_t seq, bool compressed, uint32_t n);

struct WTInnerPacket {
    int32_t seq = 0;
    std::string text;
};
// NoSuchLength: no inner packet has that length under any key (one is whole blocks of 16 bytes, at least
// kWTInnerMinSize, at most kWTMaxBodySize), so it answers no request.
enum class WTInnerError { None, NoSuchLength, BadDigest, BadTextLength, BadInflate };
// Decrypts and checks an inner packet: its length (else NoSuchLength), the digest, the stored length within the
// packet, the inflated length capped. A compressed text is inflated.
std::optional<WTInnerPacket> wtOpenInnerPacket(const WTSessionKey& key, const uint8_t* body, size_t length,
                                               WTInnerError* error = nullptr);
