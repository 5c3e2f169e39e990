// What becomes of a confirmed request or a query when trade-sim answers late, resets the link or never
// answers, worked as the customer works the screens: the words the customer reads, what the next tap does,
// the bytes trade-sim received and its book.
#include <string>
#include <vector>

#include "orders/WTBankTransferViewController.h"
#include "orders/WTCapitalViewController.h"
#include "orders/WTEntrustTradingViewController.h"
#include "orders_fixture.h"
#include "trade_kit/WTGridPageController.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTTradeEngineDisplay.h"

namespace {

using ordtest::tagValue;

const std::string kUnanswered = "服务器没有应答，请稍后再试。";
const std::string kBusy = "提示信息|上一笔请求正在发送，请等待它的结果后再提交。|返回";

class Outcomes : public ordtest::OrdersTest {
protected:
    void SetUp() override {
        ordtest::OrdersTest::SetUp();
        WTInstallTradeEngineDisplay(engine);  // the link's dialogs as the application shows them
    }
    void TearDown() override {
        ordtest::OrdersTest::TearDown();
        engine.ui = {};
    }
    // The bank-to-broker form filled key by key: the amount and the bank password, then "确定".
    void transfer(WTBankTransferViewController& page, const std::string& amount) {
        retype(page.amountField(), amount);
        retype(page.bankPasswordField(), "333333");
        press(page.submitButton());
    }
    int64_t brokerCash() { return book().capital[0].balance; }
    int64_t bankCash() { return book().banks[0].balance; }
};

// A transfer answered after its time-out: the customer reads that its result is unknown and where to look;
// the next transfer is not one tap away (its confirmation names the unknown result first); the late
// success is shown when it comes, and the book shows each transfer once.
TEST_F(Outcomes, ATransferAnsweredLateIsToldUnknownThenKnownAndTheNextOneAsksFirst) {
    auto page = show<WTBankTransferViewController>("WTTransferB2TViewController");
    waitForReply(11130);
    const int64_t broker = brokerCash(), bank = bankCash();
    server.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11122}, .times = 1}});
    transfer(*page, "200.00");
    ASSERT_TRUE(waitFor([&] { return requestsOf(11122).size() == 1; }));
    EXPECT_EQ(tagValue(lastRequest(11122), "1192"), "200.00");
    advance(WTPageRequester::replyTimeout);
    EXPECT_EQ(answer(0), "提示信息|服务器没有应答，转账结果未知，请到“转账查询”查看。|返回");

    // One more transfer: a confirmation naming the unknown result comes first; "取消" sends nothing.
    transfer(*page, "1.00");
    const std::string asked = alertText();
    EXPECT_EQ(asked.substr(0, asked.find('|')), "银行转证券");
    EXPECT_NE(asked.find("注意：上一笔转账结果未知，它可能已经生效。"), std::string::npos) << asked;
    answer(0);
    settle();
    EXPECT_EQ(requestsOf(11122).size(), 1u);

    // Asked again, the customer goes ahead knowing of it: the 1.00 goes out.
    transfer(*page, "1.00");
    EXPECT_NE(alertText().find("结果未知"), std::string::npos) << alertText();
    answer(1);
    // The late answer comes now; the 1.00 goes out after it.
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return requestsOf(11122).size() == 2; }));
    EXPECT_EQ(tagValue(lastRequest(11122), "1192"), "1.00");

    // Both answers come, the late one first: its success is told as the earlier unknown result's.
    ASSERT_TRUE(waitFor([&] { return ui::AlertView::queuedCount() + (ui::AlertView::current() ? 1 : 0) >= 2; }));
    settle();
    const std::string late = answer(0);
    EXPECT_EQ(late.substr(0, late.find("流水号")), "提示信息|此前结果未知的转账有了结果：转账成功,") << late;
    const std::string second = answer(0);
    EXPECT_EQ(second.substr(0, second.find("流水号")), "提示信息|转账成功,") << second;
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(brokerCash(), broker + 20100);
    EXPECT_EQ(bankCash(), bank - 20100);
    // Its result is known now: the next transfer asks nothing first.
    EXPECT_FALSE(WTConfirmedRequests::session().unknown({11122}));
}

// A confirmed order queued behind a slow maximum query: from "确定" the button is off and says the order
// is being sent, a second tap is refused with words, and the order goes out once.
TEST_F(Outcomes, AnOrderQueuedBehindASlowMaximumIsSentOnceAndTheButtonSaysSo) {
    auto page = show<WTEntrustTradingViewController>("WTEntrustBuyViewController");
    waitForReply(11146);
    WTEntrustTradingView* form = page->entrustTradingView();
    const size_t orders = book().orders.size();
    server.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11110}, .times = 1}});
    type(form->securitiesCodeField(), "600000");
    waitForReply(11102);
    ASSERT_TRUE(waitFor([&] { return requestsOf(11110).size() == 1; }));
    type(form->quantityField(), "100");
    press(form->submitBtn());
    ASSERT_EQ(alertText().substr(0, alertText().find('|')), "委托信息") << alertText();
    answer(1);
    pumpAll();
    EXPECT_TRUE(WTConfirmedRequests::session().open({11116}));  // waiting its turn
    EXPECT_FALSE(form->submitBtn()->isEnabled());
    EXPECT_EQ(form->submitBtn()->titleForState(ui::ControlStateNormal), "发送中…");
    form->submitAction();  // a tap that reached the button before it went off
    EXPECT_EQ(answer(0), kBusy);

    server.releaseHeld();
    waitForReply(11110);
    waitForReply(11116);
    ASSERT_TRUE(waitFor([&] { return form->submitBtn()->isEnabled(); }));
    EXPECT_EQ(form->submitBtn()->titleForState(ui::ControlStateNormal), "买入");
    settle();
    ASSERT_EQ(requestsOf(11116).size(), 1u);
    EXPECT_EQ(tagValue(lastRequest(11116), "1036") + "/" + tagValue(lastRequest(11116), "1040"), "600000/100");
    EXPECT_EQ(book().orders.size(), orders + 1);
    EXPECT_EQ(answer(0), "提示信息|  委托请求提交成功。合同号为：" + book().orders.back().contract + "|返回");
}

// An order confirmed and dropped when the page went off screen (the customer was told it did not go out)
// never goes with the next one confirmed after the page came back.
TEST_F(Outcomes, AnOrderDroppedWhenThePageWentOffScreenNeverGoesLater) {
    auto page = show<WTEntrustTradingViewController>("WTEntrustBuyViewController");
    waitForReply(11146);
    WTEntrustTradingView* form = page->entrustTradingView();
    // The maximum's answer is held: the order confirmed waits behind it until the page has gone.
    server.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11110}, .times = 1}});
    type(form->securitiesCodeField(), "600000");
    waitForReply(11102);
    ASSERT_TRUE(waitFor([&] { return requestsOf(11110).size() == 1; }));
    type(form->quantityField(), "300");
    press(form->submitBtn());
    answer(1);
    page->viewWillDisappear(false);
    EXPECT_EQ(answer(0), "提示信息|页面已关闭，委托没有发出。|返回");
    page->viewWillAppear(false);
    server.releaseHeld();
    waitForReply(11146);
    type(form->securitiesCodeField(), "600000");
    waitForReply(11102);
    waitForReply(11110);
    type(form->quantityField(), "100");
    press(form->submitBtn());
    answer(1);
    waitForReply(11116);
    settle();
    ASSERT_EQ(requestsOf(11116).size(), 1u);
    EXPECT_EQ(tagValue(lastRequest(11116), "1040"), "100");
}

// The capital page's query lost with a reset link, then "刷新": the figures of the answer show, and no
// time-out of the lost query clears them later.
TEST_F(Outcomes, CapitalFiguresAfterAResetLinkAndRefreshAreNotClearedLater) {
    for (auto kind : {sim::TradeFaultKind::Reset, sim::TradeFaultKind::Abort}) {
        SCOPED_TRACE(int(kind));
        auto capital = show<WTCapitalViewController>("WTCapitalViewController");
        // The page's own answer: replies of the pass before (its lost query asked again, its refresh) were
        // heard without a wait by function, so waiting for the next 11105 heard could take one of those.
        ASSERT_TRUE(waitFor([&] { return !capital->busy() && !capital->capitalByCurrency().empty(); }));
        const std::string tag = engine.fields11105.at(0) == "1028" ? engine.fields11105.at(1) : engine.fields11105.at(0);
        const std::string shown = WTRowValue(capital->assetsShown(), tag);
        ASSERT_TRUE(shown != "" && shown != "--") << shown;
        const size_t asked = requestsOf(11104).size();
        server.setFaults({{.kind = kind, .functions = {11104}, .times = 1}});
        capital->refreshDataWithDelay(0);
        ASSERT_TRUE(waitFor([&] { return requestsOf(11104).size() > asked; }));
        settle();
        while (ui::AlertView::current()) answer(0);
        capital->refreshDataWithDelay(0);
        ASSERT_TRUE(waitFor([&] { return !capital->busy() && !capital->capitalByCurrency().empty(); }));
        settle();
        EXPECT_EQ(WTRowValue(capital->assetsShown(), tag), shown);
        while (ui::AlertView::current()) answer(0);
        advance(2 * WTPageRequester::replyTimeout);
        settle();
        EXPECT_EQ(alertText(), "");
        EXPECT_EQ(WTRowValue(capital->assetsShown(), tag), shown);
        EXPECT_FALSE(capital->capitalByCurrency().empty());
        EXPECT_FALSE(capital->listData.empty());
        leave(*capital);
        server.clearFaults();
    }
}

// A bank transfer still awaited when its page closes, or when the customer logs out: its outcome is told
// once, at window level, in words naming it.
TEST_F(Outcomes, ATransferAwaitedWhenThePageClosesOrTheCustomerLogsOutIsToldOnce) {
    const std::string success = "提示信息|转账成功,";
    // At logout its link ends with the session: the customer can look only after logging in again.
    const std::string unknownAtLogout = "提示信息|退出登录时转账还没有应答，结果未知，请重新登录后到“转账查询”查看。|确定";
    for (bool logout : {false, true}) {
        SCOPED_TRACE(logout ? "logged out" : "page closed");
        auto page = show<WTBankTransferViewController>("WTTransferB2TViewController");
        waitForReply(11130);
        const int64_t broker = brokerCash();
        const size_t sent = requestsOf(11122).size();
        server.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11122}, .times = 1}});
        transfer(*page, "50");
        ASSERT_TRUE(waitFor([&] { return requestsOf(11122).size() == sent + 1; }));
        leave(*page);
        page.reset();
        EXPECT_EQ(alertText(), "");  // it went out: nothing to say yet
        if (logout) engine.tradeLogout();
        server.releaseHeld();
        ASSERT_TRUE(waitFor([] { return ui::AlertView::current() != nullptr; }));
        settle();
        const std::string told = answer(0);
        // Logged out, the reply may still come before the link ends: then the success is what is told.
        if (!logout || told.starts_with(success)) {
            EXPECT_EQ(told.substr(0, success.size()), success) << told;
            EXPECT_TRUE(waitFor([&] { return brokerCash() == broker + 5000; }));
        } else {
            EXPECT_EQ(told, unknownAtLogout);
        }
        advance(2 * WTPageRequester::replyTimeout);
        settle();
        EXPECT_EQ(alertText(), "");  // once
        server.clearFaults();
    }
}

// After a query that went unanswered, the list pages of today's orders and trades, the fund accounts and
// today's internal transfers ask again on "刷新" and show the answer; their own menu item asks nothing.
TEST_F(Outcomes, ListPagesAskAgainAfterAnUnansweredQuery) {
    openWindow();
    waitForReply(11147);
    expectAsksAgainAfterAnUnansweredQuery({{"Entrust", "21", 11134},
                                           {"Bargain", "22", 11140},
                                           {"FundsAccountInfo", "41", 12092},
                                           {"FundsInquiry", "44", 12098}});
}

// While a list's query is awaited (here trade-sim keeps the answer, as when it waits behind a slow order), an
// empty grid says it is asking, never that there is nothing; the answer shows its rows or, with none, says so.
TEST_F(Outcomes, AnEmptyGridSaysItIsAskingUntilItsAnswerComes) {
    const struct {
        const char* className;
        int query;
        bool rows;  // the demo customer has holdings and no open orders
    } pages[] = {{"WTCapitalViewController", 11146, true}, {"WTWithdrawalsController", 11132, false}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.className);
        holdAnswer(p.query);
        auto page = show<WTGridPageController>(p.className);
        waitUntilHeld();
        window->layoutAndDisplay();
        EXPECT_TRUE(page->listData.empty());
        EXPECT_FALSE(page->listView->messageView()->isHidden());
        EXPECT_EQ(page->listView->emptyMessage(), "正在查询…");
        server.releaseHeld();
        waitForReply(p.query);
        window->layoutAndDisplay();
        EXPECT_EQ(page->listData.empty(), !p.rows);
        EXPECT_EQ(page->listView->messageView()->isHidden(), p.rows);
        EXPECT_EQ(page->listView->emptyMessage(), "没有相应的查询数据");
        leave(*page);
    }
    // A refusal is an answer too: the grid no longer says it is asking.
    server.refuse(11132, -1, "系统忙", 1);
    auto page = show<WTGridPageController>("WTWithdrawalsController");
    waitForReply(11132);
    EXPECT_EQ(answer(0), "提示信息|系统忙|返回");
    EXPECT_EQ(page->listView->emptyMessage(), "没有相应的查询数据");
}

}  // namespace

namespace {

// The server answers in order and an order's answer is slow: every grid whose query waits behind it says it is
// asking, never that there is nothing: the holdings of the 资金股份 page (whose assets query comes first) and of
// a buy page made meanwhile. When the answers come, the grids show what they got.
TEST_F(Outcomes, AGridWhoseQueryWaitsBehindASlowOrderSaysItIsAsking) {
    openWindow();
    auto* buy = showInWindow<WTEntrustTradingViewController>("EntrustBuy");
    ASSERT_NE(buy, nullptr);
    waitForReply(11146);
    WTEntrustTradingView* form = buy->entrustTradingView();
    retype(form->securitiesCodeField(), "600000");
    waitForReply(11102);
    waitForReply(11110);
    retype(form->quantityField(), "100");
    server.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11116}, .times = 1}});
    press(form->submitBtn());
    answer(1);
    waitUntilHeld();

    const std::string asking = "正在查询…";
    auto* capital = showInWindow<WTCapitalViewController>("Capital");
    ASSERT_NE(capital, nullptr);
    ASSERT_TRUE(waitFor([&] { return requestsOf(11104).size() > 0; }));
    settle();
    EXPECT_TRUE(capital->listData.empty());
    EXPECT_EQ(capital->listView->emptyMessage(), asking);
    auto* again = showInWindow<WTEntrustTradingViewController>("EntrustBuy");
    ASSERT_NE(again, nullptr);
    settle();
    EXPECT_TRUE(again->listData.empty());
    EXPECT_EQ(again->holdingListView->emptyMessage(), asking);

    server.releaseHeld();
    waitForReply(11116);
    waitForReply(11146);
    ASSERT_FALSE(again->listData.empty());  // the demo customer holds shares
    EXPECT_NE(again->holdingListView->emptyMessage(), asking);
    while (ui::AlertView::current()) answer(0);
}

}  // namespace
