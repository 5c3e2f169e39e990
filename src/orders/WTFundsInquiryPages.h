#pragma once
// The multi-bank service's read-only lists: the customer's fund accounts ("FundsAccountInfo", 12092,
// the whole list in one reply), today's internal transfers ("FundsInquiry", 12098) and those of a date
// range ("HistoryFundsInquiry", 12096); the transfer queries ask for every currency ("9").
#include "trade_kit/WTRefreshableListPage.h"
#include "trade_kit/WTQueryListPage.h"

class WTFundsAccountInfoViewController : public WTRefreshableListPage {
public:
    WTFundsAccountInfoViewController();
};

class WTFundsInquiryViewController : public WTRefreshableListPage {
public:
    WTFundsInquiryViewController();
};

class WTHistoryFundsInquiryViewController : public WTQueryListPage<WTDateSearchViewController> {
public:
    WTHistoryFundsInquiryViewController();
};
