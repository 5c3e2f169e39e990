// The exchange-listed fund pages after a login at the trade test server: purchase, subscription and
// redemption through a shareholder account, and the merge and split forms; what each sends, and that
// an order carries the exchange of the code it names.
#include <string>

#include "funds/WTFundMargerViewController.h"
#include "funds/WTIFundEntrustViewController.h"
#include "funds_fixture.h"
#include "trade_kit/WTPageRequester.h"

namespace {

class ExchangeFunds : public fundtest::FundsTest {};

TEST_F(ExchangeFunds, PurchaseLooksUpTheCodeAndChoosesItsMarketsAccount) {
    auto page = show<WTIFundEntrustViewController>("WTIFundEntrustSGViewController");
    EXPECT_EQ(page->title(), "场内申购");
    EXPECT_EQ(page->accountField()->text(), "A100000001");
    // The arrows wrap around at both ends.
    step(page->accountField(), 1);
    EXPECT_EQ(page->accountField()->text(), "0100000001");
    step(page->accountField(), 2);
    EXPECT_EQ(page->accountField()->text(), "A100000001");
    tap(centreOf(page->accountField()));
    EXPECT_FALSE(page->accountField()->isFirstResponder());

    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|  基金代码和申购金额必须填写。|返回");
    type(page->fundCodeField(), "160505");
    waitForReply(11102);
    waitForReply(11104);
    EXPECT_FALSE(page->fundCodeField()->isFirstResponder());
    EXPECT_EQ(sentTags(11102, {"1003", "1036"}), "0|160505");
    EXPECT_EQ(sentTags(11104, {"1028", "1234"}), "|1");
    EXPECT_EQ(shown({page->accountField(), page->fundNameField(), page->availableFundsField()}),
              "0100000001|" + fundName("160505") + "|100000.00");  // the Shenzhen account, for a Shenzhen fund

    // Unanswered, the order keeps its wait alert up; the form is empty at once, the account stays.
    server.setFaults({sim::TradeFault{sim::TradeFaultKind::Silence, {12018}, 1}});
    type(page->amountField(), "2000");
    page->submitAction();
    EXPECT_EQ(answer(1), "场内基金申购确认信息|基金名称：" + fundName("160505") + "\n申购金额：2000\n可用资金：100000.00\n   是否交易？\n|返回|确定");
    EXPECT_EQ(shown({page->fundCodeField(), page->amountField(), page->availableFundsField(), page->fundNameField()}), "|||");
    EXPECT_EQ(page->accountField()->text(), "0100000001");
    waitFor([this] { return requestsOf(12018).size() == 1; });
    advance(0.5);
    EXPECT_EQ(answer(0), "提示信息|  委托请求提交中，请稍后......|返回");
    EXPECT_EQ(sentTags(12018, {"1026", "1021", "1019", "1003", "1036", "1041", "1040"}), "0|2|0100000001|0|160505||2000");

    // While its answer is awaited the button is off and says so: the same order typed again and tapped places
    // nothing, and a submit that reaches the page is refused with words.
    type(page->fundCodeField(), "160505");
    waitForReply(11102);
    waitForReply(11104);
    type(page->amountField(), "2000");
    EXPECT_FALSE(page->submitButton()->isEnabled());
    EXPECT_EQ(page->submitButton()->titleForState(ui::ControlStateNormal), "发送中…");
    tapCovered(*page->submitButton());
    pumpAll();
    EXPECT_EQ(ui::AlertView::current(), nullptr);
    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|上一笔请求正在发送，请等待它的结果后再提交。|返回");
    EXPECT_EQ(requestsOf(12018).size(), 1u);
    // At the time-out the customer is told the result is unknown and where to look; then the button works.
    advance(WTPageRequester::replyTimeout + 0.1);
    EXPECT_EQ(answer(0), "提示信息|服务器没有应答，委托结果未知，请到“当日委托”查看。|返回");
    EXPECT_TRUE(page->submitButton()->isEnabled());
    EXPECT_EQ(book().capital[0].frozen, 200000);

    // The server never answers that order: its link is ended, as a restart of the server would, so that the
    // next order's answer is not taken for it. The next confirmation names the earlier order's unknown result
    // first. Answered, the wait alert closes and the contract number shows.
    server.dropConnections();
    ASSERT_TRUE(waitFor([this] { return engine.openRequests() == 0; }));
    pumpAll();
    EXPECT_EQ(ui::AlertView::current(), nullptr);  // the lost link adds nothing to the unknown result
    page->submitAction();
    EXPECT_EQ(alertText().rfind("场内基金申购确认信息|注意：上一笔委托结果未知", 0), 0u) << alertText();
    answer(1);
    waitForReply(12018);
    EXPECT_EQ(answer(0), "提示信息|  委托请求提交成功。合同号为：" + book().fundOrders.back().contract + "|返回");
    EXPECT_EQ(ui::AlertView::current(), nullptr);
    EXPECT_EQ(book().capital[0].frozen, 400000);  // the first order and the one placed after the notice
}

TEST_F(ExchangeFunds, AnOrderGoesOnlyForTheCodeLastLookedUp) {
    auto page = show<WTIFundEntrustViewController>("WTIFundEntrustRGViewController");
    EXPECT_EQ(page->title(), "场内认购");
    type(page->fundCodeField(), "519888");
    waitForReply(11102);
    waitForReply(11104);
    EXPECT_EQ(page->market(), std::optional<std::string>("1"));
    EXPECT_EQ(page->accountField()->text(), "A100000001");

    // Another code whose look-up fails: its market is unknown, and nothing is ordered.
    type(page->fundCodeField(), "");
    window->sendKey(ui::Key::Backspace);
    pumpAll();
    EXPECT_FALSE(page->market());
    window->sendText("9");
    waitForReply(11102);
    EXPECT_EQ(answer(0), "提示信息|证券代码519889不存在|返回");
    type(page->amountField(), "1000");
    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|  基金代码未查询成功，不能交易。|返回");
    EXPECT_TRUE(requestsOf(12018).empty());

    // Back to the fund: its own look-up gives the order its exchange.
    page->fundCodeField()->setText("");
    type(page->fundCodeField(), "519888");
    waitForReply(11102);
    waitForReply(11104);
    type(page->amountField(), "1000");
    page->submitAction();
    EXPECT_EQ(answer(1).substr(0, std::string("场内基金认购确认信息|").size()), "场内基金认购确认信息|");
    waitForReply(12018);
    EXPECT_EQ(sentTags(12018, {"1026", "1021", "1019", "1003", "1036", "1040"}), "2|3|A100000001|1|519888|1000");
    EXPECT_NE(answer(0).find("  委托请求提交成功。合同号为："), std::string::npos);
}

// The redemption shows what the account can redeem, as the merge page does for the same fund, and after a
// redemption what is left.
TEST_F(ExchangeFunds, RedemptionShowsTheRedeemableSharesAndRefusesWithoutAccounts) {
    auto page = show<WTIFundEntrustViewController>("WTIFundAtoneViewController");
    EXPECT_EQ(page->title(), "场内赎回");
    type(page->fundCodeField(), "160505");
    waitForReply(11102);
    waitForReply(11110);
    pumpAll();
    EXPECT_TRUE(requestsOf(11104).empty());
    EXPECT_EQ(sentTags(11110, {"1021", "1019", "1003", "1036", "1041", "1078", "1247"}), "2|0100000001|0|160505|1.82|0|0");
    EXPECT_EQ(shown({page->fundNameField(), page->availableFundsField()}), fundName("160505") + "|500.00");
    type(page->amountField(), "100");
    page->submitAction();
    EXPECT_EQ(answer(1), "场内基金赎回确认信息|基金名称：" + fundName("160505") + "\n赎回份额：100\n可赎份额：500.00\n   是否交易？\n|返回|确定");
    waitForReply(12018);
    EXPECT_EQ(sentTags(12018, {"1026", "1021", "1019", "1003", "1036", "1040"}), "1|2|0100000001|0|160505|100");
    EXPECT_NE(answer(0).find("  委托请求提交成功。合同号为："), std::string::npos);
    // The fund looked up again: 100 of the 500 shares are held for the redemption.
    waitFor([this] { return requestsOf(11110).size() == 2; });
    waitForReply(11110);
    pumpAll();
    EXPECT_EQ(shown({page->fundCodeField(), page->fundNameField(), page->availableFundsField(), page->amountField()}),
              "160505|" + fundName("160505") + "|400.00|");

    // A session without shareholder accounts orders nothing.
    engine.GDYD1019.clear();
    engine.GDYD1021.clear();
    page->viewWillDisappear(false);
    page->viewWillAppear(false);
    type(page->fundCodeField(), "160505");
    waitForReply(11102);
    type(page->amountField(), "100");
    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|没有股东账号不能交易。|返回");
}

TEST_F(ExchangeFunds, MergeLooksUpAndSendsTheShares) {
    auto page = show<WTFundMargerViewController>("WTFundMargerViewController");
    EXPECT_EQ(page->title(), "基金合并");
    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|必须填写6位证券代码|取消");
    type(page->fundCodeField.get(), "16050");
    type(page->amountField.get(), "100");
    window->sendKey(ui::Key::Backspace);  // editing the amount is no edit of the code
    pumpAll();
    EXPECT_EQ(page->amountField.get()->text(), "10");

    // The seventh character replaces the code by its first six and looks it up; every edit of the code
    // empties the rest of the form.
    type(page->fundCodeField.get(), "57");
    waitForReply(11102);
    EXPECT_EQ(page->fundCodeField.get()->text(), "160505");
    EXPECT_EQ(page->amountField.get()->text(), "");
    EXPECT_EQ(sentTags(11102, {"1003", "1036"}), "0|160505");
    waitForReply(11110);
    EXPECT_FALSE(page->indicatorView->isAnimating());
    EXPECT_EQ(sentTags(11110, {"1021", "1019", "1003", "1036", "1041", "1078", "1247"}), "2|0100000001|0|160505|1.82|0|0");
    EXPECT_EQ(shown({page->fundNameField.get(), page->maxAmountField.get()}), fundName("160505") + "|500.00");

    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|合并份额不能为空|取消");
    type(page->amountField.get(), "200");
    page->submitAction();
    EXPECT_EQ(shown({page->fundCodeField.get(), page->fundNameField.get(), page->maxAmountField.get(), page->amountField.get()}), "|||");
    waitForReply(11116);
    EXPECT_EQ(sentTags(11116, {"1026", "1021", "1019", "1003", "1036", "1041", "1029", "1040"}),
              "70|2|0100000001|0|160505|1.82|1|200");
    EXPECT_EQ(answer(0).substr(0, std::string("提示信息|  委托请求提交成功。合同号为：1").size()),
              "提示信息|  委托请求提交成功。合同号为：1");
}

TEST_F(ExchangeFunds, SplitWithoutAnAccountOfTheMarketAsksNoMaximumAndStopsTurning) {
    auto page = show<WTFundSplitViewController>("WTFundSplitViewController");
    EXPECT_EQ(page->title(), "基金拆分");
    // While the maximum is out the spinner turns.
    server.setFaults({sim::TradeFault{sim::TradeFaultKind::Silence, {11110}, 1}});
    type(page->fundCodeField.get(), "160505");
    waitForReply(11102);
    waitFor([this] { return requestsOf(11110).size() == 1; });
    pumpAll();
    EXPECT_TRUE(page->indicatorView->isAnimating());
    // Unanswered, it is given up and the customer told; the spinner stops.
    advance(WTPageRequester::replyTimeout + 0.1);
    EXPECT_EQ(answer(0), "提示信息|服务器没有应答，请稍后再试。|返回");
    EXPECT_FALSE(page->indicatorView->isAnimating());

    // Without an account of the fund's market no maximum is asked, and nothing turns.
    engine.GDYD1021 = {"9", "9"};
    page->fundCodeField->setText("");
    type(page->fundCodeField.get(), "160505");
    waitForReply(11102);
    EXPECT_EQ(page->fundNameField.get()->text(), fundName("160505"));
    EXPECT_EQ(requestsOf(11110).size(), 1u);
    EXPECT_FALSE(page->indicatorView->isAnimating());

    // A failed look-up leaves no name to order with.
    page->fundCodeField.get()->setText("");
    type(page->fundCodeField.get(), "999999");
    waitForReply(11102);
    EXPECT_EQ(answer(0), "提示信息|证券代码999999不存在|返回");
    type(page->amountField.get(), "1");
    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|基金信息获取失败|取消");
    EXPECT_TRUE(requestsOf(11116).empty());
}

}  // namespace
