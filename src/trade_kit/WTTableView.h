#pragma once
// The row list inside a grid column: a plain table that reports every touch end as a click on the row
// under it (or on none), and tells its delegate before and after every reload. Its own row selection
// stays off.
#include <optional>

#include "uikit/table_view.h"

class WTTableView;

class WTTableViewDelegate : public ui::TableViewDelegate {
public:
    // path: the row under the ending touch, or nothing when the touch was below the last row.
    virtual void tableView_didClickAtIndexPath(WTTableView& table, std::optional<ui::IndexPath> path) {
        (void)table, (void)path;
    }
    virtual void tableViewWillReloadData(WTTableView& table) { (void)table; }
    virtual void tableViewDidReloadData(WTTableView& table) { (void)table; }
};

class WTTableView : public ui::TableView {
public:
    explicit WTTableView(const cg::Rect& frame = cg::Rect());

    // Also the table's delegate.
    void setDelegate(ns::Weak<WTTableViewDelegate> d);
    // Reloads between tableViewWillReloadData and tableViewDidReloadData.
    void reloadData();

    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    ns::Weak<WTTableViewDelegate> wtDelegate_;
};
