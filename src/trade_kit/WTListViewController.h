#pragma once
// The base of the trade pages that show one paged reply as a grid (25 rows a page), and of the lists
// that fund and transfer screens embed: an embedding owner is its delegate and hears the taps (no detail
// alert then) and every configured cell.
#include "trade_kit/WTGridPageController.h"

class WTListViewControllerDelegate {
public:
    virtual ~WTListViewControllerDelegate() = default;
    // True when the owner handled the tap (the list then shows no detail alert); an owner that does not
    // take taps leaves the default.
    virtual bool listView_didClickAtRow(WTListView& list, int row) {
        (void)list, (void)row;
        return false;
    }
    virtual void listView_didEditCell_column_row(WTListView& list, ui::TableViewCell& cell, WTListColumn& column,
                                                 int row) {
        (void)list, (void)cell, (void)column, (void)row;
    }
};

class WTListViewController : public WTGridPageController {
public:
    WTListViewController() { maxItemsCount = 25; }

    void setDelegate(ns::Weak<WTListViewControllerDelegate> d) { delegate_ = std::move(d); }
    ns::Ref<WTListViewControllerDelegate> delegate() const { return delegate_.lock(); }

    // A page view of the application frame holding the grid (68 points high until it knows its rows),
    // the two hidden pull panels and the spinner; the grid follows the page view's frame.
    void loadView() override;

protected:
    void cellDidConfigure(ui::TableViewCell& cell, WTListColumn& column, int row) override;
    bool rowWasTapped(int row) override;

private:
    ns::Weak<WTListViewControllerDelegate> delegate_;
};
