// The customer's session as the page kit reads it from the engine: each login answer opens one of its own, so that
// what a page made in one customer's session (its queries, a confirmation shown) never goes in the next one's, even
// with no logout between.
#include "sim/trade/account_book.h"
#include "trade_kit/WTConfirmedStep.h"
#include "trade_kit/WTPageRequester.h"
#include "sim_fixture.h"

namespace {

class Session : public twtest::SimTest {};

TEST_F(Session, WhatAPageMadeInOneCustomersSessionDoesNotGoInTheNextOnesWithoutALogoutBetween) {
    WTPageRequester page;
    page.appear();
    bool answered = false;
    WTRequest capital;
    capital.send = [&] { return engine.request11104("", "", 0); };
    capital.onReply = [&](const WTOutcome&) { answered = true; };
    ASSERT_TRUE(page.send(capital));
    ASSERT_TRUE(waitFor([&] { return answered; }));
    WTConfirmedStep<int> order(page, {.functions = {11116}, .what = "委托", .lookIn = "当日委托"}, [&](int) {
        WTRequest r;
        r.send = [&] { return engine.request11116("1", "1", "A123456789", "", "600000", "10.00", "0", "100", 0); };
        return r;
    });
    ASSERT_TRUE(order.confirm("委托信息", "买入 100", 0));
    const uint64_t first = engine.session();

    const sim::trade::AccountBook& accounts = server.book();
    ASSERT_EQ("", testsupport::loginCustomer(engine, accounts.phones[2], accounts.customers[2]));
    EXPECT_NE(engine.session(), first);
    answerAlert(1);  // "确定" on what the first customer was shown
    EXPECT_EQ(alertText(), "提示信息|已退出交易登录，委托没有发出。|返回");
    answerAlert(0);
    EXPECT_FALSE(page.send(capital));
    EXPECT_EQ(alertText(), "提示信息|已退出交易登录，请重新登录后再试。|返回");
    answerAlert(0);
    EXPECT_TRUE(requestsOf(11116).empty());
    EXPECT_EQ(requestsOf(11104).size(), 1u);
}

}  // namespace
