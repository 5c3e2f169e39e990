#pragma once
// Today's orders ("Entrust", 11134) and today's trades ("Bargain", 11140): paged lists of 25 rows,
// coloured by side.
#include "trade_window/WTQueryListPage.h"

class WTEntrustViewController : public WTQueryListPage<WTListViewController> {
public:
    WTEntrustViewController();
};

class WTBargainViewController : public WTQueryListPage<WTListViewController> {
public:
    WTBargainViewController();
};
