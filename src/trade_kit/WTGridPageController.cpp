/*
 * Runs the cycle of a paged grid: a query goes out, its reply fills listData and totalCount, and a
 * reload makes the grid read them back through the data source methods. A drag past an end can
 * start the cycle again through getSearchResult. The rows and counters are shared by the query,
 * the cells, the tap handling and the pull panels, so they must be up to date before a reload.
 * loadGrid comes first; after viewDidUnload the views are null, which is why several methods test
 * listView.
 */
#include "trade_kit/WTGridPageController.h"

#include <algorithm>

#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTexts.h"

void WTGridPageController::loadGrid(ui::View& page, double gridTop) {
    // Kept because resetSubViewFrame places the grid from it again after the page changes size.
    // The height of 68 below is just a start, replaced when the grid is fitted.
    gridTop_ = gridTop;
    const double W = page.bounds().width();
    listView = WTListView::create(cg::Rect(0, gridTop, W, 68));
    listView->setRowHeight(32);
    listView->setBottomHeight(0);
    // The grid gets weak references to the page, since the page owns the grid and strong ones
    // would keep both alive.
    auto me = ns::self(this);
    listView->setDelegate(ns::Weak<WTListViewDelegate>(me));
    listView->setDataSource(ns::Weak<WTListViewDataSource>(me));
    listView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    page.addSubview(listView);
    WTInstallPullViews(*listView, W, topRefreshView, bottomRefreshView);

    indicatorView = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::WhiteLarge);
    indicatorView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                       ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    indicatorView->setCenter(cg::Point(page.bounds().midX(), page.bounds().midY()));
    page.addSubview(indicatorView);
    trade_.setSpinner(indicatorView);
    // Both handlers call virtual methods, so a subclass's override of showNotCurrent or
    // refreshAfterOutage is what runs.
    trade_.setOutageHandlers([this](const std::string& words) { showNotCurrent(words); },
                             [this] { refreshAfterOutage(); });
}

void WTGridPageController::showNotCurrent(const std::string& words) {
    // The rows go even when no grid is loaded, so old ones cannot reappear later. firstIndex is
    // left alone, so the query after the outage asks for the same page. The message is set before
    // the reload that shows the empty grid.
    listData.clear();
    totalCount = 0;
    if (!listView) return;
    listView->setEmptyMessage(words);
    listView->reloadData();
}

ns::Ref<WTPageView> WTGridPageController::makeGridPageView() {
    // The cast is unchecked: it relies on the callback being handed this same controller.
    return makePageView([](WTViewController& me) { static_cast<WTGridPageController&>(me).pageDidResize(); });
}

void WTGridPageController::viewDidUnload() {
    // firstIndex and columnKeys survive the unload, while the rows and the tapped row do not. A
    // reply arriving afterwards finds listView null and skips the reload.
    listView.reset();
    topRefreshView.reset();
    bottomRefreshView.reset();
    indicatorView.reset();
    listData.clear();
    titleDict.clear();
    tappedRow.clear();
    WTViewController::viewDidUnload();
}

// ---- template operations --------------------------------------------------------------------------

void WTGridPageController::configureCell(ui::TableViewCell& cell, WTListColumn&, ui::IndexPath) {
    if (!listData.empty()) return;
    cell.textLabel()->setTextColor(cg::kWhite);
    cell.textLabel()->setText("——");
}

void WTGridPageController::createListTitles(const WTTextList& titles, const WTTextList& identifiers) {
    if (!listView) return;
    columnKeys = identifiers;
    if (titles.empty()) {
        listView->removeAllColumn();
        return;
    }
    titleDict.clear();
    // Stops at the shorter list: 3 titles with 2 identifiers give 2 entries. If an identifier
    // occurs twice, the later title wins. The detail alert of a tapped row reads these titles.
    for (size_t i = 0; i < titles.size() && i < identifiers.size(); ++i) titleDict[identifiers[i]] = titles[i];
    WTBuildListColumns(*listView, titles, identifiers);
}

void WTGridPageController::configRefreshViewStatus() {
    WTConfigRefreshViews(topRefreshView.get(), bottomRefreshView.get(), firstIndex, maxItemsCount, totalCount);
}

// ---- requests and replies -------------------------------------------------------------------------

std::pair<std::string, std::string> WTGridPageController::pageArguments() {
    // The correction is written back to the member, so the pull panels and later paging count from
    // the same index that was sent.
    if (firstIndex < 0) firstIndex = 0;
    return {WTGB20(WTIntText(firstIndex)), WTGB20(WTIntText(maxItemsCount))};
}

void WTGridPageController::sendListQuery(WTMakeRequest send, std::function<void()> setupListData) {
    // Until the answer comes (it may wait behind a slow order), an empty grid says it is asking, not that
    // there is nothing; without an answer it says why (showNotCurrent). Refused at once, it is told as not sent.
    trade_.ask(WTGridQuery(listView, {.send = std::move(send),
                                      .onReply =
                                          [this, setup = std::move(setupListData)](const WTOutcome&) {
                                              // Rows first, reload second: the reload takes its
                                              // row count from listData and its pull panel texts
                                              // from totalCount.
                                              if (setup) setup();
                                              if (listView) listView->reloadData();
                                          }}));
}

// ---- grid -------------------------------------------------------------------------------------------

int WTGridPageController::numberOfRowsInListView(WTListView&) { return int(listData.size()); }

ns::Ref<ui::TableViewCell> WTGridPageController::listView_cellForListColumn_AtIndexPath(WTListView& list,
                                                                              WTListColumn& column,
                                                                              ui::IndexPath path) {
    // WTRowCell puts in the row's value and reports whether the column scrolls. configureCell runs
    // just for scrolling columns, cellDidConfigure for both kinds, and it comes last so it sees
    // the finished cell.
    bool scrolling = false;
    auto cell = WTRowCell(list, column, listData, path.row, scrolling);
    if (scrolling) configureCell(*cell, column, path);
    cellDidConfigure(*cell, column, path.row);
    return cell;
}

void WTGridPageController::listView_shouldResetHeight(WTListView& list, double height) {
    if (&list != listView.get() || !isViewLoaded()) return;
    cg::Rect f = list.frame();
    // With the page 700 high and the grid at y 100, the room is 600: a wanted height of 900 is cut
    // to 600, one of 232 is kept.
    const double room = view()->frame().height() - f.origin.y;
    list.setFrame(cg::Rect(f.origin.x, f.origin.y, f.width(), height <= room ? height : room));
    list.setNeedsDisplay();
}

void WTGridPageController::resetSubViewFrame() {
    if (!listView || !isViewLoaded()) return;
    const double room = view()->frame().height() - gridTop_;
    const double full = listView->fullHeight();
    listView->setFrame(cg::Rect(0, gridTop_, view()->frame().width(), full <= room ? full : room));
    listView->setNeedsDisplay();
}

void WTGridPageController::listView_didClickAtDataRow(WTListView&, int row) {
    if (row < 0 || size_t(row) >= listData.size()) return;
    // The tapped row is recorded before rowWasTapped runs, so an override can already rely on
    // tappedRow. When it returns true, the detail alert is not shown.
    tappedRow.take(listData);  // the rows he sees
    tappedRow.chooseAt(size_t(row));
    if (rowWasTapped(row)) return;
    WTShowAlert(WTLocalized("确认信息"), WTRowDetailText(columnKeys, titleDict, listData[size_t(row)]), WTLocalized("确定"),
                ns::Weak<ui::AlertViewDelegate>(std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this())));
}

void WTGridPageController::listViewDidScroll(WTListView& list, cg::Point offset) {
    // Scrolling changes just the state of the pull panels; a page is asked for when the drag ends.
    WTSetPullStates(WTDistancePastBottom(list, offset, false), offset.y, topRefreshView.get(), bottomRefreshView.get());
}

void WTGridPageController::listViewDidEndDragging(WTListView& list, cg::Point offset) {
    if (WTPageAfterDrag(list, offset, firstIndex, maxItemsCount, totalCount)) getSearchResult();
}

// Runs with the new rows already in listData, so the mark is matched against what is about to be
// shown.
void WTGridPageController::listViewWillReloadData(WTListView& list) { WTFollowTappedRow(list, tappedRow, listData); }

void WTGridPageController::listViewDidReloadData(WTListView&) { configRefreshViewStatus(); }
