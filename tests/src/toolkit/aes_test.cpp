/*
 * Checks enc_aes and dec_aes as a block-by-block cipher without padding, and the tables that
 * rijndael_generate_tables builds. Expected results come from published vectors and from OpenSSL,
 * so a mistake shared by both directions cannot hide behind a round trip. The returned byte count
 * is checked too: it equals the input length on success and is 0 on refusal. Further tests cover
 * input and output in the same memory, and refused calls that have to leave the output untouched.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "test_helpers.h"
#include "toolkit/aes.h"

using namespace toolkit_test;

namespace {

std::string encHex(const std::vector<uint8_t>& pt, const std::vector<uint8_t>& key) {
    std::vector<uint8_t> out(pt.size());
    EXPECT_EQ(enc_aes(pt.data(), uint32_t(pt.size()), key.data(), int32_t(key.size()), out.data()), pt.size());
    return toHex(out.data(), out.size());
}

std::vector<uint8_t> decrypt(const std::vector<uint8_t>& ct, const std::vector<uint8_t>& key) {
    std::vector<uint8_t> out(ct.size());
    EXPECT_EQ(dec_aes(ct.data(), uint32_t(ct.size()), key.data(), int32_t(key.size()), out.data()), ct.size());
    return out;
}

// Key length is in bytes. Anything other than 16 or 24 selects AES-256, so callers must pass 16,
// 24 or 32.
const EVP_CIPHER* ecbFor(size_t keyLen) {
    return keyLen == 16 ? EVP_aes_128_ecb() : keyLen == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
}

std::vector<uint8_t> opensslEcb(bool encrypt, const std::vector<uint8_t>& in, const std::vector<uint8_t>& key) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, ecbFor(key.size()), nullptr, key.data(), nullptr, encrypt ? 1 : 0);
    // With padding left on, encrypting 16 bytes would give 32, and decryption would try to strip
    // padding that the data does not have.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    std::vector<uint8_t> out(in.size() + 16);
    int n = 0, m = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), int(in.size()));
    // Final writes after the n bytes already produced. For whole blocks without padding it adds
    // nothing, so m is 0 and the result has the input's length.
    EVP_CipherFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(size_t(n + m));
    return out;
}

}  // namespace

TEST(Aes, Fips197KnownAnswers) {
    struct Case {
        const char* key;
        const char* pt;
        const char* ct;
    };
    const Case cases[] = {
        // Appendix B
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
        // Appendix C.1, C.2, C.3
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases) {
        auto key = hex(c.key), pt = hex(c.pt);
        EXPECT_EQ(encHex(pt, key), c.ct) << c.key;
        EXPECT_EQ(decrypt(hex(c.ct), key), pt) << c.key;
    }
}

// NIST SP 800-38A F.1: four blocks in ECB, so each block stands alone.
TEST(Aes, Sp80038aEcbFourBlocks) {
    const std::string pt =
        "6bc1bee22e409f96e93d7e117393172a" "ae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52ef" "f69f2445df4f9b17ad2b417be66c3710";
    const std::pair<const char*, const char*> cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "3ad77bb40d7a3660a89ecaf32466ef97" "f5d3d58503b9699de785895a96fdbaaf"
         "43b1cd7f598ece23881b00e3ed030688" "7b0c785e27e8ad3f8223207104725dd4"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "bd334f1d6e45f25ff712a214571fa5cc" "974104846d0ad3ad7734ecb3ecee4eef"
         "ef7afd2270e2e60adce0ba2face6444e" "9a4b41ba738d6c72fb16691603c18e0e"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f3eed1bdb5d2a03c064b5a7e3db181f8" "591ccb10d410ed26dc5ba74a31362870"
         "b6ed21b99ca6f4f9f153e7b1beafed1d" "23304b7a39f9f3ff067d8d8f9e24ecc7"},
    };
    for (const auto& [key, ct] : cases) {
        EXPECT_EQ(encHex(hex(pt), hex(key)), ct) << key;
        EXPECT_EQ(decrypt(hex(ct), hex(key)), hex(pt)) << key;
    }
}

TEST(Aes, MatchesOpenSslOnRandomKeysAndBuffers) {
    std::mt19937 rng(197);
    for (size_t keyLen : {16u, 24u, 32u}) {
        for (int i = 0; i < 30; ++i) {
            auto key = randomBytes(rng, keyLen);
            // The length is 1 to 64 whole blocks: a remainder of 0 gives 16 bytes, 63 gives 1024.
            // Adding 1 avoids the empty buffer, which enc_aes refuses.
            auto pt = randomBytes(rng, 16 * (1 + rng() % 64));
            std::vector<uint8_t> ct(pt.size());
            ASSERT_EQ(enc_aes(pt.data(), uint32_t(pt.size()), key.data(), int32_t(keyLen), ct.data()), pt.size());
            EXPECT_EQ(ct, opensslEcb(true, pt, key)) << "key length " << keyLen;
            EXPECT_EQ(decrypt(ct, key), pt);
            // Without padding, random bytes of whole-block length are valid ciphertext, so
            // decryption is compared on data that enc_aes did not produce.
            EXPECT_EQ(decrypt(pt, key), opensslEcb(false, pt, key));
        }
    }
}

TEST(Aes, InPlaceEqualsSeparateBuffers) {
    std::mt19937 rng(7);
    auto key = randomBytes(rng, 16);
    auto buf = randomBytes(rng, 64);
    std::vector<uint8_t> separate(buf.size());
    enc_aes(buf.data(), 64, key.data(), 16, separate.data());
    auto inPlace = buf;
    ASSERT_EQ(enc_aes(inPlace.data(), 64, key.data(), 16, inPlace.data()), 64u);
    EXPECT_EQ(inPlace, separate);
    ASSERT_EQ(dec_aes(inPlace.data(), 64, key.data(), 16, inPlace.data()), 64u);
    EXPECT_EQ(inPlace, buf);
}

TEST(Aes, RefusedLengthsAndKeysWriteNothing) {
    std::vector<uint8_t> in(48, 0x11), key(32, 0x22);
    for (uint32_t len : {0u, 1u, 15u, 17u, 33u}) {
        std::vector<uint8_t> out(48, 0xEE);
        EXPECT_EQ(enc_aes(in.data(), len, key.data(), 16, out.data()), 0u) << len;
        EXPECT_EQ(dec_aes(in.data(), len, key.data(), 16, out.data()), 0u) << len;
        EXPECT_EQ(out, std::vector<uint8_t>(48, 0xEE)) << len;
    }
    // The data length here is a valid 16, so the key size is the sole reason to refuse. The value
    // -16 checks that the sign counts and not just the magnitude.
    for (int32_t keyLen : {0, 8, 20, 33, -16}) {
        std::vector<uint8_t> out(48, 0xEE);
        EXPECT_EQ(enc_aes(in.data(), 16, key.data(), keyLen, out.data()), 0u) << keyLen;
        EXPECT_EQ(out, std::vector<uint8_t>(48, 0xEE)) << keyLen;
    }
}

TEST(Aes, GeneratedTablesMatchTheStandard) {
    rijndael_tables t;
    rijndael_generate_tables(&t);
    EXPECT_EQ(t.sbox[0x00], 0x63);
    EXPECT_EQ(t.sbox[0x53], 0xED);
    EXPECT_EQ(t.sbox[0xFF], 0x16);
    // Passing for all 256 values also proves that sbox has no duplicates, since two equal entries
    // could not map back to different indices.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t.inv_sbox[t.sbox[i]], i);
    // Each constant is the previous one doubled in the AES field: 0x80 doubled is 0x100, which
    // reduced by 0x11B gives 0x1B, and 0x1B doubled is 0x36.
    const uint32_t rcon[10] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1B, 0x36};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(t.round_constants[i], rcon[i]);
    EXPECT_EQ(t.log_table[1], 0);
    // Stops at 254 because the nonzero field elements repeat after 255 steps: power 255 is 1
    // again, whose logarithm is 0 and not 255.
    for (int i = 1; i < 255; ++i) ASSERT_EQ(t.log_table[t.power_table[i]], i);
}
