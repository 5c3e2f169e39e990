/*
 * Drives a paged query page from its WTQueryTable, over either list base. On each appearance the
 * page sends the table's request with the base's paging and, on the date base, its dates; the data
 * reply then fills totalCount and listData through the table's functions. Scrolling cells take
 * text and colour from those rows, while the frozen column is adjusted once its text is set.
 */
#include "trade_kit/WTQueryListPage.h"

#include <tuple>
#include <type_traits>

#include "trade/TradeDataEngine.h"
#include "trade/TradeHelper.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"
#include "uikit/table_view.h"

void WTConfigureQueryCell(WTQueryCellStyle style, ui::TableViewCell& cell, const std::string& tag, const WTRow& row) {
    const TradeHelper& helper = TradeHelper::Instance();
    std::string value = WTRowValue(row, tag);
    cg::Color colour = cg::kWhite;
    if (style == WTQueryCellStyle::BySide) {
        // The side comes from the row's raw 1026 code, whichever column is drawn, so a whole row
        // shares one colour: with "0" the 1028 cell is red too.
        const std::string side = WTRowValue(row, "1026");
        colour = side == "0" ? kWTRed : side == "1" ? kWTGreen : cg::kWhite;
    }
    if (style != WTQueryCellStyle::Currency) {
        if (tag == "1026") value = helper.getEntrustType(value);
        else if (tag == "1214") value = helper.getCancelCode(value);
    }
    if (tag == "1028") value = helper.getCurrencyName(value);
    cell.textLabel()->setTextColor(colour);
    cell.textLabel()->setText(value);
}

template <class Base>
WTQueryListPage<Base>::WTQueryListPage(WTQueryTable table) : table_(std::move(table)) {
    // Read table_ from here on: the parameter has been moved from.
    this->setTitle(WTLocalized(table_.title));
    this->setKeyTags(table_.keyTags);
}

// A currency table may put the currency first, in the frozen column, which shows the rows' raw values:
// its codes are named there as in the other columns.
template <class Base>
void WTQueryListPage<Base>::cellDidConfigure(ui::TableViewCell& cell, WTListColumn& column, int row) {
    // The column is matched by address as well as by tag, because scrolling 1028 cells already
    // hold a name and must not be translated twice.
    if (table_.style == WTQueryCellStyle::Currency && column.identifier() == "1028" && !this->listData.empty() &&
        this->listView && &column == this->listView->fixedColumn())
        cell.textLabel()->setText(TradeHelper::Instance().getCurrencyName(cell.textLabel()->text()));
    Base::cellDidConfigure(cell, column, row);
}

template <class Base> void WTQueryListPage<Base>::viewDidLoad() {
    Base::viewDidLoad();
    this->firstIndex = 0;
}

template <class Base> void WTQueryListPage<Base>::viewWillAppear(bool animated) {
    Base::viewWillAppear(animated);
    this->trade_.appear();
    getSearchResult();
    if (auto layout = WTEngine().columnLayout(table_.layoutTable)) this->createListTitles(*layout->headers, *layout->fields);
}

template <class Base> void WTQueryListPage<Base>::viewWillDisappear(bool animated) {
    Base::viewWillDisappear(animated);
    this->trade_.disappear();
}

template <class Base> void WTQueryListPage<Base>::getSearchResult() {
    WTQueryArguments arguments;
    std::tie(arguments.first, arguments.count) = this->pageArguments();
    // Only the date base has dateArguments(), so this must stay a compile-time branch; on the list
    // base from and to remain empty.
    if constexpr (std::is_base_of_v<WTDateSearchViewController, Base>)
        std::tie(arguments.from, arguments.to) = this->dateArguments();
    const WTQueryTable* table = &table_;
    // The arguments are captured by value and outlive this call; table points into the page, so
    // the page must exist whenever either function runs.
    this->sendListQuery(
        [table, arguments] { return table->send(WTEngine(), arguments); },
        [this, table] {
            const TradeDataEngine& e = WTEngine();
            this->totalCount = table->total(e);
            this->listData = table->rows(e);
        });
}

template <class Base>
void WTQueryListPage<Base>::configureCell(ui::TableViewCell& cell, WTListColumn& column, ui::IndexPath path) {
    // A row outside the current rows goes to the base, so listData is never indexed past its end.
    if (this->listData.empty() || path.row < 0 || size_t(path.row) >= this->listData.size())
        return Base::configureCell(cell, column, path);
    WTConfigureQueryCell(table_.style, cell, column.identifier(), this->listData[size_t(path.row)]);
}

// The member templates are defined in this file, so a further base needs its own instantiation
// here and an extern line in the header.
template class WTQueryListPage<WTListViewController>;
template class WTQueryListPage<WTDateSearchViewController>;
