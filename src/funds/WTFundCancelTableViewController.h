#pragma once
// Fund order cancellation ("FundCancelTable"): the customer's cancellable fund orders of the last 30 days
// (11908 with caller tag 0, which asks for the cancellable ones) in a grid of 25 rows a page; a tapped
// order is cancelled (11902) after a confirmation, its result shown ("提示信息") and the page shown queried
// again at once. Every appearance starts at the first page; the grid is as high as its rows, within the
// page. The rest is the kit's cancel grid (WTCancelGridPage: the confirmed row is the one cancelled, one
// cancel at a time, a refusal shows the server's words and the page can send again).
#include <string>

#include "trade_kit/WTCancelGridPage.h"

class WTFundCancelTableViewController : public WTCancelGridPage {
public:
    WTFundCancelTableViewController();

    void getSearchResult() override;
    // The columns of the fund orders' layout (Headers11909, fields11909).
    void createListTitles() override;
    void setupEntrustData();

    std::string confirmationText(const WTRow& row) const override;

protected:
    WTRequest cancelRequest(const WTRow& order) override;
    // The grid keeps its margins and is as high as its rows, within the page.
    void pageDidResize() override;
};
