#pragma once
// The internal transfer page ("FundsFlit"): moves a typed amount from one of the customer's fund
// accounts (the out-account) to another (the in-account). It loads the accounts (12092), starts both
// selectors on the default account, shows what the out-account can move, and after a confirmation sends
// the transfer (12094); a success loads the accounts again and returns both selectors to the default account,
// so that the form shows the new balances. That return is the success's own: taken with the list it asks, or at
// once when that list brings none (refused, unanswered, given up as the page goes off screen), never over what he
// chose since (also while that list was on its way). The accounts are loaded at each appearance too: that list keeps each account chosen (by
// its number and currency, WTFundsAccountChoice) wherever it stands, or leaves none chosen when it no longer has
// it (or came empty), never another.
//
// The currency shown is the out-account's, which is the one sent; the accounts, amount and password
// sent are those of the confirmation the user accepted (the kit's confirmation holds their copy); from
// "确定" until its outcome the submit button is off and says the transfer is being sent (WTConfirmedStep),
// and after an unknown result the next confirmation names it; the amount is a typed amount field (a decimal
// point, at most two decimals), emptied with the password on "确定".
#include <optional>
#include <string>
#include <vector>

#include "orders/WTFundsAccountList.h"
#include "trade_kit/WTFormPage.h"

class WTFundsFlitViewController : public WTFormPage {
public:
    static constexpr double kPanelSize = 600;

    WTFundsFlitViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void submitAction() override;
    void getAccountInfo();
    // The accounts reply (12093) taken into the selectors: the first starts both on the default account, as does
    // the one a success asked for.
    void takeAccounts();
    // Choose the out-account (its currency and transferable amount with it) or the in-account by its place in
    // the latest list; indexes wrap around.
    void setOutAccountOfIndex(int index);
    void setInAccountOfIndex(int index);
    void cleanData();

    void textField(WTTextField& field, int clickedButton) override;
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    WTTextField* currencyTypeField() const { return _CurrencyTypeField.get(); }
    WTTextField* outAccountField() const { return _OutAccountField.get(); }
    WTTextField* inAccountField() const { return _InAccountField.get(); }
    WTTextField* amountField() const { return _AmountField.get(); }
    WTTextField* inputAmountField() const { return _InputAmountField.get(); }
    WTTextField* passwordField() const { return _PasswordField.get(); }
    // The accounts chosen; null while none is.
    const WTFundsAccount* outAccount() const { return out_.chosen(); }
    const WTFundsAccount* inAccount() const { return in_.chosen(); }

private:
    // What the confirmation names, sent as it is when the user accepts.
    struct Transfer {
        WTFundsAccount out, in;
        std::string amount, password;
    };
    WTRequest transferRequest(const Transfer& transfer);

    ns::Ref<WTTextField> _CurrencyTypeField, _OutAccountField, _InAccountField, _AmountField, _InputAmountField,
        _PasswordField;
    bool _NeedPassword = true;
    WTFundsAccountChoice out_ = WTFundsAccountChoiceOf(), in_ = WTFundsAccountChoiceOf();
    // A success's return of both selectors to the default account, until the list it asked for brings it (or
    // brings none), or he chooses an account meanwhile.
    bool defaultOwed_ = false;
    void takeOwedDefault();
    // What it sends, and how the customer's words name it.
    static WTConfirmedKind transferKind();
    WTConfirmedStep<Transfer> transfer_{trade_, transferKind(), [this](const Transfer& t) { return transferRequest(t); }};
};
