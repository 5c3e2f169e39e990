/*
 * Lets the user choose two accounts of one list and a typed amount, and sends the transfer once it
 * is confirmed. getAccountInfo asks for the list and takeAccounts hands it to out_ and in_, whose
 * change callbacks write the form. submitAction copies both accounts, the amount and the password
 * into a Transfer for transfer_. The reply to it raises defaultOwed_ and asks for the list again;
 * takeOwedDefault settles that flag when the query ends or the page disappears, and a press on a
 * selector drops it.
 */
#include "orders/WTFundsFlitViewController.h"

#include "trade/TradeDataEngine.h"
#include "trade/TradeHelper.h"
#include "trade/session.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

WTFundsFlitViewController::WTFundsFlitViewController() {
    setTitle(WTLocalized("资金内转"));
    // The currency shown is the out-account's, the one sent with it.
    out_.onChange([this](const WTFundsAccount* out, bool) {
        // Nothing can be written before loadView has made the fields; it makes them all in one go,
        // so one test covers the three.
        if (!_OutAccountField) return;
        _OutAccountField->setText(out ? out->shownText() : "");
        _AmountField->setText(out ? out->transferable : "");
        _CurrencyTypeField->setText(out ? TradeHelper::Instance().getCurrencyName(out->currency) : "");
    });
    // The in-account writes only its own text, as the currency and the amount shown belong to the
    // out-account.
    in_.onChange([this](const WTFundsAccount* in, bool) {
        if (_InAccountField) _InAccountField->setText(in ? in->shownText() : "");
    });
}

void WTFundsFlitViewController::loadView() {
    loadForm(kPanelSize, false);
    auto me = WTWeakAs<WTTextFieldDelegate>(this);
    // Adds the title and returns its y, so that a title and the field made from the result share
    // one row.
    auto row = [&](int at, const char* title) {
        tradeView->addTitle(rowY(at), title);
        return rowY(at);
    };
    _CurrencyTypeField = tradeView->addField(row(0, "币种类型"));
    _CurrencyTypeField->setEnabled(false);
    _OutAccountField = addChoiceRow(1, "转出账户");
    _InAccountField = addChoiceRow(2, "转入账户");
    for (auto* field : {&_OutAccountField, &_InAccountField}) (*field)->setAdjustsFontSizeToFitWidth(true);
    _AmountField = tradeView->addField(row(3, "可转金额"));
    _InputAmountField = tradeView->addField(row(4, "转出金额"));
    _InputAmountField->setWireField({WTFieldKind::Amount, WTLocalized("转出金额"), 100, WTWireEncoding::UTF8});
    _InputAmountField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    _PasswordField = tradeView->addField(row(5, "资金密码"));
    _PasswordField->setSecureTextEntry(true);
    _PasswordField->setWireField({WTFieldKind::Text, WTLocalized("资金密码"), 100, WTWireEncoding::UTF8});
    for (auto& f : {_CurrencyTypeField, _AmountField, _InputAmountField, _PasswordField}) f->setDelegate(me);
    refuseTyping(*_CurrencyTypeField);
    refuseTyping(*_AmountField);
    addSubmitButton(rowY(6), "确定", transfer_);
}

void WTFundsFlitViewController::viewWillAppear(bool animated) {
    WTFormPage::viewWillAppear(animated);
    getAccountInfo();
    // Read at each appearance; the password field's editing and submitAction go by this value
    // until the next one.
    _NeedPassword = WTFundsNeedPassword();
    _PasswordField->setPlaceholder(_NeedPassword ? "" : WTLocalized("无需填写"));
}

void WTFundsFlitViewController::viewWillDisappear(bool animated) {
    WTFormPage::viewWillDisappear(animated);  // the list a success asked for is given up with the showing
    // Left standing, an owed default would be applied by the list of the next appearance and move
    // both selectors then. When nothing is owed the call does nothing.
    takeOwedDefault();
    if (isViewLoaded()) ui::endEditing(*view(), true);
}

// Each of the three endings settles an owed default. A refused or unanswered query brings no new
// items, so the default is then chosen from the list the selectors already hold.
void WTFundsFlitViewController::getAccountInfo() {
    trade_.ask({.send = [] { return WTEngine().request12092(); },
                .onReply = [this](const WTOutcome&) { takeAccounts(); },
                .onRefusal = [this](const WTOutcome&) { takeOwedDefault(); },
                .onNoAnswer = [this] { takeOwedDefault(); },
                .replacesEarlier = true});
}

void WTFundsFlitViewController::takeAccounts() {
    // A later list (the page shown again) keeps each account chosen wherever it stands now, with what it can move
    // now; one the list lacks is chosen no more, never another in its place.
    auto list = WTFundsAccountsOfLatestList();
    // in_ gets a copy and out_ the list itself, so the move has to come second.
    in_.take(list);
    out_.take(std::move(list));
    // Comes after both takes, so that an owed default is looked for among the new accounts.
    takeOwedDefault();
}

void WTFundsFlitViewController::takeOwedDefault() {
    if (!defaultOwed_) return;
    // Lowered before the choices are made, so one success moves the selectors once and later lists
    // keep what is chosen.
    defaultOwed_ = false;
    // Both selectors land on the same account: with C and D chosen before the success and A
    // flagged "1", the form then shows A as out-account and as in-account until he steps one of
    // them.
    out_.chooseDefault();
    in_.chooseDefault();
}

// ---- accounts ----------------------------------------------------------------------------------------------

void WTFundsFlitViewController::setOutAccountOfIndex(int index) {
    // With three accounts index 3 wraps to the first. When the wrap yields no index, the choice
    // stays as it is.
    if (auto i = WTWrappedIndex(index, out_.items().size())) out_.chooseAt(size_t(*i));
}

void WTFundsFlitViewController::setInAccountOfIndex(int index) {
    if (auto i = WTWrappedIndex(index, in_.items().size())) in_.chooseAt(size_t(*i));
}

void WTFundsFlitViewController::textField(WTTextField& field, int button) {
    // Button 1 steps back, any other forward. A press on either selector gives up the owed default
    // for both, so the one not pressed also stays where it stands; a button of another field
    // leaves the default owed.
    const int step = button == 1 ? -1 : 1;
    const bool account = &field == _OutAccountField.get() || &field == _InAccountField.get();
    if (account) defaultOwed_ = false;  // what he chooses after a success is his: its list keeps it
    if (&field == _OutAccountField.get()) out_.step(step);
    else if (&field == _InAccountField.get()) in_.step(step);
}

bool WTFundsFlitViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    if (&field == _PasswordField.get()) return _NeedPassword;
    return WTFormPage::textFieldShouldBeginEditing(field);
}

bool WTFundsFlitViewController::textFieldShouldReturn(ui::TextField& field) { return WTFormPage::textFieldShouldReturn(field); }

// Called when a transfer is accepted; a cancelled confirmation leaves both fields as typed. The
// accounts and the amount that can be moved follow the selectors and are not touched.
void WTFundsFlitViewController::cleanData() {
    _InputAmountField->setText("");
    _PasswordField->setText("");
}

// ---- sending ----------------------------------------------------------------------------------------------

void WTFundsFlitViewController::submitAction() {
    // The tests follow the rows from top to bottom, so the alert names the first one that is
    // empty.
    const char* refusal = nullptr;
    if (_CurrencyTypeField->text().empty()) refusal = "没有币种名称不能交易。";
    else if (_OutAccountField->text().empty()) refusal = "没有转出账户不能交易。";
    else if (_InAccountField->text().empty()) refusal = "没有转入账户不能交易。";
    else if (_AmountField->text().empty()) refusal = "没有可转金额不能交易。";
    else if (_InputAmountField->text().empty()) refusal = "没有转出金额不能交易。";
    else if (_NeedPassword && _PasswordField->text().empty()) refusal = "密码必须填写。";
    if (refusal) {
        WTShowAlert(WTLocalized("提示信息"), WTLocalized(refusal), WTLocalized("返回"));
        return;
    }
    // Checked after the empty tests, so an amount that was typed but does not fit its field gets
    // its own words, and wireText below is reached only with an accepted amount.
    if (auto why = _InputAmountField->valueRefusal()) {
        WTShowAlert(WTLocalized("提示信息"), *why, WTLocalized("返回"));
        return;
    }
    // Both pointers are read through in the next statement, so nothing goes on with either of them
    // null.
    if (!out_.chosen() || !in_.chosen()) return;
    // Whole accounts are copied, not pointers: a list that arrives while the confirmation is open
    // can replace the items of out_ and in_.
    Transfer transfer{*out_.chosen(), *in_.chosen(), _InputAmountField->wireText(),
                      _NeedPassword ? _PasswordField->wireText() : ""};
    std::string text = WTLocalized("币种类别：") + _CurrencyTypeField->text() + "\n";
    text += WTLocalized("转出账户：") + _OutAccountField->text() + "\n";
    text += WTLocalized("转入账户：") + _InAccountField->text() + "\n";
    text += WTLocalized("可转金额：") + _AmountField->text() + "\n";
    text += WTLocalized("转出金额：") + _InputAmountField->text() + "\n";
    text += WTLocalized("\n\n   是否确认资金内转？");
    // The form empties once the transfer is confirmed: the confirmation holds its copy.
    transfer_.confirm("资金内转", text, std::move(transfer), {.cancel = "取消", .accepted = [this](const Transfer&) { cleanData(); }});
}

WTConfirmedKind WTFundsFlitViewController::transferKind() {
    return {.functions = {12094},
            .what = WTLocalized("转账"),
            .lookIn = WTLocalized(WTResultPage::TodayAllocations),
            .successWords = WTServerWordsOr("转账成功")};
}

WTRequest WTFundsFlitViewController::transferRequest(const Transfer& t) {
    ns::Weak<WTFundsFlitViewController> weak = ns::self(this);
    // One currency is sent, the out-account's; of the in-account only its number goes out. A
    // refusal needs no handler here, because the form was emptied on acceptance and the balances
    // shown are not asked for again.
    return {.send = [t] { return WTEngine().request12094(t.out.account, t.in.account, t.amount, t.out.currency, t.password); },
            .onReply =
                [weak](const WTOutcome& reply) {
                    // A page that is gone by now gets no alert and asks for no list.
                    auto p = weak.lock();
                    if (!p) return;
                    WTShowAlert(WTLocalized("提示信息"), WTReplyText(reply, 1208), WTLocalized("返回"));
                    // The new balances, both selectors on the default account again.
                    p->defaultOwed_ = true;
                    // The flag has to be up before this query is made, because the query's endings
                    // are what settle it. An account query still under way is replaced by this
                    // one.
                    p->getAccountInfo();
                }};
}
