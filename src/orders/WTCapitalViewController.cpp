/*
 * Shows a customer's assets one currency at a time and, beneath them, a paged grid of holdings.
 * Control runs in a chain: appearing, refreshing or recovering from an outage sends the assets
 * query, its answer is sorted by currency, and only then are the holdings requested. A segment
 * change sends nothing; it picks another record out of _CapitalDict. The assets table reads its
 * values from _AssetsData, so whatever replaces that row has to reload the table afterwards.
 */
#include "orders/WTCapitalViewController.h"

#include "foundation/notification_center.h"
#include "foundation/number.h"
#include "trade/TradeDataEngine.h"
#include "trade/TradeHelper.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTPageProtocols.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

namespace {

// Segment index to currency code.
const char* const kCurrencies[] = {"0", "1", "2"};

}  // namespace

WTCapitalViewController::WTCapitalViewController() {
    maxItemsCount = kPageSize;
    setKeyTags({"1036", "1019"});  // holdings, by code and account
    setTitle(WTLocalized("资金股份"));
}

void WTCapitalViewController::loadView() {
    auto page = makePageView([](WTViewController& me) { static_cast<WTCapitalViewController&>(me).resetGridFrame(); });
    setView(page);
    const double W = page->bounds().width();
    _AssetsTable = std::make_shared<WTAssetsTable>(cg::Rect(0, 0, W, kAssetsHeight));
    _AssetsTable->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // The table gets its data source as a weak reference, and the segment action below captures
    // one too. The controller owns the table, so strong references back would keep both alive for
    // good.
    _AssetsTable->setDataSource(WTWeakAs<WTAssetsTableDataSource>(this));
    ns::Weak<WTCapitalViewController> weak = ns::self(this);
    _AssetsTable->currencySegmentCtrl()->addTarget(
        this, [weak](ui::Control& c) { if (auto me = weak.lock()) me->currencySelecterAction(&c); },
        ui::ControlEventValueChanged);
    page->addSubview(_AssetsTable);
    // An empty row gives assetsTable() something to read before the first reply.
    _AssetsData = ns::Dictionary::create();
    loadGrid(*page, kAssetsHeight + kGap);
    // The table and the grid were added after the indicator, so it has to be raised again or they
    // would cover it.
    page->bringSubviewToFront(indicatorView.get());
    resetGridFrame();
}

void WTCapitalViewController::viewDidUnload() {
    // Only the table goes; _CapitalDict and _AssetsData stay. Code that can run without a loaded
    // view therefore tests _AssetsTable first.
    _AssetsTable.reset();
    WTGridPageController::viewDidUnload();
}

void WTCapitalViewController::resetGridFrame() {
    if (!listView || !isViewLoaded()) return;
    const cg::Rect page = view()->bounds();
    // The grid starts at 100 + 8 = 108. On a page 400 high that leaves 292: rows totalling 200
    // give a grid of 200, rows totalling 500 are cut to 292.
    const double top = kAssetsHeight + kGap, room = page.height() - top, full = listView->fullHeight();
    listView->setFrame(cg::Rect(kGridInset, top, page.width() - 2 * kGridInset, full <= room ? full : room));
    listView->setNeedsDisplay();
}

void WTCapitalViewController::viewWillAppear(bool animated) {
    WTGridPageController::viewWillAppear(animated);
    // Comes before the first query, and trade_.disappear() is its counterpart when the page goes.
    // Both sets of titles are rebuilt on each appearance from the headers the engine holds at that
    // time.
    trade_.appear();
    queryAssets("1");
    createListTitles();
    createAssetsTableTitles();
}

void WTCapitalViewController::viewWillDisappear(bool animated) {
    WTGridPageController::viewWillDisappear(animated);
    trade_.disappear();
}

// The delay is ignored. The holdings need no call here because they follow the answer to the
// assets query.
void WTCapitalViewController::refreshDataWithDelay(int) { queryAssets("14"); }

void WTCapitalViewController::queryAssets(const char* kind) {
    // Its answer leads to the holdings' query: the holdings grid is asked for from now on.
    trade_.ask(WTGridQuery(listView, {.send = [kind] { return WTEngine().request11104("", kind, 0); },
                                       .onReply = [this](const WTOutcome&) { takeAssets(); },
                                       .onRefusal = [this](const WTOutcome&) { getSearchResult(); }}));
}

void WTCapitalViewController::takeAssets() {
    // The records must be sorted before one is shown. Segment 0 and currency "0" are then set
    // together, so that the selected segment and the values agree; a currency chosen earlier is
    // not kept across a reload.
    setupAssetsData();
    if (_AssetsTable) _AssetsTable->currencySegmentCtrl()->setSelectedSegmentIndex(0);
    assetsViewShowData("0");
    getSearchResult();
}

// ---- assets ---------------------------------------------------------------------------------------------

void WTCapitalViewController::createAssetsTableTitles() {
    if (!_AssetsTable) return;
    // Titles are made on each appearance, so without this the items would pile up.
    _AssetsTable->removeAllItem();
    const TradeDataEngine& e = WTEngine();
    // Header i names field i. Stopping at the shorter list keeps the pairs whole: five headers
    // with four fields give at most four items.
    for (size_t i = 0; i < e.Headers11105.size() && i < e.fields11105.size(); ++i) {
        const std::string& tag = e.fields11105[i];
        // This tag holds the currency, which the segments already choose, so it gets no item of
        // its own.
        if (tag == "1028") continue;
        auto item = std::make_shared<WTAssetsItem>(cg::Rect(0, 0, 200, WTAssetsTable::kItemHeight));
        item->setIdentifier(tag);
        item->setTitle(e.Headers11105[i]);
        _AssetsTable->addItem(item);
    }
}

void WTCapitalViewController::setupAssetsData() {
    // Cleared ahead of the header check, so a reply without headers leaves no old records behind
    // and the next currency shown turns to dashes.
    _CapitalDict.clear();
    const TradeDataEngine& e = WTEngine();
    if (e.Headers11105.empty()) return;
    for (const auto& record : e.ZCCX11104) {
        if (!record) continue;
        WTRow row = WTRowOfRecord(*record);
        // A record needs a currency, and a missing 1415 does not exclude it. With 1028 "0" and
        // 1415 "0" it is skipped before the emplace, so it cannot take the place of a later valid
        // record for currency "0".
        if (!row->contains("1028") || (row->contains("1415") && row->stringForKey("1415") == "0")) continue;
        _CapitalDict.emplace(row->stringForKey("1028"), row);  // the first record of a currency stays
    }
}

void WTCapitalViewController::assetsViewShowData(const std::string& currency) {
    auto found = _CapitalDict.find(currency);
    if (found != _CapitalDict.end()) {
        _AssetsData = found->second;
    } else {
        // The dashes go into a new dictionary because _AssetsData may be the very row that
        // _CapitalDict holds; overwriting it in place would lose that currency's values.
        auto dashes = ns::Dictionary::create();
        if (_AssetsData)
            for (const std::string& key : _AssetsData->allKeys()) dashes->setObject(key, "--");
        _AssetsData = dashes;
    }
    if (_AssetsTable) _AssetsTable->reloadData();
}

void WTCapitalViewController::showNotCurrent(const std::string& words) {
    // Emptying the map stops a segment change from bringing outdated values back. The dashes are
    // keyed by the engine's field list and not by the row shown, so they appear even if no record
    // was ever shown.
    _CapitalDict.clear();
    auto dashes = ns::Dictionary::create();
    for (const std::string& tag : WTEngine().fields11105) dashes->setObject(tag, "--");
    _AssetsData = dashes;
    if (_AssetsTable) _AssetsTable->reloadData();
    WTGridPageController::showNotCurrent(words);
}

void WTCapitalViewController::currencySelecterAction(ui::Control* sender) {
    if (!_AssetsTable || sender != _AssetsTable->currencySegmentCtrl()) return;
    const int index = _AssetsTable->currencySegmentCtrl()->selectedSegmentIndex();
    // Guards the array access: kCurrencies has entries 0 to 2, and a negative index means there is
    // no segment to show.
    if (index < 0 || index > 2) return;
    assetsViewShowData(kCurrencies[index]);
}

std::string WTCapitalViewController::assetsTable(WTAssetsTable&, const std::string& identifier) {
    // The identifier is the field tag that createAssetsTableTitles() gave the item, which is also
    // the key in the row.
    return WTRowValue(_AssetsData, identifier);
}

// ---- holdings ---------------------------------------------------------------------------------------------

void WTCapitalViewController::getSearchResult() {
    // The two page arguments are copied into the send lambda, so the request does not depend on
    // this call's locals.
    auto [first, count] = pageArguments();
    sendListQuery(
        [first, count] { return WTEngine().request11146("", "", first, count, kCallerTag); },
        [this] { setupStockData(); });
}

void WTCapitalViewController::createListTitles() {
    const TradeDataEngine& e = WTEngine();
    WTGridPageController::createListTitles(e.Headers11147, e.fields11147);
    // Without headers the footer is left alone. Otherwise it is labelled as the total, with dashes
    // standing in for the sums.
    if (!listView || e.Headers11147.empty()) return;
    listView->fixedColumn()->setBottomCellText(WTLocalized("合计"));
    for (const auto& column : listView->columns()) column->setBottomCellText("--");
}

void WTCapitalViewController::setupStockData() {
    const TradeDataEngine& e = WTEngine();
    totalCount = e.CGMXCOUNT;
    // Replaces all rows at once. Row numbers in configureCell() and rowWasTapped() refer to this
    // list, and since it can shrink between replies both check the range first.
    listData = WTRowsOfRecords(e.CGMX11146);
}

void WTCapitalViewController::configureCell(ui::TableViewCell& cell, WTListColumn& column, ui::IndexPath path) {
    if (listData.empty() || path.row < 0 || size_t(path.row) >= listData.size())
        return WTGridPageController::configureCell(cell, column, path);
    const WTRow& row = listData[size_t(path.row)];
    // The sign of field 1064 colours each cell of the row: 12.5 gives red, -3 green and 0 white.
    // White is set explicitly so that a cell used before for another row does not keep its colour.
    const double sign = ns::doubleValue(WTRowValue(row, "1064"));
    cell.textLabel()->setTextColor(sign > 0 ? kWTRed : sign < 0 ? kWTGreen : cg::kWhite);
    std::string value = WTRowValue(row, column.identifier());
    // The reply carries a currency code, which is turned into its name for display only; listData
    // keeps the code.
    if (column.identifier() == "1028") value = TradeHelper::Instance().getCurrencyName(value);
    cell.textLabel()->setText(value);
}

bool WTCapitalViewController::rowWasTapped(int row) {
    if (row < 0 || size_t(row) >= listData.size()) return true;
    auto info = ns::Dictionary::create();
    info->setObject(kWTPageName, "EntrustSell");
    info->setObject(kWTStockCode, WTRowValue(listData[size_t(row)], "1036"));
    auto keep = shared_from_this();  // the trade window replaces this page while the notification runs
    ns::NotificationCenter::Default().post(WTLoadSpecifiedPageNotification, this, info);
    return true;
}
