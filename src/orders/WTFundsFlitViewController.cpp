#include "orders/WTFundsFlitViewController.h"

#include "trade/TradeDataEngine.h"
#include "trade/TradeHelper.h"
#include "trade/session.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

WTFundsFlitViewController::WTFundsFlitViewController() { setTitle(WTLocalized("资金内转")); }

void WTFundsFlitViewController::loadView() {
    loadForm(kPanelSize, false);
    auto me = WTWeakAs<WTTextFieldDelegate>(this);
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
    _NeedPassword = WTFundsNeedPassword();
    _PasswordField->setPlaceholder(_NeedPassword ? "" : WTLocalized("无需填写"));
}

void WTFundsFlitViewController::viewWillDisappear(bool animated) {
    WTFormPage::viewWillDisappear(animated);
    if (isViewLoaded()) ui::endEditing(*view(), true);
}

void WTFundsFlitViewController::getAccountInfo() {
    trade_.ask({.send = [] { return WTEngine().request12092(); },
                .onReply = [this](const WTOutcome&) { takeAccounts(); },
                .replacesEarlier = true});
}

void WTFundsFlitViewController::takeAccounts() {
    auto list = WTFundsAccountsOfLatestList();
    if (list.empty()) return;
    if (accounts.empty()) {
        accounts = std::move(list);
        const int row = int(WTDefaultFundsAccount(accounts).value_or(0));
        setInAccountOfIndex(row);
        setOutAccountOfIndex(row);
        return;
    }
    // A later list (the page shown again, the balances after a transfer) keeps each account chosen wherever it
    // stands now, with what it can move now; one the list lacks is chosen no more, never another in its place.
    auto at = [&list](const std::vector<WTFundsAccount>& old, int chosen) {
        if (chosen < 0 || size_t(chosen) >= old.size()) return -1;
        const WTFundsAccount& was = old[size_t(chosen)];
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].account == was.account && list[i].currency == was.currency) return int(i);
        return -1;
    };
    const int out = at(accounts, selectedOutAccount), in = at(accounts, selectedInAccount);
    accounts = std::move(list);
    if (in >= 0) setInAccountOfIndex(in);
    else {
        selectedInAccount = -1;
        _InAccountField->setText("");
    }
    if (out >= 0) setOutAccountOfIndex(out);
    else {
        selectedOutAccount = -1;
        for (WTTextField* f : {_OutAccountField.get(), _AmountField.get(), _CurrencyTypeField.get()}) f->setText("");
    }
}

// ---- accounts ----------------------------------------------------------------------------------------------

void WTFundsFlitViewController::setOutAccountOfIndex(int index) {
    auto i = WTWrappedIndex(index, accounts.size());
    if (!i) return;
    selectedOutAccount = *i;
    const WTFundsAccount& out = accounts[size_t(*i)];
    _OutAccountField->setText(out.shownText());
    _AmountField->setText(out.transferable);
    _CurrencyTypeField->setText(TradeHelper::Instance().getCurrencyName(out.currency));
}

void WTFundsFlitViewController::setInAccountOfIndex(int index) {
    auto i = WTWrappedIndex(index, accounts.size());
    if (!i) return;
    selectedInAccount = *i;
    _InAccountField->setText(accounts[size_t(*i)].shownText());
}

void WTFundsFlitViewController::textField(WTTextField& field, int button) {
    const int step = button == 1 ? -1 : 1;
    // From no account, forward is the first and back the last.
    auto from = [step](int chosen) { return (chosen >= 0 ? chosen : step > 0 ? -1 : 0) + step; };
    if (&field == _OutAccountField.get()) setOutAccountOfIndex(from(selectedOutAccount));
    else if (&field == _InAccountField.get()) setInAccountOfIndex(from(selectedInAccount));
}

bool WTFundsFlitViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    if (&field == _PasswordField.get()) return _NeedPassword;
    return WTFormPage::textFieldShouldBeginEditing(field);
}

bool WTFundsFlitViewController::textFieldShouldReturn(ui::TextField& field) { return WTFormPage::textFieldShouldReturn(field); }

void WTFundsFlitViewController::cleanData() {
    _InputAmountField->setText("");
    _PasswordField->setText("");
}

// ---- sending ----------------------------------------------------------------------------------------------

void WTFundsFlitViewController::submitAction() {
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
    if (auto why = _InputAmountField->valueRefusal()) {
        WTShowAlert(WTLocalized("提示信息"), *why, WTLocalized("返回"));
        return;
    }
    const size_t out = size_t(selectedOutAccount), in = size_t(selectedInAccount);
    if (selectedOutAccount < 0 || selectedInAccount < 0 || out >= accounts.size() || in >= accounts.size()) return;
    Transfer transfer{accounts[out], accounts[in], _InputAmountField->wireText(),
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
    return {.send = [t] { return WTEngine().request12094(t.out.account, t.in.account, t.amount, t.out.currency, t.password); },
            .onReply =
                [weak](const WTOutcome& reply) {
                    auto p = weak.lock();
                    if (!p) return;
                    WTShowAlert(WTLocalized("提示信息"), WTReplyText(reply, 1208), WTLocalized("返回"));
                    p->getAccountInfo();
                }};
}
