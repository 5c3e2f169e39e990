#pragma once
// A list page of one paged query without dates that can always ask again: the trade window's "刷新" queries
// the page shown once more. After a query that went unanswered its grid is empty and offers nothing to pull,
// so this is the customer's way to ask again (its own menu item chosen while it shows keeps it as it is).
// Every list page without dates is one of these; the date pages ask again with their search button.
#include "trade_kit/WTPageProtocols.h"
#include "trade_kit/WTQueryListPage.h"

class WTRefreshableListPage : public WTQueryListPage<WTListViewController>, public WTRefreshablePage {
public:
    using WTQueryListPage::WTQueryListPage;
    void refreshDataWithDelay(int delay) override {
        (void)delay;
        getSearchResult();
    }
};
