// Fund orders in the running application (headless host, the bundle's own configuration, the quote and trade
// test servers over loopback), worked as a customer works them: logged in through the login screens, the page
// opened from the trade window's menu, code and amount typed key by key, the confirmation tapped through; the
// test reads what the trade server received and its book.
#include <gtest/gtest.h>

#include "common/running_app.h"
#include "common/trade_engine.h"
#include "funds/WTFundEntrustViewController.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "trade_window/WTContainerViewController.h"
#include "trade_kit/WTDateSearchViewController.h"
#include "ui/MenuTreeCtrl.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"

namespace {

class FundsInTheApp : public testsupport::RunningAppTest {
public:
    FundsInTheApp() : RunningAppTest({.folder = "funds-app", .trade = true, .snapshots = FUNDS_SNAPSHOTS "/app"}) {}

    std::string alertText() {
        auto* a = ui::AlertView::current();
        return a ? a->title() + "|" + a->message() : "";
    }
};

TEST_F(FundsInTheApp, APurchaseTypedKeyByKeyReachesTheServerAsTyped) {
    ASSERT_EQ(logInThroughTheScreens(), "");
    // 开放式基金 › 基金申购
    ASSERT_TRUE(tapTradeMenuItem("53"));
    auto p = tradePage<WTFundEntrustViewController>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->title(), "基金申购");

    typeInto(*p->fundCodeField(), "110011");
    ASSERT_TRUE(runUntil([&] { return !p->availableFundsField()->text().empty(); }));
    const std::string name = sim::trade::findFund("110011")->name;
    EXPECT_EQ(p->fundNameField()->text(), name);
    EXPECT_EQ(p->availableFundsField()->text(), "100000.00");
    typeInto(*p->amountField(), "1234.56");
    EXPECT_EQ(p->amountField()->text(), "1234.56");
    tapView(*p->submitButton());
    EXPECT_EQ(alertText(), "开放式基金申购确认信息|基金名称：" + name + "\n申购金额：1234.56\n可用资金：100000.00\n   是否交易？\n");
    bothOrientations("fund_purchase_confirmation");

    const size_t before = trade->ledger(0).fundOrders.size();
    pressAlert("确定");
    ASSERT_TRUE(runUntil([&] { return trade->ledger(0).fundOrders.size() > before && ui::AlertView::current(); }));
    const auto sent = testsupport::requestsOf(*trade, 11900);
    ASSERT_EQ(sent.size(), 1u);
    using testsupport::tagValue;
    EXPECT_EQ(tagValue(sent[0], "1088") + "|" + tagValue(sent[0], "1090") + "|" + tagValue(sent[0], "1093"),
              "1|110011|1234.56");
    const auto order = trade->ledger(0).fundOrders.back();
    EXPECT_EQ(order.kind, "1");
    EXPECT_EQ(order.code, "110011");
    EXPECT_EQ(order.amount, 123456);
    EXPECT_EQ(alertText(), "提示信息|  委托请求提交成功。合同号为：" + order.contract);
    bothOrientations("fund_purchase_placed");
}

// The fund menu names its order table as the page it opens: the customer's orders over a date range, "历史委托",
// never "当日委托" (today's orders). No item of the fund menu leads to a date-range page under a "当日" name.
TEST_F(FundsInTheApp, TheFundMenuNamesEachTableAsItsPage) {
    ASSERT_EQ(logInThroughTheScreens(), "");
    auto window = tradeWindow();
    ASSERT_TRUE(window && window->theMenuTreeCtrl && window->theMenuTreeCtrl->MenuData);
    const ns::Ref<ns::Array> items = window->theMenuTreeCtrl->MenuData;
    int tables = 0;
    for (size_t i = 0; i < items->count(); ++i) {
        auto item = items->dictionaryAtIndex(i);
        if (!item || item->stringForKey("pid") != "5") continue;
        const std::string id = item->stringForKey("id"), title = item->stringForKey("title");
        ASSERT_TRUE(tapTradeMenuItem(id)) << title;
        while (ui::AlertView::current()) pressAlert(ui::AlertView::current()->buttonTitleAtIndex(0));
        auto* page = dynamic_cast<WTDateSearchViewController*>(window->currentViewCtrl());
        if (!page) continue;
        ++tables;
        EXPECT_NE(title.rfind("当日", 0), 0u) << title << " opens " << page->title();
        if (item->stringForKey("data") == "FundEntrustTable") {
            EXPECT_EQ(title, "历史委托");
            EXPECT_EQ(page->title(), "历史委托");
            bothOrientations("fund_order_table");
        }
    }
    EXPECT_EQ(tables, 2);  // the fund orders and the fund trades
}

}  // namespace
