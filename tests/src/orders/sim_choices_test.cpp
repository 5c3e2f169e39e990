// What the customer chose on the order and transfer pages stays what he chose when the list he chose from
// comes again (the page shown again asks it again, a transfer's success reloads it), in another order or
// without his choice: the bank of a transfer, the bank and currency of the transfer records, the two fund
// accounts of an internal transfer, the shareholder account of an order, the holding he tapped. trade-sim
// receives what he chose, or nothing: where his choice is gone, nothing is chosen in its place.
#include <string>

#include "orders/WTBankTransferViewController.h"
#include "orders/WTEntrustTradingViewController.h"
#include "orders/WTFundsFlitViewController.h"
#include "orders/WTTransferInquireViewController.h"
#include "orders_fixture.h"

namespace {

using ordtest::tagValue;

class Choices : public ordtest::OrdersTest {
protected:
    // How trade-sim answers the next request of a list.
    enum class Next { Same, Reordered, Without };
    void nextList(int function, Next how, const std::string& holding = "") {
        if (how == Next::Reordered) server.setFaults({{.kind = sim::TradeFaultKind::Reorder, .functions = {function}, .times = 1}});
        else if (how == Next::Without)
            server.setFaults({{.kind = sim::TradeFaultKind::LeaveOut, .functions = {function}, .times = 1, .holding = holding}});
        else server.clearFaults();
    }
    void stepRight(WTTextField* field) { press(field->rightButton()); }
};

// He chooses his bank (or keeps the first the page chose), types the transfer, looks at another screen and comes
// back: the list asked again keeps his bank wherever it now stands, and the transfer names it; a list without it
// leaves no bank chosen, and nothing goes until he chooses one.
TEST_F(Choices, ABankTransferGoesFromTheBankHeChoseOrNone) {
    openWindow();
    waitForReply(11147);
    struct Case {
        bool second;      // he steps to the second bank (澄峦银行, id 2)
        Next list;        // the list as it comes again
        const char* shown;
        const char* sent;  // tag 1186 of the transfer, "" when none goes
    } cases[] = {
        {true, Next::Same, "澄峦银行", "2"},
        {false, Next::Reordered, "示范银行", "1"},
        {true, Next::Reordered, "澄峦银行", "2"},
        {true, Next::Without, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + (c.second ? " chosen" : " kept"));
        auto* page = freshPage<WTBankTransferViewController>("TransferB2T", 11130);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->bankNameField()->text(), "示范银行");
        if (c.second) stepRight(page->bankNameField());
        type(page->amountField(), "10");
        type(page->bankPasswordField(), "333333");
        nextList(11130, c.list, "1186=2");
        visitAnotherScreen();
        waitForReply(11130);
        EXPECT_EQ(page->bankNameField()->text(), c.shown);
        const size_t sent = requestsOf(11122).size();
        press(page->submitButton());
        if (*c.sent) {
            waitForReply(11122);
            ASSERT_EQ(requestsOf(11122).size(), sent + 1);
            EXPECT_EQ(tagValue(lastRequest(11122), "1186"), c.sent);
            EXPECT_EQ(answer(0).substr(0, std::string("提示信息|转账成功").size()), "提示信息|转账成功");
        } else {
            EXPECT_EQ(answer(0), "提示信息|没有银行名称不能交易。|返回");
            settle();
            EXPECT_EQ(requestsOf(11122).size(), sent);
            // The next step chooses a bank of the list as it is now: its first.
            stepRight(page->bankNameField());
            EXPECT_EQ(page->bankNameField()->text(), "示范银行");
        }
    }
}

// The records page asks for the records of the bank and currency he chose each time the bank list comes again,
// and for none once the list lacks his bank.
TEST_F(Choices, TransferRecordsAreAskedForTheBankAndCurrencyHeChose) {
    openWindow();
    waitForReply(11147);
    auto* page = freshPage<WTTransferInquireViewController>("TransferInquire", 11130);
    ASSERT_NE(page, nullptr);
    waitForReply(11124);
    EXPECT_EQ(tagValue(lastRequest(11124), "1186") + "|" + tagValue(lastRequest(11124), "1028"), "1|0");
    stepRight(page->bankNameField());
    stepRight(page->currencyTypeField());
    EXPECT_EQ(page->bankNameField()->text() + "|" + page->currencyTypeField()->text(), "澄峦银行|美元");
    for (Next list : {Next::Same, Next::Reordered}) {
        nextList(11130, list);
        visitAnotherScreen();
        waitForReply(11130);
        waitForReply(11124);
        EXPECT_EQ(page->bankNameField()->text() + "|" + page->currencyTypeField()->text(), "澄峦银行|美元");
        EXPECT_EQ(tagValue(lastRequest(11124), "1186") + "|" + tagValue(lastRequest(11124), "1028"), "2|1");
    }
    const size_t asked = requestsOf(11124).size();
    nextList(11130, Next::Without, "1186=2");
    visitAnotherScreen();
    waitForReply(11130);
    settle();
    EXPECT_EQ(page->bankNameField()->text() + "|" + page->currencyTypeField()->text(), "|美元");
    EXPECT_EQ(requestsOf(11124).size(), asked);
}

// The internal transfer goes between the two accounts he chose: while the page shown again waits for the accounts,
// once they came in another order, and after a transfer's success reloaded them; an account the list lacks is
// chosen no more.
TEST_F(Choices, AnInternalTransferGoesBetweenTheAccountsHeChose) {
    openWindow();
    waitForReply(11147);
    auto* page = freshPage<WTFundsFlitViewController>("FundsFlit", 12092);
    ASSERT_NE(page, nullptr);
    const std::string first = "示范银行(880000001)", second = "澄峦银行(8800000011)";
    ASSERT_EQ(page->outAccountField()->text() + " " + page->inAccountField()->text(), first + " " + first);
    stepRight(page->outAccountField());
    ASSERT_EQ(page->outAccountField()->text(), second);
    auto transfer = [&](const char* amount) {
        type(page->inputAmountField(), amount);
        type(page->passwordField(), "222222");
        press(page->submitButton());
        EXPECT_EQ(alertText().substr(0, alertText().find("转入")),
                  "资金内转|币种类别：人民币\n转出账户：" + second + "\n");
        answer(1);
    };

    // Shown again, the page asks for the accounts; he confirms before they come.
    server.setFaults({{.kind = sim::TradeFaultKind::HoldAside, .functions = {12092}, .times = 1}});
    visitAnotherScreen();
    waitUntilHeld();
    transfer("100");
    server.releaseHeld();
    settle();  // the accounts, the transfer, and the balances after it
    ASSERT_EQ(requestsOf(12094).size(), 1u);
    EXPECT_EQ(tagValue(lastRequest(12094), "1405") + "|" + tagValue(lastRequest(12094), "1406"), "8800000011|880000001");
    EXPECT_EQ(answer(0).substr(0, std::string("提示信息|资金调拨成功").size()), "提示信息|资金调拨成功");
    EXPECT_EQ(page->outAccountField()->text() + " " + page->inAccountField()->text(), second + " " + first);

    // The accounts again, in another order.
    nextList(12092, Next::Reordered);
    visitAnotherScreen();
    waitForReply(12092);
    EXPECT_EQ(page->outAccountField()->text() + " " + page->inAccountField()->text(), second + " " + first);
    EXPECT_EQ(page->amountField()->text(), "19900.00");  // what it can move now
    transfer("50");
    waitForReply(12094);
    EXPECT_EQ(tagValue(lastRequest(12094), "1405") + "|" + tagValue(lastRequest(12094), "1406"), "8800000011|880000001");
    answer(0);
    waitForReply(12092);

    // Without the out-account: none is chosen, and nothing goes.
    nextList(12092, Next::Without, "1017=8800000011");
    visitAnotherScreen();
    waitForReply(12092);
    EXPECT_EQ(page->outAccountField()->text() + "|" + page->amountField()->text() + "|" + page->currencyTypeField()->text() +
                  "|" + page->inAccountField()->text(),
              "|||" + first);
    const size_t sent = requestsOf(12094).size();
    type(page->inputAmountField(), "10");
    press(page->submitButton());
    EXPECT_EQ(answer(0), "提示信息|没有币种名称不能交易。|返回");
    settle();
    EXPECT_EQ(requestsOf(12094).size(), sent);
}

// The order names the shareholder account of the code he typed (the Shenzhen one, not the first) after the page
// was shown again.
TEST_F(Choices, AnOrderKeepsTheAccountOfItsCodeWhenThePageComesBack) {
    openWindow();
    waitForReply(11147);
    auto* page = freshPage<WTEntrustTradingViewController>("EntrustBuy", 11146);
    ASSERT_NE(page, nullptr);
    WTEntrustTradingView& form = *page->entrustTradingView();
    ASSERT_EQ(form.shareHolderAccountField()->text(), "A100000001");
    type(form.securitiesCodeField(), "000001");
    waitForReply(11102);
    waitForReply(11110);
    EXPECT_EQ(form.shareHolderAccountField()->text(), "0100000001");
    visitAnotherScreen();
    waitForReply(11146);
    EXPECT_EQ(form.shareHolderAccountField()->text(), "0100000001");
    type(form.quantityField(), "100");
    window->layoutAndDisplay();
    tapReaching(*form.submitBtn());
    EXPECT_NE(alertText().find("股东帐号：0100000001\n"), std::string::npos) << alertText();
    answer(1);
    waitForReply(11116);
    EXPECT_EQ(tagValue(lastRequest(11116), "1019") + "|" + tagValue(lastRequest(11116), "1021") + "|" +
                  tagValue(lastRequest(11116), "1036"),
              "0100000001|2|000001");
}

// The holding he tapped stays marked on its own row when the holdings come in another order.
TEST_F(Choices, TheTappedHoldingStaysMarkedOnItsOwnRow) {
    openWindow();
    waitForReply(11147);
    auto* page = freshPage<WTEntrustTradingViewController>("EntrustBuy", 11146);
    ASSERT_NE(page, nullptr);
    ASSERT_GE(page->listData.size(), 2u);
    const std::string held = page->listData[0]->stringForKey("1036");
    window->layoutAndDisplay();
    ASSERT_TRUE(tapReaching(*page->holdingListView->fixedColumn()->contentTableView()->cellForRowAtIndexPath({0, 0})));
    pumpAll();
    waitForReply(11102);  // its code went into the form
    EXPECT_EQ(page->entrustTradingView()->securitiesCodeField()->text(), held);
    EXPECT_EQ(page->holdingListView->selectRow(), 0);
    nextList(11146, Next::Reordered);
    visitAnotherScreen();
    waitForReply(11146);
    const int now = page->holdingListView->selectRow();
    ASSERT_GE(now, 0);
    EXPECT_NE(now, 0);
    EXPECT_EQ(page->listData[size_t(now)]->stringForKey("1036"), held);
}

}  // namespace
