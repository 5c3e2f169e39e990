// A confirmed fund order or fund cancel is one thing from "确定" to its outcome, worked as the customer works
// the trade window: trade-sim keeps the answer while the customer opens another screen over the trade window
// and comes back; the page still refuses a second one with words (its button off, saying it is being sent),
// trade-sim receives one, and its outcome is told once when it comes.
#include <string>

#include "funds/WTFundCancelTableViewController.h"
#include "funds/WTFundEntrustViewController.h"
#include "funds_fixture.h"

namespace {

const std::string kBusy = "提示信息|上一笔请求正在发送，请等待它的结果后再提交。|返回";

class FundConfirmed : public fundtest::FundsTest {};

TEST_F(FundConfirmed, APurchaseAwaitedWhileTheCustomerWasOnAnotherScreenGoesOnce) {
    openWindow();
    auto* page = showInWindow<WTFundEntrustViewController>("FundEntrustSG");
    ASSERT_NE(page, nullptr);
    waitForReply(11916);
    const size_t placed = book().fundOrders.size();
    auto fill = [&] {
        type(page->fundCodeField(), "110011");
        waitForReply(11916);
        waitForReply(11104);
        type(page->amountField(), "1234.56");
    };
    fill();
    holdAnswer(11900);
    press(page->submitButton());
    ASSERT_EQ(alertText().substr(0, alertText().find('|')), "开放式基金申购确认信息") << alertText();
    answer(1);
    waitUntilHeld();

    visitAnotherScreen();
    ASSERT_EQ(tw->currentViewCtrl(), page);
    waitForReply(11916);  // the picker's funds again
    expectSending(page->submitButton());
    fill();  // the fund's look-ups are not held up by the order
    expectSending(page->submitButton());
    page->submitAction();
    EXPECT_EQ(answer(0), kBusy);
    runUntil([] { return false; }, 0.3);
    ASSERT_EQ(requestsOf(11900).size(), 1u);

    server.releaseHeld();
    waitForReply(11900);
    ASSERT_EQ(book().fundOrders.size(), placed + 1);
    EXPECT_EQ(answer(0), "提示信息|  委托请求提交成功。合同号为：" + book().fundOrders.back().contract + "|返回");
    expectToldOnce(11900, 1);
    EXPECT_EQ(book().fundOrders.back().amount, 123456);
    EXPECT_TRUE(page->submitButton()->isEnabled());
}

TEST_F(FundConfirmed, AFundCancelAwaitedWhileTheCustomerWasOnAnotherScreenGoesOnce) {
    const std::string first = placePurchase("100"), second = placePurchase("200");
    openWindow();
    auto* page = showInWindow<WTFundCancelTableViewController>("FundCancelTable");
    ASSERT_NE(page, nullptr);
    waitForReply(11908);
    ASSERT_EQ(page->listData.size(), 2u);
    ASSERT_EQ(cell(*page->listView, "1042", 0).text, first);
    holdAnswer(11902);
    page->listView_didClickAtDataRow(*page->listView, 0);
    ASSERT_EQ(alertText().substr(0, alertText().find('|')), "基金撤单确认信息") << alertText();
    answer(1);
    waitUntilHeld();
    EXPECT_EQ(sent(11902, "1042"), first);
    page->listView_didClickAtDataRow(*page->listView, 1);
    EXPECT_EQ(answer(0), kBusy);

    visitAnotherScreen();
    ASSERT_EQ(tw->currentViewCtrl(), page);
    waitForReply(11908);  // trade-sim carried the first out; only its answer is late
    ASSERT_EQ(page->listData.size(), 1u);
    EXPECT_TRUE(page->cancelAwaited());
    page->listView_didClickAtDataRow(*page->listView, 0);
    EXPECT_EQ(answer(0), kBusy);
    runUntil([] { return false; }, 0.3);
    ASSERT_EQ(requestsOf(11902).size(), 1u);

    server.releaseHeld();
    waitForReply(11902);
    EXPECT_EQ(answer(0), "提示信息|撤单成功|返回");
    waitForReply(11908);  // asked again at once
    ASSERT_EQ(page->listData.size(), 1u);
    EXPECT_EQ(cell(*page->listView, "1042", 0).text, second);
    expectToldOnce(11902, 1);
    EXPECT_FALSE(page->cancelAwaited());
}

}  // namespace
