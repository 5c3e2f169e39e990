#pragma once
// Fund order cancellation ("FundCancelTable"): the customer's cancellable fund orders of the last 30 days
// (11908 with caller tag 0, which asks for the cancellable ones) in a grid of 25 rows a page; a tapped
// order is cancelled (11902) after a confirmation, and the page shown is queried again once the server
// has answered. Every appearance starts at the first page.
//
// The order cancelled is the row that was tapped, captured by its confirmation: a reload of the grid while
// the confirmation is open does not change which order goes. Requests go through the page kit; a refusal
// shows the server's words and the page can send again. One cancel at a time: while one is being sent a
// tapped order is refused with words, and the outcome of a cancel is told after the page closed as well.
#include <string>

#include "trade_kit/WTConfirmation.h"
#include "trade_kit/WTGridPageController.h"
#include "trade_kit/WTSubmitGuard.h"

class WTFundCancelTableViewController : public WTGridPageController {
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

    // The confirmation's text for an order row.
    static std::string confirmationText(const WTRow& row);
    // The order the latest confirmation names (null before any).
    WTRow orderToCancel() const { return confirm_.shown() ? *confirm_.shown() : WTRow(); }

protected:
    bool rowWasTapped(int row) override;

private:
    void cancel(const WTRow& order);

    WTConfirmation<WTRow> confirm_;
    WTSubmitGuard guard_{trade_};
};
