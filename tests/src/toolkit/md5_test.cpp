/*
 * Checks the MD5 code against the published test suite and against OpenSSL, both through the
 * one-shot md5 call and through md5_starts, md5_update and md5_finish in that order. The streaming
 * state carries a partial block and a two-word byte count between updates, so the tests vary where
 * the input is split and push the count across its word boundary. Digests are compared as
 * lower-case hex so that a failure is readable.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>

#include "test_helpers.h"
#include "toolkit/md5.h"

using namespace toolkit_test;

namespace {

std::string digestHex(const std::string& s) {
    uint8_t out[16];
    md5(reinterpret_cast<const uint8_t*>(s.data()), int32_t(s.size()), out);
    return toHex(out, 16);
}

// Reference digest from an independent implementation, used for lengths that have no published
// answer.
std::string opensslMd5(const std::vector<uint8_t>& v) {
    uint8_t out[16];
    unsigned int n = 0;
    EVP_Digest(v.data(), v.size(), out, &n, EVP_md5(), nullptr);
    return toHex(out, n);
}

}  // namespace

TEST(Md5, Rfc1321Suite) {
    const std::pair<std::string, std::string> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, expected] : suite) EXPECT_EQ(digestHex(text), expected) << '"' << text << '"';
}

// Lengths around the padding boundaries (55/56 switch between 1 and 64 padding bytes), fed whole and in
// random chunks, against OpenSSL.
TEST(Md5, MatchesOpenSslAcrossBlockBoundariesAndSplits) {
    // A fixed seed keeps the random lengths, contents and splits the same on each run, so a
    // failure can be repeated.
    std::mt19937 rng(1321);
    std::vector<size_t> lengths = {1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 4096};
    for (int i = 0; i < 40; ++i) lengths.push_back(rng() % 3000);
    for (size_t len : lengths) {
        auto msg = randomBytes(rng, len);
        std::string expected = opensslMd5(msg);

        uint8_t whole[16];
        md5(msg.data(), int32_t(msg.size()), whole);
        EXPECT_EQ(toHex(whole, 16), expected) << "length " << len;

        md5_state st;
        md5_starts(&st);
        size_t off = 0;
        while (off < len) {
            // Chunks run from 0 to 149 bytes: some add nothing, some stay inside a block and some
            // span more than two. A zero chunk leaves off unchanged and the loop simply draws
            // again.
            size_t chunk = std::min<size_t>(len - off, rng() % 150);
            md5_update(&st, msg.data() + off, int32_t(chunk));
            off += chunk;
        }
        uint8_t chunked[16];
        md5_finish(&st, chunked);
        EXPECT_EQ(toHex(chunked, 16), expected) << "length " << len << " in chunks";
    }
}

TEST(Md5, ByteAtATimeAndSixtyThreeThenTwo) {
    std::string msg(65, 'x');
    std::string expected = digestHex(msg);
    auto p = reinterpret_cast<const uint8_t*>(msg.data());

    md5_state st;
    md5_starts(&st);
    for (size_t i = 0; i < msg.size(); ++i) md5_update(&st, p + i, 1);
    uint8_t out[16];
    md5_finish(&st, out);
    EXPECT_EQ(toHex(out, 16), expected);

    // Starting again on a finished state must clear it fully. The 63 bytes leave one free place in
    // the block, so the next two bytes complete it and leave one over.
    md5_starts(&st);
    md5_update(&st, p, 63);
    md5_update(&st, p + 63, 2);
    md5_finish(&st, out);
    EXPECT_EQ(toHex(out, 16), expected);
}

TEST(Md5, ZeroAndNegativeLengthsTakeNothing) {
    md5_state st;
    md5_starts(&st);
    const uint8_t junk[4] = {1, 2, 3, 4};
    // A negative length must be refused before any conversion to unsigned, which would turn it
    // into a huge count.
    md5_update(&st, junk, -5);
    md5_update(&st, junk, 0);
    EXPECT_EQ(st.total[0], 0u);
    uint8_t out[16];
    md5_finish(&st, out);
    EXPECT_EQ(toHex(out, 16), "d41d8cd98f00b204e9800998ecf8427e");

    uint8_t oneShot[16];
    // The fill pattern makes sure the digest seen below was written by the call; a null input is
    // fine when the length is 0.
    std::memset(oneShot, 0xAA, sizeof oneShot);
    md5(nullptr, 0, oneShot);
    EXPECT_EQ(toHex(oneShot, 16), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, ByteCountCarriesIntoHighWord) {
    // A state about to wrap its low count word: the bit length must take the carry.
    md5_state st;
    md5_starts(&st);
    st.total[0] = 0xFFFFFFC0u;  // a whole number of blocks, so the buffer is empty
    std::vector<uint8_t> block(64, 0x5A);
    // 0xFFFFFFC0 + 64 is exactly 2^32, so the low word becomes 0 and the high word 1.
    md5_update(&st, block.data(), 64);
    EXPECT_EQ(st.total[0], 0u);
    EXPECT_EQ(st.total[1], 1u);
}
