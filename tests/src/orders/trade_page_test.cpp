// The order page base: the bid and ask list from the last code look-up, taps that fill the form, the
// holdings grid's cells and columns, and the layout in both orientations.
#include <cstring>
#include <string>
#include <vector>

#include "trade/session.h"
#include "trade_kit/WTStyle.h"
#include "orders/WTTradeViewController.h"
#include "../trade_kit/tw_fixture.h"

namespace {

// Feeds the order page its data by hand and checks what it shows. This helper writes quote fields
// as text into the global R11103, 20 bytes a field, and setupSellBuyListData turns them into price
// rows and coloured labels; holdings go straight into listData and appear after reloadData.
// Because R11103 outlives a test, the fixture zeroes it before and after each one. Taps land at
// window coordinates, so the page sits in the window and is laid out before one is sent.
void setField(int k, const std::string& v) { wtCopyField(reinterpret_cast<char*>(R11103) + 20 * k, 20, v); }

class OrderPage : public twtest::TwTest {
protected:
    ns::Ref<WTTradeViewController> page = std::make_shared<WTTradeViewController>();

    // The base SetUp comes first because the page's view is added to its window. R11103 is cleared
    // before the view is first asked for, so no quote left by another test can reach it.
    void SetUp() override {
        TwTest::SetUp();
        std::memset(R11103, 0, sizeof R11103);
        page->view()->setFrame(cg::Rect(0, 20, 768, 1004));
        window->addSubview(page->viewRef());
        window->layoutAndDisplay();
    }
    void TearDown() override {
        std::memset(R11103, 0, sizeof R11103);
        TwTest::TearDown();
    }
    // The point is in window coordinates, midway across the view but dy below its top edge, not
    // its vertical centre; with dy 0 it lies on the edge itself.
    cg::Point centre(ui::View* v, double dy = 0) {
        cg::Rect r = v->convertRectTo(v->bounds(), nullptr);
        return cg::Point(r.midX(), r.origin.y + dy);
    }
};

TEST_F(OrderPage, LevelsComeFromTheLastLookUpAndFillTheForm) {
    setField(2, "10.50");  // latest
    setField(3, "10.50");  // previous close
    setField(5, "11.55");
    setField(6, "9.45");
    // Asks are shown from the fifth down to the first, then the bids from the first. Row 0 is
    // therefore the ask of k = 4, with price 10.55 and quantity 200 * 5 = 1000, and row 5 is the
    // bid of k = 0, at 10.49.
    for (int k = 0; k < 5; ++k) {
        setField(7 + k, twtest::cat("10.", std::to_string(49 - k)));   // bids 10.49 ... 10.45
        setField(12 + k, twtest::cat("10.", std::to_string(51 + k)));  // asks 10.51 ... 10.55
        setField(17 + k, std::to_string(100 * (k + 1)));
        setField(22 + k, std::to_string(200 * (k + 1)));
    }
    page->setupSellBuyListData();
    const auto& rows = page->sellBuyListView->sellBuyItems();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0]->name, "卖五");
    EXPECT_EQ(rows[0]->price, "10.55");
    EXPECT_EQ(rows[0]->quantity, "1000");
    EXPECT_EQ(rows[5]->name, "买一");
    EXPECT_EQ(rows[5]->price, "10.49");
    // Colours compare with the previous close of 10.50: 10.55 is above it and red, 10.49 below it
    // and green.
    EXPECT_EQ(rows[0]->priceColor, kWTRed);
    EXPECT_EQ(rows[5]->priceColor, kWTGreen);
    EXPECT_EQ(page->sellBuyListView->latestPriceLab()->textColor(), kWTGreen);  // equal to the close
    EXPECT_EQ(page->sellBuyListView->raiseLimitLab()->textColor(), kWTRed);
    EXPECT_EQ(page->sellBuyListView->lastCloseLab()->textColor(), cg::kWhite);

    window->layoutAndDisplay();
    // With rows 26 high, 5 * 26 + 13 = 143 is the middle of row 5, the first bid.
    tap(centre(page->sellBuyListView->sellBuyTable(), 5 * 26 + 13));
    EXPECT_EQ(page->tradeView->price(), "10.49");
}

TEST_F(OrderPage, HoldingsCellsColumnsAndTaps) {
    // The first title goes to the fixed column, so four titles leave three in columns(): index 0
    // is the name, 1 the currency, 2 the profit.
    page->createListTitles({"证券代码", "证券名称", "币种", "盈亏"}, {"1036", "1037", "1028", "1064"});
    page->createListTitles({"证券代码", "证券名称", "币种", "盈亏"}, {"1036", "1037", "1028", "1064"});
    ASSERT_EQ(page->holdingListView->columns().size(), 3u);  // shown twice: one set of columns
    for (auto [code, profit] : {std::pair{"600000", "12.5"}, {"000001", "-3"}, {"600036", "0"}})
        page->listData.push_back(ns::Dictionary::create({{"1036", code}, {"1037", "名"}, {"1028", "1"}, {"1064", profit}}));
    page->totalCount = 3;
    page->holdingListView->reloadData();
    window->layoutAndDisplay();
    auto cell = [&](int column, int row) {
        return page->holdingListView->columns()[size_t(column)]->contentTableView()->cellForRowAtIndexPath({0, row});
    };
    ASSERT_TRUE(cell(1, 0) && cell(0, 1) && cell(0, 2));
    EXPECT_EQ(cell(1, 0)->textLabel()->text(), "美元");
    // The name cell takes its colour from the sign of the row's profit: 12.5 red, -3 green, 0
    // white.
    EXPECT_EQ(cell(0, 0)->textLabel()->textColor(), kWTRed);
    EXPECT_EQ(cell(0, 1)->textLabel()->textColor(), kWTGreen);
    EXPECT_EQ(cell(0, 2)->textLabel()->textColor(), cg::kWhite);
    EXPECT_TRUE(page->topRefreshView->isHidden() && page->bottomRefreshView->isHidden());

    ui::View* rows = page->holdingListView->fixedColumn()->contentTableView();
    // 32 + 16 = 48 falls in the second row, whose code is 000001.
    tap(centre(rows, 32 + 16));
    EXPECT_EQ(page->tradeView->stockCode(), "000001");
}

TEST_F(OrderPage, AreasFollowTheOrientation) {
    EXPECT_TRUE(twtest::rectNear(page->tradeView->frame(), cg::Rect(0, 0, 768 * 3 / 5.0, 320)));
    EXPECT_TRUE(twtest::rectNear(page->sellBuyListView->frame(), cg::Rect(768 * 3 / 5.0 + 1, 1, 768 * 2 / 5.0 - 2, 320)));
    EXPECT_TRUE(twtest::rectNear(page->holdingListView->frame(), cg::Rect(1, 320, 766, 127)));
    snapshot("trade_window_order_base_portrait");

    window->setOrientation(ui::OrientationLandscapeRight, 0);
    // The new frame is set before the rotation call, which is made by hand with the old
    // orientation; the areas are then measured against 1024 x 748.
    page->view()->setFrame(cg::Rect(0, 20, 1024, 748));
    page->didRotateFromInterfaceOrientation(ui::OrientationPortrait);
    EXPECT_TRUE(twtest::rectNear(page->tradeView->frame(), cg::Rect(0, 0, 1024 * 2 / 5.0, 280)));
    EXPECT_TRUE(twtest::rectNear(page->sellBuyListView->frame(), cg::Rect(768, 280, 254, 748 - 280)));
    EXPECT_TRUE(twtest::rectNear(page->holdingListView->frame(), cg::Rect(1024 * 2 / 5.0, 20, 1024 * 3 / 5.0, 223)));
}

}  // namespace
