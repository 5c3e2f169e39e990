// A confirmed request is one thing from "确定" to its outcome, worked as the customer works the trade window:
// trade-sim keeps the answer while the customer opens another screen over the trade window and comes back;
// the page's button is still off and says the request is being sent, the same request typed and tapped again
// is refused with words, trade-sim receives it once, and its outcome is told once when it comes. On the buy
// page, the bank transfer form and the order cancel page.
#include <string>

#include "orders/WTBankTransferViewController.h"
#include "orders/WTEntrustTradingViewController.h"
#include "orders/WTWithdrawalsController.h"
#include "orders_fixture.h"
#include "trade_kit/WTConfirmedStep.h"

namespace {

using ordtest::tagValue;

const std::string kBusy = "提示信息|上一笔请求正在发送，请等待它的结果后再提交。|返回";

class Confirmed : public ordtest::OrdersTest {};

TEST_F(Confirmed, AnOrderAwaitedWhileTheCustomerWasOnAnotherScreenGoesOnce) {
    openWindow();
    auto* page = showInWindow<WTEntrustTradingViewController>("EntrustBuy");
    ASSERT_NE(page, nullptr);
    waitForReply(11146);
    WTEntrustTradingView* form = page->entrustTradingView();
    const size_t orders = book().orders.size();
    auto fill = [&] {
        retype(form->securitiesCodeField(), "600000");
        waitForReply(11102);
        waitForReply(11110);
        retype(form->quantityField(), "100");
    };
    fill();
    holdAnswer(11116);
    press(form->submitBtn());
    ASSERT_EQ(alertText().substr(0, alertText().find('|')), "委托信息") << alertText();
    answer(1);
    waitUntilHeld();

    visitAnotherScreen();
    ASSERT_EQ(tw->currentViewCtrl(), page);
    waitForReply(11146);  // the page asks for its holdings again
    expectSending(form->submitBtn());
    fill();
    expectSending(form->submitBtn());
    form->submitAction();  // a tap that reached the page before its button went off
    EXPECT_EQ(answer(0), kBusy);
    settle();
    ASSERT_EQ(requestsOf(11116).size(), 1u);

    server.releaseHeld();
    waitForReply(11116);
    ASSERT_EQ(book().orders.size(), orders + 1);
    EXPECT_EQ(answer(0), "提示信息|  委托请求提交成功。合同号为：" + book().orders.back().contract + "|返回");
    expectToldOnce(11116, 1);
    EXPECT_TRUE(form->submitBtn()->isEnabled());
    EXPECT_EQ(form->submitBtn()->titleForState(ui::ControlStateNormal), "买入");
}

TEST_F(Confirmed, ATransferAwaitedWhileTheCustomerWasOnAnotherScreenGoesOnce) {
    openWindow();
    auto* page = showInWindow<WTBankTransferViewController>("TransferB2T");
    ASSERT_NE(page, nullptr);
    waitForReply(11130);
    const int64_t broker = book().capital[0].balance;
    auto fill = [&] {
        retype(page->amountField(), "200.00");
        retype(page->bankPasswordField(), "333333");
    };
    fill();
    holdAnswer(11122);
    press(page->submitButton());  // the bank form has no confirmation of its own
    waitUntilHeld();
    EXPECT_EQ(tagValue(lastRequest(11122), "1192"), "200.00");

    visitAnotherScreen();
    ASSERT_EQ(tw->currentViewCtrl(), page);
    waitForReply(11130);
    expectSending(page->submitButton());
    fill();
    expectSending(page->submitButton());
    page->submitAction();
    EXPECT_EQ(answer(0), kBusy);
    settle();
    ASSERT_EQ(requestsOf(11122).size(), 1u);

    server.releaseHeld();
    waitForReply(11122);
    const std::string told = answer(0);
    EXPECT_EQ(told.substr(0, told.find("流水号")), "提示信息|转账成功,") << told;
    expectToldOnce(11122, 1);
    EXPECT_EQ(book().capital[0].balance, broker + 20000);
    EXPECT_TRUE(page->submitButton()->isEnabled());
}

TEST_F(Confirmed, ACancelAwaitedWhileTheCustomerWasOnAnotherScreenGoesOnce) {
    // Two open buys; the first is cancelled.
    std::string contracts[2];
    for (std::string& contract : contracts) {
        engine.request11116("0", "3", "A100000001", "1", "600000", "9.00", "1", "100", 0);
        waitForReply(11116);
        contract = engine.GPWT1042;
    }
    openWindow();
    auto* page = showInWindow<WTWithdrawalsController>("Withdrawals");
    ASSERT_NE(page, nullptr);
    waitForReply(11132);
    ASSERT_EQ(page->listData.size(), 2u);
    holdAnswer(11114);
    page->listView_didClickAtDataRow(*page->listView, 0);
    ASSERT_EQ(alertText().substr(0, alertText().find('|')), "撤单确认信息") << alertText();
    answer(1);
    waitUntilHeld();
    EXPECT_EQ(tagValue(lastRequest(11114), "1042"), contracts[0]);
    // A second tap while the first is silent is refused with words, before and after another screen.
    page->listView_didClickAtDataRow(*page->listView, 0);
    EXPECT_EQ(answer(0), kBusy);

    visitAnotherScreen();
    ASSERT_EQ(tw->currentViewCtrl(), page);
    waitForReply(11132);  // trade-sim carried the first out; only its answer is late
    ASSERT_EQ(page->listData.size(), 1u);
    EXPECT_TRUE(page->cancelAwaited());
    page->listView_didClickAtDataRow(*page->listView, 0);
    EXPECT_EQ(answer(0), kBusy);
    settle();
    ASSERT_EQ(requestsOf(11114).size(), 1u);

    server.releaseHeld();
    waitForReply(11114);
    EXPECT_EQ(answer(0), "委托信息|撤单成功|返回");
    waitForReply(11132);  // read, the grid is asked again
    ASSERT_EQ(page->listData.size(), 1u);
    EXPECT_EQ(cell(*page->listView, "1042", 0).text, contracts[1]);
    expectToldOnce(11114, 1);
    EXPECT_FALSE(page->cancelAwaited());
}

}  // namespace
