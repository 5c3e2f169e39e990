/*
 * Fills a conversion form from queries on two fund codes and sends the conversion once the
 * customer confirms it. The constructor defines four steps on the shared requester, and the get
 * methods only queue them. The out code's information fills the company and name and then queues
 * the shares query; the in code's information fills a name and ends there. submitAction checks the
 * form and hands a copy of its texts to conversion_, which calls conversionRequest to build what
 * is sent. A risk warning in the reply leads back to conversion_ with the same order.
 */
#include "funds/WTFundTransferViewController.h"

#include "foundation/encoding.h"
#include "foundation/number.h"
#include "funds/WTFundCommon.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

namespace {

// The words of a conversion's answer told apart from its page: 1208 holds the contract number, or the risk
// warning when 1396 is "1".
std::string conversionWords(const WTOutcome& reply) {
    // The reply handler in conversionRequest tells the same two cases apart by the same fields, so
    // a change to the flag or to the success words belongs in both places.
    const std::string text = WTReplyText(reply, 1208);
    if (ns::intValue(WTReplyText(reply, 1396)) == 1) return WTRiskHeldBackWords(text);
    return WTLocalized("  委托请求提交成功。合同号为：") + text;
}

}  // namespace

WTFundTransferViewController::WTFundTransferViewController() {
    setTitle(WTLocalized("基金转换"));
    listStep_ = defineHoldingsStep("requestQueueGetHoldFundList");
    // The fields do not exist yet when this runs, as loadView creates them. The callback therefore
    // reaches them through this when a reply comes. With no record in the engine it fills nothing
    // and returns false.
    outInfoStep_ = defineFundInfoStep("requestQueueGetOutFundInfo:", kOutKind, _OutCodeField, [this](const std::string& code) {
        auto info = WTLatestFundCompanyAndName(WTEngine());
        if (!info) return false;
        _FundCompanyField->setText(info->company);
        _OutFundNameField->setText(info->name);
        // Queued only once the out fund's information has come, so a code without a record never
        // leads to a shares query.
        getShareOfFundCode(code);
        return true;
    });
    inInfoStep_ = defineFundInfoStep("requestQueueGetInFundInfo:", kInKind, _InCodeField, [this](const std::string&) {
        auto info = WTLatestFundInformation(WTEngine());
        if (!info) return false;
        _InFundNameField->setText(info->name);
        return true;
    });
    sharesStep_ = defineSharesStep("requestQueueGetShareOfFundCode:", kSharesKind, _OutCodeField, _AvailableAmountField);
}

void WTFundTransferViewController::loadView() {
    loadForm(kPanelHeight);
    _OutCodeField = addTypedRow(0, "转出代码", ui::KeyboardType::NumberPad, false);
    _FundCompanyField = addShownRow(1, "基金公司");
    _OutFundNameField = addShownRow(2, "转出基金");
    _InCodeField = addTypedRow(3, "转入代码", ui::KeyboardType::NumberPad, false);
    _InFundNameField = addShownRow(4, "转入基金");
    _AvailableAmountField = addShownRow(5, "可转份额");
    _TransferAmountField = addTypedRow(6, "转换份额", {WTFieldKind::Amount, WTLocalized("转换份额"), 20, WTWireEncoding::UTF8}, false);
    addSubmitButton(kButtonY, "确定", conversion_);
    // Binds the shown fields to the code they depend on: three to the out code, one to the in
    // code. The typed shares are in neither list, so changing a code does not touch them. The
    // fields must have been created before this point.
    showsOfCode(*_OutCodeField, {_FundCompanyField.get(), _OutFundNameField.get(), _AvailableAmountField.get()});
    showsOfCode(*_InCodeField, {_InFundNameField.get()});
}

void WTFundTransferViewController::viewWillAppear(bool animated) {
    WTFundFormPage::viewWillAppear(animated);
    const TradeDataEngine& e = WTEngine();
    // The column titles are laid out from the engine's present 11907 fields before the holdings
    // are asked for again.
    fundListViewCtrl->createListTitles(e.Headers11907, e.fields11907);
    getHoldFundList();
}

// ---- requests ----------------------------------------------------------------------------------------

void WTFundTransferViewController::getHoldFundList() { trade_.addStep(listStep_); }

void WTFundTransferViewController::getFundInfo(const std::string& code, int kind) {
    // Any kind other than kOutKind takes the in fund's step.
    trade_.addStep(kind == kOutKind ? outInfoStep_ : inInfoStep_, ns::Value(code));
}

void WTFundTransferViewController::getShareOfFundCode(const std::string& code) {
    trade_.addStep(sharesStep_, ns::Value(code));
}

WTConfirmedKind WTFundTransferViewController::conversionKind() {
    return {.functions = {11904},
            .what = WTLocalized("委托"),
            .lookIn = WTLocalized(WTResultPage::HistoryOrders),
            .successWords = conversionWords};
}

WTRequest WTFundTransferViewController::conversionRequest(const WTRiskChecked<WTFundConversion>& checked) {
    const WTFundConversion& order = checked.order;
    const bool withRiskCheck = checked.withRiskCheck;
    // The order is captured by value because the request goes out later, in its turn, when the
    // form may already be empty or hold another conversion.
    return {.send = [order, withRiskCheck] {
                return WTEngine().request11904(order.out, order.in, order.shares, order.shares, withRiskCheck);
            },
            .onReply =
                [this, order](const WTOutcome& reply) {
                    const std::string text = WTReplyText(reply, 1208);
                    // Accepting the warning brings the same copied texts through conversionRequest
                    // again, now with withRiskCheck false. The form was emptied at the first
                    // acceptance, so the order could not be read from it a second time.
                    if (ns::intValue(WTReplyText(reply, 1396)) == 1)
                        conversion_.confirm(WTLocalized("提示信息"), text, {order, false}, {.cancel = WTLocalized("取消")});
                    else
                        showMessage(WTLocalized("  委托请求提交成功。合同号为：") + text);
                }};
}

// ---- the form ----------------------------------------------------------------------------------------

void WTFundTransferViewController::setOutCode(const std::string& code) {
    _OutCodeField->setText(code);
    // What belonged to the former fund is dealt with before the new query is queued. A tapped code
    // goes straight to the query, without the completeness test that stopEditingOut applies to a
    // typed one.
    codeChanged(*_OutCodeField);
    getFundInfo(code, kOutKind);
}

void WTFundTransferViewController::stopEditing() {
    stopEditingOut();
    stopEditingIn();
}

void WTFundTransferViewController::stopEditingOut() {
    // Runs for an unfinished code too: deleting one digit already makes the shown company, name
    // and shares out of date, though no query follows.
    codeChanged(*_OutCodeField);
    if (auto complete = WTCompletedFundCode(*_OutCodeField)) getFundInfo(*complete, kOutKind);
}

void WTFundTransferViewController::stopEditingIn() {
    codeChanged(*_InCodeField);
    if (auto complete = WTCompletedFundCode(*_InCodeField)) getFundInfo(*complete, kInKind);
}

// Also empties both codes, so a reply still on its way for either of them no longer matches its
// field.
void WTFundTransferViewController::cleanAllData() {
    for (WTTextField* f : {_OutCodeField.get(), _FundCompanyField.get(), _OutFundNameField.get(), _InCodeField.get(),
                           _InFundNameField.get(), _AvailableAmountField.get(), _TransferAmountField.get()})
        f->setText("");
}

void WTFundTransferViewController::submitAction() {
    if (!conversion_.mayConfirm()) return;
    // Focus is given up before the texts are read, so that whatever the end of editing triggers
    // comes first.
    for (WTTextField* f : {_OutCodeField.get(), _InCodeField.get(), _TransferAmountField.get()})
        if (f->isFirstResponder()) f->resignFirstResponder();
    const std::string& out = _OutCodeField->text();
    const std::string& in = _InCodeField->text();
    // The first broken rule decides the words, from the out code to the in code to the shares.
    // With "123" as the out code and an empty in code, only the incomplete out code is reported.
    const char* refusal = nullptr;
    if (out.empty()) refusal = "  转出基金代码必须填写。";
    else if (!WTIsFullFundCode(out)) refusal = "  转出基金代码必须为完整的6位。";
    else if (in.empty()) refusal = "  转入基金代码必须填写。";
    else if (!WTIsFullFundCode(in)) refusal = "  转入基金代码必须为完整的6位。";
    else if (_TransferAmountField->text().empty()) refusal = "  转换份额必须填写。";
    if (refusal) return showMessage(WTLocalized(refusal));
    // A full code is not enough: the information on both funds must have come. The tests stop at
    // the first that fails, and the amount's value is tested last.
    if (!checkInformed(*_OutCodeField, "  转出基金代码未查询成功，不能交易。") ||
        !checkInformed(*_InCodeField, "  转入基金代码未查询成功，不能交易。") || !checkValues({_TransferAmountField.get()}))
        return;
    std::string text = "转出代码：" + out + "\n";
    text += "转出名称：" + _OutFundNameField->text() + "\n";
    text += "转入代码：" + in + "\n";
    text += "转入名称：" + _InFundNameField->text() + "\n";
    text += "可转份额：" + _AvailableAmountField->text() + "\n";
    text += "转换份额：" + _TransferAmountField->text() + "\n";
    text += "   是否交易？\n";
    // The order takes the wire form of the texts, apart from the readable text above. The form is
    // emptied only on acceptance, so a customer who cancels finds his entries as he left them.
    conversion_.confirm("开放式基金转换确认信息", text, {{WTUTF20(out), WTUTF20(in), _TransferAmountField->wireText()}},
                        {.accepted = [this](const auto&) { cleanAllData(); }});
}

// ---- the grid ----------------------------------------------------------------------------------------

void WTFundTransferViewController::setupFundListData() {
    const TradeDataEngine& e = WTEngine();
    showGridRows(WTRowsOfRecords(e.JJXX11917), e.JJXXCOUNT);
}

// False leaves the tap to others when it came from another list. A row without a value under
// "1090" changes nothing but still counts as handled.
bool WTFundTransferViewController::listView_didClickAtRow(WTListView& list, int row) {
    if (&list != fundListViewCtrl->listView.get()) return false;
    if (auto code = tappedValue(list, row, "1090")) setOutCode(*code);
    return true;
}
