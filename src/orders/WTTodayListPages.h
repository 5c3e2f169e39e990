#pragma once
// Today's orders ("Entrust", 11134) and today's trades ("Bargain", 11140): paged lists of 25 rows,
// coloured by side.
#include "trade_kit/WTRefreshableListPage.h"
#include "trade_kit/WTQueryListPage.h"

class WTEntrustViewController : public WTRefreshableListPage {
public:
    WTEntrustViewController();
};

class WTBargainViewController : public WTRefreshableListPage {
public:
    WTBargainViewController();
};
