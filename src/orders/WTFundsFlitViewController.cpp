#include "orders/WTFundsFlitViewController.h"

#include "trade/TradeDataEngine.h"
#include "trade/TradeHelper.h"
#include "trade/session.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTFormPanel.h"
#include "trade_window/WTTextField.h"
#include "trade_window/WTTexts.h"
#include "trade_window/WTViewController.h"

WTFundsFlitViewController::WTFundsFlitViewController() { setTitle(WTLocalized("资金内转")); }

void WTFundsFlitViewController::loadView() {
    auto page = makePageView();
    setView(page);
    panel_ = WTFormPanel::create(*page, cg::Size(kPanelSize, kPanelSize));
    auto me = WTWeakAs<WTTextFieldDelegate>(this);
    double y = kFirstRow;
    auto row = [&](const char* title) {
        panel_->addTitle(y, title);
        const double at = y;
        y += kRowPitch;
        return at;
    };
    _CurrencyTypeField = panel_->addField(row("币种类型"));
    _CurrencyTypeField->setEnabled(false);
    for (auto* field : {&_OutAccountField, &_InAccountField}) {
        *field = panel_->addSelector(row(field == &_OutAccountField ? "转出账户" : "转入账户"), me);
        (*field)->setAdjustsFontSizeToFitWidth(true);
    }
    _AmountField = panel_->addField(row("可转金额"));
    _InputAmountField = panel_->addField(row("转出金额"));
    _InputAmountField->setWireField({WTFieldKind::Amount, WTLocalized("转出金额"), 100, WTWireEncoding::UTF8});
    _InputAmountField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    _PasswordField = panel_->addField(row("资金密码"));
    _PasswordField->setSecureTextEntry(true);
    _PasswordField->setWireField({WTFieldKind::Text, WTLocalized("资金密码"), 100, WTWireEncoding::UTF8});
    for (auto& f : {_AmountField, _InputAmountField, _PasswordField}) f->setDelegate(me);
    ns::Weak<WTFundsFlitViewController> weak = ns::self(this);
    submitBtn_ = panel_->addButton(-1, y, "确定", [weak] { if (auto p = weak.lock()) p->submitAction(); });

    indicatorView = WTAddSpinner(*page);
    trade_.setSpinner(indicatorView);
}

void WTFundsFlitViewController::viewWillAppear(bool animated) {
    WTViewController::viewWillAppear(animated);
    trade_.appear();
    getAccountInfo();
    selectedOutAccount = selectedInAccount = 0;
    _NeedPassword = WTFundsNeedPassword();
    _PasswordField->setPlaceholder(_NeedPassword ? "" : WTLocalized("无需填写"));
}

void WTFundsFlitViewController::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    trade_.disappear();
    setAwaitingReply(false);
    if (isViewLoaded()) ui::endEditing(*view(), true);
}

void WTFundsFlitViewController::getAccountInfo() {
    trade_.send({.function = 12092, .send = [] { return WTEngine().request12092(); }, .onReply = [this] { takeAccounts(); }});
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
    return &field != _CurrencyTypeField.get() && &field != _OutAccountField.get() && &field != _InAccountField.get() &&
           &field != _AmountField.get();
}

bool WTFundsFlitViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void WTFundsFlitViewController::cleanData() {
    _InputAmountField->setText("");
    _PasswordField->setText("");
}

// ---- sending ----------------------------------------------------------------------------------------------

void WTFundsFlitViewController::setAwaitingReply(bool waiting) {
    awaitingReply_ = waiting;
    if (submitBtn_) submitBtn_->setEnabled(!waiting);
}

void WTFundsFlitViewController::submitAction() {
    if (awaitingReply_) return;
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
    confirm_.show("资金内转", text, std::move(transfer), [this](const Transfer& t) { send(t); }, "取消");
}

void WTFundsFlitViewController::send(const Transfer& t) {
    if (awaitingReply_) return;
    const bool sent = trade_.send({.function = 12094,
                                   .send = [t] {
                                       return WTEngine().request12094(t.out.account, t.in.account, t.amount,
                                                                      t.out.currency, t.password);
                                   },
                                   .onReply =
                                       [this] {
                                           setAwaitingReply(false);
                                           WTShowAlert(WTLocalized("提示信息"), WTEngine().ZJDB1208, WTLocalized("返回"));
                                           getAccountInfo();
                                       },
                                   .onRefusal = [this] { setAwaitingReply(false); },
                                   .onTimeout = [this] { setAwaitingReply(false); },
                                   .what = WTLocalized("转账"),
                                   .lookIn = WTLocalized(WTResultPage::TodayAllocations)});
    if (!sent) return;
    setAwaitingReply(true);
    cleanData();
}
