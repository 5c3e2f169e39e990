// What the fund pages read from the engine's latest replies (with and without the login's column
// layout) and the texts they build: the questionnaire's answers and the risk information.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "funds/WTFundCommon.h"
#include "funds/WTFundRiskAssessmentViewController.h"
#include "trade/TradeDataEngine.h"

namespace {

struct FundReaders : ::testing::Test {
    std::shared_ptr<TradeDataEngine> engine = std::make_shared<TradeDataEngine>();

    // A record of a table reply with a layout: tag=value pairs in reply order.
    template <class R> static std::shared_ptr<R> record(std::vector<std::pair<std::string, std::string>> fields) {
        auto r = std::make_shared<R>();
        for (auto& [tag, value] : fields) r->appendField(tag, value);
        return r;
    }
};

TEST_F(FundReaders, FundInformationByLayoutColumnsOrFixedSlots) {
    engine->Str1091 = "固定名称";
    engine->Str1094 = "1.0000";
    engine->Str1123 = "正常";
    auto info = WTLatestFundInformation(*engine);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name + "|" + info->netValue + "|" + info->status, "固定名称|1.0000|正常");

    // With a layout the columns decide: by tag or by title, a later column of a meaning winning, the
    // record's first value of a tag taken; a column the record lacks changes nothing.
    engine->Headers11917 = {"代码", "基金名称", "净值", "简称", "基金状态", "缺"};
    engine->fields11917 = {"1090", "9001", "1094", "1091", "1123", "1999"};
    engine->JJXX11917 = {record<FundMessageTableList>(
        {{"1090", "110011"}, {"9001", "长名"}, {"1094", "2.3456"}, {"1091", "短名"}, {"1091", "后一个"}, {"1123", "暂停"}})};
    info = WTLatestFundInformation(*engine);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name + "|" + info->netValue + "|" + info->status, "短名|2.3456|暂停");

    // The company and name of the conversion's out fund are the record's own fields, the last of a tag.
    auto named = WTLatestFundCompanyAndName(*engine);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->name, "后一个");
    EXPECT_EQ(named->company, "");

    engine->JJXX11917.clear();
    EXPECT_FALSE(WTLatestFundInformation(*engine));
    EXPECT_FALSE(WTLatestFundCompanyAndName(*engine));
}

TEST_F(FundReaders, AvailableFundsAndRedeemableShares) {
    engine->ZJYE1078 = "100.00";
    EXPECT_EQ(WTLatestAvailableFunds(*engine), "100.00");
    engine->Headers11105 = {"币种", "可用资金"};
    engine->fields11105 = {"1028", "9078"};
    EXPECT_EQ(WTLatestAvailableFunds(*engine), "");  // a layout and no record
    engine->ZCCX11104 = {record<CapitalTableList>({{"1028", "0"}, {"9078", "88.00"}})};
    EXPECT_EQ(WTLatestAvailableFunds(*engine), "88.00");

    EXPECT_EQ(WTLatestRedeemableShares(*engine), "0");  // no holding
    auto fixed = std::make_shared<FundHoldingTableList>();
    fixed->setTag(1098, "300.00");
    engine->FUHO11906 = {fixed};
    EXPECT_EQ(WTLatestRedeemableShares(*engine), "300.00");
    engine->Headers11907 = {"基金代码", "可赎份额"};
    engine->fields11907 = {"1090", "9098"};
    engine->FUHO11906 = {record<FundHoldingTableList>({{"1090", "110011"}, {"9098", "250.00"}})};
    EXPECT_EQ(WTLatestRedeemableShares(*engine), "250.00");
}

ns::Ref<JJTestList> question(std::vector<std::string> points) {
    auto q = std::make_shared<JJTestList>();
    q->setTag(1360, "问题");
    q->setTag(1381, std::to_string(points.size()));
    for (size_t k = 0; k < points.size(); ++k) {
        q->setTag(int(1361 + k), "答案" + std::to_string(k));
        q->setTag(int(1371 + k), points[k]);
    }
    q->buildAnswerLists();
    return q;
}

TEST(FundQuestionnaire, AnswersTextNamesEachAnswerWithItsPoints) {
    std::vector<ns::Ref<JJTestList>> qs = {question({"1", "3", "5"}), question({"1", "3", "5"}), question({"1", "3", "5"})};
    qs[0]->answerIndex = 0;
    qs[1]->answerIndex = 2;
    qs[2]->answerIndex = 1;
    const std::string text = WTFundRiskAssessmentViewController::answersText(qs, 3, 9);
    EXPECT_EQ(text, "3,A(1);C(5);B(3);,9, ,");
    EXPECT_EQ(text.size(), 22u);
    // An answer past its points has none to name; only the first n questions count.
    qs[0]->answerIndex = 5;
    EXPECT_EQ(WTFundRiskAssessmentViewController::answersText(qs, 1, 0), "1,F();,0, ,");
}

ns::Ref<JJBZList> level(const char* code, const char* name, const char* low, const char* high) {
    auto l = std::make_shared<JJBZList>();
    l->setTag(1322, code);
    l->setTag(1336, name);
    l->setTag(1354, low);
    l->setTag(1355, high);
    return l;
}

TEST(FundRiskInformation, TextForEachKindOfRecord) {
    const std::vector<ns::Ref<JJBZList>> levels = {level("1", "保守型", "0", "20"), level("2", "稳健型", "21", "40")};
    const std::string table = "得分区间－说明：基金投资人的测评分值区间及风险类型对应表如下所示：\n"
                              "得分区间--保守型:0-20\n得分区间--稳健型:21-40\n"
                              "\n\n参考投资比例－说明：示范证券"
                              "根据每个类型基金投资人对应的基金风险等级，建议您在做基金投资时，参考如下投资比例来分配。\n\n"
                              "参考投资比例－保守型客户：\n参考投资比例－稳健型客户：\n";
    struct Case {
        const char *level, *score;
        bool withLevels;
        std::string head;
    } cases[] = {
        {"", "", true, "当前风险评价类型：\n当前风险评价得分：\n\n"},
        {"(null)", "7", true, "当前风险评价类型：(null)\n当前风险评价得分：7\n\n"},
        {"02", "30", true, "当前风险评价类型：(2) 稳健型\n当前风险评价得分：30\n\n"},  // matched by value
        {"9", "30", true, "当前风险评价类型：\n当前风险评价得分：30\n\n"},
        {"2", "30", false, "当前风险评价得分：30\n\n"},  // no levels: no type line
    };
    for (const Case& c : cases) {
        const auto ls = c.withLevels ? levels : std::vector<ns::Ref<JJBZList>>{};
        std::string text = WTFundRiskInfoViewController::riskInfoText(c.level, c.score, ls, "示范证券");
        ASSERT_EQ(text.substr(0, c.head.size()), c.head) << c.level;
        if (c.withLevels) {
            EXPECT_EQ(text.substr(c.head.size()), table) << c.level;
        }
    }
}

TEST(FundRiskInformation, BrokerNameOfThePhoneInUseOrNone) {
    TradeDataEngine& e = TradeDataEngine::Instance();
    e.MobileAccountArray = {std::make_shared<MobileAccountList>("13800000000", "x", "示范证券")};
    e.selectVerifiedPhone(e.MobileAccountArray.front());
    EXPECT_EQ(WTFundRiskInfoViewController::brokerName(), "示范证券");
    e.selectVerifiedPhone(nullptr);
    EXPECT_EQ(WTFundRiskInfoViewController::brokerName(), "");
    // The entry chosen, once the list no longer holds it (a wipe), names no broker.
    e.selectVerifiedPhone(e.MobileAccountArray.front());
    e.MobileAccountArray.clear();
    EXPECT_EQ(WTFundRiskInfoViewController::brokerName(), "");
}

// The words of an order the broker's risk warning held back, where the warning can no longer be answered: what was
// not done and how to answer it, then the broker's warning whole, every word in its order, whatever it asks and
// however it is marked; only the blanks around it are left out. Nothing is taken for a question and cut.
TEST(FundRiskWarning, HeldBackWordsKeepEveryWordOfTheBrokersWarning) {
    const std::string held = "委托没有提交，须先确认风险。如仍要委托，请重新委托，并在风险提示中点击“确定”。";
    const std::string quoted = held + "风险提示原文：";
    const std::string why = "风险提示:甲基金的风险等级(5)高于您的风险承受能力";
    const std::string warnings[] = {
        // A reason whose own clause ends in a question mark.
        why + "？",
        "该基金风险等级较高，超出您的承受能力？请谨慎投资。",
        // "是否" in a statement.
        "请核实您是否已阅读基金风险揭示书。",
        "该基金为高风险产品，是否保本以基金合同为准",
        "是否购买请自行判断",
        why + "，是否保本以基金合同为准，是否购买请自行判断。",
        // A question without its mark, the warning a question alone, a question with its answers named.
        why + "，您确定继续吗",
        "是否继续?",
        "请确认是否继续购买。",
        "？",
        why + "，是否继续购买（确定/取消）",
        why + "（确定/取消）",
        // Marks of a page, line breaks, tabs and full-width blanks inside it, English marks.
        "<p>" + why + "。</p><p>是否继续？</p>",
        why + "</p><p>。",
        why + "（。）",
        "风险提示：\r\n甲基金的风险等级(5)高于您的风险承受能力\r\n是否继续?\r\n该基金可能亏损全部本金。",
        why + "\t是否继续？\t注：该基金不保本。",
        why + "　您确定要购买吗？　请谨慎投资。",
        "Warning: the fund's risk (R5) is above your level (C2). Do you want to continue?",
        "风险提示:该基金风险较高.您确定要购买吗?净值1.05,详见www.example.com.",
        // The shapes of the earlier rounds.
        why + ",是否继续?",
        "该基金风险等级较高，超出您的承受能力。是否确认购买？",
        "风险等级高于您的风险承受能力",
        why + "：是否继续？",
        why + "是否继续?",
        why + "，请确认是否继续购买。",
        "该基金风险极高！是否继续？",
        "请您根据自身情况判断是否适合购买,是否继续?",
        "该基金风险较高\r\n您确定要购买吗？",
        "该基金风险等级高于您的风险承受能力您确定要购买吗？",
        "该基金风险较高。您了解吗？是否继续？注：该基金不保本。",
        why + "，请确认是否继续购买。确认请按确定，否则请按取消。",
        "是否继续？\r\n" + why,
        "该基金年化波动率为12.5%您确定要购买吗？",
    };
    for (const std::string& w : warnings) EXPECT_EQ(WTRiskHeldBackWords(w), quoted + w) << w;

    // Blanks around the warning are no words of it; a warning of blanks alone leaves the kit's words.
    const struct {
        std::string warning, words;
    } blanks[] = {
        {"\t " + why + ",是否继续?　\r\n", quoted + why + ",是否继续?"},
        {"\r\n请确认是否继续购买。\t　\r\n", quoted + "请确认是否继续购买。"},
        {"　\u00a0是否继续？\n" + why + "。 ", quoted + "是否继续？\n" + why + "。"},
        {" \r\n\t　", held},
    };
    for (const auto& c : blanks) EXPECT_EQ(WTRiskHeldBackWords(c.warning), c.words) << c.warning;
}

}  // namespace
