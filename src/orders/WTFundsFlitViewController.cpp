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
    selectedOutAccount = selectedInAccount = 0;
    _NeedPassword = WTFundsNeedPassword();
    _PasswordField->setPlaceholder(_NeedPassword ? "" : WTLocalized("无需填写"));
}

void WTFundsFlitViewController::viewWillDisappear(bool animated) {
    WTFormPage::viewWillDisappear(animated);
    if (isViewLoaded()) ui::endEditing(*view(), true);
}

void WTFundsFlitViewController::getAccountInfo() {
    trade_.ask({.send = [] { return WTEngine().request12092(); }, .onReply = [this](const WTOutcome&) { takeAccounts(); }});
}

void WTFundsFlitViewController::takeAccounts() {
    auto list = WTFundsAccountsOfLatestList();
    if (list.empty()) return;
    accounts = std::move(list);
    const int row = int(WTDefaultFundsAccount(accounts).value_or(0));
    setInAccountOfIndex(row);
    setOutAccountOfIndex(row);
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
    if (&field == _OutAccountField.get()) setOutAccountOfIndex(selectedOutAccount + step);
    else if (&field == _InAccountField.get()) setInAccountOfIndex(selectedInAccount + step);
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
    auto out = WTWrappedIndex(selectedOutAccount, accounts.size());
    auto in = WTWrappedIndex(selectedInAccount, accounts.size());
    if (!out || !in) return;
    Transfer transfer{accounts[size_t(*out)], accounts[size_t(*in)], _InputAmountField->wireText(),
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
