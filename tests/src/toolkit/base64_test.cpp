/*
 * Checks Base64Codec in both directions for the standard and the URL-safe alphabet. Results are
 * optionals, and failure, which includes empty input, is std::nullopt rather than an empty value.
 * Encoding is held against fixed strings and against OpenSSL, while the finer decoding rules sit
 * in one table that drives the byte decoders. The string decoders have a separate test for
 * non-ASCII text, which they refuse, whereas the byte decoders skip certain high bytes as
 * whitespace.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "test_helpers.h"
#include "toolkit/base64_codec.h"

using namespace toolkit_test;

TEST(Base64, Rfc4648Vectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Codec::stringByEncodingBytes(plain.data(), uint32_t(plain.size())), encoded);
        EXPECT_EQ(Base64Codec::stringByEncodingData(ns::dataFrom(plain)), encoded);
        EXPECT_EQ(Base64Codec::decodeString(encoded), ns::dataFrom(plain)) << encoded;
        EXPECT_EQ(Base64Codec::webSafeDecodeString(encoded), ns::dataFrom(plain)) << encoded;
        // find returns npos when there is no '=', and substr then keeps the whole string: "Zg=="
        // becomes "Zg" while "Zm9v" stays as it is. These vectors contain neither '+' nor '/', so
        // the same text is right for the URL-safe encoder.
        std::string unpadded = encoded.substr(0, encoded.find('='));
        EXPECT_EQ(Base64Codec::stringByWebSafeEncodingBytes(plain.data(), uint32_t(plain.size()), false), unpadded);
        EXPECT_EQ(Base64Codec::webSafeDecodeString(unpadded), ns::dataFrom(plain)) << unpadded;
    }
}

TEST(Base64, EmptyInputFailsBothWays) {
    EXPECT_EQ(Base64Codec::stringByEncodingBytes("", 0), std::nullopt);
    EXPECT_EQ(Base64Codec::encodeData({}), std::nullopt);
    EXPECT_EQ(Base64Codec::webSafeEncodeData({}, true), std::nullopt);
    EXPECT_EQ(Base64Codec::decodeString(""), std::nullopt);
    EXPECT_EQ(Base64Codec::webSafeDecodeData({}), std::nullopt);
}

TEST(Base64, UrlSafeAlphabetAndPadding) {
    // The bits split into the six-bit values 62, 63, 62, 63, the two positions where the alphabets
    // differ.
    const ns::Data bytes = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(Base64Codec::stringByEncodingData(bytes), "+/+/");
    EXPECT_EQ(Base64Codec::stringByWebSafeEncodingData(bytes, true), "-_-_");
    const ns::Data one = {0xFB};
    EXPECT_EQ(Base64Codec::stringByWebSafeEncodingData(one, true), "-w==");
    EXPECT_EQ(Base64Codec::stringByWebSafeEncodingData(one, false), "-w");
    // The 16 bits give 62, 63 and a last group of four zero bits filled up to six, which is 'A';
    // one '=' then completes the four characters.
    const ns::Data two = {0xFB, 0xF0};
    EXPECT_EQ(Base64Codec::stringByWebSafeEncodingData(two, true), "-_A=");
    EXPECT_EQ(Base64Codec::stringByWebSafeEncodingData(two, false), "-_A");
    EXPECT_EQ(Base64Codec::webSafeDecodeString("-_-_"), bytes);
    EXPECT_EQ(Base64Codec::webSafeDecodeString("-w=="), one);
    EXPECT_EQ(Base64Codec::webSafeDecodeString("-_A"), two);
}

// Every rule of the decoders, one row each: input bytes, URL-safe decoder or not, expected bytes or failure.
TEST(Base64, DecoderRulesTable) {
    using std::string_literals::operator""s;
    struct Row {
        std::string input;
        bool webSafe;
        std::optional<std::string> expected;
    };
    // Stray bits are those left over once whole bytes are taken. 'g' is 32 (100000), so "Zg"
    // leaves 0000 after the byte for 'f', while 'h' is 33 (100001) and leaves 0001. Rows with an
    // embedded zero byte need the s suffix, because a plain literal would be cut off at that byte.
    const Row rows[] = {
        {"Zg==", false, "f"},
        {"Zh==", false, std::nullopt},            // stray bits after one byte
        {"Zm8=", false, "fo"},
        {"Zm9=", false, std::nullopt},            // stray bits after two bytes
        {"Zh", true, std::nullopt},               // stray bits without padding
        {"Zg", false, std::nullopt},              // standard decoder requires padding
        {"Zm8", false, std::nullopt},
        {"Zg", true, "f"},                        // URL-safe: padding optional
        {"Zm8", true, "fo"},
        {"Z", true, std::nullopt},                // one character cannot make a byte
        {"Zm9vY", true, std::nullopt},
        {"=", false, std::nullopt},               // '=' in the first or second position
        {"Z===", false, std::nullopt},
        {"Zg=", false, std::nullopt},             // second '=' missing at the end
        {"Zg= ", false, std::nullopt},            // ...or before trailing whitespace
        {"Zg=x=", false, std::nullopt},
        {"Zm8=", true, "fo"},                     // URL-safe accepts padding
        {"Zg==x", false, std::nullopt},           // only whitespace after the padding
        {"Zm8==", false, std::nullopt},
        {"Zg== \r\n\t", false, "f"},
        {"Zg=\n=", false, "f"},                   // whitespace between the two '='
        {" Z m\n9 v\r\n", false, "foo"},          // whitespace anywhere
        {"Zm9v\x0bYmFy\x0c", false, "foobar"},
        {"Zm9v\xa0YmFy\xff", false, "foobar"},    // 160 and 255 count as whitespace
        {"Zm9v\x80YmFy", false, std::nullopt},    // other high bytes are invalid
        {"Zm9v\xc3\xa9", false, std::nullopt},
        {"Zm9v\0garbage"s, false, "foo"},         // a zero byte ends the input
        {"Zg==\0junk"s, false, "f"},
        {"Zg=\0="s, false, std::nullopt},
        {"+/+/", false, "\xfb\xff\xbf"},
        {"-_-_", false, std::nullopt},            // URL-safe characters in the standard decoder
        {"+/+/", true, std::nullopt},             // standard characters in the URL-safe decoder
        {"-_-_", true, "\xfb\xff\xbf"},
        {"Zm9v!", false, std::nullopt},
        {"   ", false, std::nullopt},             // nothing decoded
    };
    for (const auto& row : rows) {
        auto bytes = reinterpret_cast<const uint8_t*>(row.input.data());
        // The size counts embedded zero bytes and what follows them, so stopping at the zero is
        // left to the decoder.
        auto len = uint32_t(row.input.size());
        auto got = row.webSafe ? Base64Codec::webSafeDecodeBytes(bytes, len) : Base64Codec::decodeBytes(bytes, len);
        // Stays empty for rows that must fail, so one comparison covers both outcomes.
        std::optional<ns::Data> want;
        if (row.expected) want = ns::dataFrom(*row.expected);
        EXPECT_EQ(got, want) << (row.webSafe ? "url-safe " : "standard ") << '"' << row.input << '"';
    }
}

TEST(Base64, TextThatIsNotAsciiFails) {
    EXPECT_EQ(Base64Codec::decodeString("Zm9v\xc2\xa0"), std::nullopt);  // U+00A0 is not ASCII
    EXPECT_EQ(Base64Codec::webSafeDecodeString("Zm9v\xe4\xb8\xad"), std::nullopt);
}

TEST(Base64, RandomDataMatchesOpenSslAndRoundTrips) {
    std::mt19937 rng(4648);
    for (int i = 0; i < 200; ++i) {
        auto data = randomBytes(rng, 1 + rng() % 700);
        // Four characters for each started group of three bytes, plus one for the NUL that
        // EVP_EncodeBlock writes: 4 bytes of data need 4 * 2 + 1 = 9. The returned count leaves
        // the NUL out, and the resize drops it.
        std::string expected(4 * ((data.size() + 2) / 3) + 1, '\0');
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()), data.data(), int(data.size()));
        expected.resize(size_t(n));
        auto encoded = Base64Codec::stringByEncodingData(data);
        // Fatal on mismatch, because the next line dereferences the optional.
        ASSERT_EQ(encoded, expected);
        EXPECT_EQ(Base64Codec::decodeString(*encoded), data);

        auto webSafe = Base64Codec::stringByWebSafeEncodingData(data, false);
        ASSERT_TRUE(webSafe);
        std::string translated = expected.substr(0, expected.find('='));
        // Turns OpenSSL's output, already cut at the padding, into the URL-safe form: "+w==" ends
        // up as "-w".
        for (char& c : translated) c = c == '+' ? '-' : c == '/' ? '_' : c;
        EXPECT_EQ(*webSafe, translated);
        EXPECT_EQ(Base64Codec::webSafeDecodeString(*webSafe), data);
    }
}
