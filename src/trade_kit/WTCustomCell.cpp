/*
 * Carries a touch on a row's delete button up to the table's delete delegate, and places that
 * button when the row is laid out. The touch passes from the button to its cell, from there to the
 * table the cell was given, which finds the row's index path and calls the delegate. The links
 * upward are weak, so a press with no table or delegate left ends quietly.
 */
#include "trade_kit/WTCustomCell.h"
#include "trade_kit/WTStyle.h"


void WTCustomCellTable::onDelete(WTCustomCell* cell) {
    auto path = indexPathForCell(cell);
    if (!path) return;
    // The delegate may let go of the table while it deletes the row; this reference keeps it alive
    // until the call returns.
    auto keep = shared_from_this();
    if (auto d = deleteDelegate_.lock()) d->tableView_deleteActionOnIndex(*this, *path);
}

ns::Ref<WTCustomCell> WTCustomCell::create(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = std::make_shared<WTCustomCell>(style, reuseIdentifier);
    ns::Weak<WTCustomCell> weak = cell;
    // Added here because the constructor has no shared owner to take a weak reference from: a cell
    // made without create() has a button that does nothing.
    cell->deleteButton_->addTarget(
        cell.get(), [weak](ui::Control& b) { if (auto c = weak.lock()) c->deleteAction(&b); },
        ui::ControlEventTouchDown);
    return cell;
}

WTCustomCell::WTCustomCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    WTStyleCellLabel(*this);
    deleteButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom, cg::Rect());
    deleteButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    deleteButton_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    deleteButton_->setBackgroundColor(backgroundColor());
    deleteButton_->setHidden(true);
    contentView()->addSubview(deleteButton_);
}

void WTCustomCell::setHasDelBtn(bool on) {
    hasDelBtn_ = on;
    setNeedsLayout();
}

void WTCustomCell::deleteAction(ui::Control*) {
    auto keep = shared_from_this();
    if (auto* table = dynamic_cast<WTCustomCellTable*>(tableView())) table->onDelete(this);
}

void WTCustomCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (!hasDelBtn_) {
        deleteButton_->setHidden(true);
        return;
    }
    auto normal = WTTradeImage("Cell_Delete_Normal.png");
    deleteButton_->setImage(normal, ui::ControlStateNormal);
    deleteButton_->setImage(WTTradeImage("Cell_Delete_Down.png"), ui::ControlStateHighlighted);
    cg::Size s = normal ? normal->size() : cg::Size();
    cg::Rect b = contentView()->bounds();
    // Ten points in from the right edge: with a 320-point content view and a 30-point image, x is
    // 320 - 10 - 30 = 280. Without an image the button has no size.
    deleteButton_->setFrame(cg::Rect(b.maxX() - 10 - s.width, 12, s.width, s.height));
    deleteButton_->setHidden(false);
}
