// A market order in the running application (headless host, the bundle's own configuration, the quote and
// trade test servers over loopback on one market), worked as a customer works it: logged in through the login
// screens, the buy page opened from the trade window's menu, the code typed key by key, the order type chosen
// from its list, the quantity typed, the confirmation tapped through; then the holdings page and the sell
// page's available shares.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/running_app.h"
#include "common/trade_engine.h"
#include "orders/WTCapitalViewController.h"
#include "orders/WTEntrustTradingViewController.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "trade_window/WTContainerViewController.h"
#include "trade_kit/WTEntrustTypeChooser.h"
#include "orders/WTSellBuyListView.h"
#include "trade_kit/WTTableViewPopoverController.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"
#include "uikit/table_view.h"

namespace {

class OrdersInTheApp : public testsupport::RunningAppTest {
public:
    OrdersInTheApp() : RunningAppTest({.folder = "orders-app", .trade = true, .snapshots = ORDERS_SNAPSHOTS "/app"}) {}

    static std::string alertText() {
        const auto* a = ui::AlertView::current();
        return a ? a->title() + "|" + a->message() : std::string();
    }
    int64_t held(const std::string& code) {
        for (const auto& h : trade->ledger(0).holdings)
            if (h.code == code && h.account == "A100000001") return h.quantity - h.frozen;
        return 0;
    }
    // The holdings row of the code on a page, tag by tag.
    static std::string rowValue(const WTRows& rows, const std::string& code, const std::string& tag) {
        for (const auto& r : rows)
            if (r->stringForKey("1036") == code) return r->stringForKey(tag);
        return "<no row>";
    }
    // Chooses the order type by its title as the customer does: the field's right button, then its row.
    void chooseType(WTEntrustTypeChooser& chooser, const std::string& title) {
        tapView(*chooser.field()->rightButton());
        ASSERT_TRUE(chooser.popover()->isPopoverVisible());
        const auto& titles = chooser.list()->contentData();
        auto at = std::find(titles.begin(), titles.end(), title);
        ASSERT_NE(at, titles.end()) << title;
        ui::TableView* rows = chooser.list()->tableView();
        auto* cell = rows->cellForRowAtIndexPath(ui::IndexPath{0, int(at - titles.begin())});
        ASSERT_TRUE(cell);
        tapView(*cell);
        ASSERT_EQ(chooser.title(), title);
    }
};

TEST_F(OrdersInTheApp, AMarketOrderTypedOnTheBuyPageFillsAtTheShownPriceAndTheHoldingsFollow) {
    ASSERT_EQ(logInThroughTheScreens(), "");
    auto buy = openTradePage<WTEntrustTradingViewController>("11");  // 买入
    ASSERT_TRUE(buy);
    EXPECT_EQ(buy->title(), "买入");
    WTEntrustTradingView& form = *buy->entrustTradingView();

    typeInto(*form.securitiesCodeField(), "600000");
    ASSERT_TRUE(runUntil([&] { return !form.maxQuantityLab()->text().empty(); }));
    EXPECT_EQ(form.securitiesNameField()->text(), "示范银行");
    // The price the page shows is the market's: the trade server's quote, which follows the quote server's
    // market; the bid/ask list's best ask is a tick above it.
    const auto price = testsupport::quotedPrice(*trade, "600000");
    ASSERT_GT(price.cents, 0);
    EXPECT_EQ(form.priceField()->text(), price.text());
    ASSERT_EQ(buy->sellBuyListView->sellBuyItems().size(), 10u);
    EXPECT_EQ(buy->sellBuyListView->sellBuyItems()[4]->price, price.text(1));

    chooseType(*form.entrustTypeChooser(), "最优五档即时成交剩余撤销");
    EXPECT_TRUE(form.priceField()->isHidden());
    typeInto(*form.quantityField(), "200");
    bothOrientations("market_order_form");
    tapView(*form.submitBtn());
    EXPECT_EQ(alertText(), "委托信息|买卖方向：买入\n股东帐号：A100000001\n股票名称：示范银行\n股票代码：600000\n"
                           "委托数量：200\n委托方式：最优五档即时成交剩余撤销\n   是否交易？\n");
    const int64_t before = held("600000");
    const auto ordersBefore = trade->ledger(0).orders.size();
    pressAlert("确定");
    ASSERT_TRUE(runUntil([&] { return alertText().find("委托请求提交成功") != std::string::npos; })) << alertText();

    // The server received the market order and filled it whole at the price shown.
    const auto sent = testsupport::requestsOf(*trade, 12014);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(testsupport::tagValue(sent[0], "1036") + "|" + testsupport::tagValue(sent[0], "1040"), "600000|200");
    EXPECT_FALSE(testsupport::hasTag(sent[0], "1041"));
    const auto book = trade->ledger(0);
    ASSERT_EQ(book.orders.size(), ordersBefore + 1);
    EXPECT_EQ(book.orders.back().price, price.cents);
    EXPECT_EQ(book.orders.back().filled, 200);
    EXPECT_EQ(alertText(), "提示信息|  委托请求提交成功。合同号为：" + book.orders.back().contract);
    EXPECT_EQ(held("600000"), before + 200);
    pressAlert("返回");

    // The holdings page shows the new balance, and the sell page offers the shares now available.
    auto capital = openTradePage<WTCapitalViewController>("14");  // 资金股份
    ASSERT_TRUE(capital);
    ASSERT_TRUE(runUntil([&] { return rowValue(capital->listData, "600000", "1060") != "<no row>"; }));
    EXPECT_EQ(rowValue(capital->listData, "600000", "1061"), std::to_string(before + 200));
    bothOrientations("market_order_holdings");

    auto sell = openTradePage<WTEntrustTradingViewController>("12");  // 卖出
    ASSERT_TRUE(sell);
    EXPECT_EQ(sell->title(), "卖出");
    typeInto(*sell->entrustTradingView()->securitiesCodeField(), "600000");
    ASSERT_TRUE(runUntil([&] { return !sell->entrustTradingView()->maxQuantityLab()->text().empty(); }));
    EXPECT_EQ(sell->entrustTradingView()->maxQuantityLab()->text(), std::to_string(before + 200));
}

}  // namespace
