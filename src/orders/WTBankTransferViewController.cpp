#include "orders/WTBankTransferViewController.h"

#include "foundation/notification_center.h"
#include "foundation/number.h"
#include "trade/TradeDataEngine.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTFormPanel.h"
#include "trade_window/WTPageProtocols.h"
#include "trade_window/WTTextField.h"
#include "trade_window/WTTexts.h"
#include "trade_window/WTViewController.h"

namespace {

const WTBankFormKind kBankToBroker{"银行转证券", 0, kWTMaskBankToBroker, 1, 1, "0", "返回"};
const WTBankFormKind kBrokerToBank{"证券转银行", 1, kWTMaskBrokerToBank, 2, 3, "1", "取消"};
const WTBankFormKind kBalance{"银行余额", 3, kWTMaskBalance, 1, 1, nullptr, "取消"};

}  // namespace

WTTransferB2TViewController::WTTransferB2TViewController() : WTBankTransferViewController(kBankToBroker) {}
WTTransferT2BViewController::WTTransferT2BViewController() : WTBankTransferViewController(kBrokerToBank) {}
WTBankBalanceViewController::WTBankBalanceViewController() : WTBankTransferViewController(kBalance) {}

WTBankTransferViewController::WTBankTransferViewController(const WTBankFormKind& kind) : kind_(kind) {
    setTitle(WTLocalized(kind.title));
    trade_.setAlertButton(kind.button);
}

void WTBankTransferViewController::loadView() {
    auto page = makePageView();
    setView(page);
    panel_ = WTFormPanel::create(*page, cg::Size(kPanelSize, kPanelSize));
    auto me = WTWeakAs<WTTextFieldDelegate>(this);
    ns::Weak<WTBankTransferViewController> weak = ns::self(this);
    double y = kFirstRow;
    panel_->addTitle(y, "银行名称");
    choice_.bankField = panel_->addSelector(y, me);
    if (!isTransfer()) choice_.bankField->setBackgroundColor(cg::kWhite);
    y += kRowPitch;
    panel_->addTitle(y, "货币种类");
    choice_.currencyField = panel_->addSelector(y, me);
    y += kRowPitch;
    if (isTransfer()) {
        panel_->addTitle(y, "转账金额");
        _AmountField = panel_->addField(y);
        _AmountField->setWireField({WTFieldKind::Amount, WTLocalized("转账金额"), 20, WTWireEncoding::UTF8});
        _AmountField->setDelegate(me);
        _BalanceBtn = panel_->addButton(470, y, "余额查询", [weak] { if (auto p = weak.lock()) p->inquiryBalanceAction(); });
        y += kRowPitch;
    }
    panel_->addTitle(y, "银行密码");
    _BankPasswordField = panel_->addPasswordField(y);
    _BankPasswordField->setWireField({WTFieldKind::Text, WTLocalized("银行密码"), 20, WTWireEncoding::UTF8});
    _BankPasswordField->setDelegate(me);
    y += kRowPitch;
    panel_->addTitle(y, "资金密码");
    _PasswordField = panel_->addPasswordField(y);
    _PasswordField->setWireField({WTFieldKind::Text, WTLocalized("资金密码"), 20, WTWireEncoding::UTF8});
    _PasswordField->setDelegate(me);
    y += kRowPitch;
    _SubmitBtn = panel_->addButton(-1, y, "确定", [weak] { if (auto p = weak.lock()) p->submitAction(); });
}

void WTBankTransferViewController::viewDidLoad() {
    WTViewController::viewDidLoad();
    loadConfigData();
    choice_.banks.clear();
    choice_.selectedBank = 0;
    configurePasswordType(kind_.initialMask);
    // Before the bank list comes, no password is asked for by name.
    _BankPasswordField->setPlaceholder(WTLocalized("无需填写"));
    _PasswordField->setPlaceholder(WTLocalized("无需填写"));
}

void WTBankTransferViewController::viewDidUnload() {
    panel_.reset();
    choice_.bankField.reset();
    choice_.currencyField.reset();
    _AmountField.reset();
    _BankPasswordField.reset();
    _PasswordField.reset();
    _SubmitBtn.reset();
    _BalanceBtn.reset();
    WTViewController::viewDidUnload();
}

void WTBankTransferViewController::viewWillAppear(bool animated) {
    WTViewController::viewWillAppear(animated);
    trade_.appear();
    const int tag = kind_.callerTag;
    trade_.send({.function = 11130,
                 .send = [tag] { return WTEngine().request11130(tag); },
                 .isMine = [tag] { return WTEngine().TYPE11130 == tag; },
                 .onReply = [this] { takeBankList(); }});
}

void WTBankTransferViewController::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    trade_.disappear();
    setAwaitingReply(false);
}

void WTBankTransferViewController::takeBankList() {
    if (auto banks = WTBanksOfLatestList(); !banks.empty()) {
        choice_.banks = std::move(banks);
        setBankOfIndex(0);
    }
}

// ---- selectors and passwords --------------------------------------------------------------------------

void WTBankTransferViewController::loadConfigData() {
    choice_.currencies = WTConfiguredCurrencies();
    setCurrencyOfIndex(0);
}

void WTBankTransferViewController::setBankOfIndex(int index) {
    if (choice_.setBankOfIndex(index)) configurePasswordType(choice_.bank()->passwordMask(kind_.maskTag, kind_.defaultMask));
}

void WTBankTransferViewController::setCurrencyOfIndex(int index) { choice_.setCurrencyOfIndex(index); }

void WTBankTransferViewController::configurePasswordType(int mask) {
    _PasswordType = mask;
    if (_BankPasswordField) _BankPasswordField->setPlaceholder(hasBankPassword() ? "" : WTLocalized("无需填写"));
    if (_PasswordField) _PasswordField->setPlaceholder(hasFundPassword() ? "" : WTLocalized("无需填写"));
}

bool WTBankTransferViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    if (&field == choice_.bankField.get() || &field == choice_.currencyField.get()) return false;
    if (&field == _BankPasswordField.get()) return hasBankPassword();
    if (&field == _PasswordField.get()) return hasFundPassword();
    return true;
}

void WTBankTransferViewController::textField(WTTextField& field, int button) {
    const int step = button == 1 ? -1 : 1;
    if (&field == choice_.currencyField.get()) setCurrencyOfIndex(choice_.selectedCurrency + step);
    else if (&field == choice_.bankField.get()) setBankOfIndex(choice_.selectedBank + step);
}

// ---- sending ----------------------------------------------------------------------------------------------

void WTBankTransferViewController::alert(const std::string& message) {
    WTShowAlert(WTLocalized("提示信息"), message, WTLocalized(kind_.button));
}

void WTBankTransferViewController::setAwaitingReply(bool waiting) {
    awaitingReply_ = waiting;
    if (_SubmitBtn) _SubmitBtn->setEnabled(!waiting);
}

void WTBankTransferViewController::clearPasswords() {
    if (_BankPasswordField) _BankPasswordField->setText("");
    if (_PasswordField) _PasswordField->setText("");
}

void WTBankTransferViewController::submitAction() {
    if (awaitingReply_ || !isViewLoaded()) return;
    const char* refusal = nullptr;
    if (choice_.bankField->text().empty()) refusal = "没有银行名称不能交易。";
    else if (isTransfer() && _AmountField->text().empty()) refusal = "转账金额必须要填写。";
    else if (_BankPasswordField->text().empty() && hasBankPassword()) refusal = "银行密码必须要填写。";
    else if (_PasswordField->text().empty() && hasFundPassword()) refusal = "资金密码必须要填写。";
    if (refusal) return alert(WTLocalized(refusal));
    // What is sent must be valid: the amount, and the passwords the bank asks for.
    for (WTTextField* f : {isTransfer() ? _AmountField.get() : nullptr, hasBankPassword() ? _BankPasswordField.get() : nullptr,
                           hasFundPassword() ? _PasswordField.get() : nullptr})
        if (f)
            if (auto why = f->valueRefusal()) return alert(*why);

    if (!choice_.bank()) return;
    const std::string bank = WTUTF20(choice_.bank()->id);
    const std::string currency = choice_.currencyCode();
    const std::string fund = hasFundPassword() ? _PasswordField->wireText() : "";
    const std::string bankPassword = hasBankPassword() ? _BankPasswordField->wireText() : "";
    if (!isTransfer()) {
        trade_.send({.function = 11126,
                     .send = [=] { return WTEngine().request11126(bank, fund, bankPassword, currency); },
                     .onReply = [this] {
                         alert(WTEngine().YHYE1194);
                         clearPasswords();
                     }});
        return;
    }
    const std::string amount = _AmountField->wireText();
    const char* direction = kind_.direction;
    const int tag = kind_.callerTag;
    const bool sent = trade_.send(
        {.function = 11122,
         .send = [=] { return WTEngine().request11122(direction, bank, fund, bankPassword, amount, currency, tag); },
         .isMine = [direction] { return WTEngine().TransferType == ns::intValue(direction); },
         .onReply =
             [this] {
                 setAwaitingReply(false);
                 if (_AmountField) _AmountField->setText("");
                 alert(WTEngine().YZZZ1208);
             },
         .onRefusal = [this] { setAwaitingReply(false); },
         .onTimeout = [this] { setAwaitingReply(false); },
         .what = WTLocalized("转账"),
         .lookIn = WTLocalized(WTResultPage::TransferQuery)});
    clearPasswords();
    if (sent) setAwaitingReply(true);
}

void WTBankTransferViewController::inquiryBalanceAction() {
    auto info = ns::Dictionary::create();
    info->setObject(kWTPageName, "BankBalance");
    auto keep = shared_from_this();  // the trade window replaces this page while the notification runs
    ns::NotificationCenter::Default().post(WTLoadSpecifiedPageNotification, this, info);
}
