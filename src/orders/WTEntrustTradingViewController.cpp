#include "orders/WTEntrustTradingViewController.h"

#include <cstdio>
#include <typeinfo>

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/number.h"
#include "foundation/run_loop.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTFormPanel.h"
#include "trade_window/WTKLinePopoverController.h"
#include "trade_window/WTRecords.h"
#include "trade_window/WTTextField.h"
#include "trade_window/WTTexts.h"
#include "trade_window/WTViewController.h"

WTEntrustTradingViewController::WTEntrustTradingViewController(int tradingType) : tradingType_(tradingType) {
    maxItemsCount = 10;
    setTitle(WTLocalized(tradingType == 0 ? "买入" : "卖出"));
    using Params = std::optional<ns::Value>;
    trade_.defineStep("requestQueueGetHoldingStock", [this](const Params&) { requestQueueGetHoldingStock(); });
    trade_.defineStep("requestQueueGetStockInfo:",
                      [this](const Params& code) { requestQueueGetStockInfo(code ? code->stringValue() : ""); });
    trade_.defineStep("requestQueueGetMaxQuantity", [this](const Params&) { requestQueueGetMaxQuantity(); });
    trade_.defineStep("requestQueueSubmitTrade", [this](const Params&) { requestQueueSubmitTrade(); });
}

// ---- page -----------------------------------------------------------------------------------------------

void WTEntrustTradingViewController::loadView() {
    WTTradeViewController::loadView();
    auto me = ns::self(this);
    cg::Rect f = tradeView->frame();
    form_ = WTEntrustTradingView::create(cg::Rect(f.origin.x, f.origin.y, f.width(), kFormHeight), tradingType_);
    form_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    form_->setDelegate(ns::Weak<WTTradeViewDelegate>(me));
    setTradeView(form_);
    auto list = WTSellBuyListView::create(sellBuyListView->frame(), false);
    list->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    list->setDelegate(ns::Weak<WTSellBuyListViewDelegate>(me));
    setSellBuyPriceView(list);
    view()->bringSubviewToFront(indicatorView.get());
    trade_.setSpinner(indicatorView);
}

void WTEntrustTradingViewController::viewDidLoad() {
    WTTradeViewController::viewDidLoad();
    auto me = WTWeakAs<WTTextFieldDelegate>(this);
    form_->shareHolderAccountField()->setDelegate(me);
    form_->priceField()->setDelegate(me);
    form_->quantityField()->setDelegate(me);
}

void WTEntrustTradingViewController::layoutSubviews() {
    if (!isViewLoaded()) return;
    const double W = view()->bounds().width(), H = view()->bounds().height(), F = kFormHeight;
    if (isPortraitLayout()) {
        tradeView->setFrame(cg::Rect(0, 0, 3 * W / 5, F));
        sellBuyListView->setFrame(cg::Rect(3 * W / 5 + 1, 1, 2 * W / 5 - 2, F));
        holdingListView->setFrame(cg::Rect(1, F, W - 2, 127));
        if (kLineViewCtrl) kLineViewCtrl->resetFrame(cg::Rect(0, F + 127, W, H - F - 127));
    } else {
        tradeView->setFrame(cg::Rect(0, 0, 2 * W / 5, F));
        sellBuyListView->setFrame(cg::Rect(3 * W / 4, F, W / 4 - 2, H - F));
        holdingListView->setFrame(cg::Rect(2 * W / 5, 20, 3 * W / 5, 223));
        if (kLineViewCtrl) kLineViewCtrl->resetFrame(cg::Rect(0, F, 3 * W / 4, H - F));
    }
    sellBuyListView->setNeedsDisplay();
    holdingListView->setNeedsDisplay();
}

void WTEntrustTradingViewController::setSellBuyPriceView(const ns::Ref<WTSellBuyListView>& list) {
    if (sellBuyListView) sellBuyListView->removeFromSuperview();
    sellBuyListView = list;
    if (list && isViewLoaded()) view()->addSubview(list);
}

void WTEntrustTradingViewController::viewWillAppear(bool animated) {
    const TradeDataEngine& e = WTEngine();
    createListTitles(e.Headers11147, e.fields11147);
    WTTradeViewController::viewWillAppear(animated);
    trade_.appear();
    getHoldingStock();
    shareHolderAccountList = e.GDYD1019;
    setShareHoderAccountOfIndex(0);
}

void WTEntrustTradingViewController::viewWillDisappear(bool animated) {
    if (form_) form_->entrustTypeChooser()->closeList(false);
    // What waited is dropped; the requester tells the user of confirmed orders that did not go out.
    trade_.disappear();
    confirmed_.clear();
    WTTradeViewController::viewWillDisappear(animated);
}

void WTEntrustTradingViewController::willRotateToInterfaceOrientation(int orientation, double duration) {
    if (form_) form_->entrustTypeChooser()->closeList(false);
    WTTradeViewController::willRotateToInterfaceOrientation(orientation, duration);
}

void WTEntrustTradingViewController::setStockCode(const std::string& code) {
    if (form_) form_->setStockCode(code);
}

void WTEntrustTradingViewController::setPrice(const std::string& price) {
    if (form_) form_->setPrice(price);
}

// ---- shareholder account ------------------------------------------------------------------------------

void WTEntrustTradingViewController::setShareHoderAccountOfIndex(int index) {
    auto i = WTWrappedIndex(index, shareHolderAccountList.size());
    if (!i) return;
    selectedShareHoder = *i;
    if (form_) form_->shareHolderAccountField()->setText(shareHolderAccountList[size_t(*i)]);
}

void WTEntrustTradingViewController::setShareHoderAccountOfCode(const std::string& code) {
    size_t i = 0;
    while (i < shareHolderAccountList.size() && shareHolderAccountList[i] != code) ++i;
    setShareHoderAccountOfIndex(int(i));
}

void WTEntrustTradingViewController::shareHoderAccountChanges(int button) {
    setShareHoderAccountOfIndex(selectedShareHoder + (button == 1 ? -1 : 1));
}

// ---- steppers ---------------------------------------------------------------------------------------------

void WTEntrustTradingViewController::quantityToBuyOrSellStepChanges(int button) {
    int q = ns::intValue(form_->quantityField()->text()) + (button == 1 ? -kQuantityStep : kQuantityStep);
    const int most = ns::intValue(form_->maxQuantityLab()->text());
    if (q < 0) q = 0;
    else if (q > most) q = most;
    form_->quantityField()->setText(WTIntText(q));
}

void WTEntrustTradingViewController::entrustPriceStepChanges(int button) {
    const float p = ns::floatValue(form_->priceField()->text()) + (button == 1 ? -kPriceStep : kPriceStep);
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", double(p));
    if (ns::doubleValue(text) < 0) return;
    form_->setPrice(text);
    priceDidFinishSetting(form_->priceField()->text());
}

// ---- delegates ------------------------------------------------------------------------------------------

bool WTEntrustTradingViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    return !form_ || &field != form_->shareHolderAccountField();
}

bool WTEntrustTradingViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void WTEntrustTradingViewController::textFieldDidEndEditing(ui::TextField& field) {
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
    if (&field == form_->quantityField()) return quantityToBuyOrSellStepChanges(button);
    if (&field == form_->priceField()) return entrustPriceStepChanges(button);
    if (&field == form_->shareHolderAccountField()) return shareHoderAccountChanges(button);
    ns::Log("textField:clickedButton:, sender:%s", typeid(field).name());
    ns::Log(button == 1 ? "textField:clickedButton:, Left btn action" : "textField:clickedButton:, Right btn action");
}

// ---- request steps ----------------------------------------------------------------------------------------

void WTEntrustTradingViewController::getHoldingStock() { trade_.addStep("requestQueueGetHoldingStock"); }

void WTEntrustTradingViewController::getStockInfo(const std::string& code) {
    trade_.addStep("requestQueueGetStockInfo:", ns::Value(code));
}

void WTEntrustTradingViewController::getMaxQuantity() { trade_.addStep("requestQueueGetMaxQuantity"); }

void WTEntrustTradingViewController::onSubmitTrade() {
    trade_.addStep("requestQueueSubmitTrade", std::nullopt, WTLocalized("委托"));
}

void WTEntrustTradingViewController::requestQueueGetHoldingStock() {
    if (firstIndex < 1) firstIndex = 0;
    const std::string first = WTGB20(WTIntText(firstIndex)), count = WTGB20(WTIntText(maxItemsCount));
    trade_.send({.function = 11146,
                 .send = [=] { return WTEngine().request11146("", "", first, count, kHoldingsTag); },
                 .isMine = [] { return WTEngine().TYPE11146 == kHoldingsTag; },
                 .onReply = [this] { takeHoldings(); }});
}

void WTEntrustTradingViewController::takeHoldings() {
    listData = setupStockData();
    if (holdingListView) holdingListView->reloadData();
}

void WTEntrustTradingViewController::requestQueueGetStockInfo(const std::string& code) {
    lookingUp_ = code;
    trade_.send({.function = 11102,
                 .send = [code] { return WTEngine().request11102("0", wtToGB18030(code, 9), 0); },
                 .isMine = [] { return WTEngine().SearchHQType == 0; },
                 .onReply = [this] { takeSecurity(); }});
}

void WTEntrustTradingViewController::requestQueueSubmitTrade() {
    if (confirmed_.empty()) return;  // nothing to send: the step ends at once
    WTStockOrder order = std::move(confirmed_.front());
    confirmed_.pop_front();
    WTRequest r = order.request(tradingType_);
    auto shown = r.onReply;
    ns::Weak<WTEntrustTradingViewController> weak = ns::self(this);
    auto next = [weak] {
        if (auto p = weak.lock(); p && !p->confirmed_.empty()) p->onSubmitTrade();
    };
    r.onReply = [shown, weak, next] {
        shown();
        if (auto p = weak.lock()) p->getHoldingStock();
        next();
    };
    r.onRefusal = next;
    r.onTimeout = next;
    if (trade_.send(std::move(r))) form_->cleanAllData();
    else next();
}

WTRows WTEntrustTradingViewController::setupStockData() {
    const TradeDataEngine& e = WTEngine();
    totalCount = e.CGMXCOUNT;
    return WTRowsOfRecords(e.CGMX11146);
}

void WTEntrustTradingViewController::stockCodeDidFinishSetting(const std::string& code) {
    if (!code.empty()) getStockInfo(code);
}

void WTEntrustTradingViewController::getSearchResult() { getHoldingStock(); }

// ---- submitting ------------------------------------------------------------------------------------------------

bool WTEntrustTradingViewController::formShowsLookedUpCode() const {
    return form_ && !lookedUp_.code.empty() && form_->securitiesCodeField()->text() == lookedUp_.code;
}

void WTEntrustTradingViewController::onSubmitAction() {
    form_->closeKeyBoard();
    const WTEntrustTypeChooser& type = *form_->entrustTypeChooser();
    const WTStockOrderForm form{form_->shareHolderAccountField(), form_->securitiesCodeField(), form_->priceField(),
                                form_->quantityField(),           form_->securitiesNameField()->text(),
                                type.entrustType(),               type.title()};
    if (auto refusal = WTStockOrder::check(form, lookedUp_)) {
        WTShowAlert(WTLocalized("提示信息"), *refusal, WTLocalized("取消"));
        return;
    }
    WTStockOrder order = WTStockOrder::of(form, lookedUp_, tradingType_);
    const std::string text = order.confirmationText();
    ns::Weak<WTEntrustTradingViewController> weak = ns::self(this);
    confirm_.show("委托信息", text, std::move(order), [weak](const WTStockOrder& o) {
        if (auto p = weak.lock()) {
            p->confirmed_.push_back(o);
            p->onSubmitTrade();
        }
    });
}

// ---- replies --------------------------------------------------------------------------------------------------

void WTEntrustTradingViewController::takeSecurity() {
    // The answer to a code the form no longer shows describes another security.
    const std::string code = lookingUp_;
    if (!form_ || form_->securitiesCodeField()->text() != code) return;
    form_->securitiesNameField()->setText(WTStockLookUp::latestName());
    if (form_->priceField()->text().empty()) form_->setPrice(WTStockLookUp::latestPrice());
    lookedUp_ = WTStockLookUp::latest(code);

    // Without the login's accounts and their markets only the name and the price are shown.
    const TradeDataEngine& e = WTEngine();
    if (e.GDYD1019.empty() || e.GDYD1021.empty()) return;
    const auto accounts = WTShareholderAccounts();
    shareHolderAccountList.clear();
    for (const auto& a : accounts) shareHolderAccountList.push_back(a.account);
    for (size_t i = 0; i < accounts.size(); ++i)
        if (!accounts[i].market.empty() && accounts[i].market == lookedUp_.market) setShareHoderAccountOfIndex(int(i));
    form_->entrustTypeChooser()->setStockType(lookedUp_.market);
    setKLineStock(TradeDataEngine::prefixWithExchangeCode(lookedUp_.exchange) + code);
    setupSellBuyListData();
    getMaxQuantity();
}

// ---- buy page -----------------------------------------------------------------------------------------------

WTEntrustBuyViewController::WTEntrustBuyViewController() : WTEntrustTradingViewController(0) {}

void WTEntrustBuyViewController::priceDidFinishSetting(const std::string&) { getMaxQuantity(); }

void WTEntrustBuyViewController::requestQueueGetMaxQuantity() {
    WTEntrustTradingView* f = entrustTradingView();
    maxCode_ = f->securitiesCodeField()->text();
    // The market and exchange of the code shown when it was looked up, else none.
    const WTStockLookUp s = formShowsLookedUpCode() ? lookedUp_ : WTStockLookUp{};
    const std::string account = f->shareHolderAccountField()->text(), price = f->priceField()->text(), code = maxCode_;
    trade_.send({.function = 11110,
                 .send = [=] {
                     return WTEngine().request11110(WTGB20(s.market), WTGB20(account), WTGB20(s.exchange), WTGB20(code),
                                                    WTGB20(price), "0", "0", 0);
                 },
                 .isMine = [] { return WTEngine().TYPE11110 == 0; },
                 .onReply = [this] {
                     if (entrustTradingView()->securitiesCodeField()->text() == maxCode_)
                         entrustTradingView()->maxQuantityLab()->setText(WTEngine().Str1061);
                 }});
}

// ---- sell page ----------------------------------------------------------------------------------------------

WTEntrustSellViewController::WTEntrustSellViewController() : WTEntrustTradingViewController(1) {}

void WTEntrustSellViewController::requestQueueGetMaxQuantity() {
    WTEntrustTradingView* f = entrustTradingView();
    maxCode_ = f->securitiesCodeField()->text();
    const std::string account = f->shareHolderAccountField()->text(), code = maxCode_;
    trade_.send({.function = 11146,
                 .send = [=] { return WTEngine().request11146(WTGB20(account), WTGB20(code), "0", "1", kPositionTag); },
                 .isMine = [] { return WTEngine().TYPE11146 == kPositionTag; },
                 .onReply = [this] { takePosition(); }});
}

void WTEntrustSellViewController::takePosition() {
    const TradeDataEngine& e = WTEngine();
    WTEntrustTradingView* f = entrustTradingView();
    if (f->securitiesCodeField()->text() != maxCode_ || e.Headers11147.empty()) return;
    if (e.CGMX11146.empty() || !e.CGMX11146.front()) {
        f->maxQuantityLab()->setText("");
        return;
    }
    const WTRecord& first = *e.CGMX11146.front();
    f->maxQuantityLab()->setText(WTRecordValue(first, "1061").value_or(""));
    if (auto account = WTRecordValue(first, "1019")) setShareHoderAccountOfCode(*account);
}
