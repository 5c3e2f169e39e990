/*
 * Builds and opens the two packet layers, one carried as the body of the other. Building copies
 * the body in behind room for its header and fills the header, with the checksum or digest
 * computed only once the bytes it covers are final. Opening runs the other way: lengths are tested
 * before the bytes they describe are read, and the CRC or digest before any text is inflated. A
 * received stream is first measured with WTgetTheEndPackage, while wtOpenOuterPacket takes exactly
 * one packet.
 */
#include "trade/packets.h"

#include <zlib.h>

#include <cstring>

#include "toolkit/aes.h"
#include "toolkit/md5.h"
#include "trade/crc32.h"

// Assembling by shifts makes the result independent of the host's byte order and of alignment:
// bytes 78 56 34 12 give 0x12345678.
uint32_t wtReadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void wtWriteLE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void wtFillOuterHeader(uint8_t* packet, uint8_t compressed, uint8_t type, int32_t cookie, int32_t synID,
                       uint32_t bodyLength) {
    packet[4] = compressed;
    packet[5] = type;
    wtWriteLE32(packet + 6, uint32_t(cookie));
    wtWriteLE32(packet + 10, uint32_t(synID));
    wtWriteLE32(packet + 14, bodyLength);
    wtWriteLE32(packet + 18, bodyLength);
    // The CRC spans the 18 header bytes after itself plus the body, so a 10-byte body means 28
    // bytes, offsets 4 to 31. Changing any of them afterwards invalidates the packet.
    wtWriteLE32(packet, crc32_crypto(packet + 4, bodyLength + 18));
}

ns::Data wtBuildOuterPacket(uint8_t type, int32_t cookie, const uint8_t* body, size_t n, uint8_t compressed,
                            int32_t synID) {
    ns::Data packet(kWTOuterHeaderSize + n, 0);
    if (n) std::memcpy(packet.data() + kWTOuterHeaderSize, body, n);
    wtFillOuterHeader(packet.data(), compressed, type, cookie, synID, uint32_t(n));
    return packet;
}

size_t WTgetTheEndPackage(const uint8_t* buffer, size_t length, bool* absurd) {
    if (absurd) *absurd = false;
    size_t offset = 0;
    // offset never passes length, so the subtractions cannot wrap. With 60 bytes holding a packet
    // of L = 10 and the start of one with L = 20, the walk accepts 32 bytes, finds 6 body bytes
    // where 20 are needed, and returns 32.
    while (length - offset >= kWTOuterHeaderSize) {
        uint32_t L = wtReadLE32(buffer + offset + 18);
        if (L > kWTMaxBodySize) {
            if (absurd) *absurd = true;
            break;
        }
        if (length - offset - kWTOuterHeaderSize < L) break;
        offset += kWTOuterHeaderSize + L;
    }
    return offset;
}

std::optional<WTOuterPacket> wtOpenOuterPacket(const uint8_t* packet, size_t length, WTOpenError* error) {
    auto fail = [&](WTOpenError e) {
        if (error) *error = e;
        return std::optional<WTOuterPacket>();
    };
    if (length < kWTOuterHeaderSize) return fail(WTOpenError::Short);
    uint32_t L = wtReadLE32(packet + 18);
    // The length must match exactly: a 50-byte packet needs L = 28. This also keeps the CRC below
    // inside the buffer.
    if (L > kWTMaxBodySize || L != length - kWTOuterHeaderSize) return fail(WTOpenError::BadLength);
    if (crc32_crypto(packet + 4, L + 18) != wtReadLE32(packet)) return fail(WTOpenError::BadCrc);
    WTOuterPacket out;
    out.type = packet[5];
    out.cookie = int32_t(wtReadLE32(packet + 6));
    const uint8_t* body = packet + kWTOuterHeaderSize;
    if (packet[4] != 0) {
        uint32_t inflated = wtReadLE32(packet + 14);
        if (inflated == 0) return fail(WTOpenError::Empty);  // it announces nothing to inflate
        // The announced size is capped before it is used to allocate memory.
        if (inflated > kWTMaxBodySize) return fail(WTOpenError::BadInflate);
        out.body.resize(inflated);
        uLongf got = inflated;
        if (uncompress(out.body.data(), &got, body, L) != Z_OK) return fail(WTOpenError::BadInflate);
        // uncompress takes the room in got and returns the bytes written, so a stream shorter than
        // announced leaves no zero tail.
        out.body.resize(got);
    } else {
        out.body.assign(body, body + L);
    }
    if (out.body.empty()) return fail(WTOpenError::Empty);
    if (error) *error = WTOpenError::None;
    return out;
}

bool wtIsInnerLength(size_t length) {
    return length >= kWTInnerMinSize && length % 16 == 0 && length <= kWTMaxBodySize;
}

uint32_t wtInnerLength(uint32_t textLength) {
    uint32_t p = uint32_t(kWTInnerHeaderSize) + textLength;
    // Rounds up to whole blocks: 3 text bytes make 32 and stay 32, while 4 make 33 and become 48.
    return (p + 15) / 16 * 16;
}

uint32_t wtFillInnerHeader(uint8_t* buffer, const WTSessionKey& key, int32_t seq, bool compressed, uint32_t n) {
    wtWriteLE32(buffer + 16, uint32_t(seq));
    buffer[20] = compressed ? 1 : 0;
    wtWriteLE32(buffer + 21, n);
    wtWriteLE32(buffer + 25, n);
    uint32_t P = wtInnerLength(n);
    // The digest lands in the first 16 bytes, which it does not cover. It must be taken before
    // encryption and includes the zero padding, so stale bytes there would be hashed too.
    md5(buffer + 16, int32_t(P - 16), buffer);
    enc_aes(buffer, P, key.data(), 16, buffer);
    return P;
}

ns::Data wtBuildInnerPacket(const WTSessionKey& key, int32_t seq, std::string_view text) {
    ns::Data buf(wtInnerLength(uint32_t(text.size())), 0);
    if (!text.empty()) std::memcpy(buf.data() + kWTInnerHeaderSize, text.data(), text.size());
    wtFillInnerHeader(buf.data(), key, seq, false, uint32_t(text.size()));
    return buf;
}

std::optional<WTInnerPacket> wtOpenInnerPacket(const WTSessionKey& key, const uint8_t* body, size_t length,
                                               WTInnerError* error) {
    auto fail = [&](WTInnerError e) {
        if (error) *error = e;
        return std::optional<WTInnerPacket>();
    };
    // Passing this guarantees a full header, so the length subtractions and fixed offsets below
    // are in range.
    if (!wtIsInnerLength(length)) return fail(WTInnerError::NoSuchLength);
    ns::Data clear(length);
    dec_aes(body, uint32_t(length), key.data(), 16, clear.data());
    uint8_t digest[16];
    md5(clear.data() + 16, int32_t(length - 16), digest);
    // A wrong key ends here as well, since its decrypted bytes do not match their digest.
    if (std::memcmp(digest, clear.data(), 16) != 0) return fail(WTInnerError::BadDigest);
    uint32_t n = wtReadLE32(clear.data() + 21);
    uint32_t c = wtReadLE32(clear.data() + 25);
    // The stored length may reach into the padding but not beyond the packet: 48 bytes allow c up
    // to 19.
    if (c > length - kWTInnerHeaderSize || n > kWTMaxBodySize) return fail(WTInnerError::BadTextLength);
    WTInnerPacket out;
    out.seq = int32_t(wtReadLE32(clear.data() + 16));
    const uint8_t* text = clear.data() + kWTInnerHeaderSize;
    if (clear[20] & 1) {
        out.text.resize(n);
        uLongf got = n;
        if (n == 0 || uncompress(reinterpret_cast<Bytef*>(out.text.data()), &got, text, c) != Z_OK)
            return fail(WTInnerError::BadInflate);
        out.text.resize(got);
    } else {
        // The smaller length wins, so an n larger than c cannot pull in bytes past the stored
        // text.
        out.text.assign(reinterpret_cast<const char*>(text), std::min(n, c));
    }
    if (error) *error = WTInnerError::None;
    return out;
}
