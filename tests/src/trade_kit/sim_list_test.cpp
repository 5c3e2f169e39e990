// A list page built on the list base, as the order pages build theirs, against the trade test server:
// today's orders in the server's column layout with the frozen first column, pages of 25 rows fetched by
// pulling past either end, and the pull panels' texts.
#include <string>

#include "common/send_request.h"
#include "trade_kit/WTListViewController.h"
#include "sim_fixture.h"

namespace {

using twtest::tagValue;

class TodaysOrders : public WTListViewController {
public:
    void viewWillAppear(bool animated) override {
        WTListViewController::viewWillAppear(animated);
        trade_.appear();
        getSearchResult();
        createListTitles(WTEngine().Headers11135, WTEngine().fields11135);
    }
    void viewWillDisappear(bool animated) override {
        WTListViewController::viewWillDisappear(animated);
        trade_.disappear();
    }
    void getSearchResult() override {
        auto [first, size] = pageArguments();
        sendListQuery(
            [first, size] { return WTEngine().request11134(first, size, "", ""); },
            [this] {
                listData = WTRowsOfRecords(WTEngine().DRWT11134);
                totalCount = WTEngine().DRWTCOUNT;
            });
    }
};

class ListPage : public twtest::SimTest {
protected:
    ns::Ref<TodaysOrders> page = std::make_shared<TodaysOrders>();

    void placeOrders(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(testsupport::sendConfirmed(engine, 11116, [&] { return engine.request11116("0", "3", "A100000001", "1", "600000", "10.00", "1", "100", 9); }));
            waitForReply(11116);
        }
    }
    void show() {
        page->view()->setFrame(rootView()->bounds());
        rootView()->addSubview(page->viewRef());
        page->viewWillAppear(false);
        waitForReply(11134);
        window->layoutAndDisplay();
    }
    cg::Point row(int r) {
        ui::View* t = page->listView->fixedColumn()->contentTableView();
        cg::Rect b = t->convertRectTo(t->bounds(), nullptr);
        return cg::Point(b.midX(), b.origin.y + r * 32 + 16);
    }
};

TEST_F(ListPage, PagesOfTodaysOrders) {
    placeOrders(30);
    show();
    EXPECT_EQ(page->totalCount, 30);
    ASSERT_EQ(page->listData.size(), 25u);
    ASSERT_FALSE(engine.fields11135.empty());
    EXPECT_EQ(page->listView->fixedColumn()->identifier(), engine.fields11135[0]);
    EXPECT_EQ(page->listView->fixedColumn()->title(), engine.Headers11135[0]);
    EXPECT_EQ(page->listView->columns().size(), engine.fields11135.size() - 1);
    auto* first = page->listView->fixedColumn()->contentTableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->textLabel()->text(), page->listData[0]->stringForKey(engine.fields11135[0]));
    EXPECT_FALSE(page->bottomRefreshView->isHidden());
    EXPECT_EQ(page->bottomRefreshView->messageForState(1), "松开即刻加载数据[26-30]");
    EXPECT_EQ(page->bottomRefreshView->totalMessageLab()->text(), "总计查询结果[30]");
    EXPECT_FALSE(page->indicatorView->isAnimating());
    snapshot("trade_window_list_portrait");

    // Rows scroll together; a pull of more than 100 points past the last row fetches the next page.
    drag(row(20), cg::Point(0, -400));
    EXPECT_EQ(page->bottomRefreshView->stateMessageLab()->text(), "松开即刻加载数据[26-30]");
    waitForReply(11134);
    ASSERT_EQ(requestsOf(11134).size(), 2u);
    EXPECT_EQ(tagValue(requestsOf(11134)[1], "1206"), "25");
    EXPECT_EQ(tagValue(requestsOf(11134)[1], "1277"), "25");
    EXPECT_EQ(page->firstIndex, 25);
    EXPECT_EQ(page->listData.size(), 5u);
    advance(2);
    window->layoutAndDisplay();
    EXPECT_EQ(page->topRefreshView->messageForState(1), "松开即刻加载数据[1-25]");

    // Pulled down past the first row by more than 100 points: the page before.
    drag(row(1), cg::Point(0, 400));
    waitForReply(11134);
    EXPECT_EQ(page->firstIndex, 0);
    EXPECT_EQ(tagValue(requestsOf(11134).back(), "1206"), "0");
    EXPECT_EQ(page->listData.size(), 25u);

    window->setOrientation(ui::OrientationLandscapeRight, 0);
    page->view()->setFrame(rootView()->bounds());
    advance(2);
    EXPECT_DOUBLE_EQ(page->listView->bottomDragView()->frame().height(), 0);
    EXPECT_DOUBLE_EQ(page->listView->frame().width(), 1024);
    EXPECT_LE(page->listView->frame().height(), 748);
    snapshot("trade_window_list_landscape");
}

TEST_F(ListPage, ARefusedQueryKeepsTheRows) {
    placeOrders(3);
    show();
    ASSERT_EQ(page->listData.size(), 3u);
    // A refusal of the query: the server's text, the rows stay.
    server.refuse(11134, -1, "查询失败", 1);
    page->getSearchResult();
    EXPECT_TRUE(page->indicatorView->isAnimating());
    EXPECT_EQ(waitForAlert(), "提示信息|查询失败|返回");
    EXPECT_EQ(page->listData.size(), 3u);
    EXPECT_FALSE(page->indicatorView->isAnimating());
}

}  // namespace
