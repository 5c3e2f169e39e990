// The quote table: sort marks in the head, the body's geometry, pulling past its ends, room for the small
// window, dragged rows with the auto-scroll, moved and deleted rows, and the pull indicator.
#include <cmath>
#include <numbers>

#include "lists_fixture.h"
#include "lists/MarketList.h"
#include "lists/RowView.h"
#include "ui/AidTxtBtn03.h"

using namespace liststest;

namespace {

class Owner : public ns::Object, public MarketListOwner {
public:
    int selected = 0;
    std::vector<std::string> log;
    bool accept = true;
    int ListSelectIndex() const override { return selected; }
    void setListSelectIndex(int i) override {
        selected = i;
        log.push_back("select " + std::to_string(i));
    }
    void SetSmallWinStatu(bool open) override { log.push_back(open ? "open" : "close"); }
    void OnOrderChange(int order, int statu) override {
        log.push_back("order " + std::to_string(order) + " " + std::to_string(statu));
    }
    bool SetRecordPos(bool, int pos) override {
        log.push_back("page " + std::to_string(pos));
        return accept;
    }
    void OnExchangeRow(int a, int b) override { log.push_back("swap " + std::to_string(a) + " " + std::to_string(b)); }
};

ColumnRecord col(const char* title, const char* part, int width, const char* order, const char* align) {
    ColumnRecord c;
    c.title = title;
    c.showLR = part;
    c.width = std::to_string(width);
    c.order = order;
    c.align = align;
    c.size = 16;
    return c;
}

class TableTest : public ListsTest {
protected:
    static constexpr double W = 600, H = 500;  // body visible height H - 42 = 458
    void SetUp() override {
        ListsTest::SetUp();
        owner = std::make_shared<Owner>();
        table = MarketList::create(cg::Rect(0, 100, W, H));
        table->setTheDelegate(owner);
        table->ListConfig = std::make_shared<Columns>(Columns{
            col("名称", "L", 100, "0", "L"), col("最新", "C", 300, "1", "L"), col("涨幅", "C", 300, "2", "R"),
            col("换手", "C", 80, "0", "C"), col("市盈", "C", 80, "3", "X"), col("成交", "R", 100, "4", "C")});
        table->ListData = std::make_shared<Rows>();
        window->addSubview(table);
        table->StartApp();
        table->TableHeadUpdate(true);
    }
    void page(int first, int rows, int all, int size = 26) {
        table->ListData->clear();
        for (int i = 0; i < rows; ++i) {
            Row r;
            for (const auto& c : *table->ListConfig) r.push_back(RowCell::Text(std::to_string(i), 0xFFFFFFFF, c.title));
            table->ListData->push_back(std::make_shared<const Row>(r));
        }
        table->TableBodyUpdate(first, rows, all, size);
        table->SetUIEdge(0);
        table->UpdateCursorPos(false);
        pumpAll();
    }
    AidTxtBtn03* head(UIB& part, int n) const { return dynamic_cast<AidTxtBtn03*>(part.viewWithTag(n)); }
    std::string mark(UIB& part, int n) const { return head(part, n)->ShowTitle.value_or("(none)"); }
    double offset() const { return table->BottomScroll->contentOffset().y; }
    // Pulls the body to an offset while the finger is on it, as a drag does.
    void pull(double y) {
        table->DragStatu = true;
        table->BottomScroll->setContentOffset(cg::Point(0, y));
    }
    std::string words() const { return table->thePageStatu->WaitingWords().value_or(""); }
    double rowY(int subview) const { return table->mainLeftPart->subviews()[size_t(subview)]->frame().origin.y; }

    ns::Ref<Owner> owner;
    ns::Ref<MarketList> table;
};

}  // namespace

TEST_F(TableTest, HeadTapsCycleTheSortMarkOfOneColumn) {
    UIB& mid = *table->headMidPart;
    EXPECT_EQ("最新※", mark(mid, 1));
    EXPECT_EQ("※涨幅", mark(mid, 2));
    EXPECT_EQ("换手", mark(mid, 3));       // not sortable: no mark
    EXPECT_EQ("(none)", mark(mid, 4));    // an alignment of its own: no text set
    const ui::Point latest = onScreen(*head(mid, 1), {40, 10});
    for (const char* want : {"最新↓", "最新↑", "最新↓"}) {
        tap(latest);
        EXPECT_EQ(want, mark(mid, 1));
        EXPECT_EQ("※涨幅", mark(mid, 2));
        EXPECT_TRUE(head(mid, 1)->IsSelected);
        EXPECT_FALSE(head(mid, 2)->IsSelected);
    }
    EXPECT_EQ((std::vector<std::string>{"close", "order 1 0", "close", "order 1 1", "close", "order 1 0"}), owner->log);
    owner->log.clear();
    table->OnBtnEvent(head(mid, 3));  // order 0 ignores taps
    EXPECT_TRUE(owner->log.empty());
    tap(onScreen(*head(mid, 2), {20, 10}));
    EXPECT_EQ("最新※", mark(mid, 1));
    EXPECT_EQ("↓涨幅", mark(mid, 2));
}

TEST_F(TableTest, TheBodyIsLaidOutForItsPage) {
    // L 100, C 760, R 100: the middle scrolls sideways; the head's middle part keeps the columns' width.
    EXPECT_EQ(cg::Rect(100, 0, 400, 42), table->headMidScroll->frame());
    page(0, 3, 3);
    const double h = H - 10;  // a short page can still be pulled
    EXPECT_EQ(cg::Size(W, h), table->BottomScroll->contentSize());
    EXPECT_EQ(cg::Size(760, h), table->mainMidScroll->contentSize());
    EXPECT_EQ(4u, table->mainLeftPart->subviews().size());  // the cursor bar and three rows
    EXPECT_EQ(84, rowY(3));
    EXPECT_EQ(0, rowY(0));  // the cursor on row 0
    // The same page again redraws nothing; rows out of view draw when they come into it.
    render();
    RowView* first = dynamic_cast<RowView*>(table->mainMidPart->subviews()[1].get());
    const uint64_t draws = first->drawCount();
    page(0, 3, 3);
    render();
    EXPECT_EQ(draws, first->drawCount());
    page(0, 30, 30);
    EXPECT_EQ(30 * 42, table->BottomScroll->contentSize().height);
    render();
    RowView* last = dynamic_cast<RowView*>(table->mainMidPart->subviews()[30].get());
    EXPECT_EQ(nullptr, last->contentSurface());  // nothing drawn yet
    table->BottomScroll->setContentOffset(cg::Point(0, 30 * 42 - 458));
    render();
    EXPECT_NE(nullptr, last->contentSurface());
    page(0, 2, 2);  // surplus rows go
    EXPECT_EQ(3u, table->mainMidPart->subviews().size());
    EXPECT_EQ(3u, table->mainRightPart->subviews().size());
    page(0, 0, 0);
    table->UpdateCursorPos(false);
    EXPECT_EQ(-42, rowY(0));  // an empty page's cursor is outside it
    // Sideways scrolling takes the head's middle part along.
    table->mainMidScroll->setContentOffset(cg::Point(120, 0));
    EXPECT_EQ(-120, table->headMidPart->frame().origin.x);
}

TEST_F(TableTest, MiddleRowsKnowWhatShowsOfThemAndRedrawWhenThatChanges) {
    // The middle shows 400 points of its 760; the fixed parts show whole.
    page(0, 3, 3);
    render();
    RowView* row = dynamic_cast<RowView*>(table->mainMidPart->subviews()[1].get());
    ASSERT_TRUE(row);
    EXPECT_EQ(RowView::Span(0, 400), row->shownSpan());
    EXPECT_FALSE(dynamic_cast<RowView*>(table->mainLeftPart->subviews()[1].get())->shownSpan());
    uint64_t draws = row->drawCount();
    table->mainMidScroll->setContentOffset(cg::Point(300, 0));
    render();
    EXPECT_EQ(RowView::Span(300, 700), row->shownSpan());
    EXPECT_GT(row->drawCount(), draws);
    // The same page again keeps the drawing; a narrower table (a turn of the device) shows less.
    draws = row->drawCount();
    page(0, 3, 3);
    render();
    EXPECT_EQ(draws, row->drawCount());
    table->SetSelfFrame(cg::Rect(0, 100, 450, H));
    render();
    EXPECT_EQ(RowView::Span(300, 550), row->shownSpan());
    EXPECT_GT(row->drawCount(), draws);
}

// A middle head title at the edge of the stretch on screen is laid out in what shows of its column, or left
// out where it does not fit there whole, as the cells below it are: never a title cut through (a stray sort
// mark, half a character).
TEST_F(TableTest, HeadTitlesAtTheEdgeOfTheMiddleShowWholeOrNotAtAll) {
    page(0, 3, 3);
    // The screen columns between x0 and x1 where the head shows text: pixels unlike the bare head at x 95 (in
    // the left part, right of its title) on the same line.
    auto textColumns = [&](int x0, int x1) {
        render();
        std::vector<int> xs;
        for (int x = x0; x < x1; ++x)
            for (int y = 100 + 5; y < 100 + 37; ++y)
                if (!uitest::near(rgbAt(x, y), rgbAt(95, y), 24)) {
                    xs.push_back(x);
                    break;
                }
        return xs;
    };
    // The middle shows 400 points, on screen from x 100 to 500.
    struct Case {
        double offset;
        int from, to;  // on screen, what shows of the column
        bool titled;
    };
    const Case cases[] = {
        {30, 100, 370, true},   // "最新※", left-aligned, its left end off screen
        {160, 240, 500, true},  // "※涨幅", right-aligned, its right end off screen
        {240, 460, 500, false}, // "换手", 40 of its 80 points: its title does not fit
    };
    for (const Case& c : cases) {
        table->mainMidScroll->setContentOffset(cg::Point(c.offset, 0));
        const auto xs = textColumns(c.from, c.to);
        if (!c.titled) {
            EXPECT_TRUE(xs.empty()) << "offset " << c.offset;
            continue;
        }
        ASSERT_FALSE(xs.empty()) << "offset " << c.offset;
        EXPECT_GE(xs.front(), c.from + 3) << "offset " << c.offset;
        EXPECT_LE(xs.back(), c.to - 4) << "offset " << c.offset;
    }
    // Back at the start every column shows as laid out, and a head tap still sorts.
    table->mainMidScroll->setContentOffset(cg::Point(0, 0));
    EXPECT_EQ(cg::Rect(0, 5, 300, 32), head(*table->headMidPart, 1)->frame());
    tap(onScreen(*head(*table->headMidPart, 2), {20, 10}));
    EXPECT_EQ("↓涨幅", mark(*table->headMidPart, 2));
}

TEST_F(TableTest, PullingPastAnEndPagesAndWraps) {
    page(0, 26, 60);  // the first of three pages
    const double range = 26 * 42 - (H - 42);
    struct Case {
        double y;
        const char* words;
        bool way;
    } cases[] = {
        {-80, "正在检测是否启动上翻页,再向下拉一点点\n［80:80］", false},
        {-81, "OK! 上翻页完毕!松开（跳转最后一页）即刻加载数据［35－60］\n上次更新记录数为［1－26］总记录数为:60", true},
        {range + 80, "正在检测是否启动下翻页,再向上拉一点点\n［80:80］", true},
        {range + 81, "OK! 松开即刻加载数据［27－52］\n上次更新记录数为［1－26］总记录数为:60", false},
    };
    for (const auto& c : cases) {
        pull(c.y);
        EXPECT_EQ(c.words, words()) << c.y;
        EXPECT_EQ(c.way, table->thePageStatu->TestWay()) << c.y;
    }
    // Exactly 80 points does not page; beyond, the first page wraps to the last.
    pull(-80);
    table->scrollViewDidEndDragging(*table->BottomScroll, true);
    EXPECT_TRUE(owner->log.empty());
    pull(-81);
    table->scrollViewDidEndDragging(*table->BottomScroll, true);
    EXPECT_EQ(std::vector<std::string>{"page 2"}, owner->log);
    EXPECT_EQ(80, table->BottomScroll->contentInset().top);  // the indicator stays in view while it loads
    page(52, 8, 60);  // the last page arrives: it shows its last rows
    EXPECT_EQ(0, table->BottomScroll->contentInset().top);
    EXPECT_EQ(H - 10 - (H - 42), offset());
    owner->log.clear();
    pull(32 + 81);  // pulled up past the last page: back to the first
    EXPECT_EQ("OK! 下翻页完毕!松开（跳转第一页）即刻加载数据［1－26］\n上次更新记录数为［53－60］总记录数为:60", words());
    table->scrollViewDidEndDragging(*table->BottomScroll, true);
    EXPECT_EQ(std::vector<std::string>{"page -2"}, owner->log);
    EXPECT_EQ(-32, table->BottomScroll->contentInset().bottom);  // a short page does not stay pulled up
    page(0, 26, 60);
    // The first page, reached from the short page's bottom, lands at its end (the short page's negative
    // inset counts as a pull at the top).
    EXPECT_EQ(26 * 42 - (H - 42), offset());
    EXPECT_EQ(26 * 42, table->thePageStatu->frame().origin.y);
    // While the body glides back, the indicator keeps its text; the same edge again changes nothing.
    table->DragStatu = false;
    table->BottomScroll->setContentOffset(cg::Point(0, -50));
    EXPECT_EQ("OK! 下翻页完毕!松开（跳转第一页）即刻加载数据［1－26］\n上次更新记录数为［53－60］总记录数为:60", words());
    table->SetUIEdge(0);
    EXPECT_EQ(-50, offset());
    // A list of one page: both ends say so, and a refusal leaves the body as it is.
    page(0, 10, 10);
    owner->accept = false;
    owner->log.clear();
    pull(-90);
    EXPECT_EQ("OK! 不需要翻页！\n上次更新记录数为［1－10］总记录数为:10", words());
    table->scrollViewDidEndDragging(*table->BottomScroll, true);
    EXPECT_EQ(std::vector<std::string>{"page 2"}, owner->log);
    EXPECT_EQ(0, table->BottomScroll->contentInset().top);
}

TEST_F(TableTest, TheSmallWindowFindsRoomAboveOrBelowTheSelectedRow) {
    page(0, 26, 26);
    struct Case {
        int row;
        double scroll;
        float height;
        int way, probe;
    } cases[] = {
        {2, 0, 200, -1, 0},      // fits under the row
        {9, 0, 200, 1, 200},     // not under it, but above: the rows up to it go up
        {0, 0, 430, 0, -14},     // neither: the row is centred, and may move down
    };
    for (const auto& c : cases) {
        owner->selected = c.row;
        table->UpdateItemPos();
        EXPECT_EQ(c.probe, table->OpenSmallWin(true, c.height)) << c.row;
        EXPECT_EQ(c.way, table->smallWinShowWay) << c.row;
        table->OpenSmallWin(false, c.height);
        const double selectedTop = rowY(c.row + 1), nextTop = rowY(c.row + 2);
        // The window's gap: under the row, above it, or around the row centred.
        const double want = c.way == -1 ? c.row * 42 + 42 + c.height : c.way == 1 ? c.row * 42 - c.height : int((458 - c.height) / 2);
        EXPECT_EQ(want, c.way == -1 ? nextTop : int(selectedTop)) << c.row;
        EXPECT_EQ(c.height, nextTop - selectedTop - 42) << c.row;  // the gap the window fills
    }
}

TEST_F(TableTest, ADraggedRowChangesSlotAndRunsTheListAtTheEdges) {
    page(0, 26, 26);
    owner->selected = 3;
    table->UpdateItemPos();
    RowView* dragged = dynamic_cast<RowView*>(table->mainLeftPart->subviews()[4].get());
    // Down: the next slot after 21 points.
    table->FreedomMoveRow(cg::Point(0, 20), 4);
    EXPECT_TRUE(owner->log.empty());
    table->FreedomMoveRow(cg::Point(0, 1), 4);
    EXPECT_EQ((std::vector<std::string>{"swap 4 3", "select 4"}), owner->log);
    EXPECT_EQ(dragged, table->mainLeftPart->subviews()[5].get());
    EXPECT_EQ(126, rowY(4));  // the row it passed took its old slot
    // Back home, then up: the slot above after 22 points.
    owner->log.clear();
    table->StipulationMoveRow(4);
    advance(0.2);
    EXPECT_EQ(168, rowY(5));
    table->FreedomMoveRow(cg::Point(0, -21), 5);
    EXPECT_TRUE(owner->log.empty());
    table->FreedomMoveRow(cg::Point(0, -1), 5);
    EXPECT_EQ((std::vector<std::string>{"swap 3 4", "select 3"}), owner->log);

    // Beyond the visible area the row stays and the list runs under it, by d.y / 15 points a tick, 1 to 4.
    struct Case {
        double from, dy;
        int step;
    } cases[] = {{416, 10, 1}, {416, 45, 3}, {416, 60, 4}, {416, 500, 4}, {0, -10, -1}, {0, -45, -3}, {0, -600, -4}};
    for (const auto& c : cases) {
        table->MoveRowB(int(c.from), 0, true);
        table->FreedomMoveRow(cg::Point(0, c.dy), 4);
        EXPECT_EQ(c.step, table->OverAreaCount) << c.dy;
        EXPECT_EQ(c.from, rowY(0)) << c.dy;
    }
    table->BottomScroll->setContentOffset(cg::Point(0, 100));
    table->MoveRowB(100, 0, true);
    table->FreedomMoveRow(cg::Point(0, 60), 4);  // inside: the row follows, the list holds
    EXPECT_EQ(0, table->OverAreaCount);
    EXPECT_EQ(160, rowY(0));
    table->MoveRowB(100, 0, true);
    table->FreedomMoveRow(cg::Point(0, -150), 4);
    EXPECT_EQ(-4, table->OverAreaCount);
    advance(0.1);
    EXPECT_EQ(80, offset());  // five ticks of 4 points
    table->StipulationMoveRow(owner->selected);
    advance(0.2);
    EXPECT_EQ(80, offset());  // the drop stops the run
    EXPECT_FALSE(table->MoveRowWaiter);
}

TEST_F(TableTest, MovedAndDeletedRowsTakeTheirSlots) {
    page(0, 5, 5);
    owner->selected = 1;
    table->UpdateItemPos();
    ui::View* second = table->mainLeftPart->subviews()[2].get();
    table->ChangeRowPos(1);  // no move: the cursor and the scroll only
    EXPECT_EQ(second, table->mainLeftPart->subviews()[2].get());
    table->ChangeRowPos(3);
    advance(0.4);
    EXPECT_EQ(second, table->mainLeftPart->subviews()[4].get());
    EXPECT_EQ(3, owner->selected);
    EXPECT_EQ(3 * 42, rowY(4));
    EXPECT_EQ(3 * 42, rowY(0));  // the cursor follows
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(i, table->mainLeftPart->subviews()[size_t(i)]->tag());
    owner->selected = 4;
    table->DeleteSelectRow(4);  // the last row
    advance(0.4);
    EXPECT_EQ(4u, table->ListData->size());
    EXPECT_EQ(5u, table->mainLeftPart->subviews().size());
    EXPECT_EQ(4, owner->selected);  // the selection stays; the cursor sits at its index
    EXPECT_EQ(4 * 42, rowY(0));
}

TEST_F(TableTest, TheIndicatorTurnsItsArrowOnlyWhenTheWayChanges) {
    PageStatu& p = *table->thePageStatu;
    EXPECT_EQ(cg::Point(W - 60, 40), p.actTestIMG->center());
    // Read on the arrow itself: animations that earlier tests of the program left behind do not count.
    auto angle = [&] {
        const cg::AffineTransform t = p.actTestIMG->presentationTransform();
        return std::atan2(t.b, t.a);
    };
    p.SetTestWay(false);
    advance(PageStatu::kTurnDuration / 2);
    EXPECT_NEAR(0, angle(), 1e-9);
    p.SetTestWay(true);
    advance(PageStatu::kTurnDuration / 2);
    EXPECT_GT(std::abs(angle()), 0.1);
    EXPECT_LT(std::abs(angle()), std::numbers::pi - 0.1);
    advance(0.5);
    EXPECT_NEAR(std::numbers::pi, std::abs(angle()), 1e-6);
    p.SetSelfFrame(cg::Rect(0, -80, 900, 80));
    EXPECT_EQ(cg::Point(900 - 60, 40), p.actTestIMG->center());
    EXPECT_EQ(cg::Rect(0, 0, 900, 80), p.WaitingBgView->frame());
}
