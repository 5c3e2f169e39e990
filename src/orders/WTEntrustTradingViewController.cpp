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
    attachToTradeEngine();
    getHoldingStock();
    shareHolderAccountList = e.GDYD1019;
    setShareHoderAccountOfIndex(0);
}

void WTEntrustTradingViewController::viewWillDisappear(bool animated) {
    detachFromTradeEngine();
    // What waited in the queue is dropped with it, confirmed orders included.
    confirmed_.clear();
    WTTradeViewController::viewWillDisappear(animated);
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
    return WTEditFitsField(field, range, text);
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

void WTEntrustTradingViewController::getHoldingStock() { requestQueue->addToQueue("requestQueueGetHoldingStock"); }

void WTEntrustTradingViewController::getStockInfo(const std::string& code) {
    requestQueue->addToQueue("requestQueueGetStockInfo:", ns::Value(code));
}

void WTEntrustTradingViewController::getMaxQuantity() { requestQueue->addToQueue("requestQueueGetMaxQuantity"); }

void WTEntrustTradingViewController::onSubmitTrade() { requestQueue->addToQueue("requestQueueSubmitTrade"); }

WTRequestQueueOwner::Step WTEntrustTradingViewController::requestQueueStep(const std::string& function) {
    ns::Weak<WTEntrustTradingViewController> weak = ns::self(this);
    auto step = [weak](void (WTEntrustTradingViewController::*op)()) -> Step {
        return [weak, op](const std::optional<ns::Value>&) { if (auto p = weak.lock()) ((*p).*op)(); };
    };
    if (function == "requestQueueGetHoldingStock") return step(&WTEntrustTradingViewController::requestQueueGetHoldingStock);
    if (function == "requestQueueGetMaxQuantity") return step(&WTEntrustTradingViewController::requestQueueGetMaxQuantity);
    if (function == "requestQueueSubmitTrade") return step(&WTEntrustTradingViewController::requestQueueSubmitTrade);
    if (function == "requestQueueGetStockInfo:")
        return [weak](const std::optional<ns::Value>& code) {
            if (auto p = weak.lock()) p->requestQueueGetStockInfo(code ? code->stringValue() : "");
        };
    return {};
}

void WTEntrustTradingViewController::requestQueueGetHoldingStock() {
    if (indicatorView) indicatorView->startAnimating();
    if (firstIndex < 1) firstIndex = 0;
    WTEngine().request11146("", "", WTGB20(WTIntText(firstIndex)), WTGB20(WTIntText(maxItemsCount)), kHoldingsTag);
}

void WTEntrustTradingViewController::requestQueueGetStockInfo(const std::string& code) {
    if (indicatorView) indicatorView->startAnimating();
    lookingUp_ = code;
    WTEngine().request11102("0", wtToGB18030(code, 9), 0);
}

void WTEntrustTradingViewController::requestQueueSubmitTrade() {
    if (confirmed_.empty()) {
        // Nothing to send (the step is queued with an order only): the queue moves on at the next turn,
        // as the queue locks once this step returns.
        ns::RunLoop::Main().post([weak = ns::Weak<WTEntrustTradingViewController>(ns::self(this))] {
            if (auto p = weak.lock()) p->requestQueue->latestRequestDidFinish();
        });
        return;
    }
    if (indicatorView) indicatorView->startAnimating();
    Order o = std::move(confirmed_.front());
    confirmed_.pop_front();
    WTEngine().request11116(tradingType_ == 0 ? "0" : "1", WTGB20(o.market), WTGB20(o.account), WTGB20(o.exchange),
                            WTGB20(o.code), WTGB20(o.price), "1", WTGB20(o.quantity), tradingType_);
    form_->cleanAllData();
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

std::string WTEntrustTradingViewController::confirmationText(const Order& o) {
    return WTLocalized("股东帐号：") + o.account + "\n" + WTLocalized("股票名称：") + o.name + "\n" +
           WTLocalized("股票代码：") + o.code + "\n" + WTLocalized("委托数量：") + o.quantity + "\n" +
           WTLocalized("委托价格：") + o.price + "\n" + WTLocalized("   是否交易？") + "\n";
}

void WTEntrustTradingViewController::onSubmitAction() {
    form_->closeKeyBoard();
    const std::string account = form_->shareHolderAccountField()->text(), code = form_->securitiesCodeField()->text();
    const char* refusal = nullptr;
    if (account.empty()) refusal = "没有股东账号不能交易。";
    else if (code.empty()) refusal = "  股票代码必须填写。";
    else if (ns::utf16Length(code) != WTEntrustTradingView::kCodeLength) refusal = "  股票代码须为完整 6 位。";
    else if (form_->priceField()->text().empty()) refusal = "  委托价格必须填写。";
    else if (!WTCheckNumber(WTFieldKind::Price, form_->priceField()->text(), "委托价格").value) refusal = "  委托价格格式有误。";
    else if (form_->quantityField()->text().empty()) refusal = "  委托数量必须填写。";
    else if (!formShowsLookedUpCode()) refusal = "  股票代码尚未查询成功，不能交易。";
    if (refusal) {
        WTShowAlert(WTLocalized("提示信息"), WTLocalized(refusal), WTLocalized("取消"));
        return;
    }
    confirming_ = Order{account, form_->securitiesNameField()->text(), code, form_->quantityField()->text(),
                        form_->priceField()->text(), lookedUp_.market, lookedUp_.exchange};
    alertMsg = WTShowAlert(WTLocalized("委托信息"), confirmationText(*confirming_), WTLocalized("返回"), WTLocalized("确定"),
                           WTWeakAs<ui::AlertViewDelegate>(this));
}

void WTEntrustTradingViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (&alert != alertMsg.lock().get()) return;
    auto order = std::move(confirming_);
    confirming_.reset();
    if (index != 1 || !order) return;
    confirmed_.push_back(std::move(*order));
    onSubmitTrade();
}

// ---- replies --------------------------------------------------------------------------------------------------

void WTEntrustTradingViewController::finish() {
    if (indicatorView) indicatorView->stopAnimating();
    requestQueue->latestRequestDidFinish();
}

void WTEntrustTradingViewController::failed() {
    finish();
    WTShowAlert(WTLocalized("提示信息"), WTEngine().Str21009, WTLocalized("返回"));
}

void WTEntrustTradingViewController::takeSecurity() {
    // The answer to a code the form no longer shows describes another security.
    const std::string code = lookingUp_;
    if (!form_ || form_->securitiesCodeField()->text() != code) return;
    form_->securitiesNameField()->setText(WTR11103Field(4));
    std::string price = WTR11103Field(2);
    if (ns::doubleValue(price) < 0.001) price = WTR11103Field(3);
    if (form_->priceField()->text().empty()) form_->setPrice(price);
    lookedUp_ = {code, WTR11103Field(0), WTR11103Field(1)};

    // Without the login's accounts and their markets only the name and the price are shown.
    const TradeDataEngine& e = WTEngine();
    if (e.GDYD1019.empty() || e.GDYD1021.empty()) return;
    const auto accounts = WTShareholderAccounts();
    shareHolderAccountList.clear();
    for (const auto& a : accounts) shareHolderAccountList.push_back(a.account);
    for (size_t i = 0; i < accounts.size(); ++i)
        if (!accounts[i].market.empty() && accounts[i].market == lookedUp_.market) setShareHoderAccountOfIndex(int(i));
    setKLineStock(TradeDataEngine::prefixWithExchangeCode(lookedUp_.exchange) + code);
    setupSellBuyListData();
    getMaxQuantity();
}

void WTEntrustTradingViewController::responseC(int32_t function, void*) {
    const TradeDataEngine& e = WTEngine();
    if (takeMaximumReply(function)) return;
    switch (function) {
    case 11147:
        if (e.TYPE11146 != kHoldingsTag) break;
        finish();
        listData = setupStockData();
        if (holdingListView) holdingListView->reloadData();
        break;
    case 11103:
        finish();
        takeSecurity();
        break;
    case 11117:
        finish();
        WTShowAlert(WTLocalized("提示信息"), "  委托请求提交成功。合同号为：" + e.GPWT1042, WTLocalized("返回"));
        getHoldingStock();
        if (!confirmed_.empty()) onSubmitTrade();
        break;
    case 11116:
        failed();
        if (!confirmed_.empty()) onSubmitTrade();
        break;
    case 11146:
    case 11102: failed(); break;
    default: break;
    }
}

// ---- buy page -----------------------------------------------------------------------------------------------

WTEntrustBuyViewController::WTEntrustBuyViewController() : WTEntrustTradingViewController(0) {}

void WTEntrustBuyViewController::priceDidFinishSetting(const std::string&) { getMaxQuantity(); }

void WTEntrustBuyViewController::requestQueueGetMaxQuantity() {
    if (indicatorView) indicatorView->startAnimating();
    WTEntrustTradingView* f = entrustTradingView();
    maxCode_ = f->securitiesCodeField()->text();
    // The market and exchange of the code shown when it was looked up, else none.
    const LookUp none;
    const LookUp& s = formShowsLookedUpCode() ? lookedUp_ : none;
    WTEngine().request11110(WTGB20(s.market), WTGB20(f->shareHolderAccountField()->text()), WTGB20(s.exchange),
                            WTGB20(maxCode_), WTGB20(f->priceField()->text()), "0", "0", 0);
}

bool WTEntrustBuyViewController::takeMaximumReply(int function) {
    if (function == 11111) {
        finish();
        if (entrustTradingView()->securitiesCodeField()->text() == maxCode_)
            entrustTradingView()->maxQuantityLab()->setText(WTEngine().Str1061);
        return true;
    }
    if (function == 11110) {
        failed();
        return true;
    }
    return false;
}

// ---- sell page ----------------------------------------------------------------------------------------------

WTEntrustSellViewController::WTEntrustSellViewController() : WTEntrustTradingViewController(1) {}

void WTEntrustSellViewController::requestQueueGetMaxQuantity() {
    if (indicatorView) indicatorView->startAnimating();
    WTEntrustTradingView* f = entrustTradingView();
    maxCode_ = f->securitiesCodeField()->text();
    WTEngine().request11146(WTGB20(f->shareHolderAccountField()->text()), WTGB20(maxCode_), "0", "1", kPositionTag);
}

bool WTEntrustSellViewController::takeMaximumReply(int function) {
    const TradeDataEngine& e = WTEngine();
    if (function != 11147 || e.TYPE11146 != kPositionTag) return false;
    finish();
    WTEntrustTradingView* f = entrustTradingView();
    if (f->securitiesCodeField()->text() != maxCode_ || e.Headers11147.empty()) return true;
    if (e.CGMX11146.empty() || !e.CGMX11146.front()) {
        f->maxQuantityLab()->setText("");
        return true;
    }
    const WTRecord& first = *e.CGMX11146.front();
    f->maxQuantityLab()->setText(WTRecordValue(first, "1061").value_or(""));
    if (auto account = WTRecordValue(first, "1019")) setShareHoderAccountOfCode(*account);
    return true;
}
