// What the customer chose on the fund pages stays what he chose when the page is shown again and what he chose
// from comes again: the shareholder account of an exchange fund order. trade-sim receives what he chose.
#include <string>

#include "funds/WTIFundEntrustViewController.h"
#include "funds_fixture.h"

namespace {

class FundChoices : public fundtest::FundsTest {
protected:
    template <class Page> Page* openPage(const std::string& name) {
        openWindow();
        waitForReply(11147);
        post(name);
        return showInWindow<Page>(name);
    }
};

// The account the fund's look-up chose (the Shenzhen one, not the first) is the one the order names after the
// page was shown again: the confirmation does not show it, so nothing but the page can keep it right.
TEST_F(FundChoices, AnExchangeFundOrderKeepsTheAccountOfItsMarketWhenThePageComesBack) {
    auto* page = openPage<WTIFundEntrustViewController>("IFundEntrustSG");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->accountField()->text(), "A100000001");
    type(page->fundCodeField(), "160505");
    waitForReply(11102);
    waitForReply(11104);
    EXPECT_EQ(page->accountField()->text(), "0100000001");
    visitAnotherScreen();
    settle(*page);
    EXPECT_EQ(page->accountField()->text(), "0100000001");
    type(page->amountField(), "2000");
    press(page->submitButton());
    EXPECT_EQ(answer(1), "场内基金申购确认信息|基金名称：" + fundName("160505") + "\n申购金额：2000\n可用资金：100000.00\n   是否交易？\n|返回|确定");
    waitForReply(12018);
    EXPECT_EQ(sentTags(12018, {"1021", "1019", "1003", "1036"}), "2|0100000001|0|160505");
    while (ui::AlertView::current()) answer(0);

    // An account stepped to by hand stays too.
    press(page->accountField()->leftButton());
    EXPECT_EQ(page->accountField()->text(), "A100000001");
    visitAnotherScreen();
    settle(*page);
    EXPECT_EQ(page->accountField()->text(), "A100000001");
}

}  // namespace
