// Quick order entry from the detail page: a tap on an order-book row opens the trade window's quick order
// popover on the buy page (a sell level) or the sell page (a buy level) with the row's price; the trade
// quick menu opens the popover on one of its pages or the full trade window. Rows of the index lists open
// the member's own detail page above this one.
#include "detail/StockDetailCtrl.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "quote/QuoteItems.h"
#include "quote/QuoteRequests.h"
#include "toolkit/hq_util.h"
#include "trade/WTTradeSession.h"
#include "trade/WTConfigLoader.h"
#include "popups/SimpleTradeMenuPopController.h"
#include "trade_window/WTQuickEntrustViewController.h"

void StockDetailCtrl::createQuickTradePopoverView() {
    auto& centre = ns::NotificationCenter::Default();
    if (_QuickTradeViewCtrl) centre.removeObserver(this, WTQuickEntrustViewWillClosedNotification, nullptr);
    _QuickTradeViewCtrl = std::make_shared<WTQuickEntrustViewController>();
    _PopoverController = std::make_shared<ui::PopoverController>(_QuickTradeViewCtrl);
    _PopoverController->setPopoverContentSize(_QuickTradeViewCtrl->view()->sizeThatFits(ui::Size()));
    _PopoverController->setDelegate(std::dynamic_pointer_cast<ui::PopoverControllerDelegate>(shared_from_this()));
    // Only this page's own popover content closes this page's popover.
    ns::Weak<StockDetailCtrl> weak = ns::self(this);
    centre.addObserver(this, WTQuickEntrustViewWillClosedNotification, _QuickTradeViewCtrl.get(),
                       [weak](const ns::Notification&) {
                           if (auto page = weak.lock()) page->closeQuickTradeView();
                       });
}

void StockDetailCtrl::observeQuickMenu(bool on) {
    // Only the page on screen answers the quick menu, and it answers once per choice.
    auto& centre = ns::NotificationCenter::Default();
    if (on == m_observingMenu) return;
    m_observingMenu = on;
    if (!on) {
        centre.removeObserver(this, WTPopMenuDidFinishSelectNotification, nullptr);
        return;
    }
    ns::Weak<StockDetailCtrl> weak = ns::self(this);
    centre.addObserver(this, WTPopMenuDidFinishSelectNotification, nullptr, [weak](const ns::Notification& note) {
        if (auto page = weak.lock()) page->popMenuDidFinishSelect(note);
    });
}

void StockDetailCtrl::showQuickTradeView(int page, bool animated) {
    if (!_PopoverController || !isViewLoaded()) return;
    const cg::Rect f = view()->frame();
    _PopoverController->presentPopoverFromRect(cg::Rect(f.width() / 2, f.height() + 10, 1, 1), view(),
                                               ui::PopoverArrowDirectionAny, animated);
    _QuickTradeViewCtrl->setStockCode(HQUtil::getNumCode(m_SBI->code));
    _QuickTradeViewCtrl->setContentViewIndex(page);
}

void StockDetailCtrl::showBuyViewWithPrice(const std::string& price) {
    showQuickTradeView(0, true);
    if (_QuickTradeViewCtrl) _QuickTradeViewCtrl->setEntrustPrice(price);
}

void StockDetailCtrl::showSellViewWithPrice(const std::string& price) {
    showQuickTradeView(1, true);
    if (_QuickTradeViewCtrl) _QuickTradeViewCtrl->setEntrustPrice(price);
}

void StockDetailCtrl::closeQuickTradeView() {
    if (_PopoverController) _PopoverController->dismissPopoverAnimated(true);
}

void StockDetailCtrl::popMenuDidFinishSelect(const ns::Notification& note) {
    const int n = note.userInfo ? note.userInfo->intForKey(kWTPopMenuPageIndex) : -1;
    if (n >= 0 && n < 3) {
        showQuickTradeView(n, true);
    } else if (n == 3) {
        if (auto root = RootCtrl()) root->CreateEntrustTraderView("TraderCreate", std::string("委托交易"), std::nullopt);
    }
}

void StockDetailCtrl::OnRowSelect(AidTable& table, int row) {
    if (&table == m_5BSView.get()) {
        if (!isTradeAble()) {
            ns::DebugLog("非法委托:%s-%d", m_SBI->code.c_str(), int(m_SBI->type));
            return;
        }
        if (!wtTradeLoggedIn()) {
            ns::Log("未登陆委托！");
            if (auto root = RootCtrl()) root->PopWinCreate(kTradeLoginPopup, std::nullopt);
            return;
        }
        if (row < 0 || row >= int(SBprices.size())) return;
        const std::string price = HQUtil::FormatPrice(SBprices[size_t(row)], 8, m_SBI->decimal);
        // Above the first buy row are the sell levels: buying takes their price.
        if (row < bookLevels()) {
            ns::DebugLog("[买:%s:%d]", price.c_str(), row);
            showBuyViewWithPrice(price);
        } else {
            ns::DebugLog("[卖:%s:%d]", price.c_str(), row);
            showSellViewWithPrice(price);
        }
        return;
    }
    if (m_PEditionT != 3 || row < 0) return;
    std::string code, name, classid;
    if (&table == m_FBScrollV.get()) {
        // The members the rows show: the request dictionary's list starts empty again at each refresh.
        auto item = m_GXShown ? m_GXShown->objectAtIndex(size_t(row)).objectAs<IndexGXItem>() : nullptr;
        if (!item) return;
        code = item->code, name = item->name, classid = "IGXCreate";
    } else if (&table == m_DDScrollV.get()) {
        auto list = QuoteReq::BigOrders(*StkDDIDict);
        auto item = list ? list->objectAtIndex(size_t(row)).objectAs<IndexDDDetailItem>() : nullptr;
        if (!item) return;
        code = item->code, name = item->name, classid = "DDDCreate";
    } else {
        return;
    }
    if (auto root = RootCtrl()) root->CreateDetailView(classid, std::nullopt, name, code, -1);
}

ns::Ref<ns::Array> StockDetailCtrl::loadMarginTradingItems() const {
    auto items = std::make_shared<WTConfigLoader>()->marginTradingItems();
    return items ? items->copy() : ns::Array::create();
}
