#include "control_fixture.h"
#include "graphics/text.h"
#include "uikit/table_view.h"

using namespace ui;
using namespace uitest;

namespace {

std::string str(IndexPath p) { return std::to_string(p.section) + "." + std::to_string(p.row); }

// Sections of rows named by their text; logs delegate calls and counts the cells it makes.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> titles, index;
    std::string log;
    int made = 0, asked = 0, scrolled = 0;
    bool deleteOnCommit = true;

    int numberOfSectionsInTableView(TableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return int(rows[size_t(s)].size()); }
    ns::Ref<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
        ++asked;
        auto cell = t.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            ++made;
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "Cell");
        }
        cell->textLabel()->setText(rows[size_t(p.section)][size_t(p.row)]);
        return cell;
    }
    std::string titleForHeaderInSection(TableView&, int s) override {
        return size_t(s) < titles.size() ? titles[size_t(s)] : "";
    }
    std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return index; }
    int sectionForSectionIndexTitle(TableView&, const std::string& title, int) override {
        return int(std::find(titles.begin(), titles.end(), title) - titles.begin());
    }
    void commitEditingStyle(TableView& t, TableViewCellEditingStyle, IndexPath p) override {
        log += "commit " + str(p) + ";";
        if (!deleteOnCommit) return;
        rows[size_t(p.section)].erase(rows[size_t(p.section)].begin() + p.row);
        t.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Top);
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath p) override { log += "select " + str(p) + ";"; }
    void didDeselectRowAtIndexPath(TableView&, IndexPath p) override { log += "deselect " + str(p) + ";"; }
    void scrollViewDidScroll(ScrollView&) override { ++scrolled; }
};

std::vector<std::string> named(const std::string& prefix, int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(prefix + std::to_string(i));
    return v;
}

// A 320 x 300 table at (100, 100) on the screen.
class TableTest : public ControlTest {
protected:
    void make(TableViewStyle style = TableViewStyle::Plain) {
        source = std::make_shared<Source>();
        table = std::make_shared<TableView>(Rect(100, 100, 320, 300), style);
        table->setDataSource(source);
        table->setDelegate(source);
        window->addSubview(table);
    }
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (auto* c : table->visibleCells()) out.push_back(c->textLabel()->text());
        return out;
    }
    // Screen point in the middle of a row as it sits now.
    Point rowPoint(IndexPath p) {
        Rect r = table->rectForRowAtIndexPath(p);
        return table->convertPointTo(Point(r.midX(), r.midY()), nullptr);
    }
    void tapRow(IndexPath p) {
        Point s = rowPoint(p);
        tap(s.x, s.y);
    }
    std::shared_ptr<Source> source;
    ns::Ref<TableView> table;
};

}  // namespace

TEST_F(TableTest, OnlyRowsInViewHaveCellsAndScrolledOutCellsAreReused) {
    make();
    source->rows = {named("r", 100)};
    window->layoutAndDisplay();
    EXPECT_EQ(shown(), named("r", 7));  // 300 / 44: rows 0..6
    EXPECT_EQ(table->contentSize().height, 4400);

    for (int step = 1; step <= 40; ++step) table->setContentOffset(Point(0, 44.0 * step));
    auto all = named("r", 47);
    std::vector<std::string> expect(all.begin() + 40, all.end());
    EXPECT_EQ(shown(), expect);
    EXPECT_LE(source->made, 8);  // a full screen plus one, however far it scrolled
    EXPECT_EQ(source->scrolled, 40);
    EXPECT_EQ(table->indexPathForRowAtPoint(Point(5, 44 * 42 + 1)), (IndexPath{0, 42}));
    EXPECT_EQ(table->indexPathForCell(table->cellForRowAtIndexPath(IndexPath{0, 41})), (IndexPath{0, 41}));
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, 3}), nullptr);
    EXPECT_FALSE(table->indexPathForRowAtPoint(Point(5, 4400)));

    // Reload asks again for the rows in view only.
    source->rows = {named("n", 50)};
    source->asked = 0;
    table->reloadData();
    EXPECT_EQ(source->asked, 7);
    EXPECT_EQ(shown().front(), "n40");
}

TEST_F(TableTest, TapsSelectDeselectingThePreviousRowAndDragsSelectNothing) {
    make();
    source->rows = {named("r", 30)};
    window->layoutAndDisplay();
    tapRow({0, 1});
    tapRow({0, 3});
    EXPECT_EQ(source->log, "select 0.1;deselect 0.1;select 0.3;");
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3})->textLabel()->textColor(), cg::kWhite);

    // From code: no delegate calls; the colour comes back.
    source->log.clear();
    table->deselectRowAtIndexPath({0, 3}, true);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3})->textLabel()->textColor(), cg::kBlack);
    table->selectRowAtIndexPath({0, 2}, false, TableViewScrollPosition::None);
    EXPECT_EQ(source->log, "");

    // The selection survives the cell scrolling out and back in through reuse.
    table->setContentOffset(Point(0, 600));
    table->setContentOffset(Point(0, 0));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    for (auto* c : table->visibleCells())
        EXPECT_EQ(c->isSelected(), c == table->cellForRowAtIndexPath({0, 2})) << c->textLabel()->text();

    // A drag that scrolls selects nothing.
    Point s = rowPoint({0, 4});
    down(s.x, s.y);
    for (int i = 1; i <= 5; ++i) move(s.x, s.y - 20 * i);
    up(s.x, s.y - 100);
    advance(2);
    EXPECT_EQ(source->log, "");
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));

    // Selection off: taps do nothing.
    table->setAllowsSelection(false);
    table->setContentOffset(Point(0, 0));
    tapRow({0, 5});
    EXPECT_EQ(source->log, "");
}

TEST_F(TableTest, SectionIndexJumpsToTheSectionTheDataSourceNames) {
    make();
    source->rows = {named("a", 10), named("b", 10), named("c", 10), named("d", 2)};
    source->titles = {"A", "B", "C", "D"};
    source->index = {"D", "C", "B", "A"};  // listed in reverse, to show the data source decides
    window->layoutAndDisplay();
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).origin.y, 22 + 440 + 22);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).size.width, 320 - TableView::kIndexWidth);
    // The index bar: four titles of 20 points, centred in the 300-point height.
    double top = 100 + (300 - 80) / 2.0;
    tap(420 - 10, top + 20 * 2 + 10);  // "B"
    EXPECT_EQ(table->contentOffset().y, 22 + 440);
    EXPECT_EQ(shown().front(), "b0");
    tap(420 - 10, top + 20 * 0 + 10);  // "D": the last section, so the offset stops at the end
    EXPECT_EQ(table->contentOffset().y, table->maximumOffset().y);
    tap(420 - 10, top + 20 * 3 + 10);  // "A"
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(source->log, "");  // index taps select no row
}

TEST_F(TableTest, GroupedRowsAreInsetAndSeparatedBySectionGaps) {
    make(TableViewStyle::Grouped);
    source->rows = {named("a", 2), named("b", 2)};
    source->titles = {"", "B"};
    window->layoutAndDisplay();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), Rect(10, 10, 300, 44));
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), Rect(10, 10 + 88 + TableView::kGroupedHeaderHeight, 300, 44));
    EXPECT_EQ(table->contentSize().height, 10 + 88 + TableView::kGroupedHeaderHeight + 88 + 10);
}

TEST_F(TableTest, EditingDeletesARowAfterConfirmationAndTheRowsBelowMoveUp) {
    make();
    source->rows = {named("r", 5)};
    window->layoutAndDisplay();
    table->selectRowAtIndexPath({0, 4}, false, TableViewScrollPosition::None);
    table->setEditing(true);
    Point s = rowPoint({0, 2});
    Rect r = table->convertRectTo(table->rectForRowAtIndexPath({0, 2}), nullptr);
    tap(r.origin.x + 15, s.y);  // the delete control
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->showsDeleteConfirmation());
    EXPECT_EQ(source->log, "");
    {
        // The button says "删除" (the device speaks Chinese): the white text across the red button is as wide
        // as that title in the button's font, not as "Delete".
        render();
        // The red button's pixels at the right of the row, then the white ones inside it.
        struct Box {
            int left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
        };
        auto box = [&](int x0, int x1, int y0, int y1, uint32_t rgb, int tolerance) {
            Box b;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (near(rgbAt(x, y), rgb, tolerance))
                        b.left = std::min(b.left, x), b.right = std::max(b.right, x), b.top = std::min(b.top, y),
                        b.bottom = std::max(b.bottom, y);
            return b;
        };
        const Box red = box(int(r.midX()), int(r.maxX()), int(r.minY()), int(r.maxY()), 0xE02828, 3);
        ASSERT_GT(red.right - red.left, 40);
        const Box text = box(red.left, red.right + 1, red.top, red.bottom + 1, 0xFFFFFF, 40);
        const int left = text.left, right = text.right;
        ASSERT_GE(right, left);
        auto font = cg::Font::boldSystemFont(15);
        EXPECT_NEAR(right - left + 1, cg::measureText("删除", *font).width, 3);
        EXPECT_GT(std::abs(cg::measureText("Delete", *font).width - cg::measureText("删除", *font).width), 6);
    }
    tap(r.maxX() - 30, s.y);  // "删除"
    EXPECT_EQ(source->log, "commit 0.2;");
    advance(0.1);
    advance(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"r0", "r1", "r3", "r4"}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->frame(), table->rectForRowAtIndexPath({0, 2}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));  // still "r4"
    EXPECT_EQ(table->subviews().size(), 4u + 1u);                      // four cells and the index bar

    // Editing rows select nothing; a tap elsewhere drops the confirmation.
    source->log.clear();
    tap(s.x, s.y);
    EXPECT_EQ(source->log, "");

    // A deletion the data source did not make shows what it has rather than failing.
    source->deleteOnCommit = false;
    table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Top);
    EXPECT_EQ(shown(), (std::vector<std::string>{"r0", "r1", "r3", "r4"}));
    table->deleteRowsAtIndexPaths({{0, 9}}, TableViewRowAnimation::None);
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
}

// The rows sliding away when the window closes: the deletion ends and the dying cell goes with the table.
TEST_F(TableTest, ADeletionRunningWhenTheWindowClosesReleasesItsRows) {
    make();
    source->rows = {named("r", 5)};
    window->layoutAndDisplay();
    ns::Weak<TableViewCell> dying = ns::self(table->cellForRowAtIndexPath({0, 1}));
    ns::Weak<TableView> weakTable = table;
    source->rows[0].erase(source->rows[0].begin() + 1);
    table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Left);
    advance(0.1);
    table.reset();
    window.reset();
    pump();
    EXPECT_TRUE(weakTable.expired());
    EXPECT_TRUE(dying.expired());
    EXPECT_FALSE(View::hasRunningAnimations());
}
