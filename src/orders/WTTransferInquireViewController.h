#pragma once
// The transfer records page ("TransferInquire"): the bank-broker transfers of one bank and currency over
// a date range (11124), paged by 25. It loads the bank list first (11130, caller tag 2) at each appearance:
// the first selects the first bank, and each queries the last 30 days of the bank chosen (a later list
// keeps the bank chosen by its id, and the currency as chosen; once the bank is gone it queries nothing, the
// records shown for it go, and "查询" says that no bank is chosen).
// A bar under the date bar chooses the bank and the currency and runs the search; the date bar is hidden
// when the login says so (1403 "0"), its dates still sent. All cells are white; a tapped row shows nothing.
#include <string>
#include <vector>

#include "orders/WTBankList.h"
#include "trade_kit/WTDateSearchViewController.h"
#include "trade_kit/WTTextField.h"

class WTTransferInquireViewController : public WTDateSearchViewController, public WTTextFieldDelegate {
public:
    static constexpr int kCallerTag = 2;
    static constexpr double kBarHeight = 44;

    WTTransferInquireViewController();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    // 1: the date bar shows above the bank bar; 0: it is hidden and the bank bar takes its place.
    void setSearchBarType(int type);
    // The bank bar's labels, selectors and button across its width.
    void layoutSearchView();
    void loadConfigData();
    void setBankOfIndex(int index);
    void setCurrencyOfIndex(int index);

    // The records of the bank and currency chosen; with no bank chosen, nothing is asked and he is told so.
    void getSearchResult() override;
    void createListTitles();
    void setupTransferData();
    void configureCell(ui::TableViewCell& cell, WTListColumn& column, ui::IndexPath path) override;

    void textField(WTTextField& field, int clickedButton) override;
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    // The bank list reply (11131) taken into the selectors; the records of the bank chosen are queried.
    void takeBankList();
    void askBankList();

    WTTextField* bankNameField() const { return choice_.bankField.get(); }
    WTTextField* currencyTypeField() const { return choice_.currencyField.get(); }
    ui::Button* searchButton() const { return _SearchBtn.get(); }
    ui::View* searchView() const { return _SearchView.get(); }
    int searchBarType() const { return _SearchBarType; }
    const WTBankChoice& choice() const { return choice_; }

protected:
    void pageDidResize() override;
    void cellDidConfigure(ui::TableViewCell& cell, WTListColumn& column, int row) override;
    void refreshAfterOutage() override;
    bool rowWasTapped(int) override { return true; }

private:
    // The grid without rows: no bank is chosen.
    void showNoRecords();
    ns::Ref<ui::View> _SearchView;
    ns::Ref<ui::Label> _BankLab, _CurrencyLab;
    WTBankChoice choice_;  // the bank and currency selectors
    ns::Ref<ui::Button> _SearchBtn;
    int _SearchBarType = 1;
};
