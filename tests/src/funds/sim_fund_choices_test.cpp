// What the customer chose on the fund pages stays what he chose when the page is shown again and what he chose
// from comes again, in another order or without it: the shareholder account of an exchange fund order, his
// answers to the risk questionnaire, the fund order he tapped in the cancel grid. trade-sim receives what he
// chose, and no mark or choice lands on another thing.
#include <string>

#include "funds/WTFundCancelTableViewController.h"
#include "funds/WTFundRiskAssessmentViewController.h"
#include "funds/WTIFundEntrustViewController.h"
#include "funds_fixture.h"

namespace {

class FundChoices : public fundtest::FundsTest {
protected:
    using ordtest::OrdersTest::settle;
    using fundtest::FundsTest::settle;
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

// The default result names the level he is told of (保守型, the code "1" the app keeps), wherever the broker's
// levels list it: they came in another order (the first record 稳健型) or without it. Without it no level is named,
// as with no levels, and the broker's refusal is what he reads. 返回 after some answers (his points partial) and
// 取消 on the offer alike.
TEST_F(FundChoices, TheDefaultResultNamesTheLevelHeIsToldOf) {
    openWindow();
    waitForReply(11147);
    enum class Levels { AsGiven, Reordered, WithoutLevel1 };
    enum class Ends { Back, CancelOnTheOffer };
    struct Case {
        const char* name;
        Levels levels;
        int answered;  // questions answered D (10 points) before he ends
        Ends ends;
        const char* sent;     // 1333|1322
        const char* refused;  // the broker's words, or nothing: committed, the information page opens
        const char* kept;     // JJDFSTR|JJVALUE
    } cases[] = {
        {"as given, back at once", Levels::AsGiven, 0, Ends::Back, "0,,0,,|1", nullptr, "1|0"},
        {"reordered, back after three", Levels::Reordered, 3, Ends::Back, "0,,0,,|1", nullptr, "1|30"},
        {"reordered, cancel on the offer", Levels::Reordered, 10, Ends::CancelOnTheOffer, "0,,0,,|1", nullptr,
         "1|100"},
        {"without 1, back after three", Levels::WithoutLevel1, 3, Ends::Back, "|", "答题结果不正确", "1|30"},
        {"without 1, cancel on the offer", Levels::WithoutLevel1, 10, Ends::CancelOnTheOffer, "|", "答题结果不正确",
         "1|100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.levels == Levels::Reordered) server.setFaults({{.kind = sim::TradeFaultKind::Reorder, .functions = {12078}, .times = 1}});
        else if (c.levels == Levels::WithoutLevel1)
            server.setFaults({{.kind = sim::TradeFaultKind::LeaveOut, .functions = {12078}, .times = 1, .holding = "1322=1"}});
        else server.clearFaults();
        post("Entrust");
        waitForReply(11134);
        post("FundRiskAssessment");
        waitForReply(12078);
        auto* quiz = showInWindow<WTFundRiskAssessmentViewController>("FundRiskAssessment");
        ASSERT_NE(quiz, nullptr);
        ASSERT_EQ(quiz->quizIndex(), 0);
        const size_t committed = requestsOf(12068).size();
        for (int i = 0; i < c.answered; ++i) {
            quiz->didSelectRowAtIndexPath(*quiz->optionList(), {0, 3});
            quiz->nextItem()->perform();
        }
        if (c.ends == Ends::Back) {
            quiz->backItem()->perform();
            const std::string told = alertText();
            EXPECT_EQ(told.substr(0, told.find("保守型") + std::string("保守型").size()),
                      "提示信息|尊敬的客户: 系统默认您目前的基金风险承受类型为：保守型");
            answer(0);
        } else {
            EXPECT_NE(alertText().find("(5)进取型"), std::string::npos) << alertText();
            answer(0);  // "取消"
        }
        waitForReply(12068);
        ASSERT_EQ(requestsOf(12068).size(), committed + 1);
        EXPECT_EQ(sentTags(12068, {"1333", "1322"}), c.sent);
        if (c.refused) {
            EXPECT_EQ(answer(0), std::string("提示信息|") + c.refused + "|返回");
        } else {
            waitForReply(12078);
            EXPECT_NE(shownPage<WTFundRiskInfoViewController>(), nullptr);
        }
        EXPECT_EQ(engine.JJDFSTR + "|" + engine.JJVALUE, c.kept);
        settle();
    }
}

// The questions asked again while an earlier answer is late: the late one, coming after he answered some of the
// questions, leaves his place, his answers and his score as they are, and the result he commits is scored on the
// answers he gave.
TEST_F(FundChoices, ALateAnswerOfTheQuestionsLeavesTheQuestionnaireWhereHeIs) {
    openWindow();
    waitForReply(11147);
    server.setFaults({{.kind = sim::TradeFaultKind::HoldAside, .functions = {12076}, .times = 1}});
    post("FundRiskAssessment");
    auto* quiz = showInWindow<WTFundRiskAssessmentViewController>("FundRiskAssessment");
    ASSERT_NE(quiz, nullptr);
    waitUntilHeld();
    ASSERT_EQ(quiz->quizIndex(), -1);
    visitAnotherScreen();  // shown again, it asks again: this answer comes at once
    ASSERT_TRUE(waitFor([&] { return quiz->quizIndex() == 0; }));
    for (int i = 0; i < 3; ++i) {
        quiz->didSelectRowAtIndexPath(*quiz->optionList(), {0, 3});
        quiz->nextItem()->perform();
    }
    const std::string fourth = quiz->quizLabel()->text();
    server.releaseHeld();
    waitForReply(12078);
    settle();
    EXPECT_EQ(quiz->quizIndex(), 3);
    EXPECT_EQ(quiz->quizLabel()->text(), fourth);
    EXPECT_EQ(quiz->point(), 30);
    for (int i = 3; i < 10; ++i) quiz->nextItem()->perform();
    EXPECT_EQ(quiz->point(), 37);
    ASSERT_NE(alertText().find("得分为：37"), std::string::npos) << alertText();
    answer(1);  // "接受"
    waitForReply(12068);
    EXPECT_EQ(sentTags(12068, {"1333", "1322"}), "10,D(10);D(10);D(10);A(1);A(1);A(1);A(1);A(1);A(1);A(1);,37, ,|2");
    waitForReply(12078);
    EXPECT_NE(shownPage<WTFundRiskInfoViewController>(), nullptr);  // committed
}

// The fund order he tapped in the cancel grid stays marked on its own row when the grid comes again in another
// order; once it is cancelled, no row is marked.
TEST_F(FundChoices, TheTappedOrderStaysMarkedOnItsOwnRow) {
    const std::string first = placePurchase("100"), second = placePurchase("200");
    auto* page = openPage<WTFundCancelTableViewController>("FundCancelTable");
    ASSERT_NE(page, nullptr);
    waitForReply(11908);
    ASSERT_EQ(page->listData.size(), 2u);
    ASSERT_EQ(cell(*page->listView, "1042", 0).text, first);
    window->layoutAndDisplay();
    ASSERT_TRUE(tapReaching(*page->listView->fixedColumn()->contentTableView()->cellForRowAtIndexPath({0, 0})));
    pumpAll();
    EXPECT_EQ(answer(0).substr(0, std::string("基金撤单确认信息").size()), "基金撤单确认信息");  // "取消"
    EXPECT_EQ(page->listView->selectRow(), 0);

    server.setFaults({{.kind = sim::TradeFaultKind::Reorder, .functions = {11908}, .times = 1}});
    visitAnotherScreen();
    waitForReply(11908);
    ASSERT_EQ(cell(*page->listView, "1042", 1).text, first);
    EXPECT_EQ(page->listView->selectRow(), 1);

    // Cancelled, it leaves the grid, and the order that takes its place is not marked.
    window->layoutAndDisplay();
    ASSERT_TRUE(tapReaching(*page->listView->fixedColumn()->contentTableView()->cellForRowAtIndexPath({0, 1})));
    pumpAll();
    answer(1);
    waitForReply(11902);
    EXPECT_EQ(sent(11902, "1042"), first);
    EXPECT_EQ(answer(0), "提示信息|撤单成功|返回");
    waitForReply(11908);
    ASSERT_EQ(page->listData.size(), 1u);
    EXPECT_EQ(cell(*page->listView, "1042", 0).text, second);
    EXPECT_EQ(page->listView->selectRow(), -1);
}

}  // namespace
