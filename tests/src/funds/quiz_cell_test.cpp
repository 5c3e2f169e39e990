// The risk questionnaire's answer cell.
#include "funds/WTQuizAnswerCell.h"
#include "../trade_kit/tw_fixture.h"

namespace {

using Widgets = twtest::TwTest;

TEST_F(Widgets, QuizCellTicksAsItsStateSays) {
    WTQuizAnswerCell cell(ui::TableViewCellStyle::Default, "quiz");
    auto unticked = cell.checkImageView()->image();
    cell.checkState(false);
    EXPECT_EQ(cell.checkImageView()->image(), unticked);
    cell.checkState(true);
    EXPECT_NE(cell.checkImageView()->image(), unticked);
    cell.setChecked(false);  // a plain store: the image follows at the next layout
    EXPECT_NE(cell.checkImageView()->image(), unticked);
    cell.layoutSubviews();
    EXPECT_EQ(cell.checkImageView()->image()->pngData(), unticked->pngData());
}

}  // namespace
