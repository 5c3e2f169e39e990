/*
 * Shows a copied list of strings in a table whose data source and delegates are this controller. A
 * selection or a delete press comes back as a row, which is checked against the list before its
 * string goes to the popover's delegate. Both paths hold the controller alive during that call, as
 * the delegate may drop it.
 */
#include "trade_kit/WTTableViewPopoverController.h"

void WTTableViewPopoverController::loadView() {
    cg::Size s = contentSizeForViewInPopover();
    auto table = std::make_shared<WTCustomCellTable>(cg::Rect(0, 0, s.width, s.height), ui::TableViewStyle::Plain);
    table->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    auto self = ns::self(this);
    table->setDataSource(ns::Weak<ui::TableViewDataSource>(self));
    table->setDelegate(ns::Weak<ui::TableViewDelegate>(self));
    table->setDeleteDelegate(ns::Weak<WTCustomCellDeleteDelegate>(self));
    setView(table);
}

void WTTableViewPopoverController::viewDidLoad() {
    setContentSizeForViewInPopover(cg::Size(300, 280));
    // A list set before the view existed stays.
    if (!dataSet_) setContentData(std::vector<std::string>{});
}

void WTTableViewPopoverController::viewDidUnload() {
    contentData_.clear();
    // The next viewDidLoad then starts with an empty list, unless the owner has set one again by
    // then.
    dataSet_ = false;
}

void WTTableViewPopoverController::setContentData(const std::optional<std::vector<std::string>>& data) {
    contentData_ = data.value_or(std::vector<std::string>{});
    dataSet_ = true;
    // Before loading, the list is just stored; viewDidLoad leaves it alone because dataSet_ is
    // true.
    if (isViewLoaded()) tableView()->reloadData();
}

int WTTableViewPopoverController::numberOfRowsInSection(ui::TableView&, int) { return int(contentData_.size()); }

ns::Ref<ui::TableViewCell> WTTableViewPopoverController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<WTCustomCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = WTCustomCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    if (path.row >= 0 && size_t(path.row) < contentData_.size()) cell->textLabel()->setText(contentData_[size_t(path.row)]);
    if (tableStyle_ == 1) {
        cell->setHasDelBtn(true);
        cell->setTableView(ns::Weak<ui::TableView>(std::static_pointer_cast<ui::TableView>(table.shared_from_this())));
    } else {
        // A reused cell may still carry the button from an earlier style, so it is switched off
        // explicitly.
        cell->setHasDelBtn(false);
    }
    return cell;
}

void WTTableViewPopoverController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || size_t(path.row) >= contentData_.size()) return;
    auto keep = shared_from_this();
    // A copy, since the delegate may replace the list while it handles the string.
    std::string chosen = contentData_[size_t(path.row)];
    if (auto d = delegate_.lock()) d->popoverTableViewController_didSelectString(*this, chosen);
}

void WTTableViewPopoverController::tableView_deleteActionOnIndex(ui::TableView& table, ui::IndexPath path) {
    if (!isViewLoaded() || &table != tableView()) return;
    if (path.row < 0 || size_t(path.row) >= contentData_.size()) return;
    auto keep = shared_from_this();
    std::string removed = contentData_[size_t(path.row)];
    // Removed before the delegate is told: with A, B, C and row 1 deleted, contentData() is
    // already A, C when the delegate receives B and row 1.
    contentData_.erase(contentData_.begin() + path.row);
    if (auto d = delegate_.lock()) d->popoverTableViewController_didDeleteString_atIndex(*this, removed, path);
    tableView()->reloadData();
}
