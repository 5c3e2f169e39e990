// Quick order entry from the detail page: the order book's rows, the trade login, the trade quick menu's
// announcement (heard only by the page on screen, once), the popover's close announcement, and the index
// lists' rows opening the member's own page.
#include <gtest/gtest.h>

#include <cstring>

#include "detail_fixture.h"
#include "foundation/notification_center.h"
#include "quote/QuoteItems.h"
#include "trade/session.h"
#include "foundation/paths.h"
#include "trade_window/WTBuyOrSellViewController.h"
#include "trade_window/WTQuickEntrustViewController.h"
#include "uikit/popover.h"

namespace {

using namespace detailtest;

class QuickOrder : public DetailTest {
protected:
    void SetUp() override {
        DetailTest::SetUp();
        ns::setBundlePath(std::string(QEL_SOURCE_DIR) + "/resources");  // the trade configuration's segments
        std::memset(g_head.f21010, 0, sizeof g_head.f21010);
    }
    void TearDown() override {
        std::memset(g_head.f21010, 0, sizeof g_head.f21010);
        ns::setBundlePath("");
        DetailTest::TearDown();
    }
    static void logIn() { std::strcpy(g_head.f21010, "TICKET"); }
    ns::Ref<StockDetailCtrl> opened(const std::string& code, int type) {
        auto page = showPage();
        page->openStock(code, -1);
        staticReply(*page, "名称", type);
        for (int k = 0; k < 5; ++k) {
            page->m_SBI->sellPrice[k] = 1001 + k;
            page->m_SBI->buyPrice[k] = 999 - k;
        }
        page->OnNetDataBack(2940, nullptr);
        return page;
    }
    static WTBuyOrSellViewController* form(const StockDetailCtrl& page) {
        return dynamic_cast<WTBuyOrSellViewController*>(page._QuickTradeViewCtrl->contentViewCtrl());
    }
    static bool popoverShown(const StockDetailCtrl& page) {
        return page._PopoverController && page._PopoverController->isPopoverVisible();
    }
    static void announce(int index) {
        ns::NotificationCenter::Default().post("WTPopMenuDidFinishSelectNotification", nullptr,
                                               ns::Dictionary::create({{"kWTPopMenuPageIndex", index}}));
    }
};

TEST_F(QuickOrder, OrderBookRowsNeedATradableStockAndATradeLogin) {
    auto hk = opened("HK00700", 1);
    EXPECT_FALSE(hk->isTradeAble());
    hk->OnRowSelect(*hk->m_5BSView, 0);
    EXPECT_TRUE(frame->calls.empty());  // not even the login
    EXPECT_FALSE(popoverShown(*hk));

    auto index = opened("SH000001", 0);
    EXPECT_FALSE(index->isTradeAble());

    // A five-digit code: the order forms do not look it up with the trade server.
    auto stock = opened("SH60000", 1);
    EXPECT_TRUE(stock->isTradeAble());
    // A real tap on the first buy row, logged out: the trade login, no popover.
    advance(0.5);
    UIB* row = stock->m_5BSView->rowViews()[5];
    tap(row->convertPointTo({row->bounds().width() / 2, row->bounds().height() / 2}, nullptr));
    EXPECT_EQ(std::vector<std::string>{"PopWinCreate:108"}, frame->calls);
    EXPECT_FALSE(popoverShown(*stock));

    logIn();
    stock->OnRowSelect(*stock->m_5BSView, 4);  // 卖一: buy at its price
    EXPECT_TRUE(popoverShown(*stock));
    ASSERT_TRUE(form(*stock));
    EXPECT_EQ(0, form(*stock)->viewType());
    EXPECT_EQ("60000", form(*stock)->securitiesCode);
    EXPECT_EQ("10.01", form(*stock)->entrustPrice);
    // It points at the middle of the page's bottom edge from just below it.
    EXPECT_EQ(ui::PopoverArrowDirectionDown, stock->_PopoverController->popoverArrowDirection());
    // A tap outside the popover leaves it open.
    tap({20, 120});
    advance(0.5);
    EXPECT_TRUE(popoverShown(*stock));
    // The content's close button announces the close; only its own page's popover closes.
    ns::NotificationCenter::Default().post("WTQuickEntrustViewWillClosedNotification", nullptr);
    EXPECT_TRUE(popoverShown(*stock));
    stock->_QuickTradeViewCtrl->closeAction(nullptr);
    advance(0.5);
    EXPECT_FALSE(popoverShown(*stock));
    // 买一: sell at its price. Hiding the page closes the popover too.
    stock->OnRowSelect(*stock->m_5BSView, 5);
    EXPECT_TRUE(popoverShown(*stock));
    ASSERT_TRUE(form(*stock));
    EXPECT_EQ(1, form(*stock)->viewType());
    EXPECT_EQ("9.99", form(*stock)->entrustPrice);
    stock->ContentHiddened();
    EXPECT_FALSE(popoverShown(*stock));
}

TEST_F(QuickOrder, TheQuickMenuIsAnsweredOnceByThePageOnScreen) {
    auto covered = opened("SH60000", 1);
    covered->ContentHiddened();
    auto page = opened("SZ00002", 1);
    // A rebuilt view sets the popover up again without a second observation.
    page->view()->removeFromSuperview();
    page->viewDidUnload();
    area->addSubview(page->viewRef());
    page->SetHorOrVer(area->frame());
    page->ContentShowed();

    announce(3);  // the full trade window
    EXPECT_EQ(std::vector<std::string>{"CreateEntrustTraderView|TraderCreate|委托交易"}, frame->calls);
    announce(7);  // not an entry
    EXPECT_EQ(1u, frame->calls.size());
    announce(2);  // the cancel-orders page of the popover
    EXPECT_TRUE(popoverShown(*page));
    EXPECT_EQ(2, page->_QuickTradeViewCtrl->pageSelecter()->selectedSegmentIndex());
    EXPECT_FALSE(popoverShown(*covered));

    page->ContentHiddened();
    announce(3);
    EXPECT_EQ(1u, frame->calls.size());
}

TEST_F(QuickOrder, IndexListRowsOpenTheMemberAboveThePage) {
    auto page = opened("SH000001", 0);
    page->UpdateNet();
    auto m = std::make_shared<IndexGXItem>();
    m->code = "SH600000", m->name = "示范银行";
    page->IndexGXDict->arrayForKey("IGXlist")->addObject(m);
    page->OnNetDataBack(2929, page->IndexGXDict);
    auto o = std::make_shared<IndexDDDetailItem>();
    o->code = "SZ000002", o->name = "沐溪A";
    page->StkDDIDict->arrayForKey("ddilist")->addObject(o);
    page->OnNetDataBack(2932, page->StkDDIDict);
    ASSERT_EQ(1, page->m_FBScrollV->rowCount());
    // The next refresh starts a new member list; the rows on screen still open their members.
    page->UpdateNet();
    EXPECT_EQ(0u, page->IndexGXDict->arrayForKey("IGXlist")->count());

    page->OnRowSelect(*page->m_FBScrollV, 0);
    page->OnRowSelect(*page->m_FBScrollV, 1);  // no such member
    page->OnRowSelect(*page->m_DDScrollV, 0);
    EXPECT_EQ((std::vector<std::string>{"CreateDetailView|IGXCreate|-|示范银行|SH600000|-1",
                                        "CreateDetailView|DDDCreate|-|沐溪A|SZ000002|-1"}),
              frame->calls);
    // The same tables of a stock are not lists of members.
    frame->calls.clear();
    auto stock = opened("SH600000", 1);
    stock->OnRowSelect(*stock->m_FBScrollV, 0);
    stock->OnRowSelect(*stock->m_DDScrollV, 0);
    EXPECT_TRUE(frame->calls.empty());
}

}  // namespace
