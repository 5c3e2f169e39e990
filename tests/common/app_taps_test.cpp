// The running application's bed works the screen as a customer does: a tap waits until it would reach the control
// it names (a veil over it takes it otherwise), fails naming the cover when it never would, and an alert is
// pressed once the one the step expects shows.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/running_app.h"
#include "common/trade_engine.h"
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

// Shows a notice and, each time its button closes it, shows it again, `times` showings in all: as the trade engine's
// notice of a server away comes again at the next failed connection, at the worst at once.
struct ComingBack : ui::AlertViewDelegate {
    ns::Weak<ComingBack> self;
    std::string words;
    int times = 0;
    int shown = 0;
    void show() {
        ++shown;
        std::make_shared<ui::AlertView>("提示", words, self, "关闭")->show();
    }
    void alertViewClickedButtonAtIndex(ui::AlertView&, int) override {
        if (shown < times) show();
    }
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
    // The notice of those words, shown `times` times (each time it is closed but the last).
    std::shared_ptr<ComingBack> notice(const std::string& words, int times) {
        auto n = std::make_shared<ComingBack>();
        n->self = n;
        n->words = words;
        n->times = times;
        n->show();
        host->advance(0.1);
        return n;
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

// A notice the test expects, over the veil and back at once each time it is closed: the step closes it with its button
// until it stays away, waits for the veil to go, and taps. Closed as often as the bound allows and back again, it fails
// the step, naming it. tapReaching stops at it all the same, and so does a step of a test that expects other words.
TEST_F(BedTaps, AStepClosesANoticeTheTestExpectsAndTapsAgain) {
    const std::string words = testsupport::kNoServerNotice;
    const std::string shows = "with the alert 提示|" + words + "|关闭";
    const double start = host->clock().now();
    liftVeilAfter(3);
    auto back = notice(words, 4);
    {
        const auto expected = expectNotices({words});
        tapView(*button);
        EXPECT_EQ(taps, 1);
        EXPECT_GE(host->clock().now() - start, 3.0);
        EXPECT_EQ(back->shown, 4);
        EXPECT_EQ(alertText(), "");

        back = notice(words, 100);
        waitLimit = 1;
        EXPECT_NONFATAL_FAILURE(tapView(*button), shows + ", after " + std::to_string(kNoticeCloses) + " notices it");
        EXPECT_EQ(back->shown, kNoticeCloses + 1);
        EXPECT_NONFATAL_FAILURE(tapReaching(*button), shows);
    }
    EXPECT_NONFATAL_FAILURE(tapView(*button), shows);
    {
        const auto expected = expectNotices({testsupport::kLinkFailedNotice});
        EXPECT_NONFATAL_FAILURE(typeInto(*field, "600000"), shows);
    }
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(back->shown, kNoticeCloses + 1);
}

// A notice in front of another alert stops answerAlert while the test does not expect it. Expected, pressAlert closes
// it and presses the alert, and a step taps once the notice, come again, is closed too; with another alert left in
// front, the step fails naming that one.
TEST_F(BedTaps, ANoticeTheTestExpectsIsClosedAndAnyOtherCoverStillFailsTheStep) {
    veil->setHidden(true);
    const std::string words = testsupport::kNoServerNotice;
    auto heard = std::make_shared<PressedButtons>();
    auto ask = [&] {
        std::make_shared<ui::AlertView>("提示信息", "是否继续？", heard, "取消", std::vector<std::string>{"确定"})->show();
    };
    auto back = notice(words, 2);
    ask();  // behind the notice
    waitLimit = 1;
    EXPECT_NONFATAL_FAILURE(answerAlert("提示信息|是否继续？|取消|确定", 1), "the alert shows 提示|" + words + "|关闭");
    EXPECT_EQ(heard->pressed, std::vector<int>{});
    const auto expected = expectNotices({words});
    pressAlert("确定");
    EXPECT_EQ(heard->pressed, std::vector<int>{1});
    EXPECT_EQ(back->shown, 2);  // back, behind the question
    tapView(*button);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(alertText(), "");

    back = notice(words, 1);
    ask();
    EXPECT_NONFATAL_FAILURE(tapView(*button), "with the alert 提示信息|是否继续？|取消|确定");
    EXPECT_EQ(back->shown, 1);
    EXPECT_EQ(taps, 1);
}

}  // namespace
