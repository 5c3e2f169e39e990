// The small widgets of the page kit: the pull-to-load panel, the text field with buttons, the date bar and the
// waiting veil.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "trade_kit/WTRefreshTableHeaderView.h"
#include "trade_kit/WTSearchRangeView.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTWaitingView.h"
#include "tw_fixture.h"

namespace {

using Widgets = twtest::TwTest;

// The angle comes from the first column of the view's transform. atan2 answers between -pi and pi,
// so a half turn may read as either end, depending on the sign of a tiny rounding error; a check
// for a half turn must therefore compare the absolute value.
double angle(const ui::View& v) { return std::atan2(v.transform().b, v.transform().a); }

// Style 1 is the panel above the rows and asks for a pull down, style 2 the one below and asks for
// a pull up. At rest the two arrows are opposite: direction 1 goes with an unturned arrow,
// direction 0 with one turned by pi.
TEST_F(Widgets, PullPanelTextsAndArrowByStyleAndState) {
    WTRefreshTableHeaderView top(cg::Rect(0, -80, 700, 80), 1), bottom(cg::Rect(0, 0, 700, 80), 2);
    EXPECT_EQ(top.stateMessageLab()->text(), "继续向下拖动可加载数据");
    EXPECT_EQ(bottom.stateMessageLab()->text(), "继续向上拖动可加载数据");
    EXPECT_EQ(top.arrowDeriction(), 1);
    EXPECT_EQ(bottom.arrowDeriction(), 0);
    advance(0.5);
    EXPECT_NEAR(std::fabs(angle(*bottom.arrowImage())), std::numbers::pi, 1e-9);
    EXPECT_NEAR(angle(*top.arrowImage()), 0, 1e-9);
    EXPECT_EQ(top.arrowImage()->frame(), cg::Rect(26, 0, 68, 80));
    // The total's label fills the lowest third of the panel: with a height of 80 it starts at
    // 53.33 and is 26.67 high, so it ends at the panel's lower edge.
    EXPECT_EQ(top.totalMessageLab()->frame(), cg::Rect(0, 160 / 3.0, 700, 80 / 3.0));

    // Pulling turns each arrow over; a second identical state starts no animation.
    top.setMessage(std::string("松开即刻加载数据[1-25]"), 1);
    EXPECT_EQ(top.stateMessageLab()->text(), "继续向下拖动可加载数据");  // shown at the next setState
    top.setState(1);
    bottom.setState(1);
    EXPECT_EQ(top.stateMessageLab()->text(), "松开即刻加载数据[1-25]");
    EXPECT_EQ(bottom.stateMessageLab()->text(), "放开自动加载数据");
    EXPECT_EQ(top.arrowDeriction(), 0);
    EXPECT_EQ(bottom.arrowDeriction(), 1);
    // The turns begun by setState(1) must end first, or the check below would find them still
    // running and say nothing about the repeated state.
    advance(0.5);
    top.setState(1);
    EXPECT_FALSE(ui::View::hasRunningAnimations());
    top.setState(2);
    EXPECT_EQ(top.stateMessageLab()->text(), "加载中...");

    // State 5 and a message for state 3 change nothing that shows. A message of nullopt for state
    // 0 leaves the built-in text in place, as the return to state 0 below proves.
    top.setState(5);
    top.setMessage(std::nullopt, 0);
    top.setMessage(std::string("ignored"), 3);
    EXPECT_EQ(top.stateMessageLab()->text(), "加载中...");
    EXPECT_EQ(top.arrowDeriction(), 0);
    top.setState(0);
    EXPECT_EQ(top.stateMessageLab()->text(), "继续向下拖动可加载数据");

    top.setLastUpdateMessage(std::string("上次更新数据[1-25]"));
    top.setLastUpdateMessage(std::nullopt);
    EXPECT_EQ(top.lastUpdateMessageLab()->text(), "");
    // A style that is neither 1 nor 2 has no text of its own for the resting state.
    WTRefreshTableHeaderView other(cg::Rect(0, 0, 100, 80), 7);
    EXPECT_EQ(other.stateMessageLab()->text(), "");
}

// Keeps the button numbers in the order of the presses, so that one comparison checks both which
// button was reported and when.
class FieldOwner : public ns::Object, public WTTextFieldDelegate {
public:
    void textField(WTTextField&, int button) override { pressed.push_back(button); }
    std::vector<int> pressed;
};

// Bit 2 of the style shows the left button and bit 4 the right one, so 6 shows both; 8 has neither
// bit and shows none.
TEST_F(Widgets, TextFieldButtonsFollowTheStyleBits) {
    struct Case {
        int style;
        bool left, right;
    } cases[] = {{0, false, false}, {2, true, false}, {4, false, true}, {6, true, true}, {8, false, false}};
    for (const Case& c : cases) {
        auto f = WTTextField::create(cg::Rect(0, 0, 200, 30), c.style);
        EXPECT_EQ(f->leftViewMode() == ui::TextFieldViewMode::Always, c.left) << c.style;
        EXPECT_EQ(f->rightViewMode() == ui::TextFieldViewMode::Always, c.right) << c.style;
    }
    auto field = WTTextField::create(cg::Rect(100, 300, 240, 30), 6);
    auto owner = std::make_shared<FieldOwner>();
    field->setDelegate(owner);
    window->addSubview(field);
    window->layoutAndDisplay();
    // The centre is in the window's coordinates, without the turn that screenCentre adds, which
    // suffices while the window keeps its first orientation.
    auto centre = [&](ui::View* v) {
        cg::Rect r = v->convertRectTo(v->bounds(), nullptr);
        return cg::Point(r.midX(), r.midY());
    };
    tap(centre(field->leftButton()));
    tap(centre(field->rightButton()));
    // The delegate hears 1 for the left button and 2 for the right, which are not the style bits 2
    // and 4.
    EXPECT_EQ(owner->pressed, (std::vector<int>{1, 2}));

    field->setButtonStyle(4);
    EXPECT_EQ(field->leftViewMode(), ui::TextFieldViewMode::Never);
    EXPECT_EQ(field->rightViewMode(), ui::TextFieldViewMode::Always);
    // With style 4 the field has no left button, so a left image set now is expected to leave the
    // button's image as it was.
    auto before = field->leftButton()->imageForState(ui::ControlStateNormal);
    field->setLeftButtonImage(WTTradeImage("Btn_Left_Normal.png"), WTTradeImage("Btn_Left_Down.png"));
    EXPECT_EQ(field->leftButton()->imageForState(ui::ControlStateNormal), before);
    field->setRightButtonImage(WTTradeImage("Btn_Down_Normal.png"), WTTradeImage("Btn_Down_Down.png"));
    EXPECT_NE(field->rightButton()->imageForState(ui::ControlStateNormal), nullptr);
    EXPECT_EQ(field->backgroundColor(), cg::kWhite);
}

TEST_F(Widgets, DateBarFieldsOpenNoKeyboard) {
    auto bar = WTSearchRangeView::create(cg::Rect(0, 100, 768, 44));
    window->addSubview(bar);
    int touchedDown = 0;
    // Counting touches proves that the tap reached the field; without it, the absence of a first
    // responder could just mean that the tap missed.
    bar->fromDateTextField()->addTarget(this, [&](ui::Control&) { ++touchedDown; }, ui::ControlEventTouchDown);
    ns::Date day{1356912000};  // 2012-12-31 00:00 UTC
    bar->setFromDate(day);
    EXPECT_EQ(bar->fromDateTextField()->text(), ns::formatDate(day, ns::DateStyle::Medium, ns::DateStyle::None));
    cg::Rect f = bar->fromDateTextField()->convertRectTo(bar->fromDateTextField()->bounds(), nullptr);
    tap(cg::Point(f.midX(), f.midY()));
    EXPECT_EQ(touchedDown, 1);
    EXPECT_EQ(window->firstResponder(), nullptr);

    bar->setFromDate(std::nullopt);
    EXPECT_FALSE(bar->fromDate());
    EXPECT_EQ(bar->fromDateTextField()->text(), "");

    std::vector<double> xs;
    for (ui::View* v : std::vector<ui::View*>{bar->fromDateTextField(), bar->toDateTextField(), bar->searchBtn()})
        xs.push_back(v->frame().origin.x);
    EXPECT_EQ(xs, (std::vector<double>{110, 420, 625}));
    // The fields follow the bar's height with a margin of 5 above and below: 70 - 2 * 5 = 60.
    bar->setFrame(cg::Rect(0, 100, 768, 70));
    for (ui::View* v : std::vector<ui::View*>{bar->fromDateTextField(), bar->searchBtn()}) {
        EXPECT_EQ(v->frame().origin.y, 5);
        EXPECT_EQ(v->frame().height(), 60);
    }
}

// The message shows only while the veil animates. One set before a stop and a start is gone
// afterwards, so a caller that wants words must set them once the veil runs.
TEST_F(Widgets, WaitingVeil) {
    auto veil = WTWaitingView::create(cg::Rect(0, 0, 600, 400));
    window->addSubview(veil);
    veil->setMessage("请稍候");
    veil->stopAnimating();
    EXPECT_TRUE(veil->waitingMsgView()->isHidden());
    veil->startAnimating();
    EXPECT_TRUE(veil->indicatorView()->isAnimating());
    EXPECT_FALSE(veil->waitingMsgView()->isHidden());
    EXPECT_EQ(veil->waitingMsgView()->text(), "");
    EXPECT_FALSE(veil->textViewShouldBeginEditing(*veil->waitingMsgView()));
}

}  // namespace
