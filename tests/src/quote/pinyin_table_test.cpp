// The pinyin first-letter table: its extent and alphabet, the "#" answer outside its range, and
// characters whose readings are known, among them every character of the test server's hand-made
// table of name characters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quote/pinyin_table.inc"
#include "sim/quote/markets.h"

namespace {

// The UTF-16 unit of a character of the Basic Multilingual Plane given in UTF-8.
uint16_t unit(const std::string& utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    if (p[0] < 0x80) return p[0];
    if (p[0] < 0xE0) return uint16_t((p[0] & 0x1F) << 6 | (p[1] & 0x3F));
    return uint16_t((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
}

TEST(PinyinTable, OneLowercaseLetterPerCharacterWithoutIUOrV) {
    ASSERT_EQ(std::strlen(firstLetterArray), size_t(0x9FA5 - 0x4E00 + 1));
    for (size_t k = 0; k < std::strlen(firstLetterArray); ++k) {
        const char c = firstLetterArray[k];
        ASSERT_TRUE(c >= 'a' && c <= 'z') << "U+" << std::hex << 0x4E00 + k;
        ASSERT_TRUE(c != 'i' && c != 'u' && c != 'v') << "U+" << std::hex << 0x4E00 + k;
    }
}

TEST(PinyinTable, HashOutsideTheRange) {
    EXPECT_EQ(pinyinFirstLetter(0x4E00), firstLetterArray[0]);
    EXPECT_EQ(pinyinFirstLetter(0x9FA5), firstLetterArray[0x9FA5 - 0x4E00]);
    for (uint16_t c : {uint16_t(0x4DFF), uint16_t(0x9FA6), uint16_t('A'), uint16_t('a'), uint16_t('0'),
                       uint16_t(' '), uint16_t(0), uint16_t(0xFFFF), uint16_t(0x3000)})
        EXPECT_EQ(pinyinFirstLetter(c), '#') << c;
    // "A股": the letter goes "#", then g.
    EXPECT_EQ(pinyinFirstLetter(unit("A")), '#');
    EXPECT_EQ(pinyinFirstLetter(unit("股")), 'g');
}

TEST(PinyinTable, KnownCharacters) {
    const std::pair<const char*, char> known[] = {
        {"一", 'y'}, {"龥", 'y'}, {"中", 'z'}, {"国", 'g'}, {"安", 'a'}, {"恩", 'e'}, {"欧", 'o'},
        {"期", 'q'}, {"货", 'h'}, {"证", 'z'}, {"券", 'q'}, {"深", 's'}, {"圳", 'z'}, {"嗯", 'n'},
        {"呣", 'm'}, {"兙", 's'}, {"瓱", 'm'},
    };
    for (const auto& [ch, letter] : known) EXPECT_EQ(pinyinFirstLetter(unit(ch)), letter) << ch;
    // The test server's own table was made by hand; it agrees except where a character has two
    // readings and the table took the other one.
    for (const auto& h : sim::hanInitialTable()) {
        if (h.han == "行") continue;  // xíng here, háng (as in 银行) there
        EXPECT_EQ(pinyinFirstLetter(unit(h.han)), char(h.initial - 'A' + 'a')) << h.han;
    }
}

}  // namespace
