/*
 * Builds and runs the order page: an order form, the bid and ask levels, a paged holdings grid and
 * an embedded minute chart. loadView creates the parts and layoutSubviews places them for the
 * orientation. Tapping a level puts its price into the form, and tapping a holding puts in its
 * code; the form reports back through its delegate calls, which go on to onSubmitAction and
 * stockCodeDidFinishSetting. The views are null before loading and after unloading, so code
 * reached from outside checks them first.
 */
#include "orders/WTTradeViewController.h"

#include "foundation/number.h"
#include "trade/TradeHelper.h"
#include "trade_kit/WTEngineText.h"
#include "orders/WTKLinePopoverController.h"
#include "trade_kit/WTStyle.h"
#include "uikit/application.h"

WTTradeViewController::WTTradeViewController() = default;

WTTradeViewController::~WTTradeViewController() = default;

void WTTradeViewController::loadView() {
    // The callback receives the base type; the cast holds because the page is made for this
    // controller.
    auto page = makePageView([](WTViewController& me) { static_cast<WTTradeViewController&>(me).layoutSubviews(); });
    setView(page);
    const double W = page->bounds().width();
    auto me = ns::self(this);

    // The frames given here are only starting values: viewDidLoad calls layoutSubviews, which
    // replaces them.
    tradeView = std::make_shared<WTTradeView>(cg::Rect(1, 1, 260, 280));
    tradeView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight |
                                   ui::AutoresizingFlexibleRightMargin);
    tradeView->setDelegate(ns::Weak<WTTradeViewDelegate>(me));
    page->addSubview(tradeView);

    sellBuyListView = WTSellBuyListView::create(cg::Rect(W - 260 - 35, 25, 260, 280), true);
    sellBuyListView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                         ui::AutoresizingFlexibleWidth);
    sellBuyListView->setDelegate(ns::Weak<WTSellBuyListViewDelegate>(me));
    page->addSubview(sellBuyListView);

    holdingListView = WTListView::create(cg::Rect(0, 280, W, 122));
    holdingListView->setRowHeight(32);
    holdingListView->setBottomHeight(0);
    holdingListView->setDataSource(ns::Weak<WTListViewDataSource>(me));
    holdingListView->setDelegate(ns::Weak<WTListViewDelegate>(me));
    holdingListView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleLeftMargin |
                                         ui::AutoresizingFlexibleRightMargin | ui::AutoresizingFlexibleBottomMargin);
    page->addSubview(holdingListView);
    WTInstallPullViews(*holdingListView, W, topRefreshView, bottomRefreshView);

    kLineViewCtrl = WTKLinePopoverController::create();
    kLineViewCtrl->view()->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight |
                                               ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    page->addSubview(kLineViewCtrl->viewRef());

    // Added after the other parts, so that it starts out on top of them.
    indicatorView = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::WhiteLarge);
    indicatorView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                       ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    indicatorView->setCenter(cg::Point(page->bounds().midX(), page->bounds().midY()));
    page->addSubview(indicatorView);
}

void WTTradeViewController::viewDidLoad() {
    WTViewController::viewDidLoad();
    layoutSubviews();
}

void WTTradeViewController::viewDidUnload() {
    // The parts are dropped together with the page, and loadView makes new ones; the rows go too,
    // so the grid starts empty.
    tradeView.reset();
    sellBuyListView.reset();
    holdingListView.reset();
    listData.clear();
    kLineViewCtrl.reset();
    indicatorView.reset();
    topRefreshView.reset();
    bottomRefreshView.reset();
    WTViewController::viewDidUnload();
}

void WTTradeViewController::viewWillDisappear(bool animated) {
    // The chart's controller is held as a plain member, so the page passes the event on itself;
    // this is what stops the chart and its requests.
    if (kLineViewCtrl) kLineViewCtrl->viewWillDisappear(animated);
    WTViewController::viewWillDisappear(animated);
}

void WTTradeViewController::didRotateFromInterfaceOrientation(int from) {
    WTViewController::didRotateFromInterfaceOrientation(from);
    layoutSubviews();
}

bool WTTradeViewController::isPortraitLayout() {
    int o = ui::Application::shared().statusBarOrientation();
    // Any orientation other than the two portrait ones is laid out as landscape.
    return o == ui::OrientationPortrait || o == ui::OrientationPortraitUpsideDown;
}

void WTTradeViewController::layoutSubviews() {
    if (!isViewLoaded()) return;
    const double W = view()->bounds().width(), H = view()->bounds().height();
    // In portrait the form and the levels stand side by side, with the grid and the chart below.
    // At 700 by 900 the form is 420 wide, the levels start at 421 with a width of 278, the grid
    // takes 320 to 447 and the chart the remaining 453 points.
    if (isPortraitLayout()) {
        if (tradeView) tradeView->setFrame(cg::Rect(0, 0, 3 * W / 5, 320));
        if (sellBuyListView) sellBuyListView->setFrame(cg::Rect(3 * W / 5 + 1, 1, 2 * W / 5 - 2, 320));
        if (holdingListView) holdingListView->setFrame(cg::Rect(1, 320, W - 2, 127));
        // The new frame reaches the chart through its root view, which reports the change and has
        // the chart laid out again.
        if (kLineViewCtrl) kLineViewCtrl->resetFrame(cg::Rect(0, 447, W, H - 447));
    } else {
        // In landscape the grid moves beside the form and the levels beside the chart. At 1000 by
        // 700 the form is 400 by 280, the grid starts at 400 and spans 20 to 243 in height, the
        // chart is 750 by 420 and the levels start at 750 with a width of 248.
        if (tradeView) tradeView->setFrame(cg::Rect(0, 0, 2 * W / 5, 280));
        if (sellBuyListView) sellBuyListView->setFrame(cg::Rect(3 * W / 4, 280, W / 4 - 2, H - 280));
        if (holdingListView) holdingListView->setFrame(cg::Rect(2 * W / 5, 20, 3 * W / 5, 223));
        if (kLineViewCtrl) kLineViewCtrl->resetFrame(cg::Rect(0, 280, 3 * W / 4, H - 280));
    }
    if (sellBuyListView) sellBuyListView->setNeedsDisplay();
    if (holdingListView) holdingListView->setNeedsDisplay();
}

// Replaces the form; null just removes it. loadView stores a plain form of its own in tradeView,
// so a derived form has to be set after the view is loaded. The delegate is not set here, and the
// frame follows with the next layoutSubviews.
void WTTradeViewController::setTradeView(const ns::Ref<WTTradeView>& form) {
    if (tradeView) tradeView->removeFromSuperview();
    tradeView = form;
    if (form && isViewLoaded()) view()->addSubview(form);
}

void WTTradeViewController::setKLineStock(const std::string& code) {
    if (kLineViewCtrl) kLineViewCtrl->openStock(code);
}

// ---- bid and ask list --------------------------------------------------------------------------------

cg::Color WTTradeViewController::colorOfPrice(const std::string& price) {
    // Field 3 is the previous close, the value shown under that caption in the price list. Against
    // a close of 10.00, 10.01 is red, while 10.00 and 9.99 are green.
    double close = ns::doubleValue(WTR11103Field(3));
    return ns::doubleValue(price) - close > 0.001 ? kWTRed : kWTGreen;
}

// Reads the quote reply by position: field 2 is the latest price, 3 the previous close, 5 and 6
// the limits, 7 to 11 the bid prices, 12 to 16 the ask prices, 17 to 21 the bid quantities and 22
// to 26 the ask quantities. It must run again after each new reply, as the list keeps the texts it
// was given.
void WTTradeViewController::setupSellBuyListData() {
    if (!sellBuyListView) return;
    static const char* const asks[] = {"卖一", "卖二", "卖三", "卖四", "卖五"};
    static const char* const bids[] = {"买一", "买二", "买三", "买四", "买五"};
    auto item = [](const char* name, int priceField, int quantityField) {
        auto i = std::make_shared<WTSellBuyItem>(name, WTR11103Field(priceField), WTR11103Field(quantityField));
        i->priceColor = colorOfPrice(i->price);
        return i;
    };
    std::vector<ns::Ref<WTSellBuyItem>> rows;
    // The asks run from the fifth to the first, so the best ask (fields 12 and 22) is in row 4,
    // right above the best bid (fields 7 and 17) in row 5.
    for (int k = 4; k >= 0; --k) rows.push_back(item(asks[k], 12 + k, 22 + k));
    for (int k = 0; k < 5; ++k) rows.push_back(item(bids[k], 7 + k, 17 + k));
    sellBuyListView->setListData(std::move(rows));
    const std::string latest = WTR11103Field(2), upper = WTR11103Field(5), lower = WTR11103Field(6);
    sellBuyListView->setLatestPrice(latest, colorOfPrice(latest));
    // The previous close is the reference for the colours, so it stays neutral.
    sellBuyListView->setLastClosePrice(WTR11103Field(3), cg::kWhite);
    sellBuyListView->setRaiseLimitPrice(upper, colorOfPrice(upper));
    sellBuyListView->setLowerLimitLab(lower, colorOfPrice(lower));
}

void WTTradeViewController::sellBuyListView_didSelectRow(WTSellBuyListView& list, int row) {
    const auto& items = list.sellBuyItems();
    // The row is checked against the rows the list holds now, which cleanAllData may have emptied.
    if (row < 0 || size_t(row) >= items.size() || !tradeView) return;
    // The price goes over as the text shown, without a conversion; setPrice is virtual, so a
    // derived form can display it.
    tradeView->setPrice(items[size_t(row)]->price);
}

// ---- form --------------------------------------------------------------------------------------------

void WTTradeViewController::onSubmitEntrust(WTTradeView&) { onSubmitAction(); }

void WTTradeViewController::securitiesCodeDidFinishSetting(WTTradeView&, const std::string& code) {
    stockCodeDidFinishSetting(code);
}

// ---- holdings grid -------------------------------------------------------------------------------------

void WTTradeViewController::createListTitles(const WTTextList& titles, const WTTextList& identifiers) {
    if (holdingListView) WTBuildListColumns(*holdingListView, titles, identifiers);
}

void WTTradeViewController::configRefreshViewStatus() {
    WTConfigRefreshViews(topRefreshView.get(), bottomRefreshView.get(), firstIndex, maxItemsCount, totalCount);
}

void WTTradeViewController::configureCell(ui::TableViewCell& cell, WTListColumn& column, ui::IndexPath path) {
    // With no rows the cell shows a dash, and the return keeps the code below from indexing an
    // empty list.
    if (listData.empty()) {
        cell.textLabel()->setTextColor(cg::kWhite);
        cell.textLabel()->setText("——");
        return;
    }
    if (path.row < 0 || size_t(path.row) >= listData.size()) return;
    const WTRow& row = listData[size_t(path.row)];
    // The sign of tag 1064 colours every column of the row alike: -12.50 makes the whole row
    // green, 0 leaves it white.
    const double sign = ns::doubleValue(row->stringForKey("1064"));
    cell.textLabel()->setTextColor(sign > 0 ? kWTRed : sign < 0 ? kWTGreen : cg::kWhite);
    std::string value = row->stringForKey(column.identifier());
    // Tag 1028 holds a currency code, which is shown by its name.
    if (column.identifier() == "1028") value = TradeHelper::Instance().getCurrencyName(value);
    cell.textLabel()->setText(value);
}

int WTTradeViewController::numberOfRowsInListView(WTListView&) { return int(listData.size()); }

ns::Ref<ui::TableViewCell> WTTradeViewController::listView_cellForListColumn_AtIndexPath(WTListView& list,
                                                                              WTListColumn& column,
                                                                              ui::IndexPath path) {
    bool scrolling = false;
    auto cell = WTRowCell(list, column, listData, path.row, scrolling);
    // WTRowCell sets the flag; the cell is filled here only when it is true and otherwise returned
    // as the helper made it.
    if (scrolling) configureCell(*cell, column, path);
    return cell;
}

void WTTradeViewController::listView_didClickAtDataRow(WTListView&, int row) {
    if (row < 0 || size_t(row) >= listData.size() || !tradeView) return;
    // The rows are kept along with the index because a later reload can put another security at
    // the same place. This comes before setStockCode, a virtual call whose override may start
    // further work.
    tappedRow_.take(listData);  // the rows he sees
    tappedRow_.chooseAt(size_t(row));
    tradeView->setStockCode(listData[size_t(row)]->stringForKey("1036"));
}

// Gets both the rows kept at the tap and those about to be shown, so the tapped row need not be
// looked up by its old index.
void WTTradeViewController::listViewWillReloadData(WTListView& list) { WTFollowTappedRow(list, tappedRow_, listData); }

void WTTradeViewController::listViewDidScroll(WTListView& list, cg::Point offset) {
    // The bottom pull view depends on how far the grid is dragged past its end, the top one on the
    // plain vertical offset.
    WTSetPullStates(WTDistancePastBottom(list, offset, true), offset.y, topRefreshView.get(), bottomRefreshView.get());
}

void WTTradeViewController::listViewDidEndDragging(WTListView& list, cg::Point offset) {
    // A new query is sent only when the helper, given the drag and the paging state, says that the
    // page is to change.
    if (WTPageAfterDrag(list, offset, firstIndex, maxItemsCount, totalCount)) getSearchResult();
}

// The pull views depend on the first index, the page size and the total, so they are set again
// once new rows are in.
void WTTradeViewController::listViewDidReloadData(WTListView&) { configRefreshViewStatus(); }
