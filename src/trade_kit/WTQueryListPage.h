#pragma once
// The query pages that show one paged reply of the trade server, built on the page kit's list base
// (WTListViewController) or date-range base (WTDateSearchViewController). A page of the family is one
// table, WTQueryTable: its title, its request, where its rows, total and column layout lie in the
// engine, and how its cells are coloured and translated. The page does the rest alike for all:
//
//   appearing   joins the trade engine through the page kit's requester, queries the page at firstIndex (the date base: over the
//               dates in the bar, unchecked), builds the columns from the layout the login brought;
//   paging      the base moves firstIndex by 25 and queries again; the date base's search button
//               starts at 0 after checking the dates;
//   replies     the data reply (request + 1) replaces the rows and total; the failure reply shows the
//               server's text in "提示信息" with "返回" and keeps the rows (the requester matches both);
//   leaving     leaves the engine, dropping the awaited reply.
//
// A new paged query page is then its table, a class that hands it to this base, its one declaration
// (WTDeclareTradePage) and its menu item.
#include <functional>
#include <string>

#include "trade_kit/WTDateSearchViewController.h"
#include "trade_kit/WTListSupport.h"
#include "trade_kit/WTListViewController.h"

class TradeDataEngine;

// How a page shows the cells of its scrolling columns (the frozen column is the kit's: yellow).
enum class WTQueryCellStyle {
    // Each row red for a buy ("0" in 1026), green for a sell ("1"), else white; 1026 shown as the order
    // type's name, 1028 as the currency's, 1214 as the cancel flag's.
    BySide,
    // White; 1028 shown as the currency's name.
    Currency,
    // White; 1026, 1028 and 1214 shown by name as with BySide.
    Translated,
};

// What a query sends beside its paging: the first row and page size as texts of their request fields,
// and, on the date pages, the range's first and last day.
struct WTQueryArguments {
    std::string first, count, from, to;
};

struct WTQueryTable {
    const char* title;     // string-table key
    int request;           // the function sent; its data reply is request + 1
    int layoutTable;       // the reply whose column layout the login brought
    WTQueryCellStyle style;
    // Sends the query (GB18030 texts of zero-filled 20-byte fields are in the arguments).
    std::function<WTRequestText(TradeDataEngine&, const WTQueryArguments&)> send;
    // The rows of the latest data reply, and the total of rows the server reports for the query.
    std::function<WTRows(const TradeDataEngine&)> rows;
    std::function<int(const TradeDataEngine&)> total;
    // The tags that name a row (WTRowKeyOf): the tapped row stays marked on the row of its key. None: every value.
    WTTextList keyTags{};
};

// The text a query cell shows for the row's value in the column, with its colour.
void WTConfigureQueryCell(WTQueryCellStyle style, ui::TableViewCell& cell, const std::string& columnTag,
                          const WTRow& row);

template <class Base>
class WTQueryListPage : public Base {
public:
    explicit WTQueryListPage(WTQueryTable table);

    const WTQueryTable& table() const { return table_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void getSearchResult() override;
    void configureCell(ui::TableViewCell& cell, WTListColumn& column, ui::IndexPath path) override;
    void cellDidConfigure(ui::TableViewCell& cell, WTListColumn& column, int row) override;

private:
    const WTQueryTable table_;  // its own copy: a table handed in as a temporary stays valid
};

extern template class WTQueryListPage<WTListViewController>;
extern template class WTQueryListPage<WTDateSearchViewController>;
