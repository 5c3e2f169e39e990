/*
 * Keeps an answer row's tick image in step with its checked flag. checkState swaps the image
 * itself; a flag stored without it is picked up by layoutSubviews, which therefore calls showImage
 * again.
 */
#include "funds/WTQuizAnswerCell.h"
#include "trade_kit/WTStyle.h"


WTQuizAnswerCell::WTQuizAnswerCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    WTStyleCellLabel(*this);
    imageView_ = std::make_shared<ui::ImageView>(cg::Rect());
    contentView()->addSubview(imageView_);
    showImage();
}

void WTQuizAnswerCell::showImage() {
    imageView_->setImage(WTTradeImage(checked_ ? "Cell_checked.png" : "Cell_unchecked.png"));
}

void WTQuizAnswerCell::checkState(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    showImage();
}

void WTQuizAnswerCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    cg::Rect b = contentView()->bounds();
    textLabel()->setFrame(cg::Rect(b.origin.x + 40, 8, b.width(), 30));
    showImage();
    // Both states take the ticked image's size, so the frame stays put when the state changes; a
    // missing image gives an empty frame.
    auto checkedImage = WTTradeImage("Cell_checked.png");
    cg::Size s = checkedImage ? checkedImage->size() : cg::Size();
    imageView_->setFrame(cg::Rect(b.origin.x + 10, 12, s.width, s.height));
}
