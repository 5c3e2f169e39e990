/*
 * Stacks a toolbar over a web view and loads the stored address into it. The address may arrive
 * before or after the view: setWebURL and viewDidLoad both end in reloadWebView, which acts only
 * once both are present. Toolbar taps drive the web view's history, and each finished load updates
 * which segments are enabled.
 */
#include "trade_window/WTWebViewController.h"

#include "graphics/font.h"
#include "trade_kit/WTStyle.h"

void WTWebViewController::loadView() {
    auto page = makePageView();
    setView(page);
    const double W = page->bounds().width(), H = page->bounds().height();
    naviBar = std::make_shared<ui::Toolbar>(cg::Rect(0, 0, W, 44));
    naviBar->setBarStyle(ui::BarStyle::Black);
    naviBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    page->addSubview(naviBar);
    webNewsView = std::make_shared<ui::WebView>(cg::Rect(0, 44, W, H - 44));
    webNewsView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // shared_from_this needs the controller to be held by a shared_ptr before its view loads. The
    // delegate is weak because the controller owns the web view.
    webNewsView->setWebDelegate(ns::Weak<ui::WebViewDelegate>(std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this())));
    page->addSubview(webNewsView);
}

void WTWebViewController::viewDidLoad() {
    WTViewController::viewDidLoad();
    // Needs the naviBar and webNewsView made by loadView.
    configureNaviBarItems();
    reloadWebView();
}

void WTWebViewController::viewDidUnload() {
    webNewsView.reset();
    naviBtn.reset();
    // The address goes with the views, so a view loaded again stays empty until setWebURL is
    // called.
    webURL_.clear();
    WTViewController::viewDidUnload();
}

void WTWebViewController::configureNaviBarItems() {
    naviBtn = std::make_shared<ui::SegmentedControl>(
        std::vector<cg::ImageRef>{WTTradeImage("Web_Back.png"), WTTradeImage("Web_Forward.png")}, cg::Rect(0, 0, 90, 30));
    // A momentary segment does not stay selected, so the same one can be tapped repeatedly and
    // still report a change.
    naviBtn->setMomentary(true);
    naviBtn->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
    // The handlers hold the controller weakly; a strong capture would form a cycle, since the
    // controller owns the controls that keep them.
    ns::Weak<WTWebViewController> weak = ns::self(this);
    naviBtn->addTarget(
        this, [weak](ui::Control& c) { if (auto me = weak.lock()) me->segmentAction(&c); },
        ui::ControlEventValueChanged);
    auto refresh = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Refresh, [weak](ui::BarButtonItem& b) {
        if (auto me = weak.lock()) me->refreshWebView(&b);
    });
    naviBar->setItems({ui::BarButtonItem::withCustomView(naviBtn),
                       ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace), refresh});
    // Nothing to go back or forward to before a page has loaded.
    configureNaviBtnStatus();
}

void WTWebViewController::setWebURL(const std::string& url) {
    webURL_ = url;
    reloadWebView();
}

void WTWebViewController::reloadWebView() {
    if (!webURL_.empty() && webNewsView) webNewsView->loadRequest(webURL_);
}

void WTWebViewController::segmentAction(ui::Control* sender) {
    auto* control = dynamic_cast<ui::SegmentedControl*>(sender);
    // A null sender or another kind of control ends here.
    if (!control) return;
    if (control->selectedSegmentIndex() == 0) backPage();
    else if (control->selectedSegmentIndex() == 1) forwardPage();
}

void WTWebViewController::backPage() {
    // Checked again at the tap, because the enabled state dates from the last finished load and
    // may be stale.
    if (webNewsView && webNewsView->canGoBack()) webNewsView->goBack();
}

void WTWebViewController::forwardPage() {
    if (webNewsView && webNewsView->canGoForward()) webNewsView->goForward();
}

void WTWebViewController::refreshWebView(ui::BarButtonItem*) {
    if (webNewsView) webNewsView->reload();
}

void WTWebViewController::configureNaviBtnStatus() {
    // Does nothing before the toolbar is configured or after the view is unloaded.
    if (!naviBtn || !webNewsView) return;
    naviBtn->setEnabledForSegmentAtIndex(webNewsView->canGoBack(), 0);
    naviBtn->setEnabledForSegmentAtIndex(webNewsView->canGoForward(), 1);
}

void WTWebViewController::webViewDidFinishLoad(ui::WebView&) { configureNaviBtnStatus(); }
