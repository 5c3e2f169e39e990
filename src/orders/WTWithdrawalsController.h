#pragma once
// The order cancel page ("Withdrawals", also the third page of the quick order popover): the customer's
// cancellable orders (11132) in a paged grid of 25 rows; tapping an order asks to confirm its
// cancellation (11114), whose result is shown ("委托信息") and, once read, the list is loaded again.
// "Refresh" reloads the page of rows shown. The rest is the kit's cancel grid (WTCancelGridPage: the
// confirmed row is the one cancelled, one cancel at a time).
#include "trade_kit/WTCancelGridPage.h"
#include "trade_kit/WTPageProtocols.h"

class WTWithdrawalsController : public WTCancelGridPage, public WTRefreshablePage {
public:
    WTWithdrawalsController();

    void getSearchResult() override;
    void refreshDataWithDelay(int delay) override;
    // The columns of the cancellable orders' layout (Headers11133, fields11133).
    void createListTitles() override;
    // The rows and total of the last reply 11133.
    void setupTradeData();
    void configureCell(ui::TableViewCell& cell, WTListColumn& column, ui::IndexPath path) override;

    std::string confirmationText(const WTRow& row) const override;

protected:
    WTRequest cancelRequest(const WTRow& order) override;
};
