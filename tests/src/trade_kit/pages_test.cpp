// The grid page bases: the pull panels' texts and paging by the numbers, the list base's cells, row
// detail and embedding, paging by a real drag, and the date-range base's range rules and query dates.
#include <string>
#include <vector>

#include "trade_kit/WTDateSearchViewController.h"
#include "trade_kit/WTListViewController.h"
#include "trade_kit/WTStyle.h"
#include "tw_fixture.h"

namespace {

// N is the size of the whole result, F the zero-based index of the first row shown and M the page
// size, as they are handed to WTConfigRefreshViews. The range line counts from one and runs from F
// + 1 to min(F + M, N): 60/25/25 reads 26-50, and 60/50/25 reads 51-60.
struct PanelCase {
    int N, F, M;
    const char* top;      // pulling text of the top panel ("" when hidden)
    const char* shown;    // range line of both panels
    const char* bottom;   // pulling text of the bottom panel
};

// On the window tests' clock: the panels turn their arrows as they are set up, and those animations must
// end within this test, not in a later one.
using PullPanels = twtest::TwTest;

// The top panel names the page before the shown one, the bottom panel the page after it. Where
// there is no such page, the panel names the shown page instead: of 60 rows, F = 0 gives 1-25 at
// the top and F = 50 gives 51-60 at the bottom. A result that fits on one page has neither panel.
TEST_F(PullPanels, TextsFollowTheRowsShown) {
    const PanelCase cases[] = {
        {60, 0, 25, "松开即刻加载数据[1-25]", "上次更新数据[1-25]", "松开即刻加载数据[26-50]"},
        {60, 25, 25, "松开即刻加载数据[1-25]", "上次更新数据[26-50]", "松开即刻加载数据[51-60]"},
        {60, 50, 25, "松开即刻加载数据[26-50]", "上次更新数据[51-60]", "松开即刻加载数据[51-60]"},
        {40, 0, 25, "松开即刻加载数据[1-25]", "上次更新数据[1-25]", "松开即刻加载数据[26-40]"},
        {26, 0, 25, "松开即刻加载数据[1-25]", "上次更新数据[1-25]", "松开即刻加载数据[26-26]"},
        {11, 0, 10, "松开即刻加载数据[1-10]", "上次更新数据[1-10]", "松开即刻加载数据[11-11]"},
        {25, 0, 25, "", "", ""},
        {0, 0, 25, "", "", ""},
    };
    for (const PanelCase& c : cases) {
        WTRefreshTableHeaderView top(cg::Rect(0, 0, 700, 80), 1), bottom(cg::Rect(0, 0, 700, 80), 2);
        // Both panels start hidden, so the paged cases pass only if WTConfigRefreshViews itself
        // brings them out.
        top.setHidden(true);
        bottom.setHidden(true);
        WTConfigRefreshViews(&top, &bottom, c.F, c.M, c.N);
        std::string where = twtest::cat(std::to_string(c.N), "/", std::to_string(c.F));
        // An empty top text marks a result of one page or none, where there are no texts to
        // compare.
        if (!*c.top) {
            EXPECT_TRUE(top.isHidden() && bottom.isHidden()) << where;
            continue;
        }
        EXPECT_FALSE(top.isHidden() || bottom.isHidden()) << where;
        EXPECT_EQ(top.messageForState(1), c.top) << where;
        EXPECT_EQ(bottom.messageForState(1), c.bottom) << where;
        EXPECT_EQ(top.lastUpdateMessageLab()->text(), c.shown) << where;
        EXPECT_EQ(bottom.lastUpdateMessageLab()->text(), c.shown) << where;
        EXPECT_EQ(bottom.totalMessageLab()->text(), twtest::cat("总计查询结果[", std::to_string(c.N), "]")) << where;
    }
}

// The pull must go beyond 100; exactly 100 fetches nothing. Past the bottom the new first index is
// F + 25 and must stay below N: 0 leads to 25 of 60, but 50 would lead to 75, and with N = 25 the
// index 25 is already past the end. Past the top it is F - 25, and F = 0 has no page before it.
TEST_F(PullPanels, APageIsFetchedOnlyPastTheThreshold) {
    struct Case {
        double pastBottom, y;
        int F, N;
        std::optional<int> next;
    } cases[] = {
        {101, 101, 0, 60, 25}, {100, 100, 0, 60, std::nullopt}, {150, 150, 50, 60, std::nullopt},
        {-101, -101, 25, 60, 0}, {-100, -100, 25, 60, std::nullopt}, {-150, -150, 0, 60, std::nullopt},
        {101, 101, 0, 25, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WTPagedFirstIndex(c.pastBottom, c.y, c.F, 25, c.N), c.next) << c.pastBottom << " " << c.F;
}

// Records the paging arguments at the moment a query would be sent, so a test can count the
// queries and see what each would ask for.
class Listing : public WTListViewController {
public:
    std::vector<std::pair<std::string, std::string>> queries;
    void getSearchResult() override {
        queries.push_back(pageArguments());
        indicatorView->startAnimating();  // as a query sent through the requester does
    }
    // Loads one page of a larger result: total may exceed count, as in fill(60, 0, 25). Total and
    // rows are set before the reload because the panel texts, read straight after a fill, depend
    // on them. firstIndex is left alone; the page's own paging moves it.
    void fill(int total, int from, int count) {
        totalCount = total;
        listData.clear();
        for (int i = from; i < from + count; ++i)
            listData.push_back(ns::Dictionary::create({{"1036", twtest::cat("6000", std::to_string(i))}, {"1037", twtest::cat("名", std::to_string(i))}}));
        listView->reloadData();
    }
};

// An owner that takes row taps over: returning true from the click handler keeps the page from
// raising its row detail.
class Embedder : public ns::Object, public WTListViewControllerDelegate {
public:
    bool listView_didClickAtRow(WTListView&, int row) override {
        rows.push_back(row);
        return true;
    }
    void listView_didEditCell_column_row(WTListView&, ui::TableViewCell&, WTListColumn&, int) override { ++cells; }
    std::vector<int> rows;
    int cells = 0;
};

class Pages : public twtest::TwTest {
protected:
    template <class P> ns::Ref<P> show(ns::Ref<P> page) {
        page->view()->setFrame(cg::Rect(0, 20, 768, 1004));
        window->addSubview(page->viewRef());
        window->layoutAndDisplay();
        return page;
    }
    // Window point at the middle of a row in the frozen column, with rows 32 high: row 2 lies 2 *
    // 32 + 16 = 80 below the table's top. The page must have been laid out first.
    cg::Point fixedRow(WTGridPageController& p, int row) {
        ui::View* t = p.listView->fixedColumn()->contentTableView();
        cg::Rect r = t->convertRectTo(t->bounds(), nullptr);
        return cg::Point(r.midX(), r.origin.y + row * 32 + 16);
    }
};

TEST_F(Pages, ListCellsAndRowDetail) {
    auto page = show(std::make_shared<Listing>());
    // The first title and tag go to the frozen column and the other two become scrolling columns.
    // The tags are also the keys under which each row's values are looked up.
    page->createListTitles({"证券代码", "证券名称", "成交价格"}, {"1036", "1037", "1047"});
    EXPECT_EQ(page->listView->fixedColumn()->identifier(), "1036");
    ASSERT_EQ(page->listView->columns().size(), 2u);
    page->fill(3, 0, 3);
    window->layoutAndDisplay();
    auto* fixedCell = page->listView->fixedColumn()->contentTableView()->cellForRowAtIndexPath({0, 1});
    auto* nameCell = page->listView->columns()[0]->contentTableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(fixedCell && nameCell);
    EXPECT_EQ(fixedCell->textLabel()->text(), "60001");
    EXPECT_EQ(fixedCell->textLabel()->textColor(), kWTYellow);
    EXPECT_EQ(nameCell->textLabel()->text(), "名1");
    EXPECT_EQ(nameCell->textLabel()->textColor(), cg::kWhite);
    // The grid takes the rows' height: 3 rows of 32 and the title.
    EXPECT_DOUBLE_EQ(page->listView->frame().height(), 3 * 32 + 32);

    // No delegate is set yet, so the page answers the tap itself with an alert that lists each
    // column's title and value.
    tap(fixedRow(*page, 2));
    EXPECT_EQ(alertText(), "确认信息|证券代码 : 60002\n证券名称 : 名2\n|确定");
    EXPECT_EQ((*page->tappedRow.chosen())->stringForKey("1036"), "60002");
    // The alert has to be closed here, or the later check that a tap raises none would still find
    // this one.
    answerAlert(0);

    auto owner = std::make_shared<Embedder>();
    // The cells already on screen were made without this owner; the reload makes the page report
    // them to it.
    page->setDelegate(owner);
    page->listView->reloadData();
    window->layoutAndDisplay();
    EXPECT_EQ(owner->cells, 9);  // every cell of the three columns
    tap(fixedRow(*page, 0));
    EXPECT_EQ(owner->rows, std::vector<int>{0});
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(page->topRefreshView->isHidden());  // three rows: one page
}

TEST_F(Pages, DraggingPastTheLastRowFetchesTheNextPage) {
    auto page = show(std::make_shared<Listing>());
    page->createListTitles({"证券代码", "证券名称"}, {"1036", "1037"});
    page->fill(60, 0, 25);
    window->layoutAndDisplay();
    EXPECT_FALSE(page->bottomRefreshView->isHidden());
    cg::Point from = fixedRow(*page, 20);
    drag(from, cg::Point(0, -300));
    ASSERT_EQ(page->queries.size(), 1u);
    // getSearchResult reads pageArguments while it runs, so firstIndex must have moved to 25
    // before the query is made.
    EXPECT_EQ(page->firstIndex, 25);
    EXPECT_EQ(page->queries[0], (std::pair<std::string, std::string>{"25", "25"}));
    EXPECT_TRUE(page->indicatorView->isAnimating());
    advance(2);
    page->fill(60, 25, 25);
    EXPECT_EQ(page->bottomRefreshView->messageForState(1), "松开即刻加载数据[51-60]");

    // A small drag at the top fetches nothing.
    drag(fixedRow(*page, 2), cg::Point(0, 150));
    EXPECT_EQ(page->queries.size(), 1u);
}

class Dated : public WTDateSearchViewController {
public:
    std::vector<std::pair<std::string, std::string>> queries;
    void getSearchResult() override { queries.push_back(dateArguments()); }
};

TEST_F(Pages, DateRangeRulesInOrder) {
    auto page = show(std::make_shared<Dated>());
    // The exact comparisons below need the page and the test to read the same time, which the
    // fixture's clock gives. The default range reaches back 2592000 seconds, 30 days of 86400.
    const ns::Date now = ns::Date::now();
    EXPECT_EQ(page->searchRangeToolbar->fromDate(), now.adding(-2592000));
    EXPECT_EQ(page->searchRangeToolbar->toDate(), now);
    const double day = 86400;
    // A null message means the search goes through. Equal dates and a span of exactly 365 days
    // pass, while 366 days are refused. The last case breaks two rules, a start after the end and
    // an end in the future, and shows which one is reported.
    struct Case {
        double from, to;  // seconds from now
        const char* message;
    } cases[] = {
        {-2 * day, -2 * day, nullptr},
        {-365 * day, 0, nullptr},
        {-366 * day, 0, "查询日期错误，有效间隔为1年。"},
        {-day, -2 * day, "起始日期迟于结束日期，请重试。"},
        {2 * day, day, "查询日期有误，请重试。"},  // the to-date rule comes first
    };
    for (const Case& c : cases) {
        page->searchRangeToolbar->setFromDate(now.adding(c.from));
        page->searchRangeToolbar->setToDate(now.adding(c.to));
        // Starts on a later page, to show that a search goes back to the first one even when its
        // dates are refused.
        page->firstIndex = 50;
        page->queries.clear();
        page->searchAction(nullptr);
        EXPECT_EQ(page->firstIndex, 0);
        if (c.message) {
            EXPECT_EQ(alertText(), std::string("提示信息|") + c.message + "|确定");
            EXPECT_TRUE(page->queries.empty());
            answerAlert(0);
        } else {
            EXPECT_EQ(alertText(), "");
            EXPECT_EQ(page->queries.size(), 1u);
        }
    }
}

TEST_F(Pages, QueryDatesUseTheCalendarYear) {
    // 2012-12-31 12:00 UTC lies in ISO week 1 of 2013; the query must still say 2012.
    EXPECT_EQ(WTDateSearchViewController::queryDateText(ns::Date{1356955200}), "20121231");
    // One day (86400 seconds) later, at noon again, the calendar year does change.
    EXPECT_EQ(WTDateSearchViewController::queryDateText(ns::Date{1357041600}), "20130101");
}

TEST_F(Pages, DateFieldOpensThePickerAndTakesItsDate) {
    auto page = show(std::make_shared<Dated>());
    ui::TextField* from = page->searchRangeToolbar->fromDateTextField();
    cg::Rect r = from->convertRectTo(from->bounds(), nullptr);
    tap(cg::Point(r.midX(), r.midY()));
    advance(0.5);
    ASSERT_TRUE(page->popoverController()->isPopoverVisible());
    snapshot("trade_window_date_picker");
    ui::DatePicker* picker = page->datePickerController()->datePickerView();
    // The picker must open on the field's present date, not on a date of its own.
    EXPECT_EQ(picker->date(), *page->searchRangeToolbar->fromDate());
    picker->setDate(ns::Date{1356955200});
    // Stands for the user turning the wheels: the event carries the picker's date into the range
    // view and the field's text.
    picker->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(page->searchRangeToolbar->fromDate(), ns::Date{1356955200});
    EXPECT_EQ(from->text(), WTSearchRangeView::textFieldDateFormatter(ns::Date{1356955200}));
    // The tap opened the picker without leaving the field, or anything else, as first responder.
    EXPECT_EQ(window->firstResponder(), nullptr);
}

}  // namespace
