/*
 * Puts delegate calls around the base table's reload and touch end; the delegate is kept here
 * under its wider type as well as in the base.
 */
#include "trade_kit/WTTableView.h"

WTTableView::WTTableView(const cg::Rect& frame) : ui::TableView(frame, ui::TableViewStyle::Plain) {}

void WTTableView::setDelegate(ns::Weak<WTTableViewDelegate> d) {
    wtDelegate_ = d;
    ui::TableView::setDelegate(ns::Weak<ui::TableViewDelegate>(d.lock()));
}

void WTTableView::reloadData() {
    // The delegate may release the table in these calls; this reference keeps it alive until the
    // end.
    auto keep = shared_from_this();
    if (auto d = wtDelegate_.lock()) d->tableViewWillReloadData(*this);
    ui::TableView::reloadData();
    if (auto d = wtDelegate_.lock()) d->tableViewDidReloadData(*this);
}

void WTTableView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    ui::TableView::touchesEnded(touches, event);
    if (touches.empty()) return;
    auto keep = shared_from_this();
    auto path = indexPathForRowAtPoint(touches.front()->locationInView(this));
    if (auto d = wtDelegate_.lock()) d->tableView_didClickAtIndexPath(*this, path);
}
