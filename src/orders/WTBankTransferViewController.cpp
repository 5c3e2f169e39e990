/*
 * Runs one form for three uses, told apart by a WTBankFormKind: two transfer directions and the
 * balance query. Each appearance asks for the bank list; its reply goes through takeBankList into
 * choice_, whose didChange sets the password rule in _PasswordType. That mask then governs which
 * password fields can be edited, which must be filled and which are sent. submitAction checks the
 * form, copies it into a Transfer and either asks the balance directly or hands the transfer to
 * transfer_, which builds its request through transferRequest.
 */
#include "orders/WTBankTransferViewController.h"

#include "foundation/notification_center.h"
#include "foundation/number.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTPageProtocols.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

namespace {

// The pages keep a reference to their kind, so these have to live as long as any page; at
// namespace scope they do. The two masks can differ: broker to bank starts with both passwords (3)
// but falls back to the fund password alone (2) for a bank without a rule.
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
    loadForm(kPanelSize, false);
    auto me = WTWeakAs<WTTextFieldDelegate>(this);
    // The button's closure holds the page weakly; a strong reference would make the page and its
    // own view keep each other alive.
    ns::Weak<WTBankTransferViewController> weak = ns::self(this);
    int row = 0;
    choice_.bankField = addChoiceRow(row++, "银行名称");
    if (!isTransfer()) choice_.bankField->setBackgroundColor(cg::kWhite);
    choice_.currencyField = addChoiceRow(row++, "货币种类");
    // Only transfers have this row. On the balance page _AmountField and _BalanceBtn stay null and
    // the password rows move up by one, so uses of them need isTransfer() or a null check.
    if (isTransfer()) {
        _AmountField = addTypedRow(row, "转账金额", {WTFieldKind::Amount, WTLocalized("转账金额"), 20, WTWireEncoding::UTF8},
                                   false);
        // The button shares the row of the amount field, so row moves on only after both are
        // placed.
        _BalanceBtn = tradeView->addButton(470, rowY(row), "余额查询", [weak] { if (auto p = weak.lock()) p->inquiryBalanceAction(); });
        ++row;
    }
    tradeView->addTitle(rowY(row), "银行密码");
    _BankPasswordField = tradeView->addPasswordField(rowY(row++));
    _BankPasswordField->setWireField({WTFieldKind::Text, WTLocalized("银行密码"), 20, WTWireEncoding::UTF8});
    _BankPasswordField->setDelegate(me);
    tradeView->addTitle(rowY(row), "资金密码");
    _PasswordField = tradeView->addPasswordField(rowY(row++));
    _PasswordField->setWireField({WTFieldKind::Text, WTLocalized("资金密码"), 20, WTWireEncoding::UTF8});
    _PasswordField->setDelegate(me);
    addSubmitButton(rowY(row), "确定", transfer_);
}

void WTBankTransferViewController::viewDidLoad() {
    WTFormPage::viewDidLoad();
    // Needs the fields made by loadView, since it also writes the first currency's name into its
    // field. A view loaded again therefore starts at currency 0.
    loadConfigData();
    // The bank's password rule goes with the bank; a bank password typed for one bank is never sent for another.
    // One typed while the first list was on its way is for the bank that list chooses: kept.
    choice_.didChange = [this](const WTBank* bank, bool another) {
        if (another && _BankPasswordField) _BankPasswordField->setText("");
        if (bank) configurePasswordType(bank->passwordMask(kind_.maskTag, kind_.defaultMask));
        else showNoBankChosen();
    };
    choice_.banks.clear();
}

void WTBankTransferViewController::showNoBankChosen() {
    // Has to come before the placeholders below, because it blanks the placeholder of each
    // password the initial mask asks for. The mask itself stays in force, so those fields can
    // still be edited while no bank is chosen.
    configurePasswordType(kind_.initialMask);
    // Before a bank is chosen, no password is asked for by name.
    _BankPasswordField->setPlaceholder(WTLocalized("无需填写"));
    _PasswordField->setPlaceholder(WTLocalized("无需填写"));
}

void WTBankTransferViewController::viewDidUnload() {
    // The selector's fields are dropped too, so that the null checks in WTBankChoice skip them
    // until loadView makes new ones.
    choice_.bankField.reset();
    choice_.currencyField.reset();
    _AmountField.reset();
    _BankPasswordField.reset();
    _PasswordField.reset();
    _BalanceBtn.reset();
    WTFormPage::viewDidUnload();
}

void WTBankTransferViewController::viewWillAppear(bool animated) {
    WTFormPage::viewWillAppear(animated);
    // Copied to a local so that the send closure needs nothing from the page.
    const int tag = kind_.callerTag;
    // The outcome is not looked at here: takeBankList reads the banks from the engine's records,
    // not from the reply passed in.
    trade_.ask({.send = [tag] { return WTEngine().request11130(tag); },
                 .onReply = [this](const WTOutcome&) { takeBankList(); },
                 .replacesEarlier = true});
}

void WTBankTransferViewController::viewWillDisappear(bool animated) { WTFormPage::viewWillDisappear(animated); }

void WTBankTransferViewController::takeBankList() {
    // The bank he chose stays his (its rule as the new list gives it), or none is chosen: never another.
    choice_.takeBanks(WTBanksOfLatestList());
}

// ---- selectors and passwords --------------------------------------------------------------------------

void WTBankTransferViewController::loadConfigData() {
    choice_.currencies = WTConfiguredCurrencies();
    // The names have to be in place first, as the index is wrapped to their number.
    setCurrencyOfIndex(0);
}

void WTBankTransferViewController::setBankOfIndex(int index) { choice_.setBankOfIndex(index); }

void WTBankTransferViewController::setCurrencyOfIndex(int index) { choice_.setCurrencyOfIndex(index); }

// The single place that sets the password rule. An empty placeholder marks a password that is
// needed: with mask 1 the bank password's is blank and the fund password's says that nothing need
// be entered.
void WTBankTransferViewController::configurePasswordType(int mask) {
    _PasswordType = mask;
    if (_BankPasswordField) _BankPasswordField->setPlaceholder(hasBankPassword() ? "" : WTLocalized("无需填写"));
    if (_PasswordField) _PasswordField->setPlaceholder(hasFundPassword() ? "" : WTLocalized("无需填写"));
}

// A password the mask does not ask for cannot be typed at all; with mask 2 only the fund password
// field opens.
bool WTBankTransferViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    if (&field == _BankPasswordField.get()) return hasBankPassword();
    if (&field == _PasswordField.get()) return hasFundPassword();
    return WTFormPage::textFieldShouldBeginEditing(field);
}

void WTBankTransferViewController::textField(WTTextField& field, int button) {
    // Button 1 steps back, any other button forward.
    const int step = button == 1 ? -1 : 1;
    // The step may leave the range, as from 0 to -1; the selector wraps it to the last currency.
    // Banks go through stepBank instead, because there may be no chosen bank to count from.
    if (&field == choice_.currencyField.get()) setCurrencyOfIndex(choice_.selectedCurrency + step);
    else if (&field == choice_.bankField.get()) choice_.stepBank(step);
}

// ---- sending ----------------------------------------------------------------------------------------------

void WTBankTransferViewController::alert(const std::string& message) {
    WTShowAlert(WTLocalized("提示信息"), message, WTLocalized(kind_.button));
}

void WTBankTransferViewController::clearPasswords() {
    if (_BankPasswordField) _BankPasswordField->setText("");
    if (_PasswordField) _PasswordField->setText("");
}

void WTBankTransferViewController::submitAction() {
    if (!isViewLoaded()) return;
    // The first reason found is the only one told, in the order of the form's rows. Empty fields
    // are refused before any content is judged.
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

    // The id sent comes from the chosen bank, not from the field's text, so there has to be one.
    if (!choice_.bank()) return;
    // Everything is copied out of the fields here, so emptying them later does not change what is
    // sent. A password the bank does not need goes as an empty text, and so does the amount on the
    // balance page.
    Transfer t{WTUTF20(choice_.bank()->id), hasFundPassword() ? _PasswordField->wireText() : "",
               hasBankPassword() ? _BankPasswordField->wireText() : "", isTransfer() ? _AmountField->wireText() : "",
               choice_.currencyCode()};
    if (!isTransfer()) {
        const bool sent = trade_.send({.send = [t] { return WTEngine().request11126(t.bank, t.fund, t.bankPassword, t.currency); },
                                       .onReply =
                                           [this](const WTOutcome& reply) {
                                               alert(WTReplyText(reply, 1194));
                                               clearPasswords();
                                           }});
        // Once the query is out, its reply handler tells the answer and empties the passwords; the
        // lines below are for a query that never left.
        if (sent) return;
        clearPasswords();  // they go with the query, asked or not
        // Refused by the engine (a session's end is the kit's to tell): told as the kit tells a query it asks.
        if (trade_.mayAskIn(0)) alert(WTNotSentWords(WTNotSentWhy::Refused, WTLocalized("查询")));
        return;
    }
    // One transfer at a time; after one whose result is unknown, the customer is asked first. The passwords
    // go as it goes.
    transfer_.sendAsConfirmed(kind_.title, t, [this](const Transfer&) { clearPasswords(); });
}

// Reads no member, as it runs in the initializer of transfer_ while the page is still being
// constructed.
WTConfirmedKind WTBankTransferViewController::transferKind() {
    return {.functions = {11122},
            .what = WTLocalized("转账"),
            .lookIn = WTLocalized(WTResultPage::TransferQuery),
            .successWords = WTServerWordsOr("转账成功")};
}

WTRequest WTBankTransferViewController::transferRequest(const Transfer& t) {
    // Taken as locals so that the [=] closure copies the values; naming kind_ inside it would
    // capture the page itself.
    const char* direction = kind_.direction;
    const int tag = kind_.callerTag;
    ns::Weak<WTBankTransferViewController> weak = ns::self(this);
    return {.send = [=] { return WTEngine().request11122(direction, t.bank, t.fund, t.bankPassword, t.amount, t.currency, tag); },
            .onReply =
                [weak](const WTOutcome& reply) {
                    // The page may be gone when the reply comes, so it is held only for the length
                    // of this handler.
                    auto p = weak.lock();
                    if (!p) return;
                    if (p->_AmountField) p->_AmountField->setText("");
                    p->alert(WTReplyText(reply, 1208));
                }};
}

void WTBankTransferViewController::inquiryBalanceAction() {
    auto info = ns::Dictionary::create();
    // The name must match the one declared in RegisterOrderScreens.
    info->setObject(kWTPageName, "BankBalance");
    auto keep = shared_from_this();  // the trade window replaces this page while the notification runs
    ns::NotificationCenter::Default().post(WTLoadSpecifiedPageNotification, this, info);
}
