/*
 * Builds a header bar with a segmented control and a close button above a content area that holds
 * at most one child page. A tap and setContentViewIndex both go through selectPageAction to
 * loadQuickView, which makes the page and has setContentViewCtrl swap it in. The page is dropped
 * when the popover disappears or the customer logs out. The view must be loaded before a code or
 * an index is set: loadView clears the code, and setContentViewIndex does nothing without the
 * segmented control.
 */
#include "trade_window/WTQuickEntrustViewController.h"

#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "trade/WTTradeSession.h"
#include "trade/WTConfigLoader.h"
#include "trade_kit/WTButtonFactroy.h"
#include "trade_window/WTBuyOrSellViewController.h"
#include "trade_kit/WTStyle.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/ScreenRegistry.h"

void WTQuickEntrustViewController::loadView() {
    auto v = std::make_shared<ui::View>(cg::Rect(0, 0, 460, 380));
    v->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    v->setBackgroundColor(kWTDarkGray);
    setView(v);
    stockCode_.clear();
    const double W = v->bounds().width();

    _HeaderView = std::make_shared<ui::View>(cg::Rect(0, 0, W, kHeaderHeight));
    _HeaderView->setBackgroundColor(cg::fromRGBA(0.68, 0.68, 0.69, 1.0));
    _HeaderView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    v->addSubview(_HeaderView);

    // This controller owns the controls, so their handlers hold it weakly; a strong reference
    // would form a cycle and the destructor would never run.
    ns::Weak<WTQuickEntrustViewController> weak = ns::self(this);
    _PageSelecter = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{}, cg::Rect(2, 2, 360, 30));
    _PageSelecter->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
    _PageSelecter->setMomentary(false);
    _PageSelecter->addTarget(
        this, [weak](ui::Control& c) { if (auto me = weak.lock()) me->selectPageAction(&c); },
        ui::ControlEventValueChanged);
    _HeaderView->addSubview(_PageSelecter);

    closeButton_ = WTButtonFactroy::imgButtonWithTarget(
        this, [weak](ui::Control& c) { if (auto me = weak.lock()) me->closeAction(&c); },
        WTTradeImage("Btn_Close_Normal.png"), WTTradeImage("Btn_Close_Down.png"));
    cg::Size s = closeButton_->bounds().size;
    // Leaves a 10 point gap at the right and centres the button in the 32 point header: a 24 x 24
    // image at width 460 lands at x = 426, y = 4.
    closeButton_->setFrame(cg::Rect(W - 10 - s.width, (kHeaderHeight - s.height) / 2, s.width, s.height));
    closeButton_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    _HeaderView->addSubview(closeButton_);

    _ContentView = std::make_shared<ui::View>(
        cg::Rect(0, kHeaderHeight, W, v->bounds().height() - kHeaderHeight));
    _ContentView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _ContentView->setBackgroundColor(kWTDarkGray);
    v->addSubview(_ContentView);
}

WTQuickEntrustViewController::~WTQuickEntrustViewController() { ns::NotificationCenter::Default().removeObserver(this); }

void WTQuickEntrustViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setupPageItems(WTConfigLoader().quickEntrustMenuItems());
    ns::Weak<WTQuickEntrustViewController> weak = ns::self(this);
    ns::NotificationCenter::Default().addObserver(this, WTEntrustDidLogoutNotification, nullptr, [weak](const ns::Notification&) {
        // After the logout has told what the session's requests left (the page's own words among them).
        ns::RunLoop::Main().post([weak] {
            if (auto me = weak.lock()) me->sessionEnded();
        });
    });
}

// The page goes first, so the customer's data is off the screen even before the host reacts to the
// close notification.
void WTQuickEntrustViewController::sessionEnded() {
    setContentViewCtrl(nullptr);
    if (_PageSelecter) _PageSelecter->setSelectedSegmentIndex(ui::SegmentedControl::kNoSegment);
    closeAction(nullptr);
}

void WTQuickEntrustViewController::viewDidUnload() {
    _ContentViewCtrl.reset();
    _PageSelecter.reset();
    _HeaderView.reset();
    ui::ViewController::viewDidUnload();
}

// The tag serves as the segment's position and loadQuickView switches on that position, so the
// tags have to agree with its cases. Null items leave the bar empty.
void WTQuickEntrustViewController::setupPageItems(const ns::Ref<ns::Array>& items) {
    if (!_PageSelecter) return;
    _PageSelecter->removeAllSegments();
    if (!items) return;
    for (const ns::Value& v : *items)
        if (auto entry = v.dictionary())
            _PageSelecter->insertSegmentWithTitle(entry->stringForKey("title"), entry->intForKey("tag"), false);
}

void WTQuickEntrustViewController::setContentViewIndex(int index) {
    // Index 3 puts no page in the content area but opens the trade window, so it is not accepted
    // here.
    if (index < 0 || index > 2 || !_PageSelecter) return;
    _PageSelecter->setSelectedSegmentIndex(index);
    selectPageAction(_PageSelecter.get());
}

// With no page, or one that is not an order form, the cast gives null and the price is dropped,
// not kept for a later form. The form must therefore be loaded first.
void WTQuickEntrustViewController::setEntrustPrice(const std::string& price) {
    if (auto* form = dynamic_cast<WTBuyOrSellViewController*>(_ContentViewCtrl.get())) form->setEntrustPrice(price);
}

void WTQuickEntrustViewController::closeAction(ui::Control*) {
    ns::NotificationCenter::Default().post(WTQuickEntrustViewWillClosedNotification, this);
}

void WTQuickEntrustViewController::selectPageAction(ui::Control* sender) {
    // The null test matters once viewDidUnload has reset _PageSelecter: a null sender would then
    // compare equal to it and the next line would dereference null.
    if (!sender || sender != _PageSelecter.get()) return;
    loadQuickView(_PageSelecter->selectedSegmentIndex());
}

void WTQuickEntrustViewController::loadQuickView(int index) {
    switch (index) {
    case 0:
    case 1: {
        auto* shown = dynamic_cast<WTBuyOrSellViewController*>(_ContentViewCtrl.get());
        if (shown && shown->viewType() == index) return;  // what the user typed stays
        auto form = std::make_shared<WTBuyOrSellViewController>(index);
        setContentViewCtrl(form);
        // Going from buy (0) to sell (1) makes a new form, so only the stored code carries over,
        // not a typed price or quantity.
        form->setSecuritiesCode(stockCode_);
        break;
    }
    case 2:
        if (auto page = ScreenRegistry::MakePage("WTWithdrawalsController")) setContentViewCtrl(page);
        break;
    case 3:
        if (auto root = RootCtrl()) root->CreateEntrustTraderView("TraderCreate", "委托交易", std::nullopt);
        break;
    default: break;
    }
}

void WTQuickEntrustViewController::setContentViewCtrl(const ns::Ref<ui::ViewController>& page) {
    // The page callbacks below may release the last outside reference to this controller; this one
    // keeps it alive until the method returns.
    auto keep = shared_from_this();
    // Moving the page out empties the member before the callbacks run, so a call back into this
    // class cannot take the same page down twice.
    if (auto old = std::move(_ContentViewCtrl)) {
        old->viewWillDisappear(false);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
    }
    if (!page || !_ContentView) return;
    ui::View* v = page->view();
    v->setFrame(_ContentView->bounds());
    v->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    page->viewWillAppear(false);
    _ContentView->addSubview(page->viewRef());
    _ContentViewCtrl = page;
}

void WTQuickEntrustViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (_ContentViewCtrl) _ContentViewCtrl->viewWillAppear(animated);
}

void WTQuickEntrustViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (auto page = std::move(_ContentViewCtrl)) {
        page->viewWillDisappear(animated);
        if (page->isViewLoaded()) page->view()->removeFromSuperview();
    }
    // The page is gone, so no segment may stay marked as if it were still shown.
    if (_PageSelecter) _PageSelecter->setSelectedSegmentIndex(ui::SegmentedControl::kNoSegment);
}
