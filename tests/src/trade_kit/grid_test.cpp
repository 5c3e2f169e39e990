// The list grid: row count and full height, the empty message, widths fitted to the texts, rows that
// scroll in step with the drag strips following (and closing once the rows are back), and tapping rows.
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/text.h"
#include "trade_kit/WTListSupport.h"
#include "trade_kit/WTListView.h"
#include "tw_fixture.h"

namespace {

class Rows : public ns::Object, public WTListViewDataSource, public WTListViewDelegate {
public:
    int count = 0;
    std::vector<std::string> texts;  // row texts of every column; "r<row>" when short
    std::vector<std::string> log;
    int numberOfRowsInListView(WTListView&) override { return count; }
    ns::Ref<ui::TableViewCell> listView_cellForListColumn_AtIndexPath(WTListView&, WTListColumn& column,
                                                                    ui::IndexPath path) override {
        auto cell = column.contentTableView()->dequeueReusableCellWithIdentifier(column.identifier());
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, column.identifier());
            cell->setBackgroundColor(cg::kClear);
            cell->textLabel()->setFont(cg::Font::withName("Helvetica", 16));
        }
        size_t r = size_t(path.row);
        cell->textLabel()->setText(r < texts.size() ? texts[r] : twtest::cat("r", std::to_string(r)));
        return cell;
    }
    void listView_shouldResetHeight(WTListView&, double h) override { log.push_back(twtest::cat("height:", std::to_string(int(h)))); }
    void listView_didClickAtDataRow(WTListView&, int row) override {
        log.push_back(twtest::cat("row:", std::to_string(row)));
        tapped.take(data);
        tapped.chooseAt(size_t(row));
    }
    // The rows' values, whose tapped one the mark follows as a grid page's does (empty: none), by every value
    // unless a test names key tags.
    WTRows data;
    WTTappedRow tapped = WTTappedRowOf({});
    void listViewWillReloadData(WTListView& list) override {
        if (!data.empty()) WTFollowTappedRow(list, tapped, data);
    }
    void listViewDidScroll(WTListView&, cg::Point o) override { lastScroll = o; ++scrolls; }
    void listViewDidEndDragging(WTListView&, cg::Point o) override { log.push_back(twtest::cat("end:", std::to_string(int(o.y)))); }
    cg::Point lastScroll;
    int scrolls = 0;
};

class Grid : public twtest::TwTest {
protected:
    ns::Ref<Rows> rows = std::make_shared<Rows>();
    ns::Ref<WTListView> grid;
    const cg::Rect frame{0, 100, 700, 400};

    void SetUp() override {
        TwTest::SetUp();
        grid = WTListView::create(frame);
        grid->setRowHeight(32);
        grid->setBottomHeight(0);
        grid->setDataSource(rows);
        grid->setDelegate(rows);
        grid->fixedColumn()->setTitle("代码");
        grid->fixedColumn()->setIdentifier("1036");
        for (auto [title, id] : {std::pair{"名称", "1037"}, {"数量", "1040"}, {"价格", "1041"}}) {
            auto c = WTListColumn::create(cg::Rect(0, 0, 100, 100));
            c->setTitle(title);
            c->setIdentifier(id);
            grid->addColumn(c);
        }
        window->addSubview(grid);
    }
    void reload(int n) {
        rows->count = n;
        grid->reloadData();
        window->layoutAndDisplay();
    }
    WTTableView* table(int column) {
        return column < 0 ? grid->fixedColumn()->contentTableView() : grid->columns()[size_t(column)]->contentTableView();
    }
    static double titleWidth(WTListColumn& c) { return cg::measureText(c.title(), *c.titleLab()->font()).width + 2; }
    // Screen point of a row in the fixed column.
    cg::Point rowPoint(int row) const {
        return cg::Point(frame.origin.x + 40, frame.origin.y + 3 + 26 + row * 32 + 16);
    }
};

TEST_F(Grid, HeightIsAnnouncedOnlyWhenTheRowCountChanges) {
    reload(0);  // no change from the start: nothing announced, the message shows
    EXPECT_TRUE(rows->log.empty());
    EXPECT_FALSE(grid->messageView()->isHidden());
    reload(25);
    reload(25);
    reload(3);
    reload(0);
    // row 32, title 26, bottom 0, border 3 on each side; an empty grid keeps room for one row.
    EXPECT_EQ(rows->log, (std::vector<std::string>{"height:832", "height:128", "height:64"}));
    EXPECT_EQ(grid->fullHeight(), 64);
    EXPECT_FALSE(grid->messageView()->isHidden());
    for (auto* c : {grid->fixedColumn(), grid->columns()[1].get()}) EXPECT_DOUBLE_EQ(c->frame().width(), titleWidth(*c));
    reload(2);
    EXPECT_TRUE(grid->messageView()->isHidden());
}

TEST_F(Grid, ColumnsFitTheirWidestTextAndSitSideBySide) {
    const std::string wide = "一个相当长的证券名称";
    rows->texts = {wide, "x"};
    reload(2);
    auto font = cg::Font::withName("Helvetica", 16);
    for (auto& c : grid->columns()) EXPECT_DOUBLE_EQ(c->frame().width(), cg::measureText(wide, *font).width + 32);
    double x = 0;
    for (auto& c : grid->columns()) {
        EXPECT_DOUBLE_EQ(c->frame().origin.x, x);
        x += c->frame().width();
    }
    EXPECT_DOUBLE_EQ(grid->contentArea()->contentSize().width, x);
    // The scrolling area starts right of the frozen column's fitted width.
    EXPECT_DOUBLE_EQ(grid->contentArea()->frame().origin.x, grid->fixedColumn()->frame().width() + 3);
    // A reload starts again from the title.
    rows->texts = {"a"};
    reload(1);
    auto* c = grid->columns()[0].get();
    EXPECT_DOUBLE_EQ(c->frame().width(), std::max(titleWidth(*c), cg::measureText("a", *font).width + 32));
}

TEST_F(Grid, RowsScrollInStepAndTheStripsFollow) {
    reload(40);
    table(1)->setContentOffset(cg::Point(0, 100));
    for (int c = -1; c < 3; ++c) EXPECT_EQ(table(c)->contentOffset(), cg::Point(0, 100)) << c;
    EXPECT_EQ(rows->lastScroll, cg::Point(0, 100));

    table(-1)->setContentOffset(cg::Point(0, -50));
    EXPECT_DOUBLE_EQ(grid->topDragView()->frame().height(), 50);
    EXPECT_DOUBLE_EQ(grid->topDragView()->contentOffset().y, -50);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(table(c)->contentOffset(), cg::Point(0, -50)) << c;

    const double C = table(-1)->contentSize().height, F = table(-1)->frame().height();
    table(-1)->setContentOffset(cg::Point(0, C - F + 30));
    cg::Rect bottom = grid->bottomDragView()->frame();
    EXPECT_DOUBLE_EQ(bottom.height(), 30);
    EXPECT_DOUBLE_EQ(bottom.origin.y, C + 26 - (C - F + 30));  // right under the last row
    EXPECT_DOUBLE_EQ(grid->topDragView()->frame().height(), 0);

    table(-1)->setContentOffset(cg::Point(0, 10));
    EXPECT_DOUBLE_EQ(grid->bottomDragView()->frame().height(), 0);
}

TEST_F(Grid, DraggingAColumnReportsTheDragEnd) {
    reload(40);
    const cg::Rect col = grid->columns()[0]->convertRectTo(grid->columns()[0]->bounds(), nullptr);
    drag(cg::Point(col.midX(), frame.origin.y + 300), cg::Point(0, -120));
    advance(2);
    EXPECT_GT(table(-1)->contentOffset().y, 0);
    EXPECT_EQ(table(-1)->contentOffset(), table(0)->contentOffset());
    EXPECT_EQ(table(2)->contentOffset(), table(0)->contentOffset());
    ASSERT_FALSE(rows->log.empty());
    EXPECT_EQ(rows->log.back().substr(0, 4), "end:");
}

TEST_F(Grid, TappingARowColoursOnlyThatRow) {
    reload(10);
    auto colourOf = [&](int column, int row) {
        auto* cell = table(column)->cellForRowAtIndexPath(ui::IndexPath{0, row});
        return cell ? cell->backgroundColor() : 0u;
    };
    rows->log.clear();
    tap(rowPoint(4));
    tap(rowPoint(7));
    tap(rowPoint(7));
    EXPECT_EQ(rows->log, (std::vector<std::string>{"row:4", "row:7", "row:7"}));
    EXPECT_EQ(grid->selectRow(), 7);
    for (int c : {-1, 2}) {
        EXPECT_EQ(colourOf(c, 7), grid->highLightColor) << c;
        EXPECT_EQ(colourOf(c, 4), cg::kClear) << c;
    }
    EXPECT_EQ(grid->highLightColor, cg::fromRGBA(0.14, 0.38, 0.87, 1));

    // The choice outlives a reload (fewer rows, as after an order): the colour stays with the row, not
    // with the cell the table hands to another row.
    tap(rowPoint(2));
    reload(3);
    for (int c : {-1, 2})
        for (int r = 0; r < 3; ++r) EXPECT_EQ(colourOf(c, r), r == 2 ? grid->highLightColor : cg::kClear) << c << " " << r;
    reload(10);
    rows->log.clear();

    // Below the last row: no row, nothing reported.
    tap(rowPoint(10));
    EXPECT_EQ(grid->selectRow(), -1);
    EXPECT_TRUE(rows->log.empty());
}

// Of two rows alike, the one he tapped stays marked when the rows come again as they were (a refresh): the mark
// does not jump to the other; it follows its values when they move, and goes with them.
TEST_F(Grid, OfTwoRowsAlikeTheTappedOneStaysMarked) {
    auto row = [](const char* code) { return ns::Dictionary::create({{"1036", code}, {"1040", "100"}}); };
    rows->data = {row("600000"), row("600000"), row("000001")};
    reload(3);
    tap(rowPoint(1));
    ASSERT_EQ(grid->selectRow(), 1);
    struct Case {
        std::vector<const char*> codes;
        int marked;
    } cases[] = {
        {{"600000", "600000", "000001"}, 1},
        {{"000001", "600000", "600000"}, 1},
        {{"000001", "600000"}, 1},
        {{"600000", "000001"}, 0},
        {{"000001"}, -1},
        {{"000001", "600000"}, -1},  // forgotten once gone
    };
    for (const Case& c : cases) {
        rows->data.clear();
        for (const char* code : c.codes) rows->data.push_back(row(code));
        reload(int(c.codes.size()));
        EXPECT_EQ(grid->selectRow(), c.marked) << c.codes.size() << " " << c.codes.front();
    }
}

// A refresh in which only the tapped holding's price moved keeps its mark where the table names its key tags (code
// and account; a layout without the account column names it by code): the row is his by its key, not by every
// value. A table without key tags still takes a row of other values as another row.
TEST_F(Grid, TheTappedRowFollowsItsKeyWhenItsValuesMove) {
    auto row = [](const char* code, const char* price) {
        return ns::Dictionary::create({{"1036", code}, {"1041", price}, {"1040", "100"}});
    };
    struct Case {
        WTTextList keyTags;
        int marked;  // after the refresh
    } cases[] = {{{"1036", "1019"}, 0}, {{"1036"}, 0}, {{}, -1}, {{"1019"}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyTags.empty() ? std::string("every value") : c.keyTags.back());
        rows->tapped = WTTappedRowOf(c.keyTags);
        rows->data = {row("600000", "10.00"), row("000001", "5.00")};
        reload(2);
        tap(rowPoint(1));
        ASSERT_EQ(grid->selectRow(), 1);
        rows->data = {row("000001", "5.01"), row("600000", "10.00")};
        reload(2);
        EXPECT_EQ(grid->selectRow(), c.marked);
    }
}

TEST_F(Grid, RemovingTheColumnsKeepsTheFrozenColumnBlank) {
    reload(3);
    grid->removeAllColumn();
    EXPECT_TRUE(grid->columns().empty());
    EXPECT_EQ(grid->fixedColumn()->title(), "");
    EXPECT_EQ(grid->fixedColumn()->identifier(), "");
    EXPECT_EQ(grid->fixedColumn()->superview(), grid.get());
    EXPECT_DOUBLE_EQ(grid->contentArea()->contentSize().width, 0);
}

}  // namespace
