#pragma once
// The fund company picker ("FundSelectTrader"): the fund companies of one reply 11925 (at most 40),
// grouped by the pinyin initial of their names in a table with a section per initial and an index of the
// initials down its side. A tapped company opens the account-opening form ("FundOpenForm") for it. The
// query goes through the page kit: a refusal shows the server's words, and the next appearance asks again.
#include <vector>

#include "quote/WTTrader.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTViewController.h"
#include "uikit/activity_indicator.h"
#include "uikit/table_view.h"

class WTFundTraderSelecterViewController : public WTViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
public:
    WTFundTraderSelecterViewController();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ns::Ref<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::string titleForHeaderInSection(ui::TableView&, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override;
    int sectionForSectionIndexTitle(ui::TableView&, const std::string& title, int index) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // The companies of the latest reply 11925, grouped.
    void setupTraderList();

    const std::vector<ns::Ref<WTTraderGroup>>& traderList() const { return _TraderList; }
    ui::TableView* traderTable() const { return _TraderTable.get(); }
    ui::ActivityIndicatorView* indicatorView() const { return _IndicatorView.get(); }

private:
    std::vector<ns::Ref<WTTraderGroup>> _TraderList;
    ns::Ref<ui::TableView> _TraderTable;
    ns::Ref<ui::ActivityIndicatorView> _IndicatorView;
    WTPageRequester trade_;
};
