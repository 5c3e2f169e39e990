/*
 * Serves purchase, subscription and redemption with one form; the WTIFundKind record supplies the
 * words and the request tags. A completed code goes through lookUp and its step to takeLookUp,
 * which picks an account, shows the name and queues a query for the fourth row. lookingUp_ holds
 * the code last asked about, and market_ is set only when an answer about it is accepted. An order
 * needs both to fit the code in the field. After confirmation orderRequest sends the copied
 * values, and the wait alert stays until an outcome arrives or the page goes.
 */
#include "funds/WTIFundEntrustViewController.h"

#include "foundation/encoding.h"
#include "funds/WTFundCommon.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

// The sign of capitalTag decides the fourth row: from 0 up it shows the available funds, below 0
// the shares that can be redeemed.
const WTIFundKind WTIFundEntrustViewController::kPurchase = {
    "场内申购", "申购金额", "申购", "  基金代码和申购金额必须填写。", "场内基金申购确认信息", "申购金额：", "可用资金：", 1, 4, "0", 1};
const WTIFundKind WTIFundEntrustViewController::kSubscription = {
    "场内认购", "认购金额", "认购", "  基金代码和认购金额必须填写。", "场内基金认购确认信息", "认购金额：", "可用资金：", 2, 3, "2", 0};
// The -1 is capitalTag: takeLookUp then queues sharesStep_ instead of capitalStep_, and a placed
// order is followed by a fresh look-up of its fund.
const WTIFundKind WTIFundEntrustViewController::kRedemption = {
    "场内赎回", "赎回金额", "赎回", "  基金代码和赎回金额必须填写。", "场内基金赎回确认信息", "赎回份额：", "可赎份额：", 0, -1, "1", 2};

WTIFundEntrustViewController::WTIFundEntrustViewController(const WTIFundKind& kind)
    : kind_(kind), accounts_([](const WTShareholderAccount& a) { return key(a); }) {
    setTitle(WTLocalized(kind.title));
    // The list can change before loadView has made the row, hence the test of the field. No chosen
    // account empties the row.
    accounts_.onChange([this](const WTShareholderAccount* a, bool) {
        if (_ShareholdAccountField) _ShareholdAccountField->setText(a ? a->account : "");
    });
    // One look-up at a time; a newer code's waits its turn.
    lookUpStep_ = trade_.defineStep("requestQueueGetStockInfo:", [this](const std::optional<ns::Value>& param) {
        const std::string code = param ? param->stringValue() : "";
        const int kindTag = kind_.lookupKind;
        trade_.ask({.send = [code, kindTag] { return WTEngine().request11102("0", WTGB20(code), kindTag); },
                     .onReply = [this, code](const WTOutcome& reply) { takeLookUp(code, reply); },
                     .onRefusal =
                         [this, code](const WTOutcome&) {
                             // Forgets the code only if it is still the one asked about; a refusal
                             // of an older look-up must not wipe the mark of a newer one.
                             if (lookingUp_ == code) lookingUp_.clear();
                         }});
    });
    capitalStep_ = trade_.defineStep("requestQueueGetCapital", [this](const std::optional<ns::Value>&) {
        trade_.ask(WTCapitalQuery(kind_.capitalTag, [this](const WTOutcome&) {
            // If the form was emptied or another look-up began while the query ran, market_ is
            // unset and the row is left alone.
            if (market_) _AvailableFundsField->setText(WTLatestAvailableFunds(WTEngine()));
        }));
    });
    sharesStep_ = trade_.defineStep("requestQueueGetRedeemableShares:", [this](const std::optional<ns::Value>& param) {
        const std::string code = param ? param->stringValue() : "";
        // The step waits its turn, so the code, the look-up or the account may have changed since
        // it was queued. A set market_ also means lookedUp_ is filled, as takeLookUp sets them
        // together.
        if (!market_ || code != _FundCodeField->text() || !accounts_.chosen()) return;
        const std::string account = accounts_.chosen()->account;
        trade_.ask(WTHeldSharesQuery(lookedUp_, account, kSharesTag, [this, code](const std::string& shares) {
            // The same test again, because the customer can type another code while the query is
            // out.
            if (market_ && code == _FundCodeField->text()) _AvailableFundsField->setText(shares);
        }));
    });
}

void WTIFundEntrustViewController::loadView() {
    loadForm(kPanelSize, false);
    _ShareholdAccountField = addChoiceRow(0, "股东账号");
    _FundCodeField = addTypedRow(1, "基金代码", ui::KeyboardType::NumberPad, false);
    _AmountField = addTypedRow(2, kind_.amountTitle,
                               {WTFieldKind::Amount, WTLocalized(kind_.amountTitle), 20, WTWireEncoding::GB18030}, true);
    _AvailableFundsField = addShownRow(3, "可用资金");
    _FundNameField = addShownRow(4, "基金名称");
    addSubmitButton(kButtonY, kind_.button, order_);
}

void WTIFundEntrustViewController::viewWillAppear(bool animated) {
    WTFormPage::viewWillAppear(animated);
    takeAccounts(WTShareholderAccounts());
}

void WTIFundEntrustViewController::takeAccounts(std::vector<WTShareholderAccount> accounts) {
    // The account chosen (by hand or for the fund's market) stays chosen; one the list lacks is chosen no
    // more, and no order goes until he chooses another.
    accounts_.take(std::move(accounts));
}

void WTIFundEntrustViewController::viewWillDisappear(bool animated) {
    WTFormPage::viewWillDisappear(animated);
    // The wait alert must not outlive the page's time on screen.
    dismissWaitAlert();
}

// ---- the form ----------------------------------------------------------------------------------------

void WTIFundEntrustViewController::setShareholdAccountOfIndex(int index) {
    // When WTWrappedIndex finds no position, the present choice stays.
    if (auto at = WTWrappedIndex(index, accounts_.items().size())) accounts_.chooseAt(size_t(*at));
}

void WTIFundEntrustViewController::textField(WTTextField& field, int clickedButton) {
    // Button 1 steps to the previous account and button 2 to the next; other buttons and other
    // fields do nothing here.
    if (&field != _ShareholdAccountField.get() || (clickedButton != 1 && clickedButton != 2)) return;
    accounts_.step(clickedButton == 1 ? -1 : 1);
}

void WTIFundEntrustViewController::stopEditing() {
    // The name, the fourth row and the market belong to the code they were looked up for.
    const std::string code = _FundCodeField->text();
    // With lookingUp_ "123456" and the field now "12345", the market and both shown rows are
    // dropped. If the code is unchanged they stay on show.
    if (lookingUp_ != code) {
        market_.reset();
        lookingUp_.clear();
        _AvailableFundsField->setText("");
        _FundNameField->setText("");
    }
    // A completed code is asked about again even when unchanged. lookUp unsets market_, so no
    // order can be confirmed until the new answer is in.
    if (auto complete = WTCompletedFundCode(*_FundCodeField)) lookUp(*complete);
}

void WTIFundEntrustViewController::lookUp(const std::string& code) {
    market_.reset();
    // Must be set before the answer can come, since takeLookUp drops an answer whose code differs
    // from lookingUp_.
    lookingUp_ = code;
    trade_.addStep(lookUpStep_, ns::Value(code));
}

void WTIFundEntrustViewController::takeLookUp(const std::string& code, const WTOutcome& reply) {
    // A late answer about a code that has since changed gives nothing.
    if (code != lookingUp_ || code != _FundCodeField->text()) return;
    const WTStockLookUp fund = WTStockLookUp::of(code, reply);
    // Without shareholder accounts the answer is dropped: no name appears, market_ stays unset and
    // submitAction refuses.
    if (WTShareholderAccounts().empty()) return;
    // The last account of the fund's market.
    const auto& accounts = accounts_.items();
    // Walks from the end, so for a fund of market A and accounts of markets A, B, A the third is
    // chosen. If no account fits the market, the present choice stays.
    for (auto a = accounts.rbegin(); a != accounts.rend(); ++a)
        if (a->market == fund.market) {
            accounts_.choose(key(*a));
            break;
        }
    lookedUp_ = fund;
    // Set before the next step is queued, because both the capital and the shares steps show
    // nothing without market_.
    market_ = fund.exchange;
    _FundNameField->setText(fund.name);
    if (kind_.capitalTag >= 0) trade_.addStep(capitalStep_);
    else trade_.addStep(sharesStep_, ns::Value(code));
}

// The chosen account is kept. Clearing lookingUp_ makes a look-up still under way come to nothing,
// and lookedUp_ may stay because it is not read while market_ is unset.
void WTIFundEntrustViewController::cleanAllData() {
    for (WTTextField* f : {_FundCodeField.get(), _AmountField.get(), _AvailableFundsField.get(), _FundNameField.get()})
        f->setText("");
    market_.reset();
    lookingUp_.clear();
}

void WTIFundEntrustViewController::submitAction() {
    if (!order_.mayConfirm()) return;
    const std::string& code = _FundCodeField->text();
    if (!WTCheckCodeAndAmount(code, _AmountField->text(), kind_.emptyMessage)) return;
    const char* refusal = nullptr;
    // An account is needed first. Then market_ proves that a look-up was answered, and lookingUp_
    // that it was for the code now in the field, which may have been edited since.
    if (!accounts_.chosen()) refusal = "没有股东账号不能交易。";
    else if (!market_ || lookingUp_ != code) refusal = "  基金代码未查询成功，不能交易。";
    std::optional<std::string> why;
    // The amount's own rule is asked only when nothing else stands in the way, so one message is
    // shown at a time.
    if (refusal) why = WTLocalized(refusal);
    else why = _AmountField->valueRefusal();
    if (why) return showMessage(*why);
    // A copy, since the choice in accounts_ can change after the confirmation is built.
    const WTShareholderAccount account = *accounts_.chosen();
    std::string text = "基金名称：" + _FundNameField->text() + "\n";
    text += kind_.amountLine + _AmountField->text() + "\n";
    text += kind_.availableLine + _AvailableFundsField->text() + "\n";
    text += "   是否交易？\n";
    // What the confirmation names is what goes: the account, exchange, code and amount of this moment.
    order_.confirm(kind_.confirmTitle, text,
                   {WTGB20(account.market), WTGB20(account.account), WTGB20(*market_), WTGB20(code), _AmountField->wireText()},
                   {.accepted = [this](const WTIFundOrder&) {
                       // The form empties; the wait alert shows until the answer (it goes in its turn).
                       cleanAllData();
                       // Kept in message so that the reply, a refusal, a missing answer or leaving
                       // the page can close it.
                       message = WTShowAlert(WTLocalized("提示信息"), "  委托请求提交中，请稍后......", WTLocalized("返回"));
                   }});
}

WTConfirmedKind WTIFundEntrustViewController::orderKind() {
    return {.functions = {12018},
            .what = WTLocalized("委托"),
            .lookIn = WTLocalized(WTResultPage::TodayOrders),
            .successWords = WTStockOrder::placedWords};
}

WTRequest WTIFundEntrustViewController::orderRequest(const WTIFundOrder& order) {
    // The send callback gets copies and does not read kind_ or the form when its turn comes.
    const char* direction = kind_.direction;
    const int tag = kind_.orderTag;
    // Turns the wire bytes back into field text. The form was emptied on acceptance, so the order
    // is the one place left to take the code from.
    const std::string code = WTFieldText(order.code.data(), order.code.size());
    return {.send = [order, direction, tag] {
                return WTEngine().request12018(direction, order.accountMarket, order.account, order.exchange, order.code, "",
                                               order.amount, tag);
            },
            .onReply =
                [this, code](const WTOutcome& reply) {
                    dismissWaitAlert();
                    showMessage("  委托请求提交成功。合同号为：" + WTReplyText(reply, 1042));
                    // What is left to redeem, unless another code was typed meanwhile.
                    if (kind_.capitalTag < 0 && _FundCodeField->text().empty()) {
                        // The field is filled before lookUp because takeLookUp compares the
                        // answer's code with it; with the field still empty the answer would be
                        // dropped. The look-up then leads on to the shares query.
                        _FundCodeField->setText(code);
                        lookUp(code);
                    }
                },
            // The words the requester shows wait behind the wait alert.
            .onRefusal = [this](const WTOutcome&) { dismissWaitAlert(); },
            .onNoAnswer = [this] { dismissWaitAlert(); }};
}

void WTIFundEntrustViewController::dismissWaitAlert() {
    // The alert is held weakly: if it is already gone, or none was shown, nothing happens, so this
    // can be called from several places for one order.
    if (auto wait = message.lock()) wait->dismissWithClickedButtonIndex(0, false);
}
