// The fund query tables and the fund order cancellation after a login at the trade test server: what
// each page asks, its rows and cells, a holding that opens the redemption page, and the cancel of the
// tapped order.
#include <algorithm>
#include <ctime>
#include <string>

#include "funds/WTFundAtoneViewController.h"
#include "funds/WTFundCancelTableViewController.h"
#include "funds/WTFundQueryPages.h"
#include "funds_fixture.h"

namespace {

using fundtest::localDate;
using fundtest::tagValue;

class FundTables : public fundtest::FundsTest {};

TEST_F(FundTables, EachTableAsksItsQueryAndNamesItsCells) {
    auto info = show<WTFundMessageTableViewController>("WTFundMessageTableViewController");
    waitForReply(11916);
    EXPECT_EQ(info->title(), "基金信息");
    EXPECT_EQ(sentTags(11916, {"1090", "1206", "1277", "1321", "1395"}), "|0|25|1|0");
    EXPECT_EQ(info->listData.size(), 5u);
    EXPECT_EQ(cell(*info->listView, "1090", 0).text, "110011");
    leave(*info);

    auto holdings = show<WTFundHoldingTableViewController>("WTFundHoldingTableViewController");
    waitForReply(11906);
    EXPECT_EQ(holdings->title(), "份额明细");
    EXPECT_FALSE(carries(11906, "1090"));
    ASSERT_EQ(holdings->listData.size(), 2u);
    EXPECT_EQ(cell(*holdings->listView, "1098", 1).text, "500.00");
    EXPECT_EQ(cell(*holdings->listView, "1098", 1).colour, cg::kWhite);
    leave(*holdings);

    // The order history, over a range chosen in the date bar: side colours, kinds by name.
    auto orders = show<WTFundEntrustTableViewController>("WTFundEntrustTableViewController");
    waitForReply(11908);
    EXPECT_EQ(orders->title(), "历史委托");
    const double now = ns::Date::now().seconds;
    EXPECT_EQ(sentTags(11908, {"1022", "1023", "1206", "1277", "1214"}),
              localDate(now - 30 * 86400) + "|" + localDate(now) + "|0|25|0");
    orders->searchRangeToolbar->setFromDate(*ns::parseDate("20251130", "yyyyMMdd"));
    orders->searchRangeToolbar->setToDate(*ns::parseDate("20251211", "yyyyMMdd"));
    // (The screens' clock lies years before the server's history: the query goes as paging sends it,
    // without the check of the search button.)
    orders->getSearchResult();
    waitForReply(11908);
    EXPECT_EQ(sentTags(11908, {"1022", "1023"}), "20251130|20251211");
    ASSERT_EQ(orders->listData.size(), 2u);
    // Purchases carry 1026 "1": green, and named as the order type of that code.
    const auto kind = cell(*orders->listView, "1027", 0);
    EXPECT_EQ(kind.text, "申购");
    EXPECT_EQ(kind.colour, kWTGreen);
    leave(*orders);

    auto trades = show<WTFundBargainFormViewController>("WTFundBargainFormViewController");
    waitForReply(11912);
    EXPECT_EQ(trades->title(), "历史成交");
    trades->searchRangeToolbar->setFromDate(*ns::parseDate("20251130", "yyyyMMdd"));
    trades->searchRangeToolbar->setToDate(*ns::parseDate("20251211", "yyyyMMdd"));
    trades->getSearchResult();
    waitForReply(11912);
    ASSERT_EQ(trades->listData.size(), 2u);
    EXPECT_EQ(cell(*trades->listView, "1287", 0).text, "10000.00");
    EXPECT_EQ(cell(*trades->listView, "1287", 0).colour, cg::kWhite);  // no side in a trade row
}

TEST_F(FundTables, AHoldingOpensTheRedemptionPageForItsFund) {
    openWindow();
    waitForReply(11147);
    post("FundHoldingTable");
    waitForReply(11906);
    auto* table = dynamic_cast<WTFundHoldingTableViewController*>(tw->currentViewCtrl());
    ASSERT_NE(table, nullptr);
    table->listView_didClickAtDataRow(*table->listView, 1);
    waitForReply(11906);  // the redemption page's holdings
    auto* redemption = dynamic_cast<WTFundAtoneViewController*>(tw->currentViewCtrl());
    ASSERT_NE(redemption, nullptr);
    EXPECT_EQ(main->title, "在线交易-基金赎回");
    waitForReply(11916);
    waitForReply(11906);
    EXPECT_EQ(shown({redemption->fundCodeField(), redemption->fundNameField(), redemption->fundStateField(),
                     redemption->redeemableField()}),
              "160505|" + fundName("160505") + "|正常|500.00");
}

TEST_F(FundTables, CancellationTakesTheTappedOrder) {
    const std::string first = placePurchase("100"), second = placePurchase("200");
    auto page = show<WTFundCancelTableViewController>("WTFundCancelTableViewController");
    waitForReply(11908);
    EXPECT_EQ(page->title(), "基金撤单");
    const double now = ns::Date::now().seconds;
    EXPECT_EQ(sentTags(11908, {"1022", "1023", "1206", "1277", "1214"}),
              localDate(now - 30 * 86400) + "|" + localDate(now) + "|0|25|1");
    ASSERT_EQ(page->listData.size(), 2u);
    EXPECT_EQ(pullTexts(*page->topRefreshView, *page->bottomRefreshView), "hidden");

    page->listView_didClickAtDataRow(*page->listView, 0);
    EXPECT_EQ(alertText(), "基金撤单确认信息|基金名称：" + fundName("110011") + "\n基金代码：110011\n委托类别：申购\n委托编号：" + first +
                               "\n委托份额：0.00\n  确认撤单请选择[确定]，取消撤单请选择[取消]。|取消|确定");
    // The rows come again in another order before the answer: the tapped order is still the one cancelled.
    std::reverse(page->listData.begin(), page->listData.end());
    page->listView->reloadData();
    answer(1);
    waitForReply(11902);
    std::string placed;
    for (const auto& o : book().fundOrders)
        if (o.contract == first) placed = o.date;
    EXPECT_EQ(sentTags(11902, {"1090", "1042", "1038", "1092"}), "110011|" + first + "|" + placed + "|0.00");
    EXPECT_EQ(answer(0), "提示信息|撤单成功|返回");
    waitForReply(11908);  // the page shown, again
    ASSERT_EQ(page->listData.size(), 1u);
    EXPECT_EQ(cell(*page->listView, "1042", 0).text, second);

    // "取消" sends nothing; a refused cancel shows the server's text, keeps the rows and stops the spinner, and
    // the order can be cancelled again.
    page->listView_didClickAtDataRow(*page->listView, 0);
    answer(0);
    EXPECT_EQ(requestsOf(11902).size(), 1u);
    server.setFaults({sim::TradeFault{.kind = sim::TradeFaultKind::Refuse, .functions = {11902}, .times = 1,
                                      .message = "该委托不能撤单"}});
    page->listView_didClickAtDataRow(*page->listView, 0);
    answer(1);
    waitForReply(11902);
    EXPECT_EQ(answer(0), "提示信息|该委托不能撤单|返回");
    EXPECT_EQ(page->listData.size(), 1u);
    EXPECT_FALSE(page->indicatorView->isAnimating());
    page->listView_didClickAtDataRow(*page->listView, 0);
    answer(1);
    waitForReply(11902);
    EXPECT_EQ(sent(11902, "1042"), second);
    EXPECT_EQ(answer(0), "提示信息|撤单成功|返回");
}

TEST_F(FundTables, CancellationPagesBy25) {
    for (int i = 0; i < 26; ++i) placePurchase("1");
    auto page = show<WTFundCancelTableViewController>("WTFundCancelTableViewController");
    waitForReply(11908);
    WTListView& grid = *page->listView;
    EXPECT_EQ(page->listData.size(), 25u);
    EXPECT_EQ(pullTexts(*page->topRefreshView, *page->bottomRefreshView),
              "松开即刻加载数据[1-25] 松开即刻加载数据[26-26] 上次更新数据[1-25] 总计查询结果[26]");
    page->listViewDidEndDragging(grid, pastEnd(grid, 101));
    waitForReply(11908);
    EXPECT_EQ(sent(11908, "1206"), "25");
    EXPECT_EQ(page->listData.size(), 1u);
    // Appearing again starts at the first page.
    page->viewWillDisappear(false);
    page->viewWillAppear(false);
    waitForReply(11908);
    EXPECT_EQ(sent(11908, "1206"), "0");
}

// The fund tables without dates ask again on "刷新" after a query that went unanswered, not on their own menu
// item chosen while they show (the date tables ask again with their search button).
TEST_F(FundTables, TablesWithoutDatesAskAgainAfterAnUnansweredQuery) {
    openWindow();
    waitForReply(11147);
    expectAsksAgainAfterAnUnansweredQuery(
        {{"FundMessageTable", "51", 11916}, {"FundHoldingTable", "510", 11906}, {"FundOpenTable", "512", 11926}});
}

}  // namespace
