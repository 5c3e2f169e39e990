// Records of the account check, bank list, risk questionnaire and margin tables, and the two small
// value records of the order forms.
#include <gtest/gtest.h>

#include "trade/JJTestList.h"
#include "trade/WTAssets.h"
#include "trade/WTSellBuyItem.h"
#include "trade/account_records.h"
#include "trade/margin_records.h"

namespace {

// A question record filled as its decoder fills it: the given tag fields, then the answer lists.
std::shared_ptr<JJTestList> question(std::initializer_list<std::pair<int, const char*>> fields) {
    auto q = std::make_shared<JJTestList>();
    for (auto& [tag, value] : fields) EXPECT_TRUE(q->setTag(tag, value)) << tag;
    q->buildAnswerLists();
    return q;
}

}  // namespace

TEST(AccountRecords, FixedFormFieldsAndUnknownTags) {
    TradeAccountList a;
    EXPECT_TRUE(a.setTag(1016, "880001"));
    EXPECT_FALSE(a.setTag(1036, "600000"));  // not a field of the class: skipped
    ASSERT_NE(a.get1016String(), nullptr);
    EXPECT_EQ(*a.get1016String(), "880001");
    EXPECT_EQ(a.get1005String(), nullptr);
    EXPECT_FALSE(a.WTHead.has_value());

    // 32002 before 32003: each lands in its own field; a missing flag stays null.
    JudgeNewAccountList j;
    EXPECT_TRUE(j.setTag(32002, "0101"));
    EXPECT_EQ(*j.get32002String(), "0101");
    EXPECT_EQ(j.get32003String(), nullptr);

    TransferList bank;
    EXPECT_TRUE(bank.setTag(1186, "B01"));
    EXPECT_TRUE(bank.setTag(1186, "B02"));  // a repeated tag keeps the last value
    EXPECT_EQ(*bank.get1186String(), "B02");
    EXPECT_EQ(bank.get1303String(), nullptr);
    EXPECT_TRUE(bank.setTag(1303, ""));  // an empty value is a text, not null
    ASSERT_NE(bank.get1303String(), nullptr);
    EXPECT_EQ(*bank.get1303String(), "");
}

TEST(MarginRecords, CarryEveryFieldInLayoutForm) {
    List12140 r;
    EXPECT_FALSE(r.setTag(1036, "600000"));  // no tag fields at all
    r.appendField("1036", "600000");
    r.appendField("9999", "x");  // a tag no other record knows
    r.appendField("1036", "600001");
    ASSERT_NE(r.getWTHead(), nullptr);
    EXPECT_EQ(*r.getWTHead(), (WTTextList{"1036", "9999", "1036"}));
    EXPECT_EQ(*r.getWTField(), (WTTextList{"600000", "x", "600001"}));
    List13082 empty;
    EXPECT_EQ(empty.getWTHead(), nullptr);
    EXPECT_EQ(empty.getWTField(), nullptr);
}

TEST(RiskQuestion, AnswerListsFollowTheCount) {
    // Count 3 with five answers present: the lists hold answers 1-3, the rest stay in their fields.
    auto q = question({{1360, "Q"}, {1381, "3"}, {1361, "a"}, {1371, "1"}, {1362, "b"}, {1372, "2"},
                       {1363, "c"}, {1373, "3"}, {1364, "d"}, {1374, "4"}, {1370, "j"}, {1380, "10"}});
    ASSERT_NE(q->getTitle(), nullptr);
    EXPECT_EQ(*q->getTitle(), (WTTextList{"a", "b", "c"}));
    EXPECT_EQ(*q->getValue(), (WTTextList{"1", "2", "3"}));
    EXPECT_EQ(*q->str1364, "d");
    EXPECT_EQ(*q->str1380, "10");
    EXPECT_EQ(q->answerIndex, 0);

    // Ten answers: the last pair is tags 1370 and 1380.
    auto ten = question({{1381, "10"}, {1361, "a"}, {1371, "1"}, {1362, "b"}, {1372, "2"}, {1363, "c"},
                         {1373, "3"}, {1364, "d"}, {1374, "4"}, {1365, "e"}, {1375, "5"}, {1366, "f"},
                         {1376, "6"}, {1367, "g"}, {1377, "7"}, {1368, "h"}, {1378, "8"}, {1369, "i"},
                         {1379, "9"}, {1370, "j"}, {1380, "10"}});
    ASSERT_NE(ten->getTitle(), nullptr);
    EXPECT_EQ(ten->getTitle()->back(), "j");
    EXPECT_EQ(ten->getValue()->back(), "10");
}

TEST(RiskQuestion, CountOutsideOneToTenLeavesNoLists) {
    for (const char* count : {"0", "11", "-1", "abc"}) {
        auto q = question({{1360, "Q"}, {1381, count}, {1361, "a"}, {1371, "1"}});
        EXPECT_EQ(q->getTitle(), nullptr) << count;
        EXPECT_EQ(q->getValue(), nullptr) << count;
        EXPECT_EQ(*q->str1361, "a");
    }
    auto missing = question({{1360, "Q"}, {1361, "a"}, {1371, "1"}});
    EXPECT_EQ(missing->getTitle(), nullptr);
}

TEST(RiskQuestion, MissingAnswersKeepBothListsTheSameLength) {
    // Four answers promised; answer 2 has no score and answer 4 is absent altogether.
    auto q = question({{1381, "4"}, {1361, "a"}, {1371, "1"}, {1362, "b"}, {1363, "c"}, {1373, "3"}});
    ASSERT_NE(q->getTitle(), nullptr);
    EXPECT_EQ(*q->getTitle(), (WTTextList{"a", "c"}));
    EXPECT_EQ(*q->getValue(), (WTTextList{"1", "3"}));
}

TEST(RiskBand, BoundsAreInclusiveIntegers) {
    JJBZList band;
    band.setTag(1322, "2");
    band.setTag(1336, "稳健型");
    band.setTag(1354, "20");
    band.setTag(1355, "35");
    struct Case {
        int score;
        bool in;
    };
    for (Case c : {Case{19, false}, Case{20, true}, Case{27, true}, Case{35, true}, Case{36, false}})
        EXPECT_EQ(band.containsScore(c.score), c.in) << c.score;
    EXPECT_EQ(*band.get1336String(), "稳健型");
}

TEST(SellBuyItem, DefaultColoursAndSeparateSetters) {
    WTSellBuyItem empty;
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.price, "");
    EXPECT_EQ(empty.quantity, "");
    EXPECT_EQ(empty.nameColor, 0xFFFFFFFFu);
    EXPECT_EQ(empty.priceColor, 0xFFFFFFFFu);
    EXPECT_EQ(empty.quantityColor, 0xFFFFFF00u);

    WTSellBuyItem row("卖一", "10.01", "300");
    row.priceColor = 0xFFFF0000;
    EXPECT_EQ(row.name, "卖一");
    EXPECT_EQ(row.nameColor, 0xFFFFFFFFu);
    EXPECT_EQ(row.quantityColor, 0xFFFFFF00u);

    WTAssets assets;
    EXPECT_EQ(assets.tatalAssets, "");
}
