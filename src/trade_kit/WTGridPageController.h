#pragma once
// The common part of the trade pages that show one paged reply of the trade server as a grid (the list
// base and the date-range base): the grid with its columns, the two pull-to-load panels, a spinner, the
// rows of the page shown and the paging counters. The subclass owns the request: which function to send,
// which columns to show and how the reply becomes rows.
//
// What a page built on it does: viewWillAppear calls trade_.appear() (the page kit's requester, whose
// spinner is the grid's), runs getSearchResult, then createListTitles with the engine's column titles and
// tags of its reply; getSearchResult sends the query with pageArguments() through sendListQuery, which
// fills the rows from the data reply and shows a refusal; viewWillDisappear calls trade_.disappear().
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "trade/WTDataEngineObserver.h"
#include "trade_kit/WTListSupport.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTViewController.h"
#include "uikit/activity_indicator.h"
#include "uikit/alert_view.h"

class WTGridPageController : public WTViewController,
                             public WTListViewDataSource,
                             public WTListViewDelegate,
                             public ui::AlertViewDelegate {
public:
    ns::Ref<WTListView> listView;
    std::map<std::string, std::string> titleDict;  // column identifier (a tag) to column title
    WTRows listData;                               // rows of the page shown
    WTTappedRow tappedRow = WTTappedRowOf({});     // the row last tapped, by the table's key tags
    WTTextList columnKeys;                         // column identifiers in display order
    int firstIndex = 0;                            // first row of the page, sent with the query
    int totalCount = 0;                            // rows the server reports for the whole query
    int maxItemsCount = 25;                        // page size
    ns::Ref<WTRefreshTableHeaderView> topRefreshView, bottomRefreshView;
    ns::Ref<ui::ActivityIndicatorView> indicatorView;
    // A request of the page waits or is awaited.
    bool busy() const { return trade_.busy(); }

    // The key tags of the grid's table (WTRowKeyOf), named where the table is described.
    void setKeyTags(WTTextList keyTags) { tappedRow = WTTappedRowOf(std::move(keyTags)); }

    // ---- template operations --------------------------------------------------------------------
    // Sends the query of the current page; empty here.
    virtual void getSearchResult() {}
    // Adjusts a cell of a scrolling column after its row's value was put in; here: white "——" while
    // there are no rows.
    virtual void configureCell(ui::TableViewCell& cell, WTListColumn& column, ui::IndexPath path);
    // Builds the columns from a reply's column titles and tags (parallel lists).
    void createListTitles(const WTTextList& titles, const WTTextList& identifiers);
    // The pull panels' texts for the page shown (after every reload).
    void configRefreshViewStatus();

    // ---- helpers for the subclasses' requests and replies -----------------------------------------
    // firstIndex (0 when negative, which it then becomes) and the page size as the GB18030 texts of the
    // query's two paging fields.
    std::pair<std::string, std::string> pageArguments();
    // Sends the query of the page shown through trade_: its data reply runs setupListData (which fills
    // listData and totalCount from the engine's slots, which hold that very reply then) and reloads the grid;
    // its refusal is shown in the server's words, the rows staying. While it is awaited an empty grid says
    // "正在查询…". Refused at once, the customer is told it was not sent and the grid stays as it was.
    void sendListQuery(WTMakeRequest send, std::function<void()> setupListData);

    // ---- grid ------------------------------------------------------------------------------------
    int numberOfRowsInListView(WTListView& list) override;
    ns::Ref<ui::TableViewCell> listView_cellForListColumn_AtIndexPath(WTListView& list, WTListColumn& column,
                                                                    ui::IndexPath path) override;
    void listView_shouldResetHeight(WTListView& list, double height) override;
    void listView_didClickAtDataRow(WTListView& list, int row) override;
    void listViewDidScroll(WTListView& list, cg::Point offset) override;
    void listViewDidEndDragging(WTListView& list, cg::Point offset) override;
    // The tapped row stays marked only on its own row (WTFollowTappedRow).
    void listViewWillReloadData(WTListView& list) override;
    void listViewDidReloadData(WTListView& list) override;

    void viewDidUnload() override;

protected:
    // Builds the grid at y gridTop with its panels and the spinner into the page view.
    void loadGrid(ui::View& page, double gridTop);
    // A page view (makePageView) whose every change of frame runs pageDidResize.
    ns::Ref<WTPageView> makeGridPageView();
    // The grid's height: its full height, cut to the page.
    void resetSubViewFrame();
    // After each change of the page view's frame (a turn, the menu slid): re-fits the grid to the page. A
    // page with bars of its own lays them out here too, after the base.
    virtual void pageDidResize() { resetSubViewFrame(); }
    // The page's queries could not reach the trade server: no row is left looking current, the grid says
    // why in their place. The server answers again: the page asks again (getSearchResult).
    virtual void showNotCurrent(const std::string& words);
    virtual void refreshAfterOutage() { getSearchResult(); }
    // Hooks of the list base's embedding: a cell was configured; a tapped row (true: handled, no alert).
    virtual void cellDidConfigure(ui::TableViewCell& cell, WTListColumn& column, int row) { (void)cell, (void)column, (void)row; }
    virtual bool rowWasTapped(int row) { (void)row; return false; }

    double gridTop_ = 0;
    WTPageRequester trade_;  // the page's requests; the grid's spinner turns while a reply is awaited
};
