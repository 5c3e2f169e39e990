#pragma once
// The base of the stock order pages: the order form, the five-level bid and ask list with its price
// fields (filled from the last code look-up), the customer's holdings as a paged grid of 10 rows, the
// minute chart of the security being ordered, and a spinner (the page's requests go one at a time through
// the page kit's requester, WTPageRequester, whose steps are its queue). Form and
// list events become template operations the buy and sell pages override; a tapped level copies its
// price into the form, a tapped holding its code.
//
// Layout follows the status bar's orientation: portrait puts the list beside the form and the chart
// below the holdings; landscape the holdings beside the form and the list beside the chart.
#include <string>

#include "trade_kit/WTListSupport.h"
#include "orders/WTSellBuyListView.h"
#include "orders/WTTradeView.h"
#include "trade_kit/WTViewController.h"
#include "uikit/activity_indicator.h"

class WTKLinePopoverController;

class WTTradeViewController : public WTViewController,
                              public WTListViewDataSource,
                              public WTListViewDelegate,
                              public WTTradeViewDelegate,
                              public WTSellBuyListViewDelegate {
public:
    WTTradeViewController();
    ~WTTradeViewController() override;

    ns::Ref<WTTradeView> tradeView;
    ns::Ref<WTSellBuyListView> sellBuyListView;
    ns::Ref<WTListView> holdingListView;
    WTRows listData;  // holdings rows of the page shown
    WTTappedRow tappedRow_ = WTTappedRowOf({"1036", "1019"});  // the holding last tapped, by code and account
    int firstIndex = 0;
    int totalCount = 0;
    int maxItemsCount = 10;
    ns::Ref<WTRefreshTableHeaderView> topRefreshView, bottomRefreshView;
    ns::Ref<WTKLinePopoverController> kLineViewCtrl;
    ns::Ref<ui::ActivityIndicatorView> indicatorView;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillDisappear(bool animated) override;
    void didRotateFromInterfaceOrientation(int from) override;

    // Puts the page's own form in place of the current one.
    void setTradeView(const ns::Ref<WTTradeView>& form);
    // Shows the minute chart of a market-prefixed code.
    void setKLineStock(const std::string& code);
    // The bid and ask list and its price fields from the last code look-up (R11103).
    void setupSellBuyListData();
    // Red when the price is above the previous close (field 3 of R11103) by more than 0.001, else green.
    static cg::Color colorOfPrice(const std::string& price);
    // Builds the holdings columns (the columns in the grid are removed first).
    void createListTitles(const WTTextList& titles, const WTTextList& identifiers);
    // The areas for the page view's size and the status bar's orientation; run again at each change of
    // the page's frame, since the page is built at the application's size before the trade window
    // gives it its own.
    virtual void layoutSubviews();
    void configRefreshViewStatus();

    // ---- template operations (empty here) -------------------------------------------------------
    virtual void onSubmitAction() {}
    virtual void stockCodeDidFinishSetting(const std::string& code) { (void)code; }
    virtual void priceDidFinishSetting(const std::string& price) { (void)price; }
    virtual void getSearchResult() {}
    // Holdings cells: the row's value under 1064 colours the text (red above 0, green below, white at
    // 0); the currency column ("1028") shows the currency's name.
    virtual void configureCell(ui::TableViewCell& cell, WTListColumn& column, ui::IndexPath path);

    // ---- form, list and grid ----------------------------------------------------------------------
    void onSubmitEntrust(WTTradeView& form) override;
    void securitiesCodeDidFinishSetting(WTTradeView& form, const std::string& code) override;
    void sellBuyListView_didSelectRow(WTSellBuyListView& list, int row) override;
    int numberOfRowsInListView(WTListView& list) override;
    ns::Ref<ui::TableViewCell> listView_cellForListColumn_AtIndexPath(WTListView& list, WTListColumn& column,
                                                                    ui::IndexPath path) override;
    void listView_didClickAtDataRow(WTListView& list, int row) override;
    void listViewDidScroll(WTListView& list, cg::Point offset) override;
    void listViewDidEndDragging(WTListView& list, cg::Point offset) override;
    // The tapped holding stays marked only on its own row (WTFollowTappedRow).
    void listViewWillReloadData(WTListView& list) override;
    void listViewDidReloadData(WTListView& list) override;

    static bool isPortraitLayout();
};
