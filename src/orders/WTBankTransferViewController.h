#pragma once
// The bank form: bank to broker ("TransferB2T"), broker to bank ("TransferT2B") and the bank balance
// ("BankBalance"). Each loads the bank list on appearing (11130 with its caller tag), steps through the
// banks and the configured currencies, and asks for the passwords the chosen bank needs for its use;
// the transfers send 11122 with the typed amount, the balance page asks 11126 and shows the answer.
//
// Sound behaviour the pages keep: the password rule is the chosen bank's own; the bank list asked again
// at each appearance keeps the bank chosen by its id, or leaves none chosen when it no longer has it (it
// never puts another bank in its place); from its tap until its
// outcome a transfer keeps "确定" off, saying it is being sent (WTConfirmedStep: one tap, one transfer);
// the transfers have no confirmation of their own, so after a transfer whose result is unknown
// the next one first asks, naming that result; both passwords are emptied once a transfer leaves and the
// amount once it succeeded (a second tap never moves the same money again); the amount is a typed amount
// field (a decimal point, at most two decimals, more than 0), and what would not fit its request field is
// refused as it is typed. A transfer's outcome is told even after the page closed.
#include <string>
#include <vector>

#include "orders/WTBankList.h"
#include "trade_kit/WTFormPage.h"

// What tells the three pages apart.
struct WTBankFormKind {
    const char* title;
    int callerTag;          // of the bank list (11130)
    int maskTag;            // the bank's password rule for this use (1303, 1339, 1340)
    int defaultMask;        // for a bank whose record has no rule
    int initialMask;        // before the bank list arrives
    const char* direction;  // tag 1193 of a transfer ("0" into the broker, "1" out); null on the balance page
    const char* button;     // the one button of every alert
};

class WTBankTransferViewController : public WTFormPage {
public:
    static constexpr double kPanelSize = 600;

    explicit WTBankTransferViewController(const WTBankFormKind& kind);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    void loadConfigData();
    // Choose a bank (its password rule with it) or a currency; indexes wrap around.
    void setBankOfIndex(int index);
    void setCurrencyOfIndex(int index);
    bool hasBankPassword() const { return _PasswordType & kWTNeedsBankPassword; }
    bool hasFundPassword() const { return _PasswordType & kWTNeedsFundPassword; }
    void configurePasswordType(int mask);
    int passwordType() const { return _PasswordType; }

    void submitAction() override;
    void inquiryBalanceAction();
    // The bank list reply (11131) taken into the bank selector: the first chooses its first bank, a later one
    // keeps the bank chosen where it has it (WTBankChoice).
    void takeBankList();

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void textField(WTTextField& field, int clickedButton) override;

    const WTBankFormKind& kind() const { return kind_; }
    bool isTransfer() const { return kind_.direction != nullptr; }
    WTTextField* bankNameField() const { return choice_.bankField.get(); }
    WTTextField* currencyTypeField() const { return choice_.currencyField.get(); }
    WTTextField* amountField() const { return _AmountField.get(); }
    WTTextField* bankPasswordField() const { return _BankPasswordField.get(); }
    WTTextField* passwordField() const { return _PasswordField.get(); }
    ui::Button* balanceButton() const { return _BalanceBtn.get(); }

    const WTBankChoice& choice() const { return choice_; }

private:
    // What a transfer sends, read from the form when "确定" was tapped.
    struct Transfer {
        std::string bank, fund, bankPassword, amount, currency;
    };
    void alert(const std::string& message);
    void clearPasswords();
    // The passwords as before a bank list came.
    void showNoBankChosen();
    WTRequest transferRequest(const Transfer& t);

    const WTBankFormKind& kind_;
    int _PasswordType = 0;
    WTBankChoice choice_;  // the bank and currency selectors
    ns::Ref<WTTextField> _AmountField, _BankPasswordField, _PasswordField;
    ns::Ref<ui::Button> _BalanceBtn;
    // What it sends, and how the customer's words name it.
    static WTConfirmedKind transferKind();
    WTConfirmedStep<Transfer> transfer_{trade_, transferKind(), [this](const Transfer& t) { return transferRequest(t); }};
};

class WTTransferB2TViewController : public WTBankTransferViewController {
public:
    WTTransferB2TViewController();
};

class WTTransferT2BViewController : public WTBankTransferViewController {
public:
    WTTransferT2BViewController();
};

class WTBankBalanceViewController : public WTBankTransferViewController {
public:
    WTBankBalanceViewController();
};
