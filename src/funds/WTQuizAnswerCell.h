#pragma once
// A ticked or unticked answer row of the risk-tolerance questionnaire: a tick image at the left and the
// answer text beside it.
#include <string>

#include "uikit/image_view.h"
#include "uikit/table_view.h"

class WTQuizAnswerCell : public ui::TableViewCell {
public:
    WTQuizAnswerCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    // A change shows the ticked or unticked image at once; the same value changes nothing.
    void checkState(bool checked);
    // Plain store: the image follows at the next layout pass.
    void setChecked(bool checked) { checked_ = checked; }
    bool checked() const { return checked_; }
    void setTitle(const std::string& title) { title_ = title; }
    const std::string& title() const { return title_; }
    ui::ImageView* checkImageView() const { return imageView_.get(); }

    void layoutSubviews() override;

private:
    void showImage();

    bool checked_ = false;
    std::string title_;
    ns::Ref<ui::ImageView> imageView_;
};
