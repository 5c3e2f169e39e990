#include "funds/WTFundTransferViewController.h"

#include "foundation/encoding.h"
#include "foundation/number.h"
#include "funds/WTFundCommon.h"
#include "trade/TradeDataEngine.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTTexts.h"
#include "trade_window/WTViewController.h"

namespace {

const char* infoStep(int kind) {
    return kind == WTFundTransferViewController::kOutKind ? "requestQueueGetOutFundInfo:" : "requestQueueGetInFundInfo:";
}

}  // namespace

WTFundTransferViewController::WTFundTransferViewController() {
    setTitle(WTLocalized("基金转换"));
    defineStep("requestQueueGetHoldFundList", [](WTFundFormPage& p, const std::optional<ns::Value>&) {
        auto [first, count] = p.fundListViewCtrl->pageArguments();
        WTEngine().request11906("-1", first, count, kHoldingsKind);
        p.indicatorView->startAnimating();
    });
    for (int kind : {kOutKind, kInKind})
        defineStep(infoStep(kind), [kind](WTFundFormPage& p, const std::optional<ns::Value>& code) {
            auto& me = static_cast<WTFundTransferViewController&>(p);
            const std::string text = code ? code->stringValue() : "";
            (kind == kOutKind ? me.outAsked_ : me.inAsked_) = text;
            WTEngine().request11916(WTGB20(text), "0", "1", kind);
            me.indicatorView->startAnimating();
        });
    defineStep("requestQueueGetShareOfFundCode:", [](WTFundFormPage& p, const std::optional<ns::Value>& code) {
        auto& me = static_cast<WTFundTransferViewController&>(p);
        me.sharesAsked_ = code ? code->stringValue() : "";
        WTEngine().request11906(WTGB20(me.sharesAsked_), "0", "1", kSharesKind);
        me.indicatorView->startAnimating();
    });
    defineStep("requestQueueSubmitFundTrade:", [](WTFundFormPage& p, const std::optional<ns::Value>& check) {
        auto& me = static_cast<WTFundTransferViewController&>(p);
        WTEngine().request11904(WTUTF20(me._OutFundCode), WTUTF20(me._InFundCode), WTUTF20(me._Amount),
                                WTUTF20(me._Amount), check && check->boolValue());
        me.indicatorView->startAnimating();
    });
}

void WTFundTransferViewController::loadView() {
    loadForm(kPanelHeight);
    _OutCodeField = addTypedRow(0, "转出代码", ui::KeyboardType::NumberPad, false);
    _FundCompanyField = addShownRow(1, "基金公司");
    _OutFundNameField = addShownRow(2, "转出基金");
    _InCodeField = addTypedRow(3, "转入代码", ui::KeyboardType::NumberPad, false);
    _InFundNameField = addShownRow(4, "转入基金");
    _AvailableAmountField = addShownRow(5, "可转份额");
    _TransferAmountField = addTypedRow(6, "转换份额", ui::KeyboardType::DecimalPad, false);
    addSubmitButton(kButtonY, "确定");
}

void WTFundTransferViewController::viewDidLoad() {
    WTFundFormPage::viewDidLoad();
    _OutFundCode.clear();
    _InFundCode.clear();
    _Amount.clear();
}

void WTFundTransferViewController::viewWillAppear(bool animated) {
    WTFundFormPage::viewWillAppear(animated);
    attachToTradeEngine();
    const TradeDataEngine& e = WTEngine();
    fundListViewCtrl->createListTitles(e.Headers11907, e.fields11907);
    getHoldFundList();
}

// ---- requests ----------------------------------------------------------------------------------------

void WTFundTransferViewController::getHoldFundList() { requestQueue->addToQueue("requestQueueGetHoldFundList"); }

void WTFundTransferViewController::getFundInfo(const std::string& code, int kind) {
    requestQueue->addToQueue(infoStep(kind), ns::Value(code));
}

void WTFundTransferViewController::getShareOfFundCode(const std::string& code) {
    requestQueue->addToQueue("requestQueueGetShareOfFundCode:", ns::Value(code));
}

void WTFundTransferViewController::submitFundTrade(bool withRiskCheck) {
    requestQueue->addToQueue("requestQueueSubmitFundTrade:", ns::Value(withRiskCheck));
}

// ---- the form ----------------------------------------------------------------------------------------

void WTFundTransferViewController::setOutCode(const std::string& code) {
    _OutCodeField->setText(code);
    _FundCompanyField->setText("");
    _OutFundNameField->setText("");
    _AvailableAmountField->setText("");
    getFundInfo(code, kOutKind);
}

void WTFundTransferViewController::stopEditing() {
    stopEditingOut();
    stopEditingIn();
}

void WTFundTransferViewController::stopEditingOut() {
    const std::string code = _OutCodeField->text();
    // What was shown belongs to the code before this edit.
    if (!WTIsFullFundCode(code)) {
        _FundCompanyField->setText("");
        _OutFundNameField->setText("");
        _AvailableAmountField->setText("");
    }
    if (auto complete = WTCompletedFundCode(*_OutCodeField)) getFundInfo(*complete, kOutKind);
}

void WTFundTransferViewController::stopEditingIn() {
    const std::string code = _InCodeField->text();
    if (code.empty()) return;
    if (!WTIsFullFundCode(code)) _InFundNameField->setText("");
    if (auto complete = WTCompletedFundCode(*_InCodeField)) getFundInfo(*complete, kInKind);
}

void WTFundTransferViewController::cleanAllData() {
    for (WTTextField* f : {_OutCodeField.get(), _FundCompanyField.get(), _OutFundNameField.get(), _InCodeField.get(),
                           _InFundNameField.get(), _AvailableAmountField.get(), _TransferAmountField.get()})
        f->setText("");
}

void WTFundTransferViewController::submitAction() {
    for (WTTextField* f : {_OutCodeField.get(), _InCodeField.get(), _TransferAmountField.get()})
        if (f->isFirstResponder()) f->resignFirstResponder();
    const std::string& out = _OutCodeField->text();
    const std::string& in = _InCodeField->text();
    const char* refusal = nullptr;
    if (out.empty()) refusal = "  转出基金代码必须填写。";
    else if (!WTIsFullFundCode(out)) refusal = "  转出基金代码必须为完整的6位。";
    else if (in.empty()) refusal = "  转入基金代码必须填写。";
    else if (!WTIsFullFundCode(in)) refusal = "  转入基金代码必须为完整的6位。";
    else if (_TransferAmountField->text().empty()) refusal = "  转换份额必须填写。";
    if (refusal) {
        WTShowAlert(WTLocalized("提示信息"), refusal, WTLocalized("返回"));
        return;
    }
    std::string text = "转出代码：" + out + "\n";
    text += "转出名称：" + _OutFundNameField->text() + "\n";
    text += "转入代码：" + in + "\n";
    text += "转入名称：" + _InFundNameField->text() + "\n";
    text += "可转份额：" + _AvailableAmountField->text() + "\n";
    text += "转换份额：" + _TransferAmountField->text() + "\n";
    text += "   是否交易？\n";
    confirmOrder("开放式基金转换确认信息", text);
}

void WTFundTransferViewController::keepConfirmedOrder() {
    _InFundCode = _InCodeField->text();
    _OutFundCode = _OutCodeField->text();
    _Amount = _TransferAmountField->text();
}

// ---- the grid ----------------------------------------------------------------------------------------

void WTFundTransferViewController::setupFundHoldListData() {
    const TradeDataEngine& e = WTEngine();
    showGridRows(WTRowsOfRecords(e.FUHO11906), e.COUNT11907);
}

void WTFundTransferViewController::setupFundListData() {
    const TradeDataEngine& e = WTEngine();
    showGridRows(WTRowsOfRecords(e.JJXX11917), e.JJXXCOUNT);
}

bool WTFundTransferViewController::listView_didClickAtRow(WTListView& list, int row) {
    if (&list != fundListViewCtrl->listView.get()) return false;
    if (auto code = tappedValue(list, row, "1090")) setOutCode(*code);
    return true;
}

// ---- replies -----------------------------------------------------------------------------------------

void WTFundTransferViewController::responseC(int32_t function, void*) {
    const TradeDataEngine& e = WTEngine();
    auto keep = shared_from_this();
    if (function == 11917 && e.SFundCodeType == kOutKind) {
        auto info = WTLatestFundCompanyAndName(e);
        finishStep();
        if (!info || _OutCodeField->text() != outAsked_) return;
        _FundCompanyField->setText(info->company);
        _OutFundNameField->setText(info->name);
        getShareOfFundCode(_OutCodeField->text());
    } else if (function == 11917 && e.SFundCodeType == kInKind) {
        auto info = WTLatestFundInformation(e);
        finishStep();
        if (info && _InCodeField->text() == inAsked_) _InFundNameField->setText(info->name);
    } else if (function == 11917 && e.SFundCodeType == kListKind) {
        setupFundListData();
        finishStep();
    } else if (function == 11907 && e.TYPE11906 == kSharesKind) {
        finishStep();
        if (_OutCodeField->text() == sharesAsked_) _AvailableAmountField->setText(WTLatestRedeemableShares(e));
    } else if (function == 11907 && e.TYPE11906 == kHoldingsKind) {
        finishStep();
        setupFundHoldListData();
    } else if (function == 11905) {
        finishStep();
        if (e.JJZH1396 && ns::intValue(*e.JJZH1396) == 1)
            rishResultMsg = WTShowAlert(WTLocalized("提示信息"), e.JJZH1208.value_or(""), WTLocalized("取消"),
                                        WTLocalized("确定"), WTWeakAs<ui::AlertViewDelegate>(this));
        else
            WTShowAlert(WTLocalized("提示信息"), WTLocalized("  委托请求提交成功。合同号为：") + e.JJZH1208.value_or(""),
                        WTLocalized("返回"));
    } else if (function == 11904 || function == 11906 || function == 11916) {
        finishStep();
        showServerFailure();
    }
}
