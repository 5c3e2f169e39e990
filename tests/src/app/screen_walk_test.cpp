// A walk through the screens a user of the running application reaches, each drawn in both orientations for a
// person to look at, with the layout faults that were found there pinned by frame and pixel checks.
#include <gtest/gtest.h>

#include <functional>
#include <filesystem>
#include <typeinfo>
#include <vector>

#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraStatuCtrl.h"
#include "ui/CenterCtrl.h"
#include "common/running_app.h"
#include "detail/StockDetailCtrl.h"
#include "ui/AidTable.h"
#include "uikit/popover.h"
#include "orders/WTEntrustTradingViewController.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTGridPageController.h"
#include "trade_kit/WTListView.h"
#include "trade_window/WTContainerViewController.h"
#include "ui/MenuTreeCtrl.h"
#include "uikit/alert_view.h"

namespace {

// The part of a view the user can see, in window points: its bounds cut by every clipping view above it;
// empty when it or a view above it is hidden or transparent.
ui::Rect visiblePart(const ui::View& v, const ui::View* ref) {
    ui::Rect r = v.convertRectTo(v.bounds(), ref);
    for (const ui::View* p = &v; p; p = p->superview()) {
        if (p->isHidden() || p->alpha() < 0.01) return {};
        if (p != &v && p->clipsToBounds()) r = cg::intersection(r, p->convertRectTo(p->bounds(), ref));
        if (r.isEmpty()) return {};
    }
    return r;
}

// Every view under `root` that shows outside `area` (window points), with its class and frame.
std::string outside(const ui::View& root, const ui::Rect& area, const ui::View* ref) {
    std::string found;
    std::function<void(const ui::View&)> walk = [&](const ui::View& v) {
        const ui::Rect r = visiblePart(v, ref);
        if (r.isEmpty() || r.width() < 1 || r.height() < 1) return;
        if (!cg::contains(area, cg::inset(cg::integral(r), 1, 1)))
            found += std::string(typeid(v).name()) + " " + std::to_string(int(r.minX())) + "," + std::to_string(int(r.minY())) +
                     " " + std::to_string(int(r.width())) + "x" + std::to_string(int(r.height())) + "\n";
        for (const auto& s : v.subviews()) walk(*s);
    };
    walk(root);
    return found;
}

class TradeWalk : public testsupport::RunningAppTest {
public:
    TradeWalk() : RunningAppTest({.folder = "walk-trade", .trade = true, .snapshots = APP_SNAPSHOTS "/walk"}) {}

    // The screen as it stands, in its orientation and then turned: nothing of the page area shows outside
    // it (over the bars), nothing of the status bar outside its strip; a picture of each for a person.
    void lookAt(const std::string& name) {
        auto m = main();
        ASSERT_TRUE(m);
        const int now = host->window()->orientation();
        for (int o : {now, now == 1 ? 3 : 1}) {
            host->rotate(o);
            host->advance(o == now ? 0.5 : 1);
            const ui::View* frame = m->view();
            EXPECT_EQ(outside(*m->theCenterCtrl()->view(), m->theCenterCtrl()->view()->frame(), frame), "")
                << name << " orientation " << o;
            EXPECT_EQ(outside(*m->theStatuCtrl->view(), m->theStatuCtrl->view()->frame(), frame), "")
                << name << " orientation " << o;
            host->writePNG(options.snapshots + "/" + name + (o == 1 ? "_portrait.png" : "_landscape.png"));
        }
    }
};

TEST_F(TradeWalk, EveryTradePageKeepsToItsArea) {
    std::filesystem::create_directories(options.snapshots);
    ASSERT_EQ(logInThroughTheScreens(), "");
    auto window = tradeWindow();
    ASSERT_TRUE(window && window->theMenuTreeCtrl && window->theMenuTreeCtrl->MenuData);
    lookAt("trade_window");
    const ns::Ref<ns::Array> items = window->theMenuTreeCtrl->MenuData;
    for (size_t i = 0; i < items->count(); ++i) {
        auto item = items->dictionaryAtIndex(i);
        if (!item || item->stringForKey("pid") == "0" || item->stringForKey("data").empty()) continue;
        const std::string id = item->stringForKey("id"), data = item->stringForKey("data");
        if (data == "Logout" || data == "ChangeAccount") continue;
        ASSERT_TRUE(tapTradeMenuItem(id)) << data;
        host->advance(1);
        // A query page's columns are the layout its table got at the login: a table the login did not ask for
        // leaves the grid without a column.
        if (auto* grid = dynamic_cast<WTGridPageController*>(window->currentViewCtrl())) {
            EXPECT_NE(grid->listView->fixedColumn()->title(), "") << data;
            EXPECT_FALSE(grid->listView->columns().empty()) << data;
        }
        lookAt("trade_" + id + "_" + data);
        for (int k = 0; k < 5 && ui::AlertView::current(); ++k)
            pressAlert(ui::AlertView::current()->buttonTitleAtIndex(0));
    }
}

TEST_F(TradeWalk, TheBuyPageWithACode) {
    std::filesystem::create_directories(options.snapshots);
    ASSERT_EQ(logInThroughTheScreens(), "");
    ASSERT_TRUE(tapTradeMenuItem("11"));
    host->advance(1);
    auto* page = dynamic_cast<WTEntrustTradingViewController*>(tradeWindow()->currentViewCtrl());
    ASSERT_TRUE(page);
    typeInto(*page->entrustTradingView()->securitiesCodeField(), "600000");
    ASSERT_TRUE(runUntil([&] { return !page->entrustTradingView()->priceField()->text().empty(); }, 10));
    host->advance(2);
    lookAt("trade_buy_600000");
}

// The detail page of a stock after a trade login: a tap on the order book's 卖一 row opens the order
// popover on the buy page at that price (it closes before a rotation, so it is seen in one orientation).
TEST_F(TradeWalk, TheOrderPopoverFromTheOrderBook) {
    std::filesystem::create_directories(options.snapshots);
    ASSERT_EQ(logInThroughTheScreens(), "");
    const ns::Ref<StockDetailCtrl> page = openDetailWithOrderBook("SH600000");
    ASSERT_TRUE(page);
    host->advance(1);
    lookAt("detail_SH600000_logged_in");
    for (int o : {3, 1}) {
        host->rotate(o);
        host->advance(1);
        tapView(*page->m_5BSView->rowViews()[4]);
        host->advance(1);
        ASSERT_TRUE(page->_PopoverController && page->_PopoverController->isPopoverVisible()) << o;
        host->writePNG(options.snapshots + (o == 1 ? "/detail_order_popover_portrait.png" : "/detail_order_popover_landscape.png"));
    }
}

// A trade request's spinner belongs to the status bar at the screen's top-left corner. Laid out once in
// the window's coordinates, it stayed put when the screen turned and showed at the landscape screen's
// bottom-left corner, over the bottom menu.
TEST_F(TradeWalk, TheTradeLinksSpinnerStaysInTheStatusBarWhenTheScreenTurns) {
    auto corner = [&](int x0, int y0) {
        std::vector<uint32_t> px;
        for (int y = y0; y < y0 + 24; ++y)
            for (int x = x0; x < x0 + 24; ++x) px.push_back(host->pixel(x, y));
        return px;
    };
    host->rotate(3);
    host->advance(1);
    const auto bottomLeft = corner(0, 768 - 24), topLeft = corner(4, 0);
    host->rotate(1);
    host->advance(1);
    auto& show = TradeDataEngine::Instance().ui.setNetworkActivityIndicator;
    ASSERT_TRUE(show);
    show(true);
    host->rotate(3);
    host->advance(1);
    EXPECT_EQ(corner(0, 768 - 24), bottomLeft);
    EXPECT_NE(corner(4, 0), topLeft);
    show(false);
    host->advance(0.2);
    EXPECT_EQ(corner(4, 0), topLeft);
}

}  // namespace
