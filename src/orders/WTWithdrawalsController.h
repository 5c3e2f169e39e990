#pragma once
// The order cancel page ("Withdrawals", also the third page of the quick order popover): the customer's
// cancellable orders (11132) in a paged grid of 25 rows; tapping an order asks to confirm its
// cancellation (11114), whose result is shown and, once read, the list is loaded again. "Refresh"
// reloads the page of rows shown.
//
// The order cancelled is the row that was tapped, kept from the tap on: a reload of the list while the
// confirmation is open does not change which order goes.
#include "trade/WTDataEngineObserver.h"
#include "trade_window/WTGridPageController.h"
#include "trade_window/WTPageProtocols.h"

class WTWithdrawalsController : public WTGridPageController,
                                public WTDataEngineOberverInterface,
                                public WTRefreshablePage {
public:
    static constexpr int kPageSize = 25;

    WTWithdrawalsController();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getSearchResult() override;
    void refreshDataWithDelay(int delay) override;
    // The columns of the cancellable orders' layout (Headers11133, fields11133).
    void createListTitles();
    // The rows and total of the last reply 11133.
    void setupTradeData();
    void configureCell(ui::TableViewCell& cell, WTListColumn& column, ui::IndexPath path) override;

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
    ns::Weak<ui::AlertView> Promsg, sendmsg;
    WTRow cancelRow_;
};
