// Values for the trade server's fixed fields: GB18030 checked against glibc's iconv, cut only on a
// character boundary, and refused whole where a cut would change what is sent.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "common/gb18030.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTexts.h"

namespace {

using testsupport::iconvGB18030;

TEST(FixedFields, GB18030ValuesAreCutBetweenCharacters) {
    struct Case {
        std::string text, kept;  // what a 20-byte field keeps
    } cases[] = {
        {"600000", "600000"},
        {"上海A股", "上海A股"},
        {"证券交易中心证券交易中心", "证券交易中心证券交"},  // 9 characters of 2 bytes: 18 of the 19
        {"A证券交易中心证券交易中心", "A证券交易中心证券交"},  // 19 bytes exactly
        {"AB证券交易中心证券交易中心", "AB证券交易中心证券"},  // the 10th character would end at byte 20
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WTGB20(c.text), iconvGB18030(c.kept)) << c.text;
        EXPECT_EQ(WTFitsField(c.text, 20), c.text == c.kept) << c.text;
    }
    EXPECT_EQ(WTUTF20("一二三四五六七"), "一二三四五六");  // 18 of the 19 UTF-8 bytes
    EXPECT_FALSE(WTFitsField("一二三四五六七", 20, false));
    EXPECT_TRUE(WTFitsField("123456789012345678", 20, false));
}

TEST(FixedFields, FormatsTakeNumbersOnlyForTheirPlaceholders) {
    EXPECT_EQ(WTFormatInts("松开即刻加载数据[%d-%d]", {26, 50}), "松开即刻加载数据[26-50]");
    EXPECT_EQ(WTFormatInts("%s %d %d", {1}), "%s 1 %d");
    EXPECT_EQ(WTFormatInts("100%", {5}), "100%");
}

}  // namespace
