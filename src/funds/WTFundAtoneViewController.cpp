/*
 * Runs the form for redeeming fund shares, from choosing a fund to confirming the order. A code is
 * typed, tapped in the holdings list or handed in through setFundCode, and each way leads to
 * getFundInfo. When that reply can be shown, its handler asks for the shares available, so the two
 * requests follow one another. The steps are defined once in the constructor and queued on trade_
 * whenever they are needed. submitAction checks the form and passes the order on for confirmation.
 */
#include "funds/WTFundAtoneViewController.h"

#include "foundation/encoding.h"
#include "funds/WTFundCommon.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTTexts.h"

// The field pointers are still null here, as loadView creates them. The handler below dereferences
// them, so the information step may only run once the form is loaded.
WTFundAtoneViewController::WTFundAtoneViewController() : LargeAtoneArray{"取消", "延期"} {
    setTitle(WTLocalized("基金赎回"));
    listStep_ = defineHoldingsStep("requestQueueGetFundList");
    infoStep_ = defineFundInfoStep("requestQueueGetFundInfo:", kInfoKind, _FundCodeField, [this](const std::string& code) {
        // Returning false here skips the request for shares, so none is made for a fund whose
        // information could not be shown.
        if (!showFundInformation(*_FundNameField, *_PreNetValueField, *_FundStateLField)) return false;
        getShareOfFundCode(code);
        return true;
    });
    sharesStep_ = defineSharesStep("requestQueueGetShareOfFundCode:", kSharesKind, _FundCodeField, _AvailableFundsField);
}

void WTFundAtoneViewController::loadView() {
    loadForm(kPanelHeight);
    _FundCodeField = addTypedRow(0, "基金代码", ui::KeyboardType::NumberPad, false);
    _AtoneAmountField = addTypedRow(1, "赎回份额", {WTFieldKind::Amount, WTLocalized("赎回份额"), 20, WTWireEncoding::GB18030}, true);
    _LargeAtoneField = addChoiceRow(2, "巨额赎回");
    _AvailableFundsField = addShownRow(3, "可用份额");
    _FundNameField = addShownRow(4, "基金名称");
    _PreNetValueField = addShownRow(5, "基金净值");
    _FundStateLField = addShownRow(6, "基金状态");
    addSubmitButton(kButtonY, "赎回", order_);
    // Index 0 selects "取消", so the row has a valid choice from the start and agrees with
    // selectedLargeAtone_.
    setLargeAtoneOfIndex(0);
    showsOfCode(*_FundCodeField, {_AvailableFundsField.get(), _FundNameField.get(), _PreNetValueField.get(), _FundStateLField.get()});
}

void WTFundAtoneViewController::viewWillAppear(bool animated) {
    WTFundFormPage::viewWillAppear(animated);
    const TradeDataEngine& e = WTEngine();
    fundListViewCtrl->createListTitles(e.Headers11907, e.fields11907);
    getFundList();
}

// ---- requests ----------------------------------------------------------------------------------------

void WTFundAtoneViewController::getFundList() { trade_.addStep(listStep_); }

void WTFundAtoneViewController::getFundInfo(const std::string& code) {
    // The same step object is queued each time; only the code passed with it differs.
    trade_.addStep(infoStep_, ns::Value(code));
}

void WTFundAtoneViewController::getShareOfFundCode(const std::string& code) {
    trade_.addStep(sharesStep_, ns::Value(code));
}

// ---- the form ----------------------------------------------------------------------------------------

void WTFundAtoneViewController::setFundCode(const std::string& code) {
    view();  // the form, when the page is handed a code before it is shown
    _FundCodeField->setText(code);
    codeChanged(*_FundCodeField);
    getFundInfo(code);
}

void WTFundAtoneViewController::setLargeAtoneOfIndex(int index) {
    // The arrows can ask for -1 or 2, just outside the two choices, so the index goes through
    // WTWrappedIndex first. If that yields nothing, both the number and the text stay as they
    // were.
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
    codeChanged(*_FundCodeField);
    // Information is requested only once WTCompletedFundCode yields a code, so a partly typed one
    // sends nothing.
    if (auto complete = WTCompletedFundCode(*_FundCodeField)) getFundInfo(*complete);
}

void WTFundAtoneViewController::cleanAllData() {
    // The large redemption row is left out on purpose of consistency: clearing its text alone
    // would part it from selectedLargeAtone_, which is what the order sends.
    for (WTTextField* f : {_FundCodeField.get(), _AtoneAmountField.get(), _AvailableFundsField.get(),
                           _FundNameField.get(), _PreNetValueField.get(), _FundStateLField.get()})
        f->setText("");
}

void WTFundAtoneViewController::submitAction() {
    // The checks run in order and the first to fail ends the method, so the confirmation appears
    // only for a form that has passed them all.
    if (!order_.mayConfirm()) return;
    if (!WTCheckCodeAndAmount(_FundCodeField->text(), _AtoneAmountField->text(), "  基金代码和赎回份额必须填写。")) return;
    if (!checkInformed(*_FundCodeField) || !checkValues({_AtoneAmountField.get()})) return;
    std::string text = "基金名称：" + _FundNameField->text() + "\n";
    text += "赎回份额：" + _AtoneAmountField->text() + "\n";
    text += "巨额赎回：" + _LargeAtoneField->text() + "\n";
    text += "可赎份额：" + _AvailableFundsField->text() + "\n";
    text += "   是否交易？\n";
    // The choice goes as the confirmation names it, whatever the arrows do while it shows.
    confirmOrder("开放式基金赎回确认信息", text,
                 {.kind = WTIntText(kEntrustKind),
                  .code = WTGB20(_FundCodeField->text()),
                  .shares = _AtoneAmountField->wireText(),
                  .largeRedemption = WTIntText(selectedLargeAtone_)});
}

// ---- the holdings ------------------------------------------------------------------------------------

bool WTFundAtoneViewController::listView_didClickAtRow(WTListView& list, int row) {
    if (&list != fundListViewCtrl->listView.get()) return false;
    // A tapped holding takes the same path as a code handed in from outside. A row that yields no
    // code leaves the form alone, yet the tap still returns true, since it was on this page's
    // list.
    if (auto code = tappedValue(list, row, "1090")) setFundCode(*code);
    return true;
}
