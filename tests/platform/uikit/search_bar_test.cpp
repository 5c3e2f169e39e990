/*
 * Runs one search from start to cancel: tapping the bar begins it, typed text filters the names
 * into a separate results table, a pick is reported, and Cancel brings back the plain list. One
 * object is data source and delegate for both tables, so its callbacks compare the table they are
 * given with the results table to choose between the full and the filtered names. The log it keeps
 * shows which callbacks ran and in what order.
 */
#include "control_fixture.h"
#include "uikit/keyboard.h"
#include "uikit/search_bar.h"
#include "uikit/table_view_controller.h"

using namespace ui;
using namespace uitest;

namespace {

// A list of names that the search narrows; one object serves both tables and tells them apart.
class Names : public TableViewController, public SearchDisplayDelegate {
public:
    std::vector<std::string> all{"alpha", "beta", "gamma", "delta"};
    std::vector<std::string> found;
    std::string log;
    // Borrowed from the test. While it is null, the row and cell callbacks answer from the full
    // list.
    SearchDisplayController* search = nullptr;

    int numberOfRowsInSection(TableView& t, int) override {
        return int(search && &t == search->searchResultsTableView() ? found.size() : all.size());
    }
    ns::Ref<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
        auto c = std::make_shared<TableViewCell>();
        // Must choose the same list as the row count does; otherwise a row valid for one list
        // could index past the end of the other.
        auto& v = search && &t == search->searchResultsTableView() ? found : all;
        c->textLabel()->setText(v[size_t(p.row)]);
        return c;
    }
    void didSelectRowAtIndexPath(TableView& t, IndexPath p) override {
        // The row number counts within the table that was tapped: delta is row 1 of the results
        // for "ta" but row 3 of the full list.
        log += std::string(&t == search->searchResultsTableView() ? "picked " : "row ") + std::to_string(p.row) + ";";
    }
    void searchDisplayControllerWillBeginSearch(SearchDisplayController&) override { log += "willBegin;"; }
    void searchDisplayControllerDidBeginSearch(SearchDisplayController&) override { log += "didBegin;"; }
    void searchDisplayControllerWillEndSearch(SearchDisplayController&) override { log += "willEnd;"; }
    void searchDisplayControllerDidEndSearch(SearchDisplayController&) override { log += "didEnd;"; }
    bool shouldReloadTableForSearchString(SearchDisplayController&, const std::string& text) override {
        log += "reload '" + text + "';";
        found.clear();
        // Matches anywhere in the name and respects case: "ta" keeps beta and delta, in list
        // order. An empty string would keep all four. The list is refilled before returning true,
        // which has the results table reload from it.
        for (auto& n : all)
            if (n.find(text) != std::string::npos) found.push_back(n);
        return true;
    }
};

}  // namespace

TEST_F(ControlTest, SearchNarrowsTheListInAResultsTableAndCancelRestoresIt) {
    auto names = std::make_shared<Names>();
    names->setContentSizeForViewInPopover(Size(400, 500));
    auto bar = std::make_shared<SearchBar>(Rect(0, 0, 400, 0));
    auto search = std::make_shared<SearchDisplayController>(bar.get(), names.get());
    names->search = search.get();
    search->setDelegate(names);
    search->setSearchResultsDataSource(names);
    search->setSearchResultsDelegate(names);
    auto holder = std::make_shared<View>(Rect(100, 100, 400, 544));
    window->addSubview(holder);
    holder->addSubview(bar);
    names->view()->setFrame(Rect(0, 44, 400, 500));
    holder->addSubview(names->viewRef());
    // Layout has to run before cells are counted, as the table makes its visible cells then.
    window->layoutAndDisplay();
    EXPECT_EQ(names->tableView()->visibleCells().size(), 4u);

    // The holder starts at (100, 100), so this is (100, 22) within the bar, halfway down the 44
    // points left above the list.
    tap(200, 122);  // the bar's field
    window->sendText("ta");
    window->layoutAndDisplay();
    EXPECT_EQ(names->log, "willBegin;didBegin;reload 'ta';");
    EXPECT_TRUE(search->isShowingResults());
    std::vector<std::string> shown;
    for (auto* c : search->searchResultsTableView()->visibleCells()) shown.push_back(c->textLabel()->text());
    EXPECT_EQ(shown, (std::vector<std::string>{"beta", "delta"}));
    EXPECT_EQ(names->tableView()->visibleCells().size(), 4u);  // the list under it is untouched

    // Text from code asks nothing.
    names->log.clear();
    bar->setText("x");
    EXPECT_EQ(names->log, "");

    // A pick in the results reaches the shared delegate as a results-table row.
    Rect row = search->searchResultsTableView()->rectForRowAtIndexPath({0, 1});
    // Taps take screen points, hence the conversion out of the table. Row 1 still exists because
    // setting "x" from code did not refilter: the results are still beta and delta.
    Point p = search->searchResultsTableView()->convertPointTo(Point(row.midX(), row.midY()), nullptr);
    tap(p.x, p.y);
    EXPECT_EQ(names->log, "picked 1;");

    names->log.clear();
    Rect cancel = bar->cancelButton()->convertRectTo(bar->cancelButton()->bounds(), nullptr);
    tap(cancel.midX(), cancel.midY());
    advance(1);
    // Cancel also empties the bar, yet no "reload" entry appears: that clearing does not ask for a
    // new search.
    EXPECT_EQ(names->log, "willEnd;didEnd;");
    EXPECT_FALSE(search->isActive());
    EXPECT_FALSE(search->isShowingResults());
    EXPECT_EQ(bar->text(), "");
    EXPECT_FALSE(Keyboard::isVisible());
}
