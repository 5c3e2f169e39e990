#pragma once
// Fund order cancellation ("FundCancelTable"): the customer's cancellable fund orders of the last 30 days
// (11908 with caller tag 0, which asks for the cancellable ones) in a grid of 25 rows a page; a tapped
// order is cancelled (11902) after a confirmation, and the page shown is queried again once the server
// has answered. Every appearance starts at the first page.
//
// The order cancelled is the row that was tapped, kept from the tap on: a reload of the grid while the
// confirmation is open does not change which order goes.
#include <string>

#include "trade/WTDataEngineObserver.h"
#include "trade_window/WTGridPageController.h"

class WTFundCancelTableViewController : public WTGridPageController, public WTDataEngineOberverInterface {
public:
    static constexpr int kPageSize = 25;
    static constexpr double kMargin = 8;

    WTFundCancelTableViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getSearchResult() override;
    // The columns of the fund orders' layout (Headers11909, fields11909).
    void createListTitles();
    void setupEntrustData();

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void responseD(int32_t, void*) override {}
    void responseC(int32_t function, void* userobj) override;

    // The confirmation's text for an order row.
    static std::string confirmationText(const WTRow& row);
    // The order the open confirmation names (null when none is open).
    const WTRow& orderToCancel() const { return cancelRow_; }

protected:
    bool rowWasTapped(int row) override;

private:
    ns::Weak<ui::AlertView> Promsg;
    WTRow cancelRow_;
};
