/*
 * Buys open-end funds, by subscription or purchase: one form serves both, and kind_ supplies the
 * words and request values that differ. A page of funds is queried for the picker below the form.
 * A tapped or typed code goes through the information step, whose reply fills the fund's fields
 * and then queues the capital step for the available funds. submitAction checks the form, builds
 * the confirmation text and hands the order to confirmOrder. Replies are read from the engine's
 * slots inside their callbacks.
 */
#include "funds/WTFundEntrustViewController.h"

#include "foundation/encoding.h"
#include "foundation/number.h"
#include "funds/WTFundCommon.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTexts.h"

// Filled by position, so a change to the order of WTFundBuyKind's members must be made in both
// kinds. The first six are words for the customer; the last four go into the list, information and
// capital queries and the order.
const WTFundBuyKind WTFundEntrustViewController::kSubscription = {
    "基金认购", "购买金额", "认购", "  基金代码和认购金额必须填写。", "开放式基金认购确认信息", "认购金额：", "1", 1, 1, "0"};
const WTFundBuyKind WTFundEntrustViewController::kPurchase = {
    "基金申购", "申购金额", "申购", "  基金代码和申购金额必须填写。", "开放式基金申购确认信息", "申购金额：", "2", 2, 2, "1"};

WTFundEntrustViewController::WTFundEntrustViewController(const WTFundBuyKind& kind) : kind_(kind) {
    setTitle(WTLocalized(kind.title));
    listStep_ = trade_.defineStep("requestQueueGetFundList", [this](const std::optional<ns::Value>&) {
        // Read when the step runs, not when it is queued, so the query asks for the page the grid
        // wants at that time.
        auto [first, count] = gridPageArguments();
        const std::string tag1395 = kind_.listTag1395;
        // The same function serves the picker and the single fund: an empty code asks for the
        // list, and kListKind marks the query as the picker's.
        trade_.ask(gridQuery({.send = [first, count, tag1395] { return WTEngine().request11916("", first, count, "1", tag1395, kListKind); },
                               .onReply = [this](const WTOutcome&) { setupListData(); }}));
    });
    infoStep_ = defineFundInfoStep("requestQueueGetFundInfo:", kind_.infoKind, _FundCodeField, [this](const std::string&) {
        // The capital is asked for only after the fund's information was shown, so a reply without
        // a record ends the chain here.
        if (!showFundInformation(*_FundNameField, *_PreNetValueField, *_FundStateLField)) return false;
        getCapital();
        return true;
    });
    capitalStep_ = trade_.defineStep("requestQueueGetCapital", [this](const std::optional<ns::Value>&) {
        trade_.ask(WTCapitalQuery(kind_.capitalTag, [this](const WTOutcome&) {
            // The code may have changed while the capital query was under way. The funds are then
            // not written, and the field is left to the next code's own query.
            if (informed(*_FundCodeField)) _AvailableFundsField->setText(WTLatestAvailableFunds(WTEngine()));
        }));
    });
}

void WTFundEntrustViewController::loadView() {
    loadForm(kPanelHeight);
    _FundCodeField = addTypedRow(0, "基金代码", ui::KeyboardType::NumberPad, false);
    _PurchaseAmountField =
        addTypedRow(1, kind_.amountTitle, {WTFieldKind::Amount, WTLocalized(kind_.amountTitle), 20, WTWireEncoding::GB18030}, true);
    _AvailableFundsField = addShownRow(2, "可用资金");
    _FundNameField = addShownRow(3, "基金名称");
    _PreNetValueField = addShownRow(4, "前 净 值");
    _FundStateLField = addShownRow(5, "基金状态");
    addSubmitButton(kButtonY, kind_.button, order_);
    // The amount is left out on purpose of this list: it is the customer's entry, not something
    // shown for a code, so a new code does not take it away.
    showsOfCode(*_FundCodeField, {_AvailableFundsField.get(), _FundNameField.get(), _PreNetValueField.get(), _FundStateLField.get()});
}

void WTFundEntrustViewController::viewWillAppear(bool animated) {
    WTFundFormPage::viewWillAppear(animated);
    const TradeDataEngine& e = WTEngine();
    // The picker lists funds on offer, not holdings, so its columns follow the layout of the fund
    // information.
    fundListViewCtrl->createListTitles(e.Headers11917, e.fields11917);
    getFundList();
}

// ---- requests ----------------------------------------------------------------------------------------

void WTFundEntrustViewController::getFundList() { trade_.addStep(listStep_); }

void WTFundEntrustViewController::getFundInfo(const std::string& code) {
    trade_.addStep(infoStep_, ns::Value(code));
}

void WTFundEntrustViewController::getCapital() { trade_.addStep(capitalStep_); }

// ---- the form ----------------------------------------------------------------------------------------

void WTFundEntrustViewController::setFundCode(const std::string& code) {
    _FundCodeField->setText(code);
    // The earlier fund's values must go before the new query is queued, or they would stand beside
    // the new code until its reply.
    codeChanged(*_FundCodeField);
    getFundInfo(code);
}

void WTFundEntrustViewController::stopEditing() {
    codeChanged(*_FundCodeField);
    // Nothing is asked until the code is complete: "12345" stops here, and the sixth digit starts
    // the query for "123456". A longer text is asked about as cut, the same text the field then
    // shows.
    if (auto complete = WTCompletedFundCode(*_FundCodeField)) getFundInfo(*complete);
}

void WTFundEntrustViewController::cleanAllData() {
    for (WTTextField* f : {_FundCodeField.get(), _PurchaseAmountField.get(), _AvailableFundsField.get(),
                           _FundNameField.get(), _PreNetValueField.get(), _FundStateLField.get()})
        f->setText("");
}

void WTFundEntrustViewController::submitAction() {
    if (!order_.mayConfirm()) return;
    if (!WTCheckCodeAndAmount(_FundCodeField->text(), _PurchaseAmountField->text(), kind_.emptyMessage)) return;
    // Comes after the check for empty fields, so a missing code is reported as missing rather than
    // as a fund without information. Passing it means that the name put into the text below
    // belongs to the code being ordered.
    if (!checkInformed(*_FundCodeField) || !checkValues({_PurchaseAmountField.get()})) return;
    std::string text = "基金名称：" + _FundNameField->text() + "\n";
    text += kind_.amountLine + _PurchaseAmountField->text() + "\n";
    text += "可用资金：" + _AvailableFundsField->text() + "\n";
    text += "   是否交易？\n";
    // The order takes its code and amount now, along with the text the customer confirms; the
    // amount goes in its wire form, while the text shows it as typed.
    confirmOrder(kind_.confirmTitle, text,
                 {.kind = kind_.entrustKind, .code = WTGB20(_FundCodeField->text()), .amount = _PurchaseAmountField->wireText()});
}

// ---- the picker --------------------------------------------------------------------------------------

void WTFundEntrustViewController::setupListData() {
    const TradeDataEngine& e = WTEngine();
    // The total goes along with the rows because the reply holds one page only.
    showGridRows(WTRowsOfRecords(e.JJXX11917), e.JJXXCOUNT);
}

bool WTFundEntrustViewController::listView_didClickAtRow(WTListView& list, int row) {
    if (&list != fundListViewCtrl->listView.get()) return false;
    // A tap that yields no code leaves the form as it is, but still counts as handled, since it
    // was made on this list.
    if (auto code = tappedValue(list, row, "1090")) setFundCode(*code);
    return true;
}
