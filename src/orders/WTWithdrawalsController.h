#pragma once
// The order cancel page ("Withdrawals", also the third page of the quick order popover): the customer's
// cancellable orders (11132) in a paged grid of 25 rows; tapping an order asks to confirm its
// cancellation (11114), whose result is shown and, once read, the list is loaded again. "Refresh"
// reloads the page of rows shown.
//
// The order cancelled is the row that was tapped, captured by its confirmation: a reload of the list while
// the confirmation is open does not change which order goes. Requests go through the page kit.
#include "trade_kit/WTConfirmation.h"
#include "trade_kit/WTGridPageController.h"
#include "trade_kit/WTPageProtocols.h"

class WTWithdrawalsController : public WTGridPageController, public WTRefreshablePage {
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

    // The confirmation's text for an order row.
    static std::string confirmationText(const WTRow& row);
    // The order the latest confirmation names (null before any).
    WTRow orderToCancel() const { return confirm_.shown() ? *confirm_.shown() : WTRow(); }

protected:
    bool rowWasTapped(int row) override;

private:
    void cancel(const WTRow& order);

    ns::Weak<ui::AlertView> sendmsg;
    WTConfirmation<WTRow> confirm_;
};
