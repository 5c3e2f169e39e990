#pragma once
// The funds collection page ("FundsCollect"): gathers what the customer's other fund accounts of one
// currency hold into the collection account. It loads the accounts (12092), shows the collection account
// (the default account), its currency and the amount that can be gathered, lists every account in a grid
// under the form, and after a confirmation asks the server to collect (12100). Its two requests run one
// step at a time through the page kit's requester.
//
// The collection account is the default account of each list; a list without one keeps the account shown before
// (by its account and currency, WTFundsAccountChoice) wherever it puts it, or shows none when it lacks it or came
// empty: never another account. He cannot choose one here, so the account last shown comes back when a later
// list holds it again. The collectable amount is summed exactly and shown with two decimals. Each confirmation holds its own
// copy of the account, currency and password it was shown with, and that copy is what goes out, in its
// turn after the account list; a confirmation opened and cancelled meanwhile (which empties the password
// field) changes nothing of it. From "确定" until its outcome the submit button is off and says the
// collection is being sent (WTConfirmedStep): a second one is refused with words.
#include <optional>
#include <string>
#include <vector>

#include "orders/WTFundsAccountList.h"
#include "trade_kit/WTFormPage.h"

class WTFundsCollectViewController : public WTFormPage {
public:
    static constexpr double kPanelHeight = 260;

    WTFundsCollectViewController();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void submitAction() override;
    void getAccountInfo();
    // The account list (reply 12093) taken into the form and the grid.
    void takeAccounts();
    void cleanData();
    void setupListData();

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void listView_didEditCell_column_row(WTListView& list, ui::TableViewCell& cell, WTListColumn& column,
                                         int row) override;

    // The exact sum of what a collection into `into` can take: the collectable amounts of every other account
    // of its currency, with two decimals.
    static std::string collectableAmount(const std::vector<WTFundsAccount>& accounts, const WTFundsAccount& into);

    WTTextField* collectAccountField() const { return _CollectAcField.get(); }
    WTTextField* currencyTypeField() const { return _CurrencyTypeField.get(); }
    WTTextField* amountField() const { return _AmountField.get(); }
    WTTextField* passwordField() const { return _PasswordField.get(); }
    // The grid of the accounts under the form.
    WTListViewController* fundsListViewCtrl() const { return fundListViewCtrl.get(); }
    // The collection account; null while none is.
    const WTFundsAccount* collectAccount() const { return collect_.chosen(); }
    bool needPassword() const { return _NeedPassword; }

private:
    // What a confirmation names, sent as it is when the user accepts.
    struct Collection {
        std::string account, currency, password;
    };
    WTRequest collectionRequest(const Collection& c);

    ns::Ref<WTTextField> _CollectAcField, _CurrencyTypeField, _AmountField, _PasswordField;
    bool _NeedPassword = true;
    WTFundsAccountChoice collect_ = WTFundsAccountChoiceOf(WTChosenBy::ListsAlone);
    WTStep accountsStep_;
    // What it sends, and how the customer's words name it.
    static WTConfirmedKind collectionKind();
    WTConfirmedStep<Collection> collection_{trade_, collectionKind(), [this](const Collection& c) { return collectionRequest(c); }};
};
