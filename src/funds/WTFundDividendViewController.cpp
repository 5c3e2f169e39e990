/*
 * Lets the customer pick a held fund and a dividend mode and sends the change. A code arrives by a
 * tapped holding (setFundCode) or by typing (stopEditing); both tell the form that the code
 * changed, then queue the information step, whose reply fills the name. submitAction lets a change
 * through only when that name is there and belongs to the code shown. The constructor defines the
 * query steps, loadView creates the fields they fill, and viewWillAppear resets the mode and loads
 * the holdings.
 */
#include "funds/WTFundDividendViewController.h"

#include "foundation/encoding.h"
#include "funds/WTFundCommon.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTTexts.h"

namespace {

// Tag 1096 of each mode, in the order of the choice.
const char* const kModeCodes[] = {"1", "4"};

}  // namespace

WTFundDividendViewController::WTFundDividendViewController() {
    setTitle(WTLocalized("分红方式"));
    listStep_ = defineHoldingsStep("requestQueueGetFundList");
    // The name field does not exist yet when this is defined; the function reaches it through the
    // page when a reply comes. It answers false when the reply held no record, and the name is
    // left as it was.
    infoStep_ = defineFundInfoStep("requestQueueGetFundInfo:", kInfoKind, _FundCodeField, [this](const std::string&) {
        auto info = WTLatestFundInformation(WTEngine());
        if (!info) return false;
        _FundNameField->setText(info->name);
        return true;
    });
}

void WTFundDividendViewController::loadView() {
    loadForm(kPanelHeight);
    _FundCodeField = addTypedRow(0, "基金代码", ui::KeyboardType::NumberPad, false);
    _FundNameField = addShownRow(1, "基金名称");
    _DividendsWayField = addChoiceRow(2, "分红方式");
    addSubmitButton(kButtonY, "确定", change_);
    // Ties the name to the code, so that it goes when the code changes. Both fields must have been
    // created by now, as they are dereferenced here.
    showsOfCode(*_FundCodeField, {_FundNameField.get()});
}

void WTFundDividendViewController::viewWillAppear(bool animated) {
    WTFundFormPage::viewWillAppear(animated);
    // The order must stay that of kModeCodes, because submitAction turns the selected index into
    // the code sent. The array is filled before the first choice is made, which reads its text
    // from it.
    DividendsWayArray = {"现金分红", "红利再投"};
    setDividendsWayOfIndex(0);
    const TradeDataEngine& e = WTEngine();
    fundListViewCtrl->createListTitles(e.Headers11907, e.fields11907);
    getFundList();
}

// ---- requests ----------------------------------------------------------------------------------------

void WTFundDividendViewController::getFundList() { trade_.addStep(listStep_); }

void WTFundDividendViewController::getFundInfo(const std::string& code) {
    trade_.addStep(infoStep_, ns::Value(code));
}

// Static because change_ is built from it among the member initialisers, before the constructor's
// body has run.
WTConfirmedKind WTFundDividendViewController::changeKind() {
    return {.functions = {11914},
            .what = WTLocalized("分红方式设置"),
            .lookIn = WTLocalized(WTResultPage::FundHoldings),
            .successWords = WTServerWordsOr("分红方式设置成功。")};
}

WTRequest WTFundDividendViewController::changeRequest(const Change& c) {
    // The change is held by value and the reply's function captures nothing of the page, so the
    // result can be shown when the page is gone.
    return {.send = [c] { return WTEngine().request11914(c.code, c.mode); },
            .onReply = [](const WTOutcome& reply) { showMessage(WTReplyText(reply, 1208)); }};
}

// ---- the form ----------------------------------------------------------------------------------------

void WTFundDividendViewController::setFundCode(const std::string& code) {
    _FundCodeField->setText(code);
    // After setText, so that the new code is the one compared, and before the query, so that the
    // old name is gone when the new reply fills the field.
    codeChanged(*_FundCodeField);
    getFundInfo(code);
}

void WTFundDividendViewController::setDividendsWayOfIndex(int index) {
    auto at = WTWrappedIndex(index, DividendsWayArray.size());
    if (!at) return;
    selectedDividendsWay_ = *at;
    _DividendsWayField->setText(DividendsWayArray[size_t(*at)]);
}

void WTFundDividendViewController::setDividendsWayOfName(const std::string& name) {
    int found = -1;
    // The index and the shown text are set together below; changing one alone would send a mode
    // other than the one displayed.
    for (size_t i = 0; i < DividendsWayArray.size(); ++i)
        if (DividendsWayArray[i] == name) found = int(i);
    if (found < 0) return;
    selectedDividendsWay_ = found;
    _DividendsWayField->setText(name);
}

void WTFundDividendViewController::textField(WTTextField& field, int clickedButton) {
    if (&field != _DividendsWayField.get()) return;
    // From "现金分红" (0), button 1 asks for -1, which wraps to 1, "红利再投"; from there button 2 asks
    // for 2, which wraps to 0.
    if (clickedButton == 1) setDividendsWayOfIndex(selectedDividendsWay_ - 1);
    else if (clickedButton == 2) setDividendsWayOfIndex(selectedDividendsWay_ + 1);
}

void WTFundDividendViewController::stopEditing() {
    // Runs at every edit, before the length test: shortening "123456" to "12345" starts no query
    // but still drops the name of the earlier code.
    codeChanged(*_FundCodeField);
    const std::string code = _FundCodeField->text();
    if (ns::utf16Length(code) < kWTFundCodeLength || !_FundCodeField->isEditing()) return;
    // The whole code is asked about, however long.
    _FundCodeField->resignFirstResponder();
    getFundInfo(code);
}

void WTFundDividendViewController::cleanData() { _FundCodeField->setText(""); }

void WTFundDividendViewController::submitAction() {
    if (!change_.mayConfirm()) return;
    // A name in the field is not enough: it must also have come for the code now shown. Either
    // failure ends here, with nothing queued and the code left in place.
    const char* refusal = nullptr;
    if (_FundCodeField->text().empty()) refusal = " 基金代码没有填写！";
    else if (_FundNameField->text().empty() || !informed(*_FundCodeField)) refusal = " 基金名称没有填写！";
    if (refusal) return showMessage(WTLocalized(refusal));
    // The code and mode as they are now, whatever the form shows when the change's turn comes; the code
    // field empties as it is queued.
    change_.sendAsConfirmed("分红方式", {WTUTF20(_FundCodeField->text()), kModeCodes[selectedDividendsWay_ == 1 ? 1 : 0]},
                            [this](const Change&) { cleanData(); });
}

// ---- the holdings ------------------------------------------------------------------------------------

bool WTFundDividendViewController::listView_didClickAtRow(WTListView& list, int row) {
    if (&list != fundListViewCtrl->listView.get()) return false;
    const WTRows& rows = fundListViewCtrl->listData;
    // A tap outside the rows is still this list's tap, so it is answered as handled and changes
    // nothing.
    if (row < 0 || size_t(row) >= rows.size()) return true;
    const WTRow& holding = rows[size_t(row)];
    setFundCode(WTRowValue(holding, "1090"));
    // A holding without a mode of its own leaves the customer's current choice standing.
    if (!holding->objectForKey("1271").isNull()) setDividendsWayOfName(WTRowValue(holding, "1271"));
    return true;
}
