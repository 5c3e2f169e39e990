#pragma once
// The fund query tables, paged lists of 25 rows in the columns the login brought for their reply:
//   "FundMessageTable"  the funds the broker handles (11916, long form)      -> 11917
//   "FundHoldingTable"  the customer's fund shares (11906); a tapped holding opens the redemption page
//                       ("FundAtone") for its fund                            -> 11907
//   "FundEntrustTable"  the customer's fund orders in a date range (11908)   -> 11909, coloured by side
//   "FundBargainForm"   the customer's fund trades in a date range (11912)   -> 11913, coloured by side
//   "FundOpenTable"     the fund accounts opened at fund companies (11926)   -> 11927
#include "trade_kit/WTQueryListPage.h"
#include "trade_kit/WTRefreshableListPage.h"

class WTFundMessageTableViewController : public WTRefreshableListPage {
public:
    WTFundMessageTableViewController();
};

class WTFundHoldingTableViewController : public WTRefreshableListPage {
public:
    WTFundHoldingTableViewController();

protected:
    // Asks the trade window for the redemption page with the row's fund code.
    bool rowWasTapped(int row) override;
};

class WTFundEntrustTableViewController : public WTQueryListPage<WTDateSearchViewController> {
public:
    WTFundEntrustTableViewController();
};

class WTFundBargainFormViewController : public WTQueryListPage<WTDateSearchViewController> {
public:
    WTFundBargainFormViewController();
};

class WTFundOpenTableViewController : public WTRefreshableListPage {
public:
    WTFundOpenTableViewController();
};
