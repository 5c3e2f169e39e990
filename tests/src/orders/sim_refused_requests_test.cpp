// A request refused before anything is written, as every request is while a value of the session head holds the
// field separator (the verified phone, as a phone file altered on disk brings it), is told as not sent on each road
// a page asks it by, in words that do not send the customer back to try again: the bank balance its page sends, a
// code's look-up and an order on the buy page, and a list's grid, which keeps its idle words and never says it is
// asking. Trade-sim reads none of them.
#include <cstring>
#include <string>

#include "orders/WTBankTransferViewController.h"
#include "orders/WTEntrustTradingViewController.h"
#include "orders_fixture.h"

namespace {

class RefusedRequests : public ordtest::OrdersTest {
protected:
    std::string phone;
    void SetUp() override {
        ordtest::OrdersTest::SetUp();
        phone.assign(g_head.f1203, strnlen(g_head.f1203, sizeof g_head.f1203));
        ASSERT_FALSE(phone.empty());
    }
    void TearDown() override {
        wholePhone();
        ordtest::OrdersTest::TearDown();
    }
    void alteredPhone() { wtCopyField(g_head.f1203, sizeof g_head.f1203, phone + "\x01" "1552=1"); }
    void wholePhone() { wtCopyField(g_head.f1203, sizeof g_head.f1203, phone); }
};

TEST_F(RefusedRequests, EachRoadTellsItAsNotSent) {
    const std::string queryNotSent = "提示信息|请求无法发送，查询没有发出。|";

    auto bank = show<WTBankTransferViewController>("WTBankBalanceViewController");
    waitForReply(11130);
    bank->bankPasswordField()->setText("333333");
    const size_t heard = server.requests().size();
    alteredPhone();
    bank->submitAction();
    EXPECT_EQ(answer(0), queryNotSent + "取消");
    EXPECT_EQ(server.requests().size(), heard);
    EXPECT_EQ(bank->bankPasswordField()->text(), "");  // it went with the query, as one sent does
    leave(*bank);

    wholePhone();
    auto buy = show<WTEntrustTradingViewController>("WTEntrustBuyViewController");
    waitForReply(11146);
    WTEntrustTradingView* form = buy->entrustTradingView();
    type(form->securitiesCodeField(), "600000");
    waitForReply(11102);
    waitForReply(11110);
    type(form->quantityField(), "100");
    settle();
    const size_t asked = server.requests().size();
    alteredPhone();
    press(form->submitBtn());
    ASSERT_EQ(alertText().substr(0, alertText().find('|')), "委托信息") << alertText();
    answer(1);
    EXPECT_EQ(answer(0), "提示信息|请求无法发送，委托没有发出。|返回");
    // The holdings the page asks for after an order's outcome cannot go either, and are told so after it.
    EXPECT_EQ(answer(0), queryNotSent + "返回");
    EXPECT_TRUE(form->submitBtn()->isEnabled());
    type(form->securitiesCodeField(), "000001");
    EXPECT_EQ(answer(0), queryNotSent + "返回");
    EXPECT_EQ(alertText(), "");
    leave(*buy);

    auto list = show<WTGridPageController>("WTWithdrawalsController");
    EXPECT_EQ(answer(0), queryNotSent + "返回");
    EXPECT_EQ(list->listView->emptyMessage(), "没有相应的查询数据");
    EXPECT_FALSE(list->indicatorView->isAnimating());
    settle();
    EXPECT_EQ(server.requests().size(), asked);
}

}  // namespace
