// A query retried after its answer came too late, against trade-sim: the capital page's refresh goes
// unanswered past the time-out (trade-sim writes that reply late), the customer taps "刷新" again, and the
// page ends up showing the answer to the retry (the figures as they are now), with no second "no answer"
// dialog and nothing swallowed afterwards.
#include <algorithm>
#include <string>
#include <vector>

#include "../../sim/trade/book_reader.h"
#include "orders/WTCapitalViewController.h"
#include "orders_fixture.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTTradeEngineDisplay.h"

namespace {

namespace st = sim::trade;

class Retry : public ordtest::OrdersTest {
protected:
    void SetUp() override {
        ordtest::OrdersTest::SetUp();
        WTInstallTradeEngineDisplay(engine);  // the no-answer dialog as the application shows it
    }
    void TearDown() override {
        ordtest::OrdersTest::TearDown();
        engine.ui = {};
    }
    // A tap on the header menu's item of that title.
    void tapHeader(const std::string& title) {
        ui::Toolbar* bar = tw->traderTopMenu->menuBar();
        for (auto* item : tw->traderTopMenu->items())
            if (item->title() == title) {
                const cg::Rect r = bar->frameForItem(item);
                tapReaching(*bar, {r.midX(), r.midY()});
                pumpAll();
                return;
            }
        FAIL() << "no header item " << title;
    }
    size_t heardOf(int function) const { return size_t(std::count(heard->c.begin(), heard->c.end(), function)); }
};

// The tag of the assets item of that title, from the login's layout of the capital reply.
std::string assetsTag(const TradeDataEngine& e, const std::string& title) {
    for (size_t i = 0; i < e.Headers11105.size() && i < e.fields11105.size(); ++i)
        if (e.Headers11105[i] == title) return e.fields11105[i];
    return "";
}

// The customer's cash available now, as the server tells another device of the same customer.
std::string availableNow(tradetest::Trader& other, const std::string& tag) {
    tradetest::Answer a = other.ask(11104, {{"1028", ""}, {"1234", "14"}});
    for (size_t i = 0; i < a.records.size(); ++i)
        if (a.at(i, "1028") == "0") return a.at(i, tag);
    return "<no record>";
}

// An order placed on the customer's other device: it freezes part of the cash, so that the figures change.
void orderElsewhere(tradetest::Trader& other) {
    const tradetest::Answer a = other.ask(11116, {{"1026", "0"}, {"1021", "3"}, {"1019", "A100000001"}, {"1003", "1"},
                                                  {"1036", "600000"}, {"1041", "1.00"}, {"1029", "1"}, {"1040", "100"}});
    ASSERT_EQ(a.function, 11117) << a.message;
}

TEST_F(Retry, ARefreshRetriedAfterALateAnswerShowsTheRetrysFiguresAndSwallowsNothing) {
    tradetest::Trader other(server, server.port());
    const std::string tag = assetsTag(engine, "可用资金");
    ASSERT_NE(tag, "");
    const std::string before = availableNow(other, tag);
    openWindow();
    waitForReply(11147);
    auto capital = std::dynamic_pointer_cast<WTCapitalViewController>(ns::self(tw->currentViewCtrl()));
    ASSERT_NE(capital, nullptr);
    ASSERT_EQ(WTRowValue(capital->assetsShown(), tag), before);

    // The refresh's answer is held past the page's time-out on its clock; it comes late, while the retry
    // waits for it.
    server.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11104}, .times = 1}});
    // (The other device's queries count among the server's requests: each tap is counted from just before.)
    size_t asked = requestsOf(11104).size();
    const size_t answered = heardOf(11105);
    tapHeader("刷新");
    ASSERT_TRUE(waitFor([&] { return requestsOf(11104).size() == asked + 1; }));
    advance(WTPageRequester::replyTimeout);
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，请稍后再试。|返回");
    EXPECT_EQ(ui::AlertView::queuedCount(), 0u);
    answerAlert(0);

    // Meanwhile the figures change; then "刷新" again, while the first answer is still on its way. The retry
    // waits for it (nothing is written where an older request of its function may still be answered), then
    // goes out on the same link.
    orderElsewhere(other);
    const std::string current = availableNow(other, tag);
    ASSERT_NE(current, before);
    asked = requestsOf(11104).size();
    tapHeader("刷新");
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return requestsOf(11104).size() == asked + 1; }));

    // Both answers come, the late one first: the page shows the retry's.
    ASSERT_TRUE(waitFor([&] { return heardOf(11105) == answered + 2; }));
    ASSERT_TRUE(waitFor([&] { return !capital->indicatorView->isAnimating(); }));
    settle();
    EXPECT_EQ(WTRowValue(capital->assetsShown(), tag), current);
    EXPECT_EQ(alertText(), "");
    advance(2 * WTPageRequester::replyTimeout);  // no late "no answer" either
    settle();
    EXPECT_EQ(alertText(), "");

    // Nothing is owed any more: a third refresh shows the figures of its own answer at once.
    orderElsewhere(other);
    const std::string third = availableNow(other, tag);
    ASSERT_NE(third, current);
    asked = requestsOf(11104).size();
    tapHeader("刷新");
    ASSERT_TRUE(waitFor([&] { return heardOf(11105) == answered + 3; }));
    settle();
    EXPECT_EQ(WTRowValue(capital->assetsShown(), tag), third);
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(requestsOf(11104).size(), asked + 1);
}

}  // namespace
