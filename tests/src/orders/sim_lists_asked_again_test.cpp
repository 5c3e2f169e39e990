// A transfer page's list asked again while its earlier ask is on its way: he looks at another screen and back, twice,
// before the first answer came, and trade-sim would answer the latest ask (its list changed meanwhile) before the
// earlier one. Only the latest answer fills the list: the page shows the list of the latest ask, its choice is held in
// it, and what the transfer sends is of that list.
#include <string>

#include "orders/WTBankTransferViewController.h"
#include "orders/WTFundsFlitViewController.h"
#include "orders_fixture.h"

namespace {

using ordtest::tagValue;

class ListsAskedAgain : public ordtest::OrdersTest {
protected:
    // The page asks its list again, twice, the first of them answered late; the second's answer (without the record
    // holding `holding`) would come first. Then the first's answer comes.
    void askedTwiceTheFirstAnsweredLast(int function, const std::string& holding) {
        server.setFaults({{.kind = sim::TradeFaultKind::HoldAside, .functions = {function}, .times = 1},
                          {.kind = sim::TradeFaultKind::LeaveOut,
                           .functions = {function},
                           .times = 1,
                           .holding = holding}});
        const size_t asked = requestsOf(function).size();
        visitAnotherScreen();
        waitUntilHeld();
        visitAnotherScreen();  // (the latest's answer, had it gone, came meanwhile)
        EXPECT_EQ(requestsOf(function).size(), asked + 1);  // the latest waits for the earlier's answer
        server.releaseHeld();
        ASSERT_TRUE(waitFor([&] { return requestsOf(function).size() == asked + 2; }));
        waitForReply(function);
        settle();
    }
    void stepRight(WTTextField* field) { press(field->rightButton()); }
};

// The bank list: the latest lacks 示范银行, the bank the page chose. None is chosen (not the bank that stands first
// now), the transfer goes nowhere until he chooses one, and the next step chooses from the latest list.
TEST_F(ListsAskedAgain, TheBankListOfTheLatestAskIsTheOneTheTransferChoosesFrom) {
    openWindow();
    waitForReply(11147);
    auto* page = freshPage<WTBankTransferViewController>("TransferB2T", 11130);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->bankNameField()->text(), "示范银行");
    type(page->amountField(), "10");
    type(page->bankPasswordField(), "333333");
    askedTwiceTheFirstAnsweredLast(11130, "1186=1");

    EXPECT_EQ(page->bankNameField()->text(), "");
    expectRefused(page->submitButton(), "提示信息|没有银行名称不能交易。|返回", 11122);
    stepRight(page->bankNameField());
    EXPECT_EQ(page->bankNameField()->text(), "澄峦银行");
    stepRight(page->bankNameField());
    EXPECT_EQ(page->bankNameField()->text(), "澄峦银行");  // the only bank of the latest list
}

// The fund accounts: the latest lacks the second account, which he chose to pay from. The paying account is none
// then, the transfer sends nothing, and the steps offer no account the latest list lacks.
TEST_F(ListsAskedAgain, TheFundAccountsOfTheLatestAskAreTheOnesTheTransferChoosesFrom) {
    openWindow();
    waitForReply(11147);
    auto* page = freshPage<WTFundsFlitViewController>("FundsFlit", 12092);
    ASSERT_NE(page, nullptr);
    stepRight(page->outAccountField());
    ASSERT_EQ(page->outAccountField()->text(), "澄峦银行(8800000011)");
    askedTwiceTheFirstAnsweredLast(12092, "1017=8800000011");

    EXPECT_EQ(page->outAccountField()->text() + "|" + page->inAccountField()->text(), "|示范银行(880000001)");
    type(page->inputAmountField(), "10");
    type(page->passwordField(), "222222");
    expectRefused(page->submitButton(), "提示信息|没有币种名称不能交易。|返回", 12094);
    // The steps offer the latest list's accounts alone.
    for (int step = 0; step < 2; ++step) {
        stepRight(page->outAccountField());
        EXPECT_EQ(page->outAccountField()->text(), "示范银行(880000001)") << step;
    }
}

}  // namespace
