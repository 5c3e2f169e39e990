/*
 * Checks the string helpers on plain ASCII and on UTF-8 text, where one character takes several
 * bytes and must not be cut or matched in part.
 */
#include <gtest/gtest.h>

#include "foundation/text.h"

namespace {

using V = std::vector<std::string>;

TEST(Text, SplitReplaceTrim) {
    EXPECT_EQ(ns::split("127.0.0.1:8000", ":"), (V{"127.0.0.1", "8000"}));
    // Empty pieces are kept, also after a trailing separator, so the count is one more than the
    // separators; an empty text gives one empty piece.
    EXPECT_EQ(ns::split("a::b:", ":"), (V{"a", "", "b", ""}));
    EXPECT_EQ(ns::split("", ","), V{""});
    EXPECT_EQ(ns::split("甲，乙，丙", "，"), (V{"甲", "乙", "丙"}));
    EXPECT_EQ(ns::replaceAll("a/b+c/d", "/", "*"), "a*b+c*d");
    EXPECT_EQ(ns::replaceAll("1b.r2b.r", "b.r", "\n"), "1\n2\n");
    EXPECT_EQ(ns::replaceAll("-1.5%", "-", ""), "1.5%");
    EXPECT_EQ(ns::trim(" \n\t上海 A\r\n"), "上海 A");
    // The three bytes are U+3000, the full-width space, which counts as white space too.
    EXPECT_EQ(ns::trim("\xE3\x80\x80全角\xE3\x80\x80"), "全角");
    EXPECT_EQ(ns::trim("  "), "");
    EXPECT_EQ(ns::trim("中"), "中");
    EXPECT_EQ(ns::escapeHTML("<a href=\"x\">R&D</a> 中"), "&lt;a href=&quot;x&quot;&gt;R&amp;D&lt;/a&gt; 中");
}

TEST(Text, CaseAndLike) {
    EXPECT_EQ(ns::compareCaseInsensitive("sz399001", "SZ399001"), 0);
    EXPECT_LT(ns::compareCaseInsensitive("abc", "ABD"), 0);
    EXPECT_GT(ns::compareCaseInsensitive("abc", "AB"), 0);
    EXPECT_TRUE(ns::hasPrefixCaseInsensitive("ZhongXin", "zhong"));
    EXPECT_FALSE(ns::hasPrefixCaseInsensitive("Zh", "zhong"));
    EXPECT_EQ(ns::uppercased("pa中ｓｚ1"), "PA中ＳＺ1");

    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    };
    // A ? stands for one character, not one byte, so "示?行" cannot cover the two in between. "abcb"
    // against "*b" needs the star to reach past the first b.
    const Case cases[] = {
        {"SZ399001", "SZ399001", true}, {"SZ399001", "SZ*", true},  {"SZ399001", "SH*", false},
        {"SZ399001", "*001", true},     {"SZ399001", "S?3*", true}, {"示范银行", "示?银行", true},
        {"示范银行", "示?行", false},   {"", "*", true},            {"", "?", false},
        {"abc", "a*b*c*", true},        {"abcb", "*b", true},       {"abc", "*d", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ns::matchesLike(c.text, c.pattern), c.match) << c.text << " " << c.pattern;
}

}  // namespace
