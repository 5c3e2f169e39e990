// Confirmed requests the engine holds back, whose outcome could otherwise be taken for another's, worked as the
// customer works the screens against trade-sim: two pages of one function while the server drops the first
// order, an order the engine could not write before its time-out, and an order still awaited when its customer logs out and
// another customer logs in. Each customer reads his own request's outcome, once; trade-sim's book holds
// what was carried out.
#include <memory>
#include <string>
#include <vector>

#include "common/engine_wire.h"
#include "common/refusing_port.h"
#include "common/send_request.h"
#include "orders/WTEntrustTradingViewController.h"
#include "orders_fixture.h"
#include "trade/socket_thread.h"

namespace {

using ordtest::tagValue;

class HeldOrders : public ordtest::OrdersTest {
protected:
    // A buy page shown with its holdings, the order typed key by key and confirmed.
    ns::Ref<WTEntrustTradingViewController> buyPage() {
        auto page = show<WTEntrustTradingViewController>("WTEntrustBuyViewController");
        waitForReply(11146);
        return page;
    }
    void fill(WTEntrustTradingViewController& page, const std::string& code, const std::string& quantity) {
        WTEntrustTradingView* form = page.entrustTradingView();
        type(form->securitiesCodeField(), code);
        waitForReply(11102);
        waitForReply(11110);
        type(form->quantityField(), quantity);
    }
    void confirm(WTEntrustTradingViewController& page) {
        press(page.entrustTradingView()->submitBtn());
        ASSERT_EQ(alertText().substr(0, alertText().find('|')), "委托信息") << alertText();
        answerAlert(1);
    }
    // Every alert shown now, answered, in order.
    std::vector<std::string> alertsShown() {
        std::vector<std::string> texts;
        pumpAll();
        while (ui::AlertView::current()) {
            texts.push_back(alertText());
            answerAlert(0);
            pumpAll();
        }
        return texts;
    }
    // The contract number of the newest order of that code in the demo customer's book ("" when none).
    std::string contractOf(const std::string& code) {
        const auto orders = book().orders;
        for (auto o = orders.rbegin(); o != orders.rend(); ++o)
            if (o->code == code) return o->contract;
        return "";
    }
};

// Two pages of one function while trade-sim drops its answer to the first order: the second page, made while
// the first order is open, refuses an order with words. Once the first's time-out told its result unknown, the
// second page's confirmation names it; its order is held back in the engine while the first may still be
// answered on the link, so that neither takes the other's answer; after the grace the link ends and the second
// goes on the next link, and its page reads its own contract number.
TEST_F(HeldOrders, TwoPagesOfOneFunctionWhileTheServerDropsTheFirstOrderEachReadTheirOwnOutcome) {
    server.setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {11116}, .times = 1}});
    const size_t orders = book().orders.size();
    auto first = buyPage();
    fill(*first, "600000", "100");
    confirm(*first);
    ASSERT_TRUE(waitFor([&] { return requestsOf(11116).size() == 1; }));
    advance(WTPageRequester::replyTimeout - 10);

    auto second = buyPage();  // another page of the same function, while the first order is open
    fill(*second, "000001", "300");
    ui::Button* submit = second->entrustTradingView()->submitBtn();
    EXPECT_FALSE(submit->isEnabled());
    EXPECT_EQ(submit->titleForState(ui::ControlStateNormal), "发送中…");
    second->entrustTradingView()->submitAction();  // a tap that reached the page before its button went off
    EXPECT_EQ(alertsShown(), std::vector<std::string>{"提示信息|上一笔请求正在发送，请等待它的结果后再提交。|返回"});

    advance(11);  // the first's time-out
    EXPECT_EQ(alertsShown(), std::vector<std::string>{"提示信息|服务器没有应答，委托结果未知，请到“当日委托”查看。|返回"});
    EXPECT_TRUE(submit->isEnabled());
    press(submit);
    const std::string asked = alertText();
    EXPECT_EQ(asked.substr(0, asked.find('|')), "委托信息") << asked;
    EXPECT_NE(asked.find("注意：上一笔委托结果未知，它可能已经生效。"), std::string::npos) << asked;
    answerAlert(1);
    settle();
    EXPECT_EQ(requestsOf(11116).size(), 1u);  // held back: the first may still be answered on this link
    advance(TradeEngineTiming{}.givenUpGraceSeconds + 1);  // no late answer: the link ends, the second goes
    ASSERT_TRUE(waitFor([&] { return requestsOf(11116).size() == 2; }));
    EXPECT_EQ(tagValue(requestsOf(11116)[1], "1036"), "000001");
    waitForReply(11116);
    ASSERT_TRUE(waitFor([] { return ui::AlertView::current() != nullptr; }));
    const std::string secondsContract = contractOf("000001");
    ASSERT_NE(secondsContract, "");
    EXPECT_EQ(alertsShown(), std::vector<std::string>{"提示信息|  委托请求提交成功。合同号为：" + secondsContract + "|返回"});
    settle();
    EXPECT_EQ(alertsShown(), std::vector<std::string>{});  // told once; nothing of the first came later
    // trade-sim carried both out, the first before the second: only the first's answer was dropped.
    ASSERT_EQ(book().orders.size(), orders + 2);
    EXPECT_EQ(book().orders[orders].code, "600000");
    EXPECT_EQ(book().orders[orders + 1].contract, secondsContract);
}

// No trade server can be reached when the customer confirms an order: it waits in the socket thread for a
// link until its time-out, and is then withdrawn. The customer reads that it was not sent (never that its
// result is unknown), and when the server is back the order never reaches it.
TEST_F(HeldOrders, AnOrderNoServerTookBeforeItsTimeOutIsWithdrawnAndNeverGoesLater) {
    auto page = buyPage();
    fill(*page, "600000", "100");
    const size_t orders = book().orders.size();
    const uint16_t port = server.port();
    server.stop();
    auto gone = std::make_unique<testsupport::RefusingPort>(port);
    // The socket thread gives up on the server gone, and the next one started keeps trying.
    ASSERT_TRUE(waitFor([] { return !WT_getThreadStatus(); }));
    WT_Timing keepTrying = WT_getTiming();
    keepTrying.connectAttempts = 1000000;
    WT_setTiming(keepTrying);
    alertsShown();
    confirm(*page);
    ASSERT_TRUE(waitFor([&] { return engine.openRequests() > 0 && WTEngineWireForTests::queued(engine) == 0; }));
    advance(WTPageRequester::replyTimeout + 1);
    const std::vector<std::string> told = alertsShown();
    EXPECT_NE(std::find(told.begin(), told.end(),
                        std::string("提示信息|委托没有发出：请求在时限内未能发往交易服务器，已经撤回，没有发出。请稍后重试。|返回")),
              told.end());
    for (const auto& t : told) EXPECT_EQ(t.find("结果未知"), std::string::npos) << t;
    EXPECT_TRUE(page->entrustTradingView()->submitBtn()->isEnabled());

    sim::TradeSimOptions back;
    back.port = port;
    gone.reset();
    server.start(back);
    ASSERT_TRUE(waitFor([&] { return server.connections() > 0; }));
    testsupport::send(engine, [&] { return engine.request11104("0", "", 0); });  // a query goes on the new link
    waitForReply(11104);
    settle();
    EXPECT_TRUE(requestsOf(11116).empty());
    EXPECT_EQ(book().orders.size(), orders);
}

// A customer logs out while his order awaits its answer: he is told its result is unknown and where to look
// once logged in again. The next customer logs in at once, nothing of the first's order reaches his screens
// (its late answer least of all), and his own order of the same function reads his own contract number.
TEST_F(HeldOrders, AnOrderAwaitedAtLogoutIsToldToItsCustomerAndNothingOfItReachesTheNext) {
    auto page = buyPage();
    fill(*page, "600000", "100");
    // Held: whatever trade-sim would write after it on that connection waits behind it.
    server.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11116}, .times = 1}});
    confirm(*page);
    waitUntilHeld();
    const std::string firstContract = contractOf("600000");
    leave(*page);
    page.reset();
    engine.tradeLogout();
    EXPECT_EQ(alertsShown(),
              std::vector<std::string>{"提示信息|退出登录时委托还没有应答，结果未知，请重新登录后到“当日委托”查看。|确定"});

    const sim::trade::AccountBook& accounts = server.book();
    const size_t next = 2;
    ASSERT_EQ("", testsupport::loginCustomer(engine, accounts.phones[next], accounts.customers[next]));
    engine.observer->attachObserver(heard);
    seen = heard->c.size();
    auto nextPage = buyPage();
    fill(*nextPage, "000001", "200");
    confirm(*nextPage);
    // The first customer's answer is let go now: on the link that carried his order it would come before
    // anything else.
    ASSERT_TRUE(waitFor([&] { return requestsOf(11116).size() == 2; }));
    server.releaseHeld();
    waitForReply(11116);
    ASSERT_TRUE(waitFor([] { return ui::AlertView::current() != nullptr; }));
    const auto& placed = server.ledger(next).orders;
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed.back().code, "000001");
    EXPECT_EQ(alertsShown(), std::vector<std::string>{"提示信息|  委托请求提交成功。合同号为：" + placed.back().contract + "|返回"});
    settle();
    EXPECT_EQ(alertsShown(), std::vector<std::string>{});
    EXPECT_EQ(contractOf("600000"), firstContract);  // the first customer's order, in his own book
}

}  // namespace
