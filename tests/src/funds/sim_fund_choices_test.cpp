// What the customer chose on the fund pages stays what he chose when the page is shown again and what he chose
// from comes again, in another order or without it: the shareholder account of an exchange fund order, his
// answers to the risk questionnaire. trade-sim receives what he chose.
#include <string>

#include "funds/WTFundRiskAssessmentViewController.h"
#include "funds/WTIFundEntrustViewController.h"
#include "funds_fixture.h"

namespace {

class FundChoices : public fundtest::FundsTest {
protected:
    template <class Page> Page* openPage(const std::string& name) {
        openWindow();
        waitForReply(11147);
        post(name);
        return showInWindow<Page>(name);
    }
};

// The account the fund's look-up chose (the Shenzhen one, not the first) is the one the order names after the
// page was shown again: the confirmation does not show it, so nothing but the page can keep it right.
TEST_F(FundChoices, AnExchangeFundOrderKeepsTheAccountOfItsMarketWhenThePageComesBack) {
    auto* page = openPage<WTIFundEntrustViewController>("IFundEntrustSG");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->accountField()->text(), "A100000001");
    type(page->fundCodeField(), "160505");
    waitForReply(11102);
    waitForReply(11104);
    EXPECT_EQ(page->accountField()->text(), "0100000001");
    visitAnotherScreen();
    settle(*page);
    EXPECT_EQ(page->accountField()->text(), "0100000001");
    type(page->amountField(), "2000");
    press(page->submitButton());
    EXPECT_EQ(answer(1), "场内基金申购确认信息|基金名称：" + fundName("160505") + "\n申购金额：2000\n可用资金：100000.00\n   是否交易？\n|返回|确定");
    waitForReply(12018);
    EXPECT_EQ(sentTags(12018, {"1021", "1019", "1003", "1036"}), "2|0100000001|0|160505");
    while (ui::AlertView::current()) answer(0);

    // An account stepped to by hand stays too.
    press(page->accountField()->leftButton());
    EXPECT_EQ(page->accountField()->text(), "A100000001");
    visitAnotherScreen();
    settle(*page);
    EXPECT_EQ(page->accountField()->text(), "A100000001");
}

// Shown again halfway, the questionnaire goes on from the question he was at, with his answers and his score:
// the questions are not asked again and laid over his.
TEST_F(FundChoices, TheQuestionnaireGoesOnWithHisAnswersWhenThePageComesBack) {
    auto* quiz = openPage<WTFundRiskAssessmentViewController>("FundRiskAssessment");
    ASSERT_NE(quiz, nullptr);
    waitForReply(12078);
    ASSERT_EQ(quiz->quizIndex(), 0);
    // D (10 points) on the first three questions.
    for (int i = 0; i < 3; ++i) {
        quiz->didSelectRowAtIndexPath(*quiz->optionList(), {0, 3});
        quiz->nextItem()->perform();
    }
    const std::string fourth = quiz->quizLabel()->text();
    const size_t asked = requestsOf(12076).size();
    visitAnotherScreen();
    waitForReply(12078);
    EXPECT_EQ(requestsOf(12076).size(), asked);
    EXPECT_EQ(quiz->quizIndex(), 3);
    EXPECT_EQ(quiz->quizLabel()->text(), fourth);
    EXPECT_EQ(quiz->point(), 30);
    // A (1) on the other seven: 37.
    for (int i = 3; i < 10; ++i) {
        EXPECT_EQ(quiz->nextItem()->title(), i < 9 ? "下一题目" : "确定") << i;
        quiz->nextItem()->perform();
    }
    EXPECT_EQ(quiz->point(), 37);
    ASSERT_EQ(alertText().substr(0, alertText().find('|')), "基金风险承受能力测评") << alertText();
    answer(1);  // "接受"
    waitForReply(12068);
    EXPECT_EQ(sent(12068, "1333"), "10,D(10);D(10);D(10);A(1);A(1);A(1);A(1);A(1);A(1);A(1);,37, ,");
}

}  // namespace
