/*
 * Builds and opens the two packet layers and the handshake bodies at fixed byte positions. A
 * reply's text goes through innerPacket, whose result becomes the body given to outerPacket;
 * incoming bytes go through takeOuterPacket and, for encrypted ones, openInnerPacket. Lengths read
 * from a packet are checked before they size a copy or a buffer. Nothing is kept between calls:
 * the stream buffer, the session key and the sequence numbers are the caller's.
 */
#include "sim/trade/trade_packets.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "foundation/encoding.h"
#include "toolkit/aes.h"
#include "toolkit/md5.h"

namespace sim::trade {

uint32_t crc32Of(const uint8_t* p, size_t n) { return uint32_t(crc32(crc32(0, nullptr, 0), p, uInt(n))); }

void putLE32(ns::Data& d, size_t pos, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[pos + size_t(i)] = uint8_t(v >> (8 * i));
}

uint32_t getLE32(const ns::Data& d, size_t pos) {
    if (pos + 4 > d.size()) return 0;
    return uint32_t(d[pos]) | uint32_t(d[pos + 1]) << 8 | uint32_t(d[pos + 2]) << 16 | uint32_t(d[pos + 3]) << 24;
}

namespace {

ns::Data deflateAll(const uint8_t* p, size_t n) {
    // compressBound gives the worst-case size, so the output fits whatever the input; compress2
    // then sets len to the bytes written and resize cuts the rest.
    uLongf len = compressBound(uLong(n));
    ns::Data out(len);
    compress2(out.data(), &len, p, uLong(n), Z_BEST_COMPRESSION);
    out.resize(len);
    return out;
}

// Inflates to exactly `expected` bytes, or nothing.
std::optional<ns::Data> inflateExact(const uint8_t* p, size_t n, uint32_t expected) {
    // The claim comes from the packet, so it is checked before a buffer of that size is made.
    if (expected > kMaxBody) return std::nullopt;
    ns::Data out(expected);
    uLongf len = expected;
    // A longer result has no room in `out` and a shorter one leaves len below `expected`; both
    // count as failure.
    if (uncompress(out.data(), &len, p, uLong(n)) != Z_OK || len != expected) return std::nullopt;
    return out;
}

}  // namespace

ns::Data outerPacket(uint8_t type, int32_t cookie, const ns::Data& body, bool compress) {
    ns::Data wire = compress ? deflateAll(body.data(), body.size()) : body;
    ns::Data p(kOuterHeader + wire.size(), 0);
    p[4] = compress ? 1 : 0;
    p[5] = type;
    putLE32(p, 6, uint32_t(cookie));
    putLE32(p, 10, 0);
    putLE32(p, 14, uint32_t(body.size()));
    putLE32(p, 18, uint32_t(wire.size()));
    std::copy(wire.begin(), wire.end(), p.begin() + kOuterHeader);
    // Goes in last, because the checksum covers every byte behind it, the length fields included.
    putLE32(p, 0, crc32Of(p.data() + 4, p.size() - 4));
    return p;
}

TakeResult takeOuterPacket(ns::Data& in, OuterPacket& out) {
    if (in.size() < kOuterHeader) return TakeResult::NeedMore;
    uint32_t wireLength = getLE32(in, 18);
    if (wireLength > kMaxBody) return TakeResult::Absurd;
    // Nothing is taken off until the body is whole: with wireLength 10, 31 bytes in `in` are left
    // for the next call and 32 make a packet.
    if (in.size() < kOuterHeader + wireLength) return TakeResult::NeedMore;
    size_t total = kOuterHeader + wireLength;
    out = OuterPacket{};
    // A wrong checksum does not end the parse; the packet still leaves the stream and crcOk tells
    // the caller.
    out.crcOk = crc32Of(in.data() + 4, total - 4) == getLE32(in, 0);
    out.compressed = in[4];
    out.type = in[5];
    out.cookie = int32_t(getLE32(in, 6));
    out.syncId = int32_t(getLE32(in, 10));
    const uint8_t* body = in.data() + kOuterHeader;
    if (out.compressed) {
        auto plain = inflateExact(body, wireLength, getLE32(in, 14));
        out.inflateOk = plain.has_value();
        if (plain) out.body = std::move(*plain);
    } else {
        out.body.assign(body, body + wireLength);
    }
    // `body` points into `in`, so the erase must follow the copy or inflation.
    in.erase(in.begin(), in.begin() + long(total));
    return TakeResult::Packet;
}

// Rounds up to whole AES blocks: 3 stored bytes give (29 + 3 + 15) / 16 * 16 = 32, and 4 give 48.
size_t innerLength(size_t storedLength) { return (kInnerHeader + storedLength + 15) / 16 * 16; }

ns::Data innerPacket(const Block16& key, int32_t seq, std::string_view text, bool compress) {
    ns::Data stored = compress ? deflateAll(reinterpret_cast<const uint8_t*>(text.data()), text.size())
                               : ns::Data(text.begin(), text.end());
    ns::Data p(innerLength(stored.size()), 0);
    putLE32(p, 16, uint32_t(seq));
    p[20] = compress ? 1 : 0;
    putLE32(p, 21, uint32_t(text.size()));
    putLE32(p, 25, uint32_t(stored.size()));
    std::copy(stored.begin(), stored.end(), p.begin() + kInnerHeader);
    // The digest covers the padding too and has to be in place before the encryption, which
    // overwrites the packet with its ciphertext.
    md5(p.data() + 16, int32_t(p.size() - 16), p.data());
    enc_aes(p.data(), uint32_t(p.size()), key.data(), 16, p.data());
    return p;
}

std::optional<InnerPacket> openInnerPacket(const Block16& key, const ns::Data& body, InnerError* error) {
    auto fail = [&](InnerError e) -> std::optional<InnerPacket> {
        if (error) *error = e;
        return std::nullopt;
    };
    if (error) *error = InnerError::None;
    // With at least 32 bytes, the 29-byte header lies inside the packet and the subtraction in the
    // storedLength check cannot wrap.
    if (body.size() < 32 || body.size() % 16 != 0 || body.size() > kMaxBody) return fail(InnerError::BadLength);
    ns::Data p(body.size());
    dec_aes(body.data(), uint32_t(body.size()), key.data(), 16, p.data());
    uint8_t digest[16];
    md5(p.data() + 16, int32_t(p.size() - 16), digest);
    if (std::memcmp(digest, p.data(), 16) != 0) return fail(InnerError::BadDigest);
    InnerPacket out;
    out.seq = int32_t(getLE32(p, 16));
    out.compressed = (p[20] & 1) != 0;
    uint32_t plainLength = getLE32(p, 21), storedLength = getLE32(p, 25);
    if (storedLength > p.size() - kInnerHeader) return fail(InnerError::BadTextLength);
    const uint8_t* stored = p.data() + kInnerHeader;
    if (out.compressed) {
        auto plain = inflateExact(stored, storedLength, plainLength);
        if (!plain) return fail(InnerError::BadInflate);
        out.text.assign(plain->begin(), plain->end());
    } else {
        if (plainLength != storedLength) return fail(InnerError::BadTextLength);
        out.text.assign(stored, stored + storedLength);
    }
    return out;
}

Block16 sessionKey(const Block16& challenge, std::string_view password, const Block16& clientBlock) {
    // The password as the client hashes it: in GB18030, at most 99 bytes, never half a character.
    char field[100];
    ns::writeCString(password, ns::Encoding::GB18030, field, sizeof field);
    md5_state ctx;
    md5_starts(&ctx);
    md5_update(&ctx, challenge.data(), 16);
    md5_update(&ctx, reinterpret_cast<const uint8_t*>(field), int32_t(strnlen(field, sizeof field - 1)));
    md5_update(&ctx, clientBlock.data(), 16);
    Block16 key;
    md5_finish(&ctx, key.data());
    return key;
}

std::optional<HandshakeRecord> parseHandshake(const ns::Data& body) {
    // The exact size lets the fixed positions below be read unchecked; bytes 60 to 63 are ignored.
    if (body.size() != kHandshakeRecord) return std::nullopt;
    auto text = [&](size_t at, size_t n) {
        const char* p = reinterpret_cast<const char*>(body.data() + at);
        return std::string(p, strnlen(p, n));
    };
    HandshakeRecord r;
    r.broker = text(0, 20);
    r.version = int32_t(getLE32(body, 20));
    r.cell = text(24, 20);
    std::copy(body.begin() + 44, body.begin() + 60, r.clientBlock.begin());
    return r;
}

ns::Data handshakeAccept(const Block16& challenge, const Block16& key, int32_t firstSeq) {
    ns::Data r(kHandshakeReplyHead + 1, 0);
    r[0] = 1;
    std::copy(challenge.begin(), challenge.end(), r.begin() + 1);
    enc_aes(challenge.data(), 16, key.data(), 16, r.data() + 17);
    putLE32(r, 33, uint32_t(firstSeq));
    return r;
}

ns::Data handshakeRefusal(std::string_view message) {
    // The first byte stays 0 for a refusal, and the full-length head puts the text at byte 37,
    // where an accepted reply has its empty one.
    ns::Data r(kHandshakeReplyHead, 0);
    std::string text = "21009=" + std::string(message);
    r.insert(r.end(), text.begin(), text.end());
    r.push_back(0);
    return r;
}

}  // namespace sim::trade
