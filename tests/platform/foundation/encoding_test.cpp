#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/encoding.h"

namespace {

using ns::Encoding;

std::string hex(const void* p, size_t n) {
    std::string s;
    char buf[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", static_cast<const unsigned char*>(p)[i]);
        s += buf;
    }
    return s;
}

// The system's iconv program as an oracle, fed through a file.
std::string iconvProgram(const std::string& utf8) {
    // Named by process: ctest runs the tests of this file as parallel processes.
    std::string path = std::string(std::getenv("QEL_TEST_TMP") ? std::getenv("QEL_TEST_TMP") : "/tmp") + "/enc-in-" +
                       std::to_string(getpid()) + ".txt";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fclose(f);
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(("iconv -f UTF-8 -t GB18030 " + path).c_str(), "r"), pclose);
    std::string out;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p.get())) > 0) out.append(buf, n);
    return out;
}

TEST(Encoding, GB18030MatchesIconv) {
    // Vectors from the iconv program: two-byte, four-byte (BMP and beyond) and ASCII.
    struct Case {
        const char* text;
        const char* gb;
    };
    const Case cases[] = {{"中", "d6d0"},     {"€", "a2e3"},       {"😀", "9439fc36"}, {"ａ", "a3e1"},
                          {"é", "a8a6"},      {"𠀀", "95328236"}, {"a中b", "61d6d062"}, {"", ""}};
    for (const Case& c : cases) {
        auto d = ns::encode(c.text, Encoding::GB18030);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(hex(d->data(), d->size()), c.gb) << c.text;
        EXPECT_EQ(ns::decode(*d, Encoding::GB18030), std::string(c.text));
    }
    std::string mixed = "删除记录［SZ399001］成功！\n还剩:5只 ∷ 滚动栏显示 ＋－→←↓↑※ 游客 😀𠀀 ok";
    auto d = ns::encode(mixed, Encoding::GB18030);
    ASSERT_TRUE(d);
    EXPECT_EQ(ns::stringFrom(*d), iconvProgram(mixed));
    EXPECT_EQ(ns::decode(*d, Encoding::GB18030), mixed);
}

TEST(Encoding, InvalidInputGivesNothing) {
    const char* badUtf8[] = {"\xC0\x80", "\xED\xA0\x80", "\xF5\x80\x80\x80", "\xE4\xB8", "a\xFF", "\x80"};
    for (const char* s : badUtf8) {
        EXPECT_FALSE(ns::isValidUTF8(s)) << hex(s, strlen(s));
        EXPECT_FALSE(ns::encode(s, Encoding::GB18030)) << hex(s, strlen(s));
        EXPECT_FALSE(ns::decode(s, strlen(s), Encoding::UTF8)) << hex(s, strlen(s));
    }
    EXPECT_TRUE(ns::isValidUTF8("\xF4\x8F\xBF\xBF"));  // U+10FFFF
    const unsigned char badGb[] = {0x61, 0x81};           // a lead byte with nothing after it
    EXPECT_FALSE(ns::decode(badGb, sizeof badGb, Encoding::GB18030));
    EXPECT_EQ(ns::decode(badGb, 1, Encoding::GB18030), std::string("a"));
}

TEST(Encoding, FixedFieldsCutOnCharacterBoundaryAndAreZeroFilled) {
    struct Case {
        const char* text;
        Encoding enc;
        size_t size;
        const char* field;  // hex of the whole field
        bool whole;
    };
    const Case cases[] = {
        {"a中b", Encoding::GB18030, 5, "61d6d06200", true},
        {"a中b", Encoding::GB18030, 4, "61d6d000", false},
        {"a中b", Encoding::GB18030, 3, "610000", false},  // 中 would end past the last text byte
        {"😀", Encoding::GB18030, 4, "00000000", false},   // four-byte character, three bytes of room
        {"😀", Encoding::GB18030, 5, "9439fc3600", true},
        {"中文", Encoding::UTF8, 6, "e4b8ad000000", false},
        {"中文", Encoding::UTF8, 7, "e4b8ade69687 00", true},
        {"", Encoding::GB18030, 3, "000000", true},
        {"abc", Encoding::UTF8, 1, "00", false},
        {"ab\xFF" "cd", Encoding::UTF8, 8, "6162000000000000", false},  // stops at the bad byte
        {"a\xED\xA0\x80", Encoding::GB18030, 6, "610000000000", false},  // a UTF-16 surrogate is not text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.size));
        unsigned char buf[16];
        std::memset(buf, 0xAA, sizeof buf);  // stale bytes must be cleared, bytes past the field kept
        EXPECT_EQ(ns::writeCString(c.text, c.enc, buf, c.size), c.whole);
        std::string want = c.field;
        std::erase(want, ' ');
        EXPECT_EQ(hex(buf, c.size), want);
        EXPECT_EQ(buf[c.size], 0xAA);
    }
    // Reading back: up to the first zero, or the whole field when it has none.
    unsigned char field[20];
    ns::writeCString("13800138000", Encoding::GB18030, field, sizeof field);
    EXPECT_EQ(ns::readCString(field, sizeof field, Encoding::GB18030), std::string("13800138000"));
    const unsigned char full[] = {0xd6, 0xd0, 0x61};
    EXPECT_EQ(ns::readCString(full, sizeof full, Encoding::GB18030), std::string("中a"));
    EXPECT_EQ(ns::writeCString("x", Encoding::UTF8, field, 0), false);
}

TEST(Encoding, Utf16LengthAndSubstring) {
    EXPECT_EQ(ns::utf16Length(""), 0u);
    EXPECT_EQ(ns::utf16Length("SZ399001"), 8u);
    EXPECT_EQ(ns::utf16Length("中文ab"), 4u);
    EXPECT_EQ(ns::utf16Length("a😀b"), 4u);
    EXPECT_EQ(ns::utf16Length("a\xFF" "b"), 3u);

    EXPECT_EQ(ns::utf16Substring("SZ399001", 0, 6), "SZ3990");
    EXPECT_EQ(ns::utf16Substring("SZ399001", 2), "399001");
    EXPECT_EQ(ns::utf16Substring("中文代码", 1, 2), "文代");
    EXPECT_EQ(ns::utf16Substring("a😀b", 0, 2), "a");  // half of the pair is left out
    EXPECT_EQ(ns::utf16Substring("a😀b", 1, 2), "😀");
    EXPECT_EQ(ns::utf16Substring("a😀b", 2, 2), "b");
    EXPECT_EQ(ns::utf16Substring("abc", 5, 2), "");
    EXPECT_EQ(ns::utf16Substring("abc", 1, 100), "bc");
}

}  // namespace
