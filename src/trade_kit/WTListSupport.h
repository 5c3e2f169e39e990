#pragma once
// What the paged grids of the trade pages share: rows as tag-to-value dictionaries, columns built from a
// reply's column layout, the grid's cells, the row detail text, and paging by pulling the rows more than
// 100 points past either end, with the texts of the two pull-to-load panels.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/value.h"
#include "trade/records.h"
#include "trade_kit/WTChoice.h"
#include "trade_kit/WTListView.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTRefreshTableHeaderView.h"

// One grid row: field tag (decimal text such as "1036") to value.
using WTRow = ns::Ref<ns::Dictionary>;
using WTRows = std::vector<WTRow>;

// The row of a record of a reply with a column layout (its WTHead tags to its WTField values).
WTRow WTRowOfRecord(const WTRecord& record);
template <class R> WTRows WTRowsOfRecords(const WTRecordList<R>& records) {
    WTRows rows;
    for (const auto& r : records)
        if (r) rows.push_back(WTRowOfRecord(*r));
    return rows;
}

// A grid row is named by its table's key tags, given where the table is described (holdings by code and
// account, orders by order number): the values of those of the tags the row holds (a column layout may leave one
// out). A row that holds none of them, or a table without key tags, is named by every value it holds.
using WTRowKey = std::vector<std::string>;
using WTTappedRow = WTChoice<WTRow, WTRowKey>;
WTRowKey WTRowKeyOf(const WTTextList& keyTags, const WTRow& row);
// The tapped row of a grid of those key tags: none before he taps.
WTTappedRow WTTappedRowOf(WTTextList keyTags);

// The grid's tapped row through new rows (a refresh, the page shown again, another page of rows): it stays
// marked on the row of its key, wherever that is, with the row's new values (a price that moved); with none, no
// row is marked and the choice is forgotten, so that the mark never lands on another row. Called before the grid
// reloads.
void WTFollowTappedRow(WTListView& grid, WTTappedRow& tapped, const WTRows& rows);

// Removes the grid's columns, then gives the first title and identifier to the frozen column and makes
// a 100-point column for each further pair, all with an empty bottom text of height 0. Nothing is built
// for an empty title list.
void WTBuildListColumns(WTListView& grid, const WTTextList& titles, const WTTextList& identifiers);

// A cell of the column for a data source: reused under the column's identifier, or new with white
// Helvetica 16 text on a clear background.
ns::Ref<ui::TableViewCell> WTListCell(WTListColumn& column);

// A cell of a grid of rows with the row's value for the column's identifier: yellow in the frozen
// column ("——" while there are no rows), white in the others. True in `scrolling` for a scrolling
// column, whose cell the page adjusts further.
ns::Ref<ui::TableViewCell> WTRowCell(WTListView& grid, WTListColumn& column, const WTRows& rows, int row,
                                     bool& scrolling);

// The row detail of the "确认信息" alert: "%@ : %@\n" with the column title and the row's value, for each
// column key (in order) whose field the row has.
std::string WTRowDetailText(const WTTextList& columnKeys, const std::map<std::string, std::string>& titles,
                            const WTRow& row);

// Paging: the page size M, the first row F (from 0) and the total N the server reports.
inline constexpr double kWTPullThreshold = 100;
inline constexpr double kWTPullViewHeight = 80;
// How far the rows are dragged past their end: the content offset y less (content height - visible
// height) of the frozen column's row list; with againstVisibleHeight the content height is taken as at
// least the visible height (a short list must be dragged up by more than the threshold).
double WTDistancePastBottom(WTListView& grid, cg::Point offset, bool againstVisibleHeight);
// While scrolling: the bottom panel pulls (1) beyond the threshold, rests (0) below it; else the top
// panel does the same for offsets above the top.
void WTSetPullStates(double pastBottom, double offsetY, WTRefreshTableHeaderView* top,
                     WTRefreshTableHeaderView* bottom);
// When the finger lifts: the first row of the page to fetch, or nothing.
std::optional<int> WTPagedFirstIndex(double pastBottom, double offsetY, int first, int pageSize, int total);
// When the finger lifts from a grid of pages: moves `first` to the page to fetch and answers true, or
// answers false (the distance past the last row measured as WTDistancePastBottom without the floor).
bool WTPageAfterDrag(WTListView& grid, cg::Point offset, int& first, int pageSize, int total);
// The panels' texts for the page shown; both hidden when everything fits one page.
void WTConfigRefreshViews(WTRefreshTableHeaderView* top, WTRefreshTableHeaderView* bottom, int first, int pageSize,
                          int total);
// The two hidden panels in the grid's drag strips (top: style 1 above the rows, bottom: style 2 below).
void WTInstallPullViews(WTListView& grid, double width, ns::Ref<WTRefreshTableHeaderView>& top,
                        ns::Ref<WTRefreshTableHeaderView>& bottom);

// A query whose answer fills the grid (or leads to the one that does): from now until its outcome the grid,
// while it has no rows, says it is asking ("正在查询…") rather than that there is nothing, however long the
// answer waits (behind a slow order, say). An answer or a refusal lets it say there is nothing; without an
// answer it says what the page's outage handler put there, or that there is nothing.
WTRequest WTGridQuery(const ns::Ref<WTListView>& grid, WTRequest query);
