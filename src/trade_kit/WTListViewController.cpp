/*
 * Builds the page view with its grid and forwards configured cells and row taps to a weakly held
 * delegate; without one, a tap counts as unhandled.
 */
#include "trade_kit/WTListViewController.h"

void WTListViewController::loadView() {
    auto page = makeGridPageView();
    setView(page);
    loadGrid(*page, 0);
}

void WTListViewController::cellDidConfigure(ui::TableViewCell& cell, WTListColumn& column, int row) {
    if (auto d = delegate_.lock()) d->listView_didEditCell_column_row(*listView, cell, column, row);
}

bool WTListViewController::rowWasTapped(int row) {
    auto d = delegate_.lock();
    return d && d->listView_didClickAtRow(*listView, row);
}
