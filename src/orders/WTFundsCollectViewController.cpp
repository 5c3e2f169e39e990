#include "orders/WTFundsCollectViewController.h"

#include "trade/TradeDataEngine.h"
#include "trade/TradeHelper.h"
#include "trade/session.h"
#include "trade_window/WTAmounts.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTFormPanel.h"
#include "trade_window/WTStyle.h"
#include "trade_window/WTTextField.h"
#include "trade_window/WTTexts.h"
#include "trade_window/WTViewController.h"

WTFundsCollectViewController::WTFundsCollectViewController() : requestQueue(std::make_shared<WTRequestQueue>()) {
    setTitle(WTLocalized("资金归集"));
}

WTFundsCollectViewController::~WTFundsCollectViewController() {
    requestQueue->requestOwner.reset();
    if (indicatorView) indicatorView->stopAnimating();
}

void WTFundsCollectViewController::loadView() {
    auto page = makePageView();
    setView(page);
    tradeView = WTFormPanel::create(*page, cg::Size(kPanelWidth, kPanelHeight));
    auto me = WTWeakAs<WTTextFieldDelegate>(this);
    tradeView->addTitle(30, "归集账号");
    _CollectAcField = tradeView->addField(30);
    _CollectAcField->setEnabled(false);
    tradeView->addTitle(72, "归集币种");
    _CurrencyTypeField = tradeView->addField(72);
    _CurrencyTypeField->setBackgroundColor(kWTLightText);
    _CurrencyTypeField->setEnabled(false);
    _CurrencyTypeField->setDelegate(me);
    tradeView->addTitle(114, "可转金额");
    _AmountField = tradeView->addField(114);
    _AmountField->setEnabled(false);
    _AmountField->setDelegate(me);
    tradeView->addTitle(156, "资金密码");
    _PasswordField = tradeView->addField(156);
    _PasswordField->setSecureTextEntry(true);
    _PasswordField->setDelegate(me);
    ns::Weak<WTFundsCollectViewController> weak = ns::self(this);
    tradeView->addButton(-1, 198, "确定", [weak] { if (auto p = weak.lock()) p->submitAction(); });

    fundsListViewCtrl = std::make_shared<WTListViewController>();
    fundsListViewCtrl->setDelegate(WTWeakAs<WTListViewControllerDelegate>(this));
    ui::View* grid = fundsListViewCtrl->view();
    const double top = kPanelHeight + kGap;
    grid->setFrame(cg::Rect(0, top, page->bounds().width(), page->bounds().height() - top));
    grid->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    page->addSubview(fundsListViewCtrl->viewRef());

    indicatorView = WTAddSpinner(*page);
}

void WTFundsCollectViewController::viewDidLoad() {
    WTViewController::viewDidLoad();
    _NeedPassword = true;
    _collectrow = 0;
    requestQueue->setRequestOwner(std::dynamic_pointer_cast<WTRequestQueueOwner>(shared_from_this()));
}

void WTFundsCollectViewController::viewWillAppear(bool animated) {
    WTViewController::viewWillAppear(animated);
    attachToTradeEngine();
    collectAccount.reset();
    _CollectAcField->setText("");
    _CurrencyTypeField->setText("");
    _AmountField->setText("");
    _NeedPassword = WTFundsNeedPassword();
    _PasswordField->setPlaceholder(_NeedPassword ? "" : WTLocalized("无需填写"));
    const TradeDataEngine& e = WTEngine();
    fundsListViewCtrl->createListTitles(e.Headers12093, e.fields12093);
    getAccountInfo();
}

void WTFundsCollectViewController::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    requestQueue->cleanQueue();
    detachFromTradeEngine();
    if (_PasswordField) _PasswordField->resignFirstResponder();
}

// ---- requests ------------------------------------------------------------------------------------------

WTRequestQueueOwner::Step WTFundsCollectViewController::requestQueueStep(const std::string& function) {
    ns::Weak<WTFundsCollectViewController> weak = ns::self(this);
    if (function == "requestQueueGetAccountInfo")
        return [weak](const std::optional<ns::Value>&) { if (auto p = weak.lock()) p->requestQueueGetAccountInfo(); };
    if (function == "requestQueueSubmint")
        return [weak](const std::optional<ns::Value>&) { if (auto p = weak.lock()) p->requestQueueSubmint(); };
    return {};
}

void WTFundsCollectViewController::getAccountInfo() {
    requestQueue->addToQueue("requestQueueGetAccountInfo");
    indicatorView->startAnimating();
}

void WTFundsCollectViewController::onSubmit() { requestQueue->addToQueue("requestQueueSubmint"); }

void WTFundsCollectViewController::requestQueueGetAccountInfo() {
    indicatorView->startAnimating();
    WTEngine().request12092();
}

void WTFundsCollectViewController::requestQueueSubmint() {
    indicatorView->startAnimating();
    const WTFundsAccount to = confirmedAccount_.value_or(WTFundsAccount{});
    confirmedAccount_.reset();
    const std::string password = _NeedPassword ? _PasswordField->text() : "";
    WTEngine().request12100(std::string(wtCutText(to.account, 99)), std::string(wtCutText(to.currency, 99)),
                            std::string(wtCutText(password, 99)));
}

void WTFundsCollectViewController::cleanData() { _PasswordField->setText(""); }

// ---- the form ------------------------------------------------------------------------------------------

std::string WTFundsCollectViewController::collectableAmount(const std::vector<WTFundsAccount>& accounts, size_t row) {
    int64_t sum = 0;
    for (size_t i = 0; row < accounts.size() && i < accounts.size(); ++i)
        if (i != row && accounts[i].currency == accounts[row].currency)
            sum = WTAddAmounts(sum, WTAmountMicros(accounts[i].collectable));
    return WTAmountText(sum);
}

void WTFundsCollectViewController::setupListData() {
    const TradeDataEngine& e = WTEngine();
    fundsListViewCtrl->totalCount = e.COUNT12093;
    fundsListViewCtrl->listData = WTRowsOfRecords(e.ZJDB12093);
    if (fundsListViewCtrl->listView) fundsListViewCtrl->listView->reloadData();
}

void WTFundsCollectViewController::listView_didEditCell_column_row(WTListView&, ui::TableViewCell& cell,
                                                                   WTListColumn& column, int) {
    if (column.identifier() == "1028")
        cell.textLabel()->setText(TradeHelper::Instance().getCurrencyName(cell.textLabel()->text()));
}

bool WTFundsCollectViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    if (&field == _PasswordField.get()) return _NeedPassword;
    return &field != _CollectAcField.get() && &field != _CurrencyTypeField.get() && &field != _AmountField.get();
}

bool WTFundsCollectViewController::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                                   const std::string& text) {
    return WTEditFitsField(field, range, text, 100, false);
}

void WTFundsCollectViewController::submitAction() {
    const char* refusal = nullptr;
    if (_CollectAcField->text().empty()) refusal = "没有归集帐号不能交易。";
    else if (_CurrencyTypeField->text().empty()) refusal = "没有归集币种不能交易。";
    else if (_AmountField->text().empty()) refusal = "没有可转金额不能交易。";
    else if (_NeedPassword && _PasswordField->text().empty()) refusal = "密码必须填写。";
    if (refusal || !collectAccount) {
        WTShowAlert(WTLocalized("提示信息"), WTLocalized(refusal ? refusal : "没有归集帐号不能交易。"), WTLocalized("返回"));
        return;
    }
    std::string text = WTLocalized("归集帐号：") + _CollectAcField->text() + "\n";
    text += WTLocalized("归集币种：") + _CurrencyTypeField->text() + "\n";
    text += WTLocalized("可转金额：") + _AmountField->text() + "\n";
    text += WTLocalized("\n\n   是否确认资金归集？");
    confirmedAccount_ = collectAccount;
    okmsg = WTShowAlert(WTLocalized("资金归集"), text, WTLocalized("取消"), WTLocalized("确定"),
                        WTWeakAs<ui::AlertViewDelegate>(this));
}

void WTFundsCollectViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (&alert != okmsg.lock().get()) return;
    if (index == 1) return onSubmit();
    confirmedAccount_.reset();
    cleanData();
}

// ---- replies --------------------------------------------------------------------------------------------

void WTFundsCollectViewController::responseC(int32_t function, void*) {
    const TradeDataEngine& e = WTEngine();
    switch (function) {
    case 12093: {
        indicatorView->stopAnimating();
        requestQueue->latestRequestDidFinish();
        auto list = WTFundsAccountsOfLatestList();
        if (list.empty()) break;
        accounts = std::move(list);
        // Without a default account the previous row stays, as long as the new list has it.
        if (auto row = WTDefaultFundsAccount(accounts)) _collectrow = *row;
        else if (_collectrow >= accounts.size()) _collectrow = 0;
        const WTFundsAccount& to = accounts[_collectrow];
        collectAccount = to;
        _CollectAcField->setText(to.shownText());
        _CurrencyTypeField->setText(TradeHelper::Instance().getCurrencyName(to.currency));
        _AmountField->setText(collectableAmount(accounts, _collectrow));
        setupListData();
        break;
    }
    case 12101:
        indicatorView->stopAnimating();
        requestQueue->latestRequestDidFinish();
        cleanData();
        msg = WTShowAlert(WTLocalized("提示信息"), e.ZJGJ1208, WTLocalized("返回"), WTWeakAs<ui::AlertViewDelegate>(this));
        requestQueueGetAccountInfo();
        break;
    case 12092:
    case 12100:
        cleanData();
        WTShowAlert(WTLocalized("提示信息"), e.Str21009, WTLocalized("返回"));
        indicatorView->stopAnimating();
        requestQueue->latestRequestDidFinish();
        break;
    default: break;
    }
}
