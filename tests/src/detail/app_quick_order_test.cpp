// The quick order popover of the detail screen in the running application, logged in at the trade test
// server: the customer taps the order book, types the price key by key and taps through the confirmation.
#include <gtest/gtest.h>

#include <string>

#include "app/FuturesHalvoraMainCtrl.h"
#include "common/running_app.h"
#include "common/trade_engine.h"
#include "detail/StockDetailCtrl.h"
#include "sim/trade/trade_sim.h"
#include "trade_window/WTBuyOrSellViewController.h"
#include "trade_window/WTQuickEntrustViewController.h"
#include "ui/CenterCtrl.h"
#include "uikit/alert_view.h"
#include "uikit/popover.h"
#include "uikit/text_field.h"

namespace {

class QuickOrderInApp : public testsupport::RunningAppTest {
public:
    QuickOrderInApp() : RunningAppTest({.folder = "quick-order-app", .trade = true, .snapshots = DETAIL_SNAPSHOTS "/app"}) {}
};

// The form opened from the detail screen of a stock quoted with two decimals sends a price typed with three as
// the customer typed it: the server is the judge of its tick (trade-sim refuses it), and its words are told.
TEST_F(QuickOrderInApp, APriceWithMoreDecimalsThanTheQuoteGoesAsTypedAndTheServerSaysWhy) {
    ASSERT_EQ(logInThroughTheScreens(), "");
    const ns::Ref<StockDetailCtrl> page = openDetailWithOrderBook("SH600000");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->m_SBI->decimal, 2);
    host->advance(1);
    tapView(*page->m_5BSView->rowViews()[4]);  // 卖一: buy at its price
    ASSERT_TRUE(page->_PopoverController && page->_PopoverController->isPopoverVisible());
    auto* form = dynamic_cast<WTBuyOrSellViewController*>(page->_QuickTradeViewCtrl->contentViewCtrl());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(runUntil([&] { return form->lookedUpCode() == "600000" && form->quantityCouldBuyOrSell > 0; }));
    typeInto(*form->quantityToBuyOrSellField(), "100");
    ui::TextField* price = form->entrustPriceField();
    typeInto(*price, "");
    for (int i = 0; i < 12 && !price->text().empty(); ++i) host->key(ui::Key::Backspace);
    typeKeys("10.125");
    ASSERT_EQ(price->text(), "10.125");

    const size_t sent = testsupport::requestsOf(*trade, 11116).size();
    const size_t orders = trade->ledger(0).orders.size();
    tapView(*form->submitButton());
    ASSERT_EQ(alertText().rfind("委托信息|", 0), 0u) << alertText();
    pressAlert("确定");
    ASSERT_TRUE(runUntil([&] { return testsupport::requestsOf(*trade, 11116).size() == sent + 1; }));
    EXPECT_EQ(testsupport::tagValue(testsupport::requestsOf(*trade, 11116).back(), "1041"), "10.125");
    ASSERT_TRUE(runUntil([&] { return alertMessage().find("委托价格不正确") != std::string::npos; })) << alertText();
    EXPECT_EQ(trade->ledger(0).orders.size(), orders);
}

// The customer types 600000 and 100 into the quick order popover over the detail screen and taps 买入: the
// confirmation is up when the window is minimised (the application leaves the front, which logs him out) and
// restored. The confirmation and the popover went with his session: nothing can be confirmed in no session, and
// nothing reached trade-sim. Logged in again, his requests carry the trading password he typed.
TEST_F(QuickOrderInApp, AnOrderConfirmationUpWhenTheWindowIsMinimisedGoesWithTheSession) {
    ASSERT_EQ(logInThroughTheScreens(), "");
    const ns::Ref<StockDetailCtrl> page = openDetailWithOrderBook("SH600000");
    ASSERT_TRUE(page);
    host->advance(1);
    tapView(*page->m_5BSView->rowViews()[4]);
    ASSERT_TRUE(page->_PopoverController && page->_PopoverController->isPopoverVisible());
    auto* form = dynamic_cast<WTBuyOrSellViewController*>(page->_QuickTradeViewCtrl->contentViewCtrl());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(runUntil([&] { return form->lookedUpCode() == "600000" && form->quantityCouldBuyOrSell > 0; }));
    typeInto(*form->quantityToBuyOrSellField(), "100");
    tapView(*form->submitButton());
    ASSERT_EQ(alertText().rfind("委托信息|", 0), 0u) << alertText();
    const size_t requests = trade->requests().size();

    minimise();
    restore();
    host->advance(1);
    EXPECT_EQ(alertText(), "");
    EXPECT_FALSE(page->_PopoverController->isPopoverVisible());
    EXPECT_EQ(page->_QuickTradeViewCtrl->contentViewCtrl(), nullptr);
    EXPECT_EQ(trade->requests().size(), requests);  // nothing went, the look-up neither

    main()->theCenterCtrl()->CtrlGoBack();  // from the detail screen, the trade item opens the login
    host->advance(1);
    ASSERT_EQ(logInAgainThroughTheScreens(), "");
    ASSERT_TRUE(runUntil([&] { return trade->requests().size() > requests + 2; }));
    const std::string last = trade->requests().back().text;
    EXPECT_EQ(testsupport::tagValue(last, "1016"), sim::trade::kDemoAccount);
    EXPECT_EQ(testsupport::tagValue(last, "1030"), sim::trade::kDemoTradePassword);
}

}  // namespace
