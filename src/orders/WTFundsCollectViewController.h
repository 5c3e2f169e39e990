#pragma once
// The funds collection page ("FundsCollect"): gathers what the customer's other fund accounts of one
// currency hold into the collection account. It loads the accounts (12092), shows the collection account
// (the default account), its currency and the amount that can be gathered, lists every account in a grid
// under the form, and after a confirmation asks the server to collect (12100). Its two requests run one
// at a time through its request queue.
//
// The collectable amount is summed exactly and shown with two decimals; the account and currency sent
// are those of the collection account the user confirmed.
#include <optional>
#include <string>
#include <vector>

#include "orders/WTFundsAccountList.h"
#include "trade/WTDataEngineObserver.h"
#include "trade/WTRequestQueue.h"
#include "trade_window/WTFormPanel.h"
#include "trade_window/WTListViewController.h"
#include "uikit/activity_indicator.h"
#include "uikit/alert_view.h"

class WTFundsCollectViewController : public WTViewController,
                                     public WTTextFieldDelegate,
                                     public WTListViewControllerDelegate,
                                     public WTDataEngineOberverInterface,
                                     public WTRequestQueueOwner,
                                     public ui::AlertViewDelegate {
public:
    static constexpr double kPanelWidth = 600, kPanelHeight = 260, kGap = 8;

    WTFundsCollectViewController();
    ~WTFundsCollectViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void submitAction();
    void getAccountInfo();
    void onSubmit();
    void requestQueueGetAccountInfo();
    void requestQueueSubmint();
    void cleanData();
    void setupListData();
    Step requestQueueStep(const std::string& function) override;

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text) override;
    void listView_didEditCell_column_row(WTListView& list, ui::TableViewCell& cell, WTListColumn& column,
                                         int row) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void responseD(int32_t, void*) override {}
    void responseC(int32_t function, void* userobj) override;

    // The exact sum of what a collection into accounts[row] can take: the collectable amounts of every
    // other account of its currency, with two decimals.
    static std::string collectableAmount(const std::vector<WTFundsAccount>& accounts, size_t row);

    WTTextField* collectAccountField() const { return _CollectAcField.get(); }
    WTTextField* currencyTypeField() const { return _CurrencyTypeField.get(); }
    WTTextField* amountField() const { return _AmountField.get(); }
    WTTextField* passwordField() const { return _PasswordField.get(); }
    ns::Ref<WTListViewController> fundsListViewCtrl;
    ns::Ref<WTRequestQueue> requestQueue;
    ns::Ref<ui::ActivityIndicatorView> indicatorView;
    std::vector<WTFundsAccount> accounts;
    size_t collectRow() const { return _collectrow; }
    bool needPassword() const { return _NeedPassword; }

private:
    ns::Ref<WTFormPanel> tradeView;
    ns::Ref<WTTextField> _CollectAcField, _CurrencyTypeField, _AmountField, _PasswordField;
    bool _NeedPassword = true;
    size_t _collectrow = 0;
    std::optional<WTFundsAccount> collectAccount;  // the collection account shown; none until a list comes
    std::optional<WTFundsAccount> confirmedAccount_;  // the one the open or answered confirmation names
    ns::Weak<ui::AlertView> okmsg, msg;
};
