#pragma once
// The date-range lists: past trades ("BargainHistory", 11142), past orders ("EntrustHistory", 11136),
// allotment numbers of new issues ("Lucky", 11148) and the funds flow ("Turnover", 11150). A page first
// shown asks for the last 30 days.
#include "trade_kit/WTQueryListPage.h"

class WTBargainHistoryViewController : public WTQueryListPage<WTDateSearchViewController> {
public:
    WTBargainHistoryViewController();
};

class WTEntrustHistoryViewController : public WTQueryListPage<WTDateSearchViewController> {
public:
    WTEntrustHistoryViewController();
};

class WTLuckyViewController : public WTQueryListPage<WTDateSearchViewController> {
public:
    WTLuckyViewController();
};

class WTTurnoverViewController : public WTQueryListPage<WTDateSearchViewController> {
public:
    WTTurnoverViewController();
};
