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
        _AmountField->setDelegate(me);
        _BalanceBtn = panel_->addButton(470, y, "余额查询", [weak] { if (auto p = weak.lock()) p->inquiryBalanceAction(); });
        y += kRowPitch;
    }
    panel_->addTitle(y, "银行密码");
    _BankPasswordField = panel_->addPasswordField(y);
    _BankPasswordField->setDelegate(me);
    y += kRowPitch;
    panel_->addTitle(y, "资金密码");
    _PasswordField = panel_->addPasswordField(y);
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
    attachToTradeEngine();
    WTEngine().request11130(kind_.callerTag);
}

void WTBankTransferViewController::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    detachFromTradeEngine();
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

bool WTBankTransferViewController::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                                  const std::string& text) {
    return WTEditFitsField(field, range, text, 20, false);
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

void WTBankTransferViewController::submitAction() {
    if (awaitingReply_ || !isViewLoaded()) return;
    const char* refusal = nullptr;
    if (choice_.bankField->text().empty()) refusal = "没有银行名称不能交易。";
    else if (isTransfer() && _AmountField->text().empty()) refusal = "转账金额必须要填写。";
    else if (_BankPasswordField->text().empty() && hasBankPassword()) refusal = "银行密码必须要填写。";
    else if (_PasswordField->text().empty() && hasFundPassword()) refusal = "资金密码必须要填写。";
    if (refusal) return alert(WTLocalized(refusal));

    if (!choice_.bank()) return;
    const std::string bank = WTUTF20(choice_.bank()->id);
    const std::string currency = choice_.currencyCode();
    const std::string fund = WTUTF20(hasFundPassword() ? _PasswordField->text() : "");
    const std::string bankPassword = WTUTF20(hasBankPassword() ? _BankPasswordField->text() : "");
    TradeDataEngine& e = WTEngine();
    if (!isTransfer()) {
        e.request11126(bank, fund, bankPassword, currency);
        return;
    }
    if (!e.request11122(kind_.direction, bank, fund, bankPassword, WTUTF20(_AmountField->text()), currency,
                        kind_.callerTag))
        return;
    _BankPasswordField->setText("");
    _PasswordField->setText("");
    setAwaitingReply(true);
}

void WTBankTransferViewController::inquiryBalanceAction() {
    auto info = ns::Dictionary::create();
    info->setObject(kWTPageName, "BankBalance");
    auto keep = shared_from_this();  // the trade window replaces this page while the notification runs
    ns::NotificationCenter::Default().post(WTLoadSpecifiedPageNotification, this, info);
}

void WTBankTransferViewController::responseC(int32_t function, void*) {
    const TradeDataEngine& e = WTEngine();
    const bool ownTransfer = isTransfer() && e.TransferType == ns::intValue(kind_.direction);
    const bool ownList = e.TYPE11130 == kind_.callerTag;
    if (function == 11131 && ownList) {
        if (auto banks = WTBanksOfLatestList(); !banks.empty()) {
            choice_.banks = std::move(banks);
            setBankOfIndex(0);
        }
    } else if (function == 11123 && ownTransfer) {
        setAwaitingReply(false);
        alert(e.YZZZ1208);
    } else if (function == 11127 && !isTransfer()) {
        alert(e.YHYE1194);
        if (_BankPasswordField) _BankPasswordField->setText("");
        if (_PasswordField) _PasswordField->setText("");
    } else if ((function == 11130 && ownList) || (function == 11122 && ownTransfer) ||
               (function == 11126 && !isTransfer())) {
        if (function == 11122) setAwaitingReply(false);
        alert(e.Str21009);
    }
}
