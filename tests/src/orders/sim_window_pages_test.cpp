// This area's pages in the trade window after a login: each opens by its page name, as the window's menu
// opens it, sends its first request and is drawn in both orientations (pictures in the build folder's
// gallery); the quick order popover shows the order cancel page as its third page.
#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "common/send_request.h"
#include "common/trade_engine.h"
#include "orders_fixture.h"
#include "trade_kit/WTDateSearchViewController.h"
#include "trade_window/WTQuickEntrustViewController.h"

namespace {

using ordtest::tagValue;

class WindowPages : public ordtest::OrdersTest {
protected:
    using Page = MenuPage;
    const std::vector<Page> pages = {
        {"EntrustBuy", "WTEntrustBuyViewController", "买入", 11146, 11147},
        {"EntrustSell", "WTEntrustSellViewController", "卖出", 11146, 11147},
        {"Withdrawals", "WTWithdrawalsController", "撤单", 11132, 11133},
        {"Entrust", "WTEntrustViewController", "当日委托", 11134, 11135},
        {"Bargain", "WTBargainViewController", "当日成交", 11140, 11141},
        {"EntrustHistory", "WTEntrustHistoryViewController", "历史委托", 11136, 11137},
        {"BargainHistory", "WTBargainHistoryViewController", "历史成交", 11142, 11143},
        {"Turnover", "WTTurnoverViewController", "资金流水", 11150, 11151},
        {"Lucky", "WTLuckyViewController", "配号查询", 11148, 11149},
        {"TransferB2T", "WTTransferB2TViewController", "银行转证券", 11130, 11131},
        {"TransferT2B", "WTTransferT2BViewController", "证券转银行", 11130, 11131},
        {"TransferInquire", "WTTransferInquireViewController", "转账查询", 11130, 11125},
        {"BankBalance", "WTBankBalanceViewController", "银行余额", 11130, 11131},
        {"FundsAccountInfo", "WTFundsAccountInfoViewController", "资金账号明细", 12092, 12093},
        {"FundsCollect", "WTFundsCollectViewController", "资金归集", 12092, 12093},
        {"FundsFlit", "WTFundsFlitViewController", "资金内转", 12092, 12093},
        {"FundsInquiry", "WTFundsInquiryViewController", "当日内转", 12098, 12099},
        {"HistoryFundsInquiry", "WTHistoryFundsInquiryViewController", "历史内转", 12096, 12097},
        {"Capital", "WTCapitalViewController", "资金股份", 11104, 11147},
    };

    // Opens every page by its name and draws it.
    void visitAll(const std::string& orientation) {
        for (const Page& p : pages) visitMenuPage(p, "orders", orientation);
    }
};

TEST_F(WindowPages, EveryPageOpensByItsNameInBothOrientations) {
    openWindow();
    waitForReply(11147);  // the default page: capital and holdings
    EXPECT_EQ(shownClass(), "WTCapitalViewController");
    visitAll("portrait");

    window->setOrientation(ui::OrientationLandscapeRight, 0);
    main->stack->SetHorOrVer(cg::Rect(0, 44, 1024, 604));
    advance(0.5);
    visitAll("landscape");

    // A holding tapped on the capital page opens the sell page for its code.
    auto* capital = dynamic_cast<WTGridPageController*>(tw->currentViewCtrl());
    ASSERT_NE(capital, nullptr);
    capital->listView_didClickAtDataRow(*capital->listView, 0);
    waitForReply(11102);
    EXPECT_EQ(shownClass(), "WTEntrustSellViewController");
    EXPECT_EQ(tagValue(lastRequest(11102), "1036"), "600000");
}

// A date-range page shown while the screen turns re-fits its grid to the page each way: in landscape the
// last rows and the pull panel under them stay on the page; back in portrait the grid takes its room
// again.
TEST_F(WindowPages, DateRangePagesRefitTheirGridWhenTurned) {
    // Today's trades fill the funds flow past a landscape page.
    const std::string price = testsupport::quotedPrice(server, "600000").text();
    for (int i = 0; i < 24; ++i) {
        testsupport::sendConfirmed(engine, 11116, [&] { return engine.request11116("0", "3", "A100000001", "1", "600000", price, "1", "100", 0); });
        waitForReply(11116);
    }
    openWindow();
    waitForReply(11147);
    auto turn = [&](bool landscape) {
        window->setOrientation(landscape ? ui::OrientationLandscapeRight : ui::OrientationPortrait, 0);
        main->stack->SetHorOrVer(landscape ? cg::Rect(0, 44, 1024, 604) : cg::Rect(0, 44, 768, 860));
        advance(0.5);
        window->layoutAndDisplay();
    };
    size_t tallest = 0;
    for (const char* name : {"EntrustHistory", "BargainHistory", "Turnover", "Lucky", "TransferInquire",
                             "HistoryFundsInquiry"}) {
        SCOPED_TRACE(name);
        const Page& p = *std::find_if(pages.begin(), pages.end(), [&](const Page& q) { return q.name == std::string(name); });
        visitMenuPage(p, "orders_turned", "portrait");
        auto* page = dynamic_cast<WTDateSearchViewController*>(tw->currentViewCtrl());
        ASSERT_NE(page, nullptr);
        // The server's records are of its market's days, the screens' clock is a test's: the range the user
        // would pick in the date bar, queried again.
        const ns::Date today = *ns::parseDate(ordtest::kMarketDay, "yyyyMMdd");
        page->searchRangeToolbar->setFromDate(today.adding(-60 * 86400.0));
        page->searchRangeToolbar->setToDate(today);
        page->firstIndex = 0;
        page->getSearchResult();
        waitForReply(std::string(name) == "TransferInquire" ? 11124 : p.request);  // after its bank list, the records
        window->layoutAndDisplay();
        tallest = std::max(tallest, page->listData.size());
        auto fits = [&](const char* when) {
            const double room = page->view()->bounds().height();
            const cg::Rect grid = page->listView->frame();
            EXPECT_LE(grid.maxY(), room + 1e-6) << when;
            EXPECT_NEAR(grid.height(), std::min(page->listView->fullHeight(), room - grid.origin.y), 1e-6) << when;
            ui::View* bottom = page->listView->bottomDragView();
            EXPECT_LE(bottom->convertRectTo(bottom->bounds(), page->view()).maxY(), room + 1e-6) << when;
            // The rows of every column fill the grid.
            const double rows = grid.height() - page->listView->fixedColumn()->frame().origin.y * 2;
            std::vector<WTListColumn*> columns{page->listView->fixedColumn()};
            for (const auto& column : page->listView->columns()) columns.push_back(column.get());
            for (WTListColumn* column : columns) {
                EXPECT_NEAR(column->frame().height(), rows, 1e-6) << when << " " << column->title();
                EXPECT_NEAR(column->contentTableView()->frame().height(),
                            rows - column->titleHeight() - column->bottomHeight(), 1e-6)
                    << when << " " << column->title();
            }
        };
        fits("portrait");
        turn(true);
        fits("turned to landscape");
        snapshot(std::string("orders_turned_") + name + "_landscape");
        turn(false);
        fits("turned back to portrait");
        snapshot(std::string("orders_turned_") + name + "_portrait_again");
    }
    EXPECT_GE(tallest, 20u);  // a grid taller than a landscape page was turned
}

// A query page whose first request goes unanswered stops its spinner after the requester's time-out and
// says so in words; its late reply would be swallowed.
TEST_F(WindowPages, EveryQueryPageSaysWhenItsQueryGoesUnanswered) {
    openWindow();
    waitForReply(11147);
    const struct {
        const char* name;
        int request;
        const char* button;
    } cases[] = {{"Withdrawals", 11132, "返回"},      {"Entrust", 11134, "返回"},
                 {"Bargain", 11140, "返回"},          {"EntrustHistory", 11136, "返回"},
                 {"BargainHistory", 11142, "返回"},   {"Turnover", 11150, "返回"},
                 {"Lucky", 11148, "返回"},            {"TransferInquire", 11130, "取消"},
                 {"FundsAccountInfo", 12092, "返回"}, {"FundsInquiry", 12098, "返回"},
                 {"HistoryFundsInquiry", 12096, "返回"}, {"Capital", 11104, "返回"}};
    for (const auto& c : cases) {
        server.setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {c.request}, .times = 1}});
        const size_t sent = requestsOf(c.request).size();
        post(c.name);
        auto* page = dynamic_cast<WTGridPageController*>(tw->currentViewCtrl());
        ASSERT_NE(page, nullptr) << c.name;
        ASSERT_TRUE(waitFor([&] { return requestsOf(c.request).size() > sent; })) << c.name;
        EXPECT_TRUE(page->indicatorView->isAnimating()) << c.name;
        EXPECT_EQ(alertText(), "") << c.name;
        advance(WTPageRequester::replyTimeout);
        EXPECT_EQ(answer(0), std::string("提示信息|服务器没有应答，请稍后再试。|") + c.button) << c.name;
        EXPECT_FALSE(page->indicatorView->isAnimating()) << c.name;
        hearTheServer();
    }
}

TEST_F(WindowPages, TheQuickOrderPopoverCancelsOrdersOnItsThirdPage) {
    auto quick = std::make_shared<WTQuickEntrustViewController>();
    quick->view()->setFrame(cg::Rect(100, 100, 460, 380));
    window->addSubview(quick->viewRef());
    quick->viewWillAppear(false);
    quick->setContentViewIndex(2);
    waitForReply(11132);
    ASSERT_NE(dynamic_cast<WTGridPageController*>(quick->contentViewCtrl()), nullptr);
    EXPECT_EQ(quick->contentViewCtrl()->title(), "撤单");
    window->layoutAndDisplay();
    snapshot("orders_quick_withdrawals");
    quick->viewWillDisappear(false);
}

}  // namespace
