#include "funds/WTFundAtoneViewController.h"

#include "foundation/encoding.h"
#include "funds/WTFundCommon.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTFormPanel.h"
#include "trade_window/WTTexts.h"

WTFundAtoneViewController::WTFundAtoneViewController() : LargeAtoneArray{"取消", "延期"} {
    setTitle(WTLocalized("基金赎回"));
    defineStep("requestQueueGetFundList", [](WTFundFormPage& p, const std::optional<ns::Value>&) {
        auto [first, count] = p.fundListViewCtrl->pageArguments();
        WTEngine().request11906("-1", first, count, kHoldingsKind);
        p.indicatorView->startAnimating();
    });
    defineStep("requestQueueGetFundInfo:", [](WTFundFormPage& p, const std::optional<ns::Value>& code) {
        WTEngine().request11916(WTGB20(code ? code->stringValue() : ""), "0", "1", kInfoKind);
        p.indicatorView->startAnimating();
    });
    defineStep("requestQueueGetShareOfFundCode:", [](WTFundFormPage& p, const std::optional<ns::Value>& code) {
        WTEngine().request11906(WTGB20(code ? code->stringValue() : ""), "0", "1", kSharesKind);
        p.indicatorView->startAnimating();
    });
    defineStep("requestQueueSubmitFundTrade:", [](WTFundFormPage& p, const std::optional<ns::Value>& check) {
        auto& me = static_cast<WTFundAtoneViewController&>(p);
        WTEngine().request11900(wtToGB18030("2", 9), WTGB20(me._FundCode), "", WTGB20(me._Amount), "",
                                wtToGB18030(WTIntText(me.selectedLargeAtone_), 9), check && check->boolValue());
        me.indicatorView->startAnimating();
    });
}

void WTFundAtoneViewController::loadView() {
    loadForm(kPanelHeight);
    _FundCodeField = addTypedRow(0, "基金代码", ui::KeyboardType::NumberPad, false);
    _AtoneAmountField = addTypedRow(1, "赎回份额", ui::KeyboardType::DecimalPad, true);
    _LargeAtoneField = addChoiceRow(2, "巨额赎回");
    _AvailableFundsField = addShownRow(3, "可用份额");
    _FundNameField = addShownRow(4, "基金名称");
    _PreNetValueField = addShownRow(5, "基金净值");
    _FundStateLField = addShownRow(6, "基金状态");
    addSubmitButton(kButtonY, "赎回");
    setLargeAtoneOfIndex(0);
}

void WTFundAtoneViewController::viewDidLoad() {
    WTFundFormPage::viewDidLoad();
    _FundCode.clear();
    _Amount.clear();
}

void WTFundAtoneViewController::viewWillAppear(bool animated) {
    WTFundFormPage::viewWillAppear(animated);
    attachToTradeEngine();
    const TradeDataEngine& e = WTEngine();
    fundListViewCtrl->createListTitles(e.Headers11907, e.fields11907);
    getFundList();
}

// ---- requests ----------------------------------------------------------------------------------------

void WTFundAtoneViewController::getFundList() { requestQueue->addToQueue("requestQueueGetFundList"); }

void WTFundAtoneViewController::getFundInfo(const std::string& code) {
    requestQueue->addToQueue("requestQueueGetFundInfo:", ns::Value(code));
}

void WTFundAtoneViewController::getShareOfFundCode(const std::string& code) {
    requestQueue->addToQueue("requestQueueGetShareOfFundCode:", ns::Value(code));
}

void WTFundAtoneViewController::submitFundTrade(bool withRiskCheck) {
    requestQueue->addToQueue("requestQueueSubmitFundTrade:", ns::Value(withRiskCheck));
}

// ---- the form ----------------------------------------------------------------------------------------

void WTFundAtoneViewController::setFundCode(const std::string& code) {
    view();  // the form, when the page is handed a code before it is shown
    _FundCodeField->setText(code);
    getFundInfo(code);
}

void WTFundAtoneViewController::setLargeAtoneOfIndex(int index) {
    auto at = WTWrappedIndex(index, LargeAtoneArray.size());
    if (!at) return;
    selectedLargeAtone_ = *at;
    _LargeAtoneField->setText(LargeAtoneArray[size_t(*at)]);
}

void WTFundAtoneViewController::textField(WTTextField& field, int clickedButton) {
    if (&field != _LargeAtoneField.get()) return;
    if (clickedButton == 1) setLargeAtoneOfIndex(selectedLargeAtone_ - 1);
    else if (clickedButton == 2) setLargeAtoneOfIndex(selectedLargeAtone_ + 1);
}

void WTFundAtoneViewController::stopEditing() {
    const std::string code = _FundCodeField->text();
    if (!WTIsFullFundCode(code))
        for (WTTextField* f : {_AvailableFundsField.get(), _FundNameField.get(), _PreNetValueField.get(), _FundStateLField.get()})
            f->setText("");
    if (auto complete = WTCompletedFundCode(*_FundCodeField)) getFundInfo(*complete);
}

void WTFundAtoneViewController::cleanAllData() {
    for (WTTextField* f : {_FundCodeField.get(), _AtoneAmountField.get(), _AvailableFundsField.get(),
                           _FundNameField.get(), _PreNetValueField.get(), _FundStateLField.get()})
        f->setText("");
}

void WTFundAtoneViewController::submitAction() {
    if (!WTCheckCodeAndAmount(_FundCodeField->text(), _AtoneAmountField->text(), "  基金代码和赎回份额必须填写。")) return;
    std::string text = "基金名称：" + _FundNameField->text() + "\n";
    text += "赎回份额：" + _AtoneAmountField->text() + "\n";
    text += "巨额赎回：" + _LargeAtoneField->text() + "\n";
    text += "可赎份额：" + _AvailableFundsField->text() + "\n";
    text += "   是否交易？\n";
    confirmOrder("开放式基金赎回确认信息", text);
}

void WTFundAtoneViewController::keepConfirmedOrder() {
    _FundCode = _FundCodeField->text();
    _Amount = _AtoneAmountField->text();
}

// ---- the holdings ------------------------------------------------------------------------------------

void WTFundAtoneViewController::setupListData() {
    const TradeDataEngine& e = WTEngine();
    showGridRows(WTRowsOfRecords(e.FUHO11906), e.COUNT11907);
}

bool WTFundAtoneViewController::listView_didClickAtRow(WTListView& list, int row) {
    if (&list != fundListViewCtrl->listView.get()) return false;
    if (auto code = tappedValue(list, row, "1090")) setFundCode(*code);
    return true;
}

// ---- replies -----------------------------------------------------------------------------------------

void WTFundAtoneViewController::responseC(int32_t function, void*) {
    const TradeDataEngine& e = WTEngine();
    auto keep = shared_from_this();
    if (function == 11917 && e.SFundCodeType == kInfoKind) {
        finishStep();
        if (showFundInformation(*_FundNameField, *_PreNetValueField, *_FundStateLField)) getShareOfFundCode(_FundCodeField->text());
    } else if (function == 11907 && e.TYPE11906 == kSharesKind) {
        _AvailableFundsField->setText(WTLatestRedeemableShares(e));
        finishStep();
    } else if (function == 11901 && e.FundEntrustType == kEntrustKind) {
        finishStep();
        if (showOrderResult()) getFundList();
    } else if (function == 11907 && e.TYPE11906 == kHoldingsKind) {
        setupListData();
        finishStep();
    } else if ((function == 11916 && e.SFundCodeType == kInfoKind) || function == 11906 ||
               (function == 11900 && e.FundEntrustType == kEntrustKind)) {
        finishStep();
        showServerFailure();
    }
}
