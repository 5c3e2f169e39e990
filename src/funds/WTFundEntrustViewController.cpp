#include "funds/WTFundEntrustViewController.h"

#include "foundation/encoding.h"
#include "foundation/number.h"
#include "funds/WTFundCommon.h"
#include "trade/TradeDataEngine.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTTexts.h"

const WTFundBuyKind WTFundEntrustViewController::kSubscription = {
    "基金认购", "购买金额", "认购", "  基金代码和认购金额必须填写。", "开放式基金认购确认信息", "认购金额：", "1", 1, 1, "0"};
const WTFundBuyKind WTFundEntrustViewController::kPurchase = {
    "基金申购", "申购金额", "申购", "  基金代码和申购金额必须填写。", "开放式基金申购确认信息", "申购金额：", "2", 2, 2, "1"};

WTFundEntrustViewController::WTFundEntrustViewController(const WTFundBuyKind& kind) : kind_(kind) {
    setTitle(WTLocalized(kind.title));
    defineStep("requestQueueGetFundList", [](WTFundFormPage& p, const std::optional<ns::Value>&) {
        auto& me = static_cast<WTFundEntrustViewController&>(p);
        auto [first, count] = me.gridPageArguments();
        WTEngine().request11916("", first, count, "1", me.kind_.listTag1395, kListKind);
        me.indicatorView->startAnimating();
    });
    defineStep("requestQueueGetFundInfo:", [](WTFundFormPage& p, const std::optional<ns::Value>& code) {
        auto& me = static_cast<WTFundEntrustViewController&>(p);
        WTEngine().request11916(WTGB20(code ? code->stringValue() : ""), "0", "1", me.kind_.infoKind);
        me.indicatorView->startAnimating();
    });
    defineStep("requestQueueGetCapital", [](WTFundFormPage& p, const std::optional<ns::Value>&) {
        auto& me = static_cast<WTFundEntrustViewController&>(p);
        WTEngine().request11104("", "1", me.kind_.capitalTag);
        me.indicatorView->startAnimating();
    });
    defineStep("requestQueueSubmitFundTrade:", [](WTFundFormPage& p, const std::optional<ns::Value>& check) {
        auto& me = static_cast<WTFundEntrustViewController&>(p);
        WTEngine().request11900(me.kind_.entrustKind, WTGB20(me._FundCode), WTGB20(me._Amount), "", "", "",
                                check && check->boolValue());
        me.indicatorView->startAnimating();
    });
}

void WTFundEntrustViewController::loadView() {
    loadForm(kPanelHeight);
    _FundCodeField = addTypedRow(0, "基金代码", ui::KeyboardType::NumberPad, false);
    // Amounts of money have decimals: this platform's number pad types digits only.
    _PurchaseAmountField = addTypedRow(1, kind_.amountTitle, ui::KeyboardType::DecimalPad, true);
    _AvailableFundsField = addShownRow(2, "可用资金");
    _FundNameField = addShownRow(3, "基金名称");
    _PreNetValueField = addShownRow(4, "前 净 值");
    _FundStateLField = addShownRow(5, "基金状态");
    addSubmitButton(kButtonY, kind_.button);
}

void WTFundEntrustViewController::viewDidLoad() {
    WTFundFormPage::viewDidLoad();
    _FundCode.clear();
    _Amount.clear();
}

void WTFundEntrustViewController::viewWillAppear(bool animated) {
    WTFundFormPage::viewWillAppear(animated);
    attachToTradeEngine();
    const TradeDataEngine& e = WTEngine();
    fundListViewCtrl->createListTitles(e.Headers11917, e.fields11917);
    getFundList();
}

// ---- requests ----------------------------------------------------------------------------------------

void WTFundEntrustViewController::getFundList() { requestQueue->addToQueue("requestQueueGetFundList"); }

void WTFundEntrustViewController::getFundInfo(const std::string& code) {
    requestQueue->addToQueue("requestQueueGetFundInfo:", ns::Value(code));
}

void WTFundEntrustViewController::getCapital() { requestQueue->addToQueue("requestQueueGetCapital"); }

void WTFundEntrustViewController::submitFundTrade(bool withRiskCheck) {
    requestQueue->addToQueue("requestQueueSubmitFundTrade:", ns::Value(withRiskCheck));
}

// ---- the form ----------------------------------------------------------------------------------------

void WTFundEntrustViewController::setFundCode(const std::string& code) {
    _FundCodeField->setText(code);
    getFundInfo(code);
}

void WTFundEntrustViewController::stopEditing() {
    const std::string code = _FundCodeField->text();
    if (!WTIsFullFundCode(code))
        for (WTTextField* f : {_AvailableFundsField.get(), _FundNameField.get(), _PreNetValueField.get(), _FundStateLField.get()})
            f->setText("");
    if (auto complete = WTCompletedFundCode(*_FundCodeField)) getFundInfo(*complete);
}

void WTFundEntrustViewController::cleanAllData() {
    for (WTTextField* f : {_FundCodeField.get(), _PurchaseAmountField.get(), _AvailableFundsField.get(),
                           _FundNameField.get(), _PreNetValueField.get(), _FundStateLField.get()})
        f->setText("");
}

void WTFundEntrustViewController::submitAction() {
    if (!WTCheckCodeAndAmount(_FundCodeField->text(), _PurchaseAmountField->text(), kind_.emptyMessage)) return;
    std::string text = "基金名称：" + _FundNameField->text() + "\n";
    text += kind_.amountLine + _PurchaseAmountField->text() + "\n";
    text += "可用资金：" + _AvailableFundsField->text() + "\n";
    text += "   是否交易？\n";
    confirmOrder(kind_.confirmTitle, text);
}

void WTFundEntrustViewController::keepConfirmedOrder() {
    _FundCode = _FundCodeField->text();
    _Amount = _PurchaseAmountField->text();
}

// ---- the picker --------------------------------------------------------------------------------------

void WTFundEntrustViewController::setupListData() {
    const TradeDataEngine& e = WTEngine();
    showGridRows(WTRowsOfRecords(e.JJXX11917), e.JJXXCOUNT);
}

bool WTFundEntrustViewController::listView_didClickAtRow(WTListView& list, int row) {
    if (&list != fundListViewCtrl->listView.get()) return false;
    if (auto code = tappedValue(list, row, "1090")) setFundCode(*code);
    return true;
}

// ---- replies -----------------------------------------------------------------------------------------

void WTFundEntrustViewController::responseC(int32_t function, void*) {
    const TradeDataEngine& e = WTEngine();
    auto keep = shared_from_this();
    if (function == 11917 && e.SFundCodeType == kind_.infoKind) {
        finishStep();
        if (showFundInformation(*_FundNameField, *_PreNetValueField, *_FundStateLField)) getCapital();
    } else if (function == 11105 && e.TYPE11104 == kind_.capitalTag) {
        _AvailableFundsField->setText(WTLatestAvailableFunds(e));
        finishStep();
    } else if (function == 11901 && e.FundEntrustType == ns::intValue(kind_.entrustKind)) {
        finishStep();
        showOrderResult();
    } else if (function == 11917 && e.SFundCodeType == kListKind) {
        setupListData();
        finishStep();
    } else if (function == 11916 || (function == 11104 && e.TYPE11104 == kind_.capitalTag) ||
               (function == 11900 && e.FundEntrustType == ns::intValue(kind_.entrustKind))) {
        finishStep();
        showServerFailure();
    }
}
