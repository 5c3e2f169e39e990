/*
 * Turns server records into grid rows and serves the paged grids built from them. A record becomes
 * a dictionary by tag, the columns take those tags as their identifiers, and a cell looks its text
 * up by its column's identifier, so titles, rows and details meet only through the tag. Paging
 * measures how far the frozen column's rows were dragged past an end and derives from it both the
 * panels' states and the next first row. A query wrapper keeps the grid's empty text in step with
 * the request's outcome.
 */
#include "trade_kit/WTListSupport.h"

#include <algorithm>

#include "graphics/font.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"

// The two lists are paired by position and the longer one's surplus is dropped: 5 tags with 3
// values give 3 entries. A record without a column layout gives an empty row, not null.
WTRow WTRowOfRecord(const WTRecord& record) {
    auto row = ns::Dictionary::create();
    const WTTextList* head = record.getWTHead();
    const WTTextList* field = record.getWTField();
    if (!head || !field) return row;
    for (size_t i = 0; i < head->size() && i < field->size(); ++i) row->setObject((*head)[i], (*field)[i]);
    return row;
}

// The titles decide how many columns there are; a title beyond the end of the identifiers gets an
// empty identifier.
void WTBuildListColumns(WTListView& grid, const WTTextList& titles, const WTTextList& identifiers) {
    grid.removeAllColumn();
    for (size_t i = 0; i < titles.size(); ++i) {
        const std::string id = i < identifiers.size() ? identifiers[i] : "";
        if (i == 0) {
            WTListColumn* fixed = grid.fixedColumn();
            fixed->setTitle(titles[0]);
            fixed->setBottomCellText("");
            // Must come before the other columns are added: addColumn gives each new column the
            // frozen column's bottom height, so the 0 set here is what they receive.
            fixed->setBottomCellHeight(0);
            fixed->setIdentifier(id);
            continue;
        }
        auto column = WTListColumn::create(cg::Rect(0, 0, 100, 100));
        column->setTitle(titles[i]);
        column->setBottomCellText("");
        column->setBottomCellHeight(0);
        column->setIdentifier(id);
        grid.addColumn(column);
    }
}

// Only a new cell is styled. A reused one keeps whatever its last row set, so a caller must set
// everything that differs between rows each time.
ns::Ref<ui::TableViewCell> WTListCell(WTListColumn& column) {
    auto cell = column.contentTableView()->dequeueReusableCellWithIdentifier(column.identifier());
    if (cell) return cell;
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, column.identifier());
    cell->setBackgroundColor(cg::kClear);
    cell->setOpaque(false);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->textLabel()->setBackgroundColor(cg::kClear);
    cell->textLabel()->setTextColor(cg::kWhite);
    cell->textLabel()->setFont(cg::Font::withName("Helvetica", 16));
    return cell;
}

ns::Ref<ui::TableViewCell> WTRowCell(WTListView& grid, WTListColumn& column, const WTRows& rows, int row,
                                     bool& scrolling) {
    auto cell = WTListCell(column);
    // A row number outside the list gives a null row and thus an empty text, for instance when a
    // table still asks for row 7 after the rows shrank to 5.
    const WTRow r = row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)] : nullptr;
    scrolling = &column != grid.fixedColumn();
    cell->textLabel()->setTextColor(scrolling ? cg::kWhite : kWTYellow);
    if (!scrolling && rows.empty()) cell->textLabel()->setText("——");
    else cell->textLabel()->setText(r ? r->stringForKey(column.identifier()) : "");
    return cell;
}

// A key without a title still gets its line, with nothing before the colon. A null row gives an
// empty text.
std::string WTRowDetailText(const WTTextList& columnKeys, const std::map<std::string, std::string>& titles,
                            const WTRow& row) {
    std::string text;
    if (!row) return text;
    for (const std::string& key : columnKeys) {
        if (!row->contains(key)) continue;
        auto t = titles.find(key);
        text += (t == titles.end() ? std::string() : t->second) + " : " + row->stringForKey(key) + "\n";
    }
    return text;
}

double WTDistancePastBottom(WTListView& grid, cg::Point offset, bool againstVisibleHeight) {
    ui::ScrollView* rows = grid.fixedColumn()->contentTableView();
    // With content 500 and visible 300 the rows end at offset 200, so offset 250 is 50 past it.
    // With content 100 the unfloored result is already 200 at offset 0; the floor makes it 0.
    double content = rows->contentSize().height, visible = rows->frame().height();
    if (againstVisibleHeight) content = std::max(content, visible);
    return offset.y - (content - visible);
}

void WTSetPullStates(double pastBottom, double offsetY, WTRefreshTableHeaderView* top,
                     WTRefreshTableHeaderView* bottom) {
    // The bottom is tested first, so a positive distance keeps the top panel untouched. On a short
    // list the unfloored distance is positive at rest and would hide a pull at the top. Exactly
    // 100 still counts as resting, and exactly 0 at both ends changes neither panel.
    if (pastBottom > kWTPullThreshold) {
        if (bottom) bottom->setState(1);
    } else if (pastBottom > 0) {
        if (bottom) bottom->setState(0);
    } else if (offsetY < -kWTPullThreshold) {
        if (top) top->setState(1);
    } else if (offsetY < 0) {
        if (top) top->setState(0);
    }
}

WTRowKey WTRowKeyOf(const WTTextList& keyTags, const WTRow& row) {
    WTRowKey key;
    if (!row) return key;
    bool named = false;
    for (const std::string& tag : keyTags) {
        named = named || row->contains(tag);
        // A missing tag leaves an empty place, so values keep their positions: with tags A and B,
        // a row holding only B=5 gives {"", "5"}, distinct from {"5", ""} for a row holding only
        // A=5.
        key.push_back(row->contains(tag) ? row->stringForKey(tag) : std::string());
    }
    if (named) return key;
    key.clear();
    for (const auto& [tag, value] : *row) {
        key.push_back(tag);
        key.push_back(value.stringValue());
    }
    return key;
}

WTTappedRow WTTappedRowOf(WTTextList keyTags) {
    return WTTappedRow([tags = std::move(keyTags)](const WTRow& row) { return WTRowKeyOf(tags, row); }, WTTappedRow::noItem);
}

void WTFollowTappedRow(WTListView& grid, WTTappedRow& tapped, const WTRows& rows) {
    // The choice must take the new rows before its place is asked for. The grid colours the
    // selected row as cells are made, so the row set here is the one the coming reload marks.
    tapped.take(rows);
    const auto at = tapped.placeShown();
    grid.setSelectRow(at ? int(*at) : -1);
}

std::optional<int> WTPagedFirstIndex(double pastBottom, double offsetY, int first, int pageSize, int total) {
    // Distance and page limit are tested together, so a short last page, whose distance can exceed
    // 100 by itself, still falls through to the pull at the top. With 20 per page and 50 in total,
    // 20 leads on to 40, and 40 has no next page.
    if (pastBottom > kWTPullThreshold && first + pageSize < total) return first + pageSize;
    if (offsetY < -kWTPullThreshold && first - pageSize >= 0) return first - pageSize;
    return std::nullopt;
}

bool WTPageAfterDrag(WTListView& grid, cg::Point offset, int& first, int pageSize, int total) {
    auto next = WTPagedFirstIndex(WTDistancePastBottom(grid, offset, false), offset.y, first, pageSize, total);
    if (!next) return false;
    first = *next;
    return true;
}

namespace {
std::string range(const char* format, int from, int to) { return WTFormatInts(WTLocalized(format), {from, to}); }
}  // namespace

void WTConfigRefreshViews(WTRefreshTableHeaderView* top, WTRefreshTableHeaderView* bottom, int F, int M, int N) {
    if (N <= M) {
        if (top) top->setHidden(true);
        if (bottom) bottom->setHidden(true);
        return;
    }
    // F counts from 0, the texts from 1. For F=20, M=20, N=50 the top names 1-20, the bottom 41-50
    // and the shown page 21-40. At an end with no further page the text names the current page:
    // F=0 gives 1-20 at the top, F=40 gives 41-50 at the bottom.
    const int A = F - M >= 0 ? F - M + 1 : 1;
    const int B = std::min(A + M - 1, N);
    const int C = F + M < N ? F + M + 1 : F + 1;
    const int D = std::min(C + M - 1, N);
    const std::string shown = range("上次更新数据[%d-%d]", F + 1, std::min(F + M, N));
    const std::string total = WTFormatInts(WTLocalized("总计查询结果[%d]"), {N});
    for (auto* v : {top, bottom}) {
        if (!v) continue;
        v->setHidden(false);
        v->setLastUpdateMessage(shown);
        v->setTotalMessage(total);
    }
    if (top) top->setMessage(range("松开即刻加载数据[%d-%d]", A, B), 1);
    if (bottom) bottom->setMessage(range("松开即刻加载数据[%d-%d]", C, D), 1);
}

void WTInstallPullViews(WTListView& grid, double width, ns::Ref<WTRefreshTableHeaderView>& top,
                        ns::Ref<WTRefreshTableHeaderView>& bottom) {
    // The panel lies above the content's origin because the grid scrolls the top strip to the
    // negative pull offset: a pull of 50 shows content from -50 to 0, the panel's lower 50 points,
    // right above the rows. The bottom panel starts at 0 and is uncovered from its top edge. Each
    // call adds a new pair of panels.
    top = std::make_shared<WTRefreshTableHeaderView>(cg::Rect(0, -kWTPullViewHeight, width, kWTPullViewHeight), 1);
    top->setHidden(true);
    grid.topDragView()->addSubview(top);
    grid.topDragView()->setContentOffset(cg::Point(0, kWTPullViewHeight));
    bottom = std::make_shared<WTRefreshTableHeaderView>(cg::Rect(0, 0, width, kWTPullViewHeight), 2);
    bottom->setHidden(true);
    grid.bottomDragView()->addSubview(bottom);
    grid.bottomDragView()->setContentOffset(cg::Point(0, 0));
}

WTRequest WTGridQuery(const ns::Ref<WTListView>& grid, WTRequest query) {
    if (!grid) return query;
    const std::string asking = WTLocalized("正在查询…");
    // The callbacks hold the grid weakly, so a waiting query doesn't keep a closed page's grid
    // alive; the page's own callbacks still run once it is gone.
    ns::Weak<WTListView> weak = grid;
    // The grid says it is asking once the query was made: one refused at once (too long) leaves it as it was.
    query.send = [weak, asking, send = std::move(query.send)] {
        WTRequestText made = send ? send() : WTRequestText();
        if (auto g = weak.lock(); g && made) g->setEmptyMessage(asking);
        return made;
    };
    auto answered = [weak] {
        if (auto g = weak.lock()) g->setEmptyMessage("");
    };
    query.onReply = [answered, reply = std::move(query.onReply)](const WTOutcome& o) {
        answered();  // before the rows: the page may ask again at once
        if (reply) reply(o);
    };
    query.onRefusal = [answered, refusal = std::move(query.onRefusal)](const WTOutcome& o) {
        answered();
        if (refusal) refusal(o);
    };
    query.onNoAnswer = [weak, asking, none = std::move(query.onNoAnswer)] {
        // Cleared only while the asking text still stands, so a message put there by an outage
        // handler stays.
        if (auto g = weak.lock(); g && g->emptyMessage() == asking) g->setEmptyMessage("");
        if (none) none();
    };
    return query;
}
