// The running application's bed works the screen as a customer does: a tap waits until it would reach the control
// it names (a veil over it takes it otherwise), fails naming the cover when it never would, and an alert is
// pressed once the one the step expects shows.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/running_app.h"
#include "foundation/run_loop.h"
#include "trade_kit/WTWaitingView.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"
#include "uikit/text_field.h"

namespace {

struct PressedButtons : ui::AlertViewDelegate {
    std::vector<int> pressed;
    void alertViewClickedButtonAtIndex(ui::AlertView&, int index) override { pressed.push_back(index); }
};

class BedTaps : public testsupport::RunningAppTest {
public:
    BedTaps() : RunningAppTest({.folder = "testbed-taps"}) {}

protected:
    ns::Ref<ui::Button> button;
    ns::Ref<ui::TextField> field;
    ns::Ref<WTWaitingView> veil;
    int taps = 0;

    // A button and a field on top of the application's screen, and the veil a screen lays over itself while its
    // request is awaited, over both.
    void SetUp() override {
        RunningAppTest::SetUp();
        if (HasFatalFailure()) return;
        ui::Window& w = *host->window();
        button = std::make_shared<ui::Button>(ui::ButtonType::Custom, cg::Rect(300, 400, 160, 60));
        button->addTarget(this, [this](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
        field = std::make_shared<ui::TextField>(cg::Rect(300, 500, 160, 40));
        veil = WTWaitingView::create(w.bounds());
        veil->setMessage("正在登录...");
        for (const ns::Ref<ui::View>& v : std::vector<ns::Ref<ui::View>>{button, field, veil}) w.addSubview(v);
        veil->startAnimating();
        host->advance(0.1);
    }
    void TearDown() override {
        ns::RunLoop::Current().cancelPerforms(this);
        if (field) field->resignFirstResponder();
        for (const ns::Ref<ui::View>& v : std::vector<ns::Ref<ui::View>>{button, field, veil})
            if (v) v->removeFromSuperview();
        RunningAppTest::TearDown();
    }
    // The veil goes `seconds` later on the interface's clock, as when the answer it waits for comes.
    void liftVeilAfter(double seconds) {
        ns::RunLoop::Current().performAfter(seconds, this, "lift", [v = veil] {
            v->stopAnimating();
            v->setHidden(true);
        });
    }
};

// The veil lies over the controls for a moment: the tap and the typing wait for it to go, then land.
TEST_F(BedTaps, ATapAndTypingLandOnceTheVeilGoes) {
    liftVeilAfter(1);
    const double start = host->clock().now();
    tapView(*button);
    EXPECT_EQ(taps, 1);
    EXPECT_GE(host->clock().now() - start, 1.0);

    veil->setHidden(false);
    liftVeilAfter(1);
    typeInto(*field, "600000");
    EXPECT_EQ(field->text(), "600000");
}

// The veil stays: the tap fails the test there, naming the veil and its words, and taps nothing; the keys are not
// typed. A test of the veil itself taps it on purpose, and the veil takes the tap.
TEST_F(BedTaps, ATapThatNeverReachesItsControlFailsNamingTheCover) {
    waitLimit = 1;
    EXPECT_NONFATAL_FAILURE(tapView(*button), "WTWaitingView \"正在登录...\"");
    EXPECT_NONFATAL_FAILURE(typeInto(*field, "600000"), "WTWaitingView \"正在登录...\"");
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(field->text(), "");

    tapCovered(*button);
    EXPECT_EQ(taps, 0);
    veil->setHidden(true);
    EXPECT_NONFATAL_FAILURE(tapCovered(*button), "nothing covers");
    EXPECT_EQ(taps, 1);
}

// An alert that comes a moment after the step (with an answer) is pressed once it shows; another alert is not
// pressed for it, and a control under an alert is covered by it.
TEST_F(BedTaps, AnAlertIsPressedOnceTheExpectedOneShows) {
    veil->setHidden(true);
    auto heard = std::make_shared<PressedButtons>();
    ns::RunLoop::Current().performAfter(1, this, "ask", [heard] {
        std::make_shared<ui::AlertView>("提示信息", "是否继续？", heard, "取消", std::vector<std::string>{"确定"})->show();
    });
    pressAlert("确定");
    EXPECT_EQ(heard->pressed, std::vector<int>{1});

    ns::RunLoop::Current().performAfter(0.5, this, "ask", [heard] {
        std::make_shared<ui::AlertView>("提示信息", "是否继续？", heard, "取消", std::vector<std::string>{"确定"})->show();
    });
    answerAlert("提示信息|是否继续？|取消|确定", 0);
    EXPECT_EQ(heard->pressed, (std::vector<int>{1, 0}));

    std::make_shared<ui::AlertView>("提示信息", "请稍后再试。", heard, "返回")->show();
    host->advance(0.5);
    waitLimit = 1;
    EXPECT_NONFATAL_FAILURE(answerAlert("提示信息|是否继续？|取消|确定", 1), "提示信息|请稍后再试。|返回");
    EXPECT_NONFATAL_FAILURE(tapView(*button), "with the alert 提示信息|请稍后再试。|返回");
    EXPECT_EQ(heard->pressed, (std::vector<int>{1, 0}));
    EXPECT_EQ(taps, 0);
}

}  // namespace
