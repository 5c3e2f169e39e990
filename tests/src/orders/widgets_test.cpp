// The order pages' widgets: the asset table and the bid and ask list.
#include <string>
#include <vector>

#include "orders/WTAssetsTable.h"
#include "orders/WTSellBuyListView.h"
#include "trade_kit/WTStyle.h"
#include "../trade_kit/tw_fixture.h"

namespace {

using Widgets = twtest::TwTest;

// Checks two widgets without an order page around them. The asset table asks its data source for a
// text per item identifier on reloadData; this source answers "v" plus the identifier, so a label
// shows which item was asked for. The bid and ask list works the other way, reporting a tapped row
// to its delegate, and needs to be in the window and laid out before the tap.
class Values : public ns::Object, public WTAssetsTableDataSource {
public:
    std::string assetsTable(WTAssetsTable&, const std::string& id) override { return "v" + id; }
};

TEST_F(Widgets, AssetTablePlacesItemsThreeToARow) {
    auto table = std::make_shared<WTAssetsTable>(cg::Rect(0, 0, 300, 200));
    for (int i = 0; i < 7; ++i) {
        auto item = std::make_shared<WTAssetsItem>(cg::Rect(0, 0, 10, 10));
        item->setIdentifier(std::to_string(i));
        item->setTitle(std::string("t"));
        item->setValue(std::string("old"));
        table->addItem(item);
    }
    // The table overrides the 10 x 10 frames: 300 / 3 gives cells 100 wide, each 28 high. Item 6
    // is row 2, column 0, at (0, 56); item 4 is row 1, column 1, at (100, 28).
    EXPECT_EQ(table->items()[6]->frame(), cg::Rect(0, 56, 100, 28));
    EXPECT_EQ(table->items()[4]->frame(), cg::Rect(100, 28, 100, 28));
    // The control keeps 2 points from the right and bottom edges: 300 - 2 - 210 = 88 and 200 - 2 -
    // 26 = 172.
    EXPECT_EQ(table->currencySegmentCtrl()->frame(), cg::Rect(88, 172, 210, 26));
    EXPECT_EQ(table->currencySegmentCtrl()->titleForSegmentAtIndex(2), "HKD");

    table->reloadData();  // no data source: the values stay
    EXPECT_EQ(table->items()[3]->valueLab()->text(), "old");
    auto values = std::make_shared<Values>();
    table->setDataSource(values);
    table->reloadData();
    EXPECT_EQ(table->items()[3]->valueLab()->text(), "v3");
    // An absent value leaves the label's text as it was instead of clearing it.
    table->items()[3]->setValue(std::nullopt);
    EXPECT_EQ(table->items()[3]->valueLab()->text(), "v3");
    table->removeAllItem();
    EXPECT_TRUE(table->items().empty());
    EXPECT_EQ(table->subviews().size(), 1u);
}

// Keeps the reported rows in order, so comparing with {0} catches a second report as well as a
// wrong row.
class Levels : public ns::Object, public WTSellBuyListViewDelegate {
public:
    void sellBuyListView_didSelectRow(WTSellBuyListView&, int row) override { rows.push_back(row); }
    std::vector<int> rows;
};

TEST_F(Widgets, BidAskListReportsTapsAndKeepsNoSelection) {
    // Created with false, the list has no latest price label, and setting that price must do
    // nothing rather than fail.
    auto bare = WTSellBuyListView::create(cg::Rect(0, 0, 260, 280), false);
    bare->setLatestPrice("9.99", kWTRed);
    EXPECT_EQ(bare->latestPriceLab(), nullptr);
    EXPECT_EQ(bare->subviews().size(), 1u);

    auto list = WTSellBuyListView::create(cg::Rect(100, 200, 260, 330), true);
    auto owner = std::make_shared<Levels>();
    list->setDelegate(owner);
    window->addSubview(list);
    std::vector<ns::Ref<WTSellBuyItem>> items;
    for (const char* n : {"卖二", "卖一", "买一"}) items.push_back(std::make_shared<WTSellBuyItem>(n, "10.00", "300"));
    list->setListData(items);
    list->setLastClosePrice("9.80", cg::kWhite);
    EXPECT_EQ(list->lastCloseLab()->text(), "9.80");
    EXPECT_EQ(list->lastCloseLab()->frame(), cg::Rect(190, 267, 60, 26));
    window->layoutAndDisplay();
    EXPECT_EQ(list->sellBuyTable()->visibleCells().size(), 3u);
    // The list's origin is (100, 200); 5 more reaches its rows and 13 is half a row of 26, so the
    // tap hits row 0.
    tap(cg::Point(100 + 50, 200 + 5 + 13));
    EXPECT_EQ(owner->rows, std::vector<int>{0});
    EXPECT_FALSE(list->sellBuyTable()->indexPathForSelectedRow());
    list->cleanAllData();
    EXPECT_TRUE(list->sellBuyItems().empty());
    EXPECT_EQ(list->lastCloseLab()->text(), "");
}

}  // namespace
