// The order cancel page after a login at the trade test server: the cancellable orders, the cancel of
// the tapped order, its result and the reload, and paging by 25.
#include <algorithm>
#include <string>

#include "common/send_request.h"
#include "orders/WTWithdrawalsController.h"
#include "orders_fixture.h"

namespace {

using ordtest::tagValue;

class Withdrawals : public ordtest::OrdersTest {
protected:
    ns::Ref<WTWithdrawalsController> page;

    // A buy below the market price, which stays open; its contract number.
    std::string placeOpenOrder(const std::string& price) {
        testsupport::sendConfirmed(engine, 11116, [&] { return engine.request11116("0", "3", "A100000001", "1", "600000", price, "1", "100", 0); });
        waitForReply(11116);
        return engine.GPWT1042;
    }
    void open() {
        page = show<WTWithdrawalsController>("WTWithdrawalsController");
        waitForReply(11132);
    }
    const sim::trade::Order* order(const sim::trade::Ledger& l, const std::string& contract) {
        for (const auto& o : l.orders)
            if (o.contract == contract) return &o;
        return nullptr;
    }
};

TEST_F(Withdrawals, CancelsTheTappedOrderEvenWhenTheListReloadsMeanwhile) {
    const std::string first = placeOpenOrder("10.00"), second = placeOpenOrder("9.90");
    open();
    EXPECT_EQ(page->title(), "撤单");
    const std::string query = lastRequest(11132);
    EXPECT_EQ(tagValue(query, "1206") + "|" + tagValue(query, "1277") + "|" + tagValue(query, "1036") + "|" +
                  tagValue(query, "1026"),
              "0|25||");
    ASSERT_EQ(page->listData.size(), 2u);
    EXPECT_EQ(cell(*page->listView, "1026", 0).text, "买入");  // the grid names the side

    page->listView_didClickAtDataRow(*page->listView, 0);
    EXPECT_EQ(alertText(), "撤单确认信息|股票名称：示范银行\n股票代码：600000\n买卖类别：买入\n委托编号：" + first +
                               "\n  确认撤单请选择[确定]，取消撤单请选择[取消]。|取消|确定");
    const WTRow stale = page->listData[0];  // the order cancelled below, as a list read before would show it
    // The rows come again in another order before the answer.
    std::reverse(page->listData.begin(), page->listData.end());
    page->listView->reloadData();
    answer(1);
    waitForReply(11114);
    const std::string cancel = lastRequest(11114);
    EXPECT_EQ(tagValue(cancel, "1042"), first);
    EXPECT_EQ(tagValue(cancel, "1212"), "1");
    EXPECT_EQ(tagValue(cancel, "1037"), "示范银行");  // UTF-8
    EXPECT_EQ(tagValue(cancel, "1019") + "/" + tagValue(cancel, "1003") + "/" + tagValue(cancel, "1026"),
              "A100000001/1/0");
    EXPECT_TRUE(order(book(), first)->cancelled);
    EXPECT_TRUE(order(book(), second)->open());
    EXPECT_EQ(book().capitalIn("0")->frozen, 990 * 100);

    // The result; once read, the list comes again.
    EXPECT_EQ(answer(0), "委托信息|撤单成功|返回");
    waitForReply(11132);
    EXPECT_EQ(page->listData.size(), 1u);

    // "取消" sends nothing; a refused cancel shows the server's text and loads nothing.
    page->listView_didClickAtDataRow(*page->listView, 0);
    answer(0);
    EXPECT_EQ(requestsOf(11114).size(), 1u);
    page->listData.insert(page->listData.begin(), stale);  // the cancelled order again, from a stale list
    page->listView->reloadData();
    page->listView_didClickAtDataRow(*page->listView, 0);
    answer(1);
    waitForReply(11114);
    EXPECT_EQ(alertText(), "提示信息|该委托不能撤单|返回");
    EXPECT_EQ(requestsOf(11132).size(), 2u);
}

TEST_F(Withdrawals, PagesOf25RowsWithTheirPullTexts) {
    for (int i = 0; i < 26; ++i) placeOpenOrder("9.00");
    open();
    WTListView& grid = *page->listView;
    EXPECT_EQ(page->listData.size(), 25u);
    EXPECT_EQ(pullTexts(*page->topRefreshView, *page->bottomRefreshView),
              "松开即刻加载数据[1-25] 松开即刻加载数据[26-26] 上次更新数据[1-25] 总计查询结果[26]");
    page->listViewDidEndDragging(grid, pastEnd(grid, -101));  // nothing above the first page
    page->listViewDidEndDragging(grid, pastEnd(grid, 100));   // not far enough
    EXPECT_EQ(page->firstIndex, 0);
    page->listViewDidEndDragging(grid, pastEnd(grid, 101));
    waitForReply(11132);
    EXPECT_EQ(tagValue(lastRequest(11132), "1206"), "25");
    EXPECT_EQ(page->listData.size(), 1u);
    EXPECT_EQ(pullTexts(*page->topRefreshView, *page->bottomRefreshView),
              "松开即刻加载数据[1-25] 松开即刻加载数据[26-26] 上次更新数据[26-26] 总计查询结果[26]");
    // "Refresh" reloads the page shown; appearing again starts at the first.
    page->refreshDataWithDelay(0);
    waitForReply(11132);
    EXPECT_EQ(tagValue(lastRequest(11132), "1206"), "25");
    page->viewWillDisappear(false);
    page->viewWillAppear(false);
    waitForReply(11132);
    EXPECT_EQ(tagValue(lastRequest(11132), "1206"), "0");
}

}  // namespace
