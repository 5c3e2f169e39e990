/*
 * Runs the stock buy and sell pages, joining the order form, the bid and ask list, the holdings
 * grid and the chart to the trade engine. order_ works directly on the form's controls and calls
 * back through hooks when a maximum arrives, a security has been looked up or an order has ended.
 * Holdings are loaded by a step queued on trade_. The hooks are set in the constructor but the
 * form exists only from loadView() on, so code that can run earlier tests form_. The buy and sell
 * classes supply the trading type, and the buy page also reacts to a finished price.
 */
#include "orders/WTEntrustTradingViewController.h"

#include <cstdio>
#include <typeinfo>

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/number.h"
#include "foundation/run_loop.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTFormPanel.h"
#include "orders/WTKLinePopoverController.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

WTEntrustTradingViewController::WTEntrustTradingViewController(int tradingType)
    : tradingType_(tradingType), order_(trade_, tradingType, kLookUpTag, kQuantityTag) {
    maxItemsCount = 10;
    setTitle(WTLocalized(tradingType == 0 ? "买入" : "卖出"));
    // The step is defined once here and queued by getHoldingStock(). It reads firstIndex and
    // maxItemsCount when it runs and not when it is queued, so a page change made in between still
    // counts.
    holdingsStep_ = trade_.defineStep("requestQueueGetHoldingStock", [this](const std::optional<ns::Value>&) {
        // Negative values become 0, so the request never starts before the first record.
        if (firstIndex < 1) firstIndex = 0;
        // Both numbers are turned into text here and copied into the send lambda; later paging
        // does not alter a request already prepared.
        const std::string first = WTGB20(WTIntText(firstIndex)), count = WTGB20(WTIntText(maxItemsCount));
        trade_.ask(WTGridQuery(holdingListView, {.send = [=] { return WTEngine().request11146("", "", first, count, kHoldingsTag); },
                                                  .onReply = [this](const WTOutcome&) { takeHoldings(); }}));
    });
    // These hooks are the way back from order_ to the page. The end of an order reloads the
    // holdings, since it may have changed them.
    order_.setHooks({.showMaximum =
                         [this](const std::string& most) {
                             if (form_) form_->maxQuantityLab()->setText(most);
                         },
                     .didLookUp = [this](const WTStockLookUp& security) { showLookUp(security); },
                     .orderEnded = [this] { getHoldingStock(); }});
}

// ---- page -----------------------------------------------------------------------------------------------

void WTEntrustTradingViewController::loadView() {
    // The base class goes first: the frames of its tradeView and sellBuyListView are read below,
    // before this page's own views replace them.
    WTTradeViewController::loadView();
    auto me = ns::self(this);
    cg::Rect f = tradeView->frame();
    form_ = WTEntrustTradingView::create(cg::Rect(f.origin.x, f.origin.y, f.width(), kFormHeight), tradingType_);
    form_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // Weak, because the controller owns the form; the list's delegate below is weak for the same
    // reason.
    form_->setDelegate(ns::Weak<WTTradeViewDelegate>(me));
    setTradeView(form_);
    auto list = WTSellBuyListView::create(sellBuyListView->frame(), false);
    list->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    list->setDelegate(ns::Weak<WTSellBuyListViewDelegate>(me));
    setSellBuyPriceView(list);
    // Raised after both replacements were added, or they would cover the spinner.
    view()->bringSubviewToFront(indicatorView.get());
    trade_.setSpinner(indicatorView);
    // order_ reads and writes these very controls, so this has to follow the building of the form
    // and must be repeated if form_ is ever replaced.
    order_.setFields({form_->shareHolderAccountField(), form_->securitiesCodeField(), form_->securitiesNameField(),
                      form_->entrustTypeChooser(), form_->priceField(), form_->quantityField()},
                     ns::self(form_->submitBtn()));
}

void WTEntrustTradingViewController::viewDidLoad() {
    WTTradeViewController::viewDidLoad();
    // The code field is missing here on purpose of design: the form follows it through its own
    // notification and reports finished codes itself.
    auto me = WTWeakAs<WTTextFieldDelegate>(this);
    form_->shareHolderAccountField()->setDelegate(me);
    form_->priceField()->setDelegate(me);
    form_->quantityField()->setDelegate(me);
}

void WTEntrustTradingViewController::layoutSubviews() {
    if (!isViewLoaded()) return;
    const double W = view()->bounds().width(), H = view()->bounds().height(), F = kFormHeight;
    // Portrait puts the form and the price list side by side, with holdings and chart below. At a
    // width of 320 the form takes 192 and the list runs from 193 to 319.
    if (isPortraitLayout()) {
        tradeView->setFrame(cg::Rect(0, 0, 3 * W / 5, F));
        sellBuyListView->setFrame(cg::Rect(3 * W / 5 + 1, 1, 2 * W / 5 - 2, F));
        // The holdings band is 127 high and the chart starts right below it, so the 127 in the
        // chart's frame has to change together with this one.
        holdingListView->setFrame(cg::Rect(1, F, W - 2, 127));
        if (kLineViewCtrl) kLineViewCtrl->resetFrame(cg::Rect(0, F + 127, W, H - F - 127));
    } else {
        // Landscape has the form at the left and the holdings at its right, with the chart and the
        // price list underneath. At a width of 480 the form takes 192, the holdings the other 288,
        // and the list starts at 360, where the chart ends.
        tradeView->setFrame(cg::Rect(0, 0, 2 * W / 5, F));
        sellBuyListView->setFrame(cg::Rect(3 * W / 4, F, W / 4 - 2, H - F));
        holdingListView->setFrame(cg::Rect(2 * W / 5, 20, 3 * W / 5, 223));
        if (kLineViewCtrl) kLineViewCtrl->resetFrame(cg::Rect(0, F, 3 * W / 4, H - F));
    }
    sellBuyListView->setNeedsDisplay();
    holdingListView->setNeedsDisplay();
}

void WTEntrustTradingViewController::setSellBuyPriceView(const ns::Ref<WTSellBuyListView>& list) {
    // The old list must leave the page before the pointer is overwritten, or it would stay visible
    // with nothing here referring to it.
    if (sellBuyListView) sellBuyListView->removeFromSuperview();
    sellBuyListView = list;
    if (list && isViewLoaded()) view()->addSubview(list);
}

void WTEntrustTradingViewController::viewWillAppear(bool animated) {
    const TradeDataEngine& e = WTEngine();
    createListTitles(e.Headers11147, e.fields11147);
    WTTradeViewController::viewWillAppear(animated);
    // Must precede getHoldingStock(), which queues on trade_; leaving the page drops what was
    // waiting, so the holdings are asked for on each appearance.
    trade_.appear();
    getHoldingStock();
    order_.setAccounts(e.GDYD1019);
}

void WTEntrustTradingViewController::viewWillDisappear(bool animated) {
    if (form_) form_->entrustTypeChooser()->closeList(false);
    // What waited is dropped; the requester tells the user of confirmed orders that did not go out.
    trade_.disappear();
    WTTradeViewController::viewWillDisappear(animated);
}

void WTEntrustTradingViewController::willRotateToInterfaceOrientation(int orientation, double duration) {
    // The open list of order types is closed before the rotation, because the new layout moves the
    // field it belongs to.
    if (form_) form_->entrustTypeChooser()->closeList(false);
    WTTradeViewController::willRotateToInterfaceOrientation(orientation, duration);
}

void WTEntrustTradingViewController::setStockCode(const std::string& code) {
    // The code is not stored here, so a call before loadView() has no effect. The form reports the
    // code back to this controller as its delegate.
    if (form_) form_->setStockCode(code);
}

void WTEntrustTradingViewController::setPrice(const std::string& price) {
    if (form_) form_->setPrice(price);
}

// ---- steppers ---------------------------------------------------------------------------------------------

void WTEntrustTradingViewController::quantityToBuyOrSellStepChanges(int button) {
    // The upper limit is read back from the label that the showMaximum hook fills, so changing how
    // that text is written also changes the limit used here.
    if (form_) order_.stepQuantity(button, ns::intValue(form_->maxQuantityLab()->text()));
}

// ---- delegates ------------------------------------------------------------------------------------------

bool WTEntrustTradingViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    // The account cannot be typed; it changes only through the field's left and right buttons.
    return !form_ || &field != form_->shareHolderAccountField();
}

bool WTEntrustTradingViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void WTEntrustTradingViewController::textFieldDidEndEditing(ui::TextField& field) {
    // Other fields need nothing when their editing ends; a finished price can change the maximum
    // quantity.
    if (form_ && &field == form_->priceField()) priceDidFinishSetting(field.text());
}

bool WTEntrustTradingViewController::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                                    const std::string& text) {
    // The price and quantity fields know their request fields; the others are 20-byte GB18030 ones.
    auto* typed = dynamic_cast<WTTextField*>(&field);
    return (typed && typed->wireField()) || WTEditFitsField(field, range, text);
}

void WTEntrustTradingViewController::textField(WTTextField& field, int button) {
    if (!form_) return;
    // Fields are told apart by address, and each has its own stepping rule. A field that is none
    // of these three is only logged.
    if (&field == form_->quantityField()) return quantityToBuyOrSellStepChanges(button);
    if (&field == form_->priceField()) return entrustPriceStepChanges(button);
    if (&field == form_->shareHolderAccountField()) return shareHoderAccountChanges(button);
    ns::Log("textField:clickedButton:, sender:%s", typeid(field).name());
    ns::Log(button == 1 ? "textField:clickedButton:, Left btn action" : "textField:clickedButton:, Right btn action");
}

void WTEntrustTradingViewController::entrustPriceStepChanges(int button) {
    // Stepping writes the price from code, which is no end of editing, so the finished price has
    // to be announced explicitly afterwards.
    order_.stepPrice(button);
    if (form_) priceDidFinishSetting(form_->priceField()->text());
}

// ---- requests -------------------------------------------------------------------------------------------

void WTEntrustTradingViewController::getHoldingStock() { trade_.addStep(holdingsStep_); }

void WTEntrustTradingViewController::takeHoldings() {
    // The rows are stored before the reload, because the grid reads them from listData.
    listData = setupStockData();
    if (holdingListView) holdingListView->reloadData();
}

WTRows WTEntrustTradingViewController::setupStockData() {
    const TradeDataEngine& e = WTEngine();
    // Besides returning the rows this also updates totalCount, so calling it is not free of side
    // effects.
    totalCount = e.CGMXCOUNT;
    return WTRowsOfRecords(e.CGMX11146);
}

void WTEntrustTradingViewController::stockCodeDidFinishSetting(const std::string& code) {
    // An empty code, as after the form has been cleared, starts no look-up.
    if (!code.empty()) getStockInfo(code);
}

void WTEntrustTradingViewController::getSearchResult() { getHoldingStock(); }

// The look-up's reply is the engine's latest (the form's hook runs inside it): its bid and ask levels and
// the chart of the code.
void WTEntrustTradingViewController::showLookUp(const WTStockLookUp& security) {
    // The chart identifies a security by its exchange prefix followed by the code, so both parts
    // come from the same look-up.
    setKLineStock(TradeDataEngine::prefixWithExchangeCode(security.exchange) + security.code);
    setupSellBuyListData();
}

// ---- submitting ------------------------------------------------------------------------------------------------

void WTEntrustTradingViewController::onSubmitAction() {
    if (!form_) return;
    // Editing ends before order_ reads the fields.
    form_->closeKeyBoard();
    // The user may confirm much later, when the page could be gone. The weak reference avoids
    // keeping it alive, and the callback then does nothing.
    ns::Weak<WTEntrustTradingViewController> weak = ns::self(this);
    // The confirmation holds its copy of the order: the form is emptied at once on "确定".
    order_.submit([weak](const WTStockOrder&) {
        if (auto p = weak.lock(); p && p->form_) p->form_->cleanAllData();
    });
}

// ---- buy page -----------------------------------------------------------------------------------------------

WTEntrustBuyViewController::WTEntrustBuyViewController() : WTEntrustTradingViewController(0) {}

// Runs after typing as well as after stepping. How much can be bought depends on the price, so the
// maximum is asked for again each time.
void WTEntrustBuyViewController::priceDidFinishSetting(const std::string&) { getMaxQuantity(); }

// ---- sell page ----------------------------------------------------------------------------------------------

WTEntrustSellViewController::WTEntrustSellViewController() : WTEntrustTradingViewController(1) {}
