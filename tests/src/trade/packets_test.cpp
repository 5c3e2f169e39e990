// Packet formats of the trade protocol, with zlib and OpenSSL as independent oracles.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "trade/crc32.h"
#include "trade/handshake.h"
#include "trade/packets.h"
#include "trade_fixture.h"

namespace {

// Spaces are dropped first, so a vector can be grouped by field; then each pair of digits makes
// one byte, "27e7" giving 0x27 and 0xe7. An odd digit at the end is left out, and an empty string
// gives no bytes.
ns::Data fromHex(std::string_view hex) {
    ns::Data out;
    std::string digits;
    for (char c : hex)
        if (c != ' ') digits.push_back(c);
    for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// Writes the high four bits before the low four, so 0xc3 reads "c3" and the result compares
// directly with a vector written as text.
std::string toHex(const uint8_t* p, size_t n) {
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(d[p[i] >> 4]);
        s.push_back(d[p[i] & 15]);
    }
    return s;
}

ns::Data opensslAes(const WTSessionKey& key, const ns::Data& in, bool encrypt) { return tt::aes(key, in, encrypt); }

// An inner packet made with OpenSSL alone: any flags and lengths, a correct digest.
ns::Data opensslInner(const WTSessionKey& key, int32_t seq, uint8_t flags, uint32_t n, const ns::Data& stored,
                      size_t padTo = 0) {
    // The 29 header bytes and the stored text are rounded up to whole 16-byte blocks: 19 bytes of
    // text give 48, and 35 give 64 with no padding at all.
    size_t P = (29 + stored.size() + 15) / 16 * 16;
    // A forced size lets the header state more text than the packet holds. It must be a multiple
    // of 16 for the cipher and at least 29, or P - 29 below wraps around.
    if (padTo) P = padTo;
    ns::Data clear(P, 0);
    // Bytes 0 to 15 are kept for the digest; the sequence is at 16, the flags at 20, the inflated
    // length at 21, the stored length at 25 and the text from 29.
    wtWriteLE32(clear.data() + 16, uint32_t(seq));
    clear[20] = flags;
    wtWriteLE32(clear.data() + 21, n);
    wtWriteLE32(clear.data() + 25, uint32_t(stored.size()));
    // The copy stops at the end of the packet: with 500 stored bytes and a forced size of 48, 19
    // bytes go in while the header still says 500.
    std::memcpy(clear.data() + 29, stored.data(), std::min(stored.size(), P - 29));
    // The digest covers byte 16 to the end, padding included, so it is taken after the last field
    // is written and before the encryption. A field changed after this would fail as a bad digest
    // and hide the error a test is after.
    tt::md5(clear.data() + 16, P - 16, clear.data());
    return opensslAes(key, clear, true);
}

const WTSessionKey kKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// The literal is split after \x01 because a hex escape takes every hex digit that follows it, and
// would swallow 21004. The text is 19 bytes long, the 0x13 in the known packet below.
const std::string kHeartbeat = std::string("8=CTRL1.0\x01" "21004=10\x01");

TEST(Crc32, MatchesZlibOnVectorsAndRandomData) {
    EXPECT_EQ(crc32_crypto("", 0), 0u);
    EXPECT_EQ(crc32_crypto("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32table[1], 0x77073096u);
    // The fixed seed gives the same buffers on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (size_t n : {1u, 17u, 4096u, 65537u}) {
        std::vector<uint8_t> buf(n);
        for (auto& b : buf) b = uint8_t(rng());
        EXPECT_EQ(crc32_crypto(buf.data(), uint32_t(n)), uint32_t(crc32(0, buf.data(), uInt(n)))) << n;
        uint32_t before = crc32_crypto(buf.data(), uint32_t(n));
        buf[n / 2] ^= 0x10;  // any one-bit change shows
        EXPECT_NE(crc32_crypto(buf.data(), uint32_t(n)), before);
    }
}

// The header takes 22 bytes, so five bytes of body make 27. The CRC in bytes 0 to 3 covers the
// rest, from byte 4 on: 27 - 4 = 23 bytes. The two lengths at 14 and 18 agree because this body is
// not compressed.
TEST(OuterPacket, HeaderFieldsAndCrcRange) {
    std::string body = "hello";
    ns::Data p = wtBuildOuterPacket(15, 0x01020304, reinterpret_cast<const uint8_t*>(body.data()), body.size());
    ASSERT_EQ(p.size(), 27u);
    EXPECT_EQ(p[4], 0);
    EXPECT_EQ(p[5], 15);
    EXPECT_EQ(wtReadLE32(p.data() + 6), 0x01020304u);
    EXPECT_EQ(wtReadLE32(p.data() + 10), 0u);
    EXPECT_EQ(wtReadLE32(p.data() + 14), 5u);
    EXPECT_EQ(wtReadLE32(p.data() + 18), 5u);
    EXPECT_EQ(wtReadLE32(p.data()), uint32_t(crc32(0, p.data() + 4, 23)));
    auto opened = wtOpenOuterPacket(p.data(), p.size());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->type, 15);
    EXPECT_EQ(opened->cookie, 0x01020304);
    EXPECT_EQ(ns::stringFrom(opened->body), body);
}

TEST(OuterPacket, RejectsDamagedPackets) {
    std::string body = "abcdef";
    ns::Data good = wtBuildOuterPacket(12, 7, reinterpret_cast<const uint8_t*>(body.data()), body.size());
    struct Case {
        const char* name;
        std::function<void(ns::Data&)> damage;
        WTOpenError expect;
    } cases[] = {
        {"flipped body bit", [](ns::Data& p) { p[25] ^= 1; }, WTOpenError::BadCrc},
        {"flipped cookie bit", [](ns::Data& p) { p[7] ^= 0x80; }, WTOpenError::BadCrc},
        {"length beyond packet", [](ns::Data& p) { wtWriteLE32(p.data() + 18, 7); }, WTOpenError::BadLength},
        {"header only", [](ns::Data& p) { p.resize(10); }, WTOpenError::Short},
    };
    for (auto& c : cases) {
        // Each case damages its own copy; otherwise the damage of one case would still be there in
        // the next and could decide its error.
        ns::Data p = good;
        c.damage(p);
        WTOpenError e = WTOpenError::None;
        EXPECT_FALSE(wtOpenOuterPacket(p.data(), p.size(), &e)) << c.name;
        EXPECT_EQ(e, c.expect) << c.name;
    }
    // A packet as the builder makes it, with nothing in its body, is still refused, and with an
    // error of its own, so a caller can tell it from a damaged one.
    ns::Data empty = wtBuildOuterPacket(12, 0, nullptr, 0);
    WTOpenError e;
    EXPECT_FALSE(wtOpenOuterPacket(empty.data(), empty.size(), &e));
    EXPECT_EQ(e, WTOpenError::Empty);
}

TEST(OuterPacket, InflatesCompressedBodiesWithinTheCap) {
    std::string text(5000, 'z');
    uLongf clen = compressBound(uLong(text.size()));
    ns::Data z(clen);
    ASSERT_EQ(compress(z.data(), &clen, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size())), Z_OK);
    // compressBound gives an upper limit; compress writes the real length back into clen, and the
    // unused tail is cut off here.
    z.resize(clen);
    // Makes a packet marked as compressed that claims any inflated size. The CRC is computed again
    // after the claim is written, over the 18 header bytes behind it and the body, so that what is
    // refused below is refused for its size or its data and not for its CRC.
    auto make = [&](uint32_t claimed, const ns::Data& body) {
        ns::Data p = wtBuildOuterPacket(15, 0, body.data(), body.size(), 1);
        wtWriteLE32(p.data() + 14, claimed);
        wtWriteLE32(p.data(), crc32_crypto(p.data() + 4, uint32_t(18 + body.size())));
        return p;
    };
    ns::Data p = make(uint32_t(text.size()), z);
    auto opened = wtOpenOuterPacket(p.data(), p.size());
    ASSERT_TRUE(opened);
    EXPECT_EQ(ns::stringFrom(opened->body), text);

    WTOpenError e;
    ns::Data huge = make(kWTMaxBodySize + 1, z);  // a claimed size past the cap is never allocated
    EXPECT_FALSE(wtOpenOuterPacket(huge.data(), huge.size(), &e));
    EXPECT_EQ(e, WTOpenError::BadInflate);
    ns::Data garbage = make(100, ns::dataFrom("not zlib at all"));
    EXPECT_FALSE(wtOpenOuterPacket(garbage.data(), garbage.size(), &e));
    EXPECT_EQ(e, WTOpenError::BadInflate);
    ns::Data tooSmall = make(10, z);  // the stated size is too small for the data
    EXPECT_FALSE(wtOpenOuterPacket(tooSmall.data(), tooSmall.size(), &e));
    EXPECT_EQ(e, WTOpenError::BadInflate);
    ns::Data nothing = make(0, z);  // it announces an empty body, whatever it carries
    EXPECT_FALSE(wtOpenOuterPacket(nothing.data(), nothing.size(), &e));
    EXPECT_EQ(e, WTOpenError::Empty);
}

// The packets are 27 and 29 bytes long, so they end at 27 and 56. With 48 bytes the second is
// still incomplete and the answer stays 27; with 26 there is no whole packet and it is 0. At 22
// bytes the header is complete but its body has not come.
TEST(Reassembly, FindsTheEndOfTheLastCompletePacket) {
    ns::Data a = wtBuildOuterPacket(15, 0, reinterpret_cast<const uint8_t*>("first"), 5);
    ns::Data b = wtBuildOuterPacket(15, 0, reinterpret_cast<const uint8_t*>("second!"), 7);
    ns::Data stream = a;
    stream.insert(stream.end(), b.begin(), b.end());
    stream.insert(stream.end(), a.begin(), a.begin() + 23);  // a third, incomplete
    struct Case {
        size_t have, end;
    } cases[] = {{0, 0}, {2, 0}, {21, 0}, {22, 0}, {26, 0}, {27, 27}, {48, 27}, {56, 56}, {stream.size(), 56}};
    for (auto c : cases) {
        // It starts as true so that the check below proves the function clears it; for the bad
        // packet further down it starts as false for the same reason.
        bool absurd = true;
        EXPECT_EQ(WTgetTheEndPackage(stream.data(), c.have, &absurd), c.end) << c.have;
        EXPECT_FALSE(absurd);
    }
    ns::Data bad = a;
    // The result is 0 here as it is for a packet still arriving. The flag alone tells the two
    // apart, and without it a reader would wait for some 2 GB that never come.
    wtWriteLE32(bad.data() + 18, 0x7FFFFFFF);
    bool absurd = false;
    EXPECT_EQ(WTgetTheEndPackage(bad.data(), bad.size(), &absurd), 0u);
    EXPECT_TRUE(absurd);
}

TEST(InnerPacket, HeartbeatMatchesTheKnownClearPacket) {
    ns::Data expectClear = fromHex(
        "4ec8eb9a5fbdabbd81261b450ac70669 01000000 00 13000000 13000000 383d4354524c312e300132313030343d313001");
    expectClear.resize(48, 0);
    ns::Data packet = wtBuildInnerPacket(kKey, 1, kHeartbeat);
    ASSERT_EQ(packet.size(), 48u);
    // Comparing the decrypted bytes whole pins the digest, the field order and both lengths at
    // once, which a round trip through the project's own opener could not do.
    EXPECT_EQ(opensslAes(kKey, packet, false), expectClear);
    EXPECT_EQ(wtInnerLength(3), 32u);
    EXPECT_EQ(wtInnerLength(19), 48u);
    EXPECT_EQ(wtInnerLength(35), 64u);  // 29 + 35 = 64 exactly: no extra block

    auto opened = wtOpenInnerPacket(kKey, packet.data(), packet.size());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->seq, 1);
    EXPECT_EQ(opened->text, kHeartbeat);
}

// The same text is stored once as a zlib stream with flag 1 and once as it is with flag 0. The
// inflated length is the text's own size in both; the stored length differs.
TEST(InnerPacket, CompressedAndPlainTextsOpenAlike) {
    std::string text = std::string("8=QEL1.0\x01" "21004=11105\x01") + std::string(300, 'q');
    uLongf clen = compressBound(uLong(text.size()));
    ns::Data z(clen);
    compress(z.data(), &clen, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()));
    z.resize(clen);
    ns::Data zipped = opensslInner(kKey, 5, 1, uint32_t(text.size()), z);
    ns::Data plain = opensslInner(kKey, 6, 0, uint32_t(text.size()), ns::dataFrom(text));
    auto a = wtOpenInnerPacket(kKey, zipped.data(), zipped.size());
    auto b = wtOpenInnerPacket(kKey, plain.data(), plain.size());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->text, text);
    EXPECT_EQ(b->text, text);
}

TEST(InnerPacket, RejectsWrongKeysAndBadLengths) {
    ns::Data good = wtBuildInnerPacket(kKey, 1, kHeartbeat);
    WTSessionKey zero{};
    WTInnerError e;
    EXPECT_FALSE(wtOpenInnerPacket(zero, good.data(), good.size(), &e));  // before the handshake set a key
    EXPECT_EQ(e, WTInnerError::BadDigest);
    // An inner packet is its 29-byte header and its text padded to whole 16-byte blocks: 32, 48, 64 bytes and so
    // on. Any other length is none under any key; one of those lengths cut from a good packet fails its digest.
    ns::Data longest = wtBuildInnerPacket(kKey, 1, std::string(35, 't'));
    ASSERT_EQ(longest.size(), 64u);
    for (size_t n = 0; n <= 64; ++n) {
        auto opened = wtOpenInnerPacket(kKey, longest.data(), n, &e);
        EXPECT_EQ(bool(opened), n == 64) << n;
        EXPECT_EQ(e, n == 64 ? WTInnerError::None : n == 32 || n == 48 ? WTInnerError::BadDigest : WTInnerError::NoSuchLength) << n;
    }
    // A stored length beyond the packet, with a correct digest.
    ns::Data overlong = opensslInner(kKey, 1, 0, 500, ns::Data(500, 'x'), 48);
    // A 48-byte packet has room for 48 - 29 = 19 bytes of text, and this one states 500. A
    // matching digest does not excuse the length, which needs its own check before the text is
    // read.
    EXPECT_FALSE(wtOpenInnerPacket(kKey, overlong.data(), overlong.size(), &e));
    EXPECT_EQ(e, WTInnerError::BadTextLength);
    // A compressed text that claims to inflate past the cap.
    ns::Data bomb = opensslInner(kKey, 1, 1, 0x7FFFFFFF, ns::dataFrom("xx"));
    EXPECT_FALSE(wtOpenInnerPacket(kKey, bomb.data(), bomb.size(), &e));
    EXPECT_EQ(e, WTInnerError::BadTextLength);
    // An uncompressed text longer than its stated inflated length is cut to that length.
    ns::Data longer = opensslInner(kKey, 1, 0, 3, ns::dataFrom("abcdef"));
    auto cut = wtOpenInnerPacket(kKey, longer.data(), longer.size());
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->text, "abc");
}

// Pins the derivation to fixed bytes, then checks that the key from another password fails against
// the same challenge and encrypted block, which is how a wrong password shows.
TEST(Handshake, KnownKeyVector) {
    std::array<uint8_t, 16> challenge;
    for (int i = 0; i < 16; ++i) challenge[size_t(i)] = uint8_t(i);
    std::array<uint8_t, 16> rs{};
    WTSessionKey key = wtDeriveSessionKey(challenge, "123456", rs);
    EXPECT_EQ(toHex(key.data(), 16), "c322043f6def759d498c112057ac8693");
    ns::Data enc = fromHex("27e7171b3e9b4075c0baacc31a0b074a");
    std::array<uint8_t, 16> encrypted;
    std::memcpy(encrypted.data(), enc.data(), 16);
    EXPECT_TRUE(wtCheckSessionKey(key, challenge, encrypted));
    EXPECT_FALSE(wtCheckSessionKey(wtDeriveSessionKey(challenge, "654321", rs), challenge, encrypted));
}

TEST(Handshake, PasswordOf99BytesIsUsedWhole) {
    std::array<uint8_t, 16> challenge{}, rs{};
    std::string pw(99, 'p');
    ns::Data input(16, 0);
    input.insert(input.end(), pw.begin(), pw.end());
    // The digest's input is 16 bytes of challenge, 99 of password and 16 for rs: 131 in all. A
    // password cut short or given a terminator would change the digest.
    input.resize(131, 0);
    WTSessionKey expect;
    tt::md5(input.data(), input.size(), expect.data());
    EXPECT_EQ(wtDeriveSessionKey(challenge, pw, rs), expect);
}

// The first field is 20 bytes wide, so 26 letters are cut after T; the number follows at 20 in
// little-endian order and the phone text at 24. Its 11 digits end at byte 34, and the bytes from
// 35 to 63 must be zero.
TEST(Handshake, RecordLayout) {
    std::array<uint8_t, 16> rs{};
    auto r = wtBuildHandshakeRecord("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0x11223344, "13800138000", rs);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.data()), 20), "ABCDEFGHIJKLMNOPQRST");  // cut, no terminator
    EXPECT_EQ(wtReadLE32(r.data() + 20), 0x11223344u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.data() + 24)), "13800138000");
    for (size_t i = 35; i < 64; ++i) EXPECT_EQ(r[i], 0) << i;
}

TEST(Handshake, ReplyParsing) {
    // The fixed part of a reply is 37 bytes: byte 0 says whether it was accepted, and the sequence
    // fills 33 to 36. One byte less cuts the sequence, so 36 bytes are refused.
    ns::Data reply(37, 0);
    reply[0] = 1;
    wtWriteLE32(reply.data() + 33, 42);
    auto ok = wtParseHandshakeReply(reply.data(), reply.size());
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->accepted);
    EXPECT_EQ(ok->seq, 42);
    EXPECT_FALSE(wtParseHandshakeReply(reply.data(), 36));  // short
    ns::Data refused(37, 0);
    std::string msg = "21009=用户不存在";
    refused.insert(refused.end(), msg.begin(), msg.end());
    // The text runs to its terminator, or to the end of the packet when the server sent none.
    auto unterminated = wtParseHandshakeReply(refused.data(), refused.size());
    ASSERT_TRUE(unterminated);
    EXPECT_EQ(unterminated->text, msg);
    // A zero and a stray x now follow the message; the x must not reach the text.
    refused.push_back(0);
    refused.push_back('x');
    auto no = wtParseHandshakeReply(refused.data(), refused.size());
    ASSERT_TRUE(no);
    EXPECT_FALSE(no->accepted);
    // The message is shown without its 21009= prefix, and a text that has no such field comes back
    // unchanged.
    EXPECT_EQ(wtRefusalMessage(no->text), "用户不存在");
    EXPECT_EQ(wtRefusalMessage("server busy"), "server busy");
}

}  // namespace
