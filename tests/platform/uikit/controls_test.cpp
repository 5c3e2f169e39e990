// Controllers, the application life cycle, scroll, label, image, text views, activity indicator
// and alerts.
#include <cmath>

#include "fixture.h"
#include "graphics/context.h"
#include "uikit/activity_indicator.h"
#include "uikit/alert_view.h"
#include "uikit/image_view.h"
#include "uikit/label.h"
#include "uikit/scroll_view.h"
#include "uikit/text_view.h"
#include "uikit/view_controller.h"

using namespace ui;
using uitest::near;
using uitest::UiTest;

namespace {

class LoggingController : public ViewController {
public:
    explicit LoggingController(std::string* log) : log_(log) {}
    void loadView() override {
        *log_ += "load ";
        setView(std::make_shared<View>(Rect(0, 0, 100, 100)));
    }
    void viewWillAppear(bool) override { *log_ += "willAppear "; }
    void viewDidAppear(bool) override { *log_ += "didAppear "; }
    bool shouldAutorotateToInterfaceOrientation(int o) override { return o != OrientationPortraitUpsideDown; }
    void willRotateToInterfaceOrientation(int o, double d) override {
        *log_ += "willRotate" + std::to_string(o) + "(" + std::to_string(interfaceOrientation()) + "," +
                 std::to_string(int(d * 10)) + ") ";
    }
    void didRotateFromInterfaceOrientation(int from) override {
        *log_ += "didRotate" + std::to_string(from) + "(" + std::to_string(interfaceOrientation()) + ") ";
    }
    std::string* log_;
};

}  // namespace

TEST_F(UiTest, ControllerLoadsItsViewOnceAndHearsRotations) {
    std::string log;
    auto vc = std::make_shared<LoggingController>(&log);
    EXPECT_FALSE(vc->isViewLoaded());
    View* v = vc->view();
    EXPECT_EQ(vc->view(), v);
    EXPECT_EQ(v->nextResponder(), vc.get());
    EXPECT_EQ(log, "load ");
    window->setRootViewController(vc);
    EXPECT_EQ(log, "load willAppear didAppear ");
    EXPECT_EQ(v->frame(), Rect(0, 20, 768, 1004));
    log.clear();
    window->setOrientation(OrientationPortraitUpsideDown);  // refused
    EXPECT_EQ(window->orientation(), OrientationPortrait);
    window->setOrientation(OrientationLandscapeLeft, 0.4);
    EXPECT_EQ(log, "willRotate4(1,4) ");
    advance(0.4);
    EXPECT_EQ(log, "willRotate4(1,4) didRotate1(4) ");
    EXPECT_EQ(v->bounds().size, Size(1024, 748));
    EXPECT_EQ(Application::shared().statusBarOrientation(), OrientationLandscapeLeft);
    Rect real = Application::shared().applicationFrame();
    EXPECT_NEAR(std::min(real.size.width, real.size.height), 748, 1e-9);
}

TEST(Application, LifeCycleRunsEachStepFromItsState) {
    struct Delegate : ApplicationDelegate {
        std::string log;
        bool didFinishLaunching(Application&) override { log += "launch "; return true; }
        void willResignActive(Application&) override { log += "resign "; }
        void didEnterBackground(Application&) override { log += "background "; }
        void willEnterForeground(Application&) override { log += "foreground "; }
        void didBecomeActive(Application&) override { log += "active "; }
        void willTerminate(Application&) override { log += "terminate "; }
    };
    auto d = std::make_shared<Delegate>();
    auto& app = Application::shared();
    app.setDelegate(d);
    app.launch();
    app.launch();
    app.enterBackground();
    app.enterForeground();
    app.resignActive();
    app.terminate();
    app.terminate();
    EXPECT_EQ(d->log, "launch active resign background foreground active resign terminate ");
    app.setDelegate(nullptr);
}

namespace {

struct ScrollLog : ns::Object, ScrollViewDelegate {
    std::vector<Point> offsets;
    std::string events;
    void scrollViewDidScroll(ScrollView& s) override { offsets.push_back(s.contentOffset()); }
    void scrollViewWillBeginDragging(ScrollView&) override { events += "drag "; }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override { events += decelerate ? "end+ " : "end "; }
    void scrollViewDidEndDecelerating(ScrollView&) override { events += "stopped "; }
};

class Tracker : public View {
public:
    using View::View;
    void touchesBegan(const TouchSet&, const Event&) override { log += "B"; }
    void touchesMoved(const TouchSet&, const Event&) override { log += "M"; }
    void touchesEnded(const TouchSet&, const Event&) override { log += "E"; }
    void touchesCancelled(const TouchSet&, const Event&) override { log += "C"; }
    std::string log;
};

}  // namespace

class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        scroll = std::make_shared<ScrollView>(Rect(0, 0, 300, 400));
        scroll->setContentSize(Size(300, 1000));
        delegate = std::make_shared<ScrollLog>();
        scroll->setDelegate(delegate);
        row = std::make_shared<Tracker>(Rect(0, 0, 300, 1000));
        scroll->addSubview(row);
        window->addSubview(scroll);
    }
    // A drag from y0 to y1 in steps of `step` points, each 1/60 s apart.
    void drag(double y0, double y1, double step) {
        window->sendTouches({{1, TouchPhase::Began, Point(150, y0)}});
        double dir = y1 > y0 ? 1 : -1;
        for (double y = y0 + dir * step; dir * (y1 - y) >= 0; y += dir * step) {
            clock->advance(1.0 / 60);
            window->sendTouches({{1, TouchPhase::Moved, Point(150, y)}});
        }
    }
    void lift(double y) { window->sendTouches({{1, TouchPhase::Ended, Point(150, y)}}); }
    ns::Ref<ScrollView> scroll;
    std::shared_ptr<ScrollLog> delegate;
    ns::Ref<Tracker> row;
};

TEST_F(ScrollTest, DragMovesTheContentAndCancelsTheRowsTouches) {
    drag(350, 150, 5);
    EXPECT_EQ(row->log.substr(0, 3), "BMC");  // the row heard the start, then was cancelled
    EXPECT_NEAR(scroll->contentOffset().y, 200, 1e-9);  // the content follows the finger
    clock->advance(1);  // a pause: no speed left
    window->sendTouches({{1, TouchPhase::Moved, Point(150, 150)}});
    lift(150);
    EXPECT_EQ(delegate->events, "drag end ");
    EXPECT_EQ(row->log.find('E'), std::string::npos);
    // Every changed offset was reported, in order.
    ASSERT_FALSE(delegate->offsets.empty());
    EXPECT_EQ(delegate->offsets.back(), scroll->contentOffset());
    for (size_t i = 1; i < delegate->offsets.size(); ++i)
        EXPECT_NE(delegate->offsets[i], delegate->offsets[i - 1]);
}

TEST_F(ScrollTest, BouncingPullsPastTheEdgeAndSpringsBack) {
    drag(100, 300, 10);
    double pulled = scroll->contentOffset().y;
    EXPECT_LT(pulled, -80);  // a pull of more than 80 points is reachable
    EXPECT_GT(pulled, -200);  // but the content moves less than the finger
    lift(300);
    EXPECT_EQ(delegate->events, "drag end+ ");
    advance(3);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(delegate->events, "drag end+ stopped ");

    // Without bouncing the edge holds.
    scroll->bounces = false;
    delegate->events.clear();
    drag(100, 300, 10);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    lift(300);
    advance(3);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollTest, FlickDeceleratesToRestInsideTheContent) {
    drag(380, 200, 30);
    lift(200);
    EXPECT_EQ(delegate->events, "drag end+ ");
    double afterLift = scroll->contentOffset().y;
    advance(0.1);
    EXPECT_GT(scroll->contentOffset().y, afterLift);
    // A finger on the moving content stops it; the row under it does not get the touch.
    row->log.clear();
    window->sendTouches({{2, TouchPhase::Began, Point(150, 100)}});
    EXPECT_FALSE(scroll->isDecelerating());
    double held = scroll->contentOffset().y;
    advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, held);
    window->sendTouches({{2, TouchPhase::Ended, Point(150, 100)}});
    EXPECT_EQ(row->log, "");
    // Flick again and let it run out.
    drag(380, 200, 30);
    lift(200);
    delegate->events.clear();
    advance(10);
    EXPECT_EQ(delegate->events, "stopped ");
    double rest = scroll->contentOffset().y;
    EXPECT_GE(rest, 0);
    EXPECT_LE(rest, 600);
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollTest, ProgrammaticOffsetsAreReportedOnlyWhenTheyChange) {
    scroll->setContentOffset(Point(0, 50));
    scroll->setContentOffset(Point(0, 50));
    scroll->setContentOffset(Point(0, 0));
    ASSERT_EQ(delegate->offsets.size(), 2u);
    // Animated: the model moves at once, the screen follows.
    scroll->setContentOffset(Point(0, 100), true);
    EXPECT_EQ(delegate->offsets.size(), 3u);
    EXPECT_EQ(scroll->presentationBounds().origin.y, 0);
    advance(0.3);
    EXPECT_EQ(scroll->presentationBounds().origin.y, 100);
    // A horizontal drag on a vertical-only view does not scroll it: the row keeps its touch.
    row->log.clear();
    window->sendTouches({{1, TouchPhase::Began, Point(100, 200)}});
    window->sendTouches({{1, TouchPhase::Moved, Point(200, 205)}});
    window->sendTouches({{1, TouchPhase::Ended, Point(200, 205)}});
    EXPECT_EQ(row->log, "BME");
}

TEST_F(UiTest, LabelAndImageViewDrawTheirContent) {
    auto back = std::make_shared<View>(Rect(0, 0, 768, 1024));
    back->setBackgroundColor(cg::kWhite);
    window->addSubview(back);
    auto label = std::make_shared<Label>(Rect(10, 30, 300, 40));
    label->setText("Quote 行情");
    label->setFont(cg::Font::withName("Arial-BoldMT", 20));
    label->setTextColor(cg::rgb(200, 0, 0));
    label->setTextAlignment(cg::TextAlignment::Right);
    back->addSubview(label);
    auto bitmap = cg::Context::createBitmap(20, 10, cg::Origin::TopLeft);
    bitmap->setFillColor(cg::rgb(0, 255, 0));
    bitmap->fillRect(Rect(0, 0, 20, 10));
    auto image = std::make_shared<ImageView>(bitmap->makeImage());
    EXPECT_EQ(image->frame().size, Size(20, 10));
    image->setFrame(Rect(400, 30, 40, 20));
    back->addSubview(image);
    render();
    // Red text only in the right part of the label.
    int redLeft = 0, redRight = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 10; x < 310; ++x)
            if (near(rgbAt(x, y), 0xC80000, 40)) (x < 160 ? redLeft : redRight)++;
    EXPECT_EQ(redLeft, 0);
    EXPECT_GT(redRight, 20);
    EXPECT_TRUE(near(rgbAt(435, 45), 0x00FF00));  // stretched to 40 x 20
    // A long text is cut with an ellipsis, within the label.
    label->setTextAlignment(cg::TextAlignment::Left);
    label->setText(std::string(200, 'W'));
    render();
    EXPECT_TRUE(near(rgbAt(312, 50), 0xFFFFFF));
}

TEST_F(UiTest, ReadOnlyTextViewScrollsLongText) {
    struct NoEditing : ns::Object, TextViewDelegate {
        int asked = 0;
        bool textViewShouldBeginEditing(TextView&) override { ++asked; return false; }
    };
    auto tv = std::make_shared<TextView>(Rect(0, 100, 300, 100));
    auto d = std::make_shared<NoEditing>();
    tv->setTextDelegate(d);
    tv->setFont(cg::Font::withName("Arial", 18));
    std::string text;
    for (int i = 0; i < 40; ++i) text += "第" + std::to_string(i) + "行 line of text. ";
    tv->setText(text);
    window->addSubview(tv);
    pump();
    EXPECT_GT(tv->contentSize().height, 300);
    // Laid out once, it settles: no pass asks for another layout and redraw.
    EXPECT_FALSE(ns::RunLoop::Current().runOnce(0));
    window->sendTouches({{1, TouchPhase::Began, Point(50, 150)}});
    window->sendTouches({{1, TouchPhase::Ended, Point(50, 150)}});
    EXPECT_EQ(d->asked, 1);
    EXPECT_FALSE(tv->isFirstResponder());
    window->sendText("x");
    EXPECT_EQ(tv->text(), text);
}

TEST_F(UiTest, ActivityIndicatorSpinsWithoutRedrawing) {
    auto spin = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::WhiteLarge);
    window->addSubview(spin);
    EXPECT_TRUE(spin->isHidden());
    spin->startAnimating();
    render();
    AffineTransform first = spin->transform();
    advance(0.1);
    render();
    EXPECT_NE(spin->transform(), first);
    EXPECT_EQ(spin->drawCount(), 1u);
    spin->stopAnimating();
    EXPECT_TRUE(spin->isHidden());
}

namespace {

struct AlertLog : ns::Object, AlertViewDelegate {
    std::string log;
    void alertViewClickedButtonAtIndex(AlertView& a, int i) override { log += a.title() + ":click" + std::to_string(i) + " "; }
    void alertViewWillDismissWithButtonIndex(AlertView& a, int i) override { log += a.title() + ":will" + std::to_string(i) + " "; }
    void alertViewDidDismissWithButtonIndex(AlertView& a, int i) override { log += a.title() + ":did" + std::to_string(i) + " "; }
};

}  // namespace

TEST_F(UiTest, AlertsAreModalQueuedAndNeverBlockTheCaller) {
    auto under = std::make_shared<Tracker>(Rect(0, 0, 768, 1024));
    window->addSubview(under);
    auto d = std::make_shared<AlertLog>();
    auto first = std::make_shared<AlertView>("提示", "无可用网络", d, "关闭");
    auto second = std::make_shared<AlertView>("second", "", d, "", std::vector<std::string>{"确 定", "不再提示"});
    first->show();
    second->show();
    first->show();  // already up: nothing more
    EXPECT_EQ(AlertView::current(), first.get());
    EXPECT_EQ(AlertView::queuedCount(), 1u);
    // Touches elsewhere reach nothing below.
    window->sendTouches({{1, TouchPhase::Began, Point(5, 500)}});
    window->sendTouches({{1, TouchPhase::Ended, Point(5, 500)}});
    EXPECT_EQ(under->log, "");
    // Turned with the screen, the alert stays centred and upright; pressing its button closes it
    // and brings the next one up.
    window->setOrientation(OrientationLandscapeRight, 0);
    Rect button = first->buttonFrame(0);
    EXPECT_NEAR(button.midX(), 512, 1);
    EXPECT_GT(button.size.width, button.size.height);
    Point p = button.center();
    window->sendTouches({{1, TouchPhase::Began, p}});
    window->sendTouches({{1, TouchPhase::Ended, p}});
    EXPECT_EQ(d->log, "提示:click0 提示:will0 提示:did0 ");
    EXPECT_EQ(AlertView::current(), second.get());
    EXPECT_EQ(second->buttonTitleAtIndex(1), "不再提示");
    // Closed from code: no click.
    d->log.clear();
    second->dismissWithClickedButtonIndex(0);
    EXPECT_EQ(d->log, "second:will0 second:did0 ");
    EXPECT_EQ(AlertView::current(), nullptr);
    window->sendTouches({{1, TouchPhase::Began, Point(5, 500)}});
    window->sendTouches({{1, TouchPhase::Ended, Point(5, 500)}});
    EXPECT_EQ(under->log, "BE");
}

// A delegate that, answering a press, closes the alert from code and shows another (a session ending under the
// alert that ended it): the alert closes once, and the one shown meanwhile stays up.
TEST_F(UiTest, AnAlertClosedByItsOwnAnswerLeavesTheOneShownMeanwhile) {
    struct Answer : ns::Object, AlertViewDelegate {
        ns::Ref<AlertView> next;
        int dismissed = 0;
        void alertViewClickedButtonAtIndex(AlertView& a, int) override {
            a.dismissWithClickedButtonIndex(0, false);
            next->show();
        }
        void alertViewDidDismissWithButtonIndex(AlertView&, int) override { ++dismissed; }
    };
    auto d = std::make_shared<Answer>();
    d->next = std::make_shared<AlertView>("next", "", ns::Weak<AlertViewDelegate>(), "关闭");
    auto asked = std::make_shared<AlertView>("asked", "", d, "取消", std::vector<std::string>{"确定"});
    asked->show();
    Point p = asked->buttonFrame(1).center();
    window->sendTouches({{1, TouchPhase::Began, p}});
    window->sendTouches({{1, TouchPhase::Ended, p}});
    EXPECT_EQ(d->dismissed, 1);
    EXPECT_EQ(AlertView::current(), d->next.get());
    EXPECT_EQ(AlertView::queuedCount(), 0u);
    d->next->dismissWithClickedButtonIndex(0);
    EXPECT_EQ(AlertView::current(), nullptr);
}

// An alert shown in another's place takes that one's turn: up at once for the one up, else waiting where it waited;
// the one it replaces closes as from code. In place of one no longer queued, it waits at the back.
TEST_F(UiTest, AnAlertShownInAnothersPlaceTakesItsTurn) {
    auto d = std::make_shared<AlertLog>();
    auto made = [&d](const char* title) { return std::make_shared<AlertView>(title, "", d, "关闭"); };
    auto up = made("up"), waiting = made("waiting"), last = made("last");
    up->show();
    waiting->show();
    last->show();
    auto forWaiting = made("for waiting"), forUp = made("for up"), late = made("late");
    forWaiting->showInPlaceOf(*waiting);
    EXPECT_EQ(d->log, "waiting:will0 waiting:did0 ");
    EXPECT_TRUE(up->isVisible());
    forUp->showInPlaceOf(*up);
    EXPECT_TRUE(forUp->isVisible());
    late->showInPlaceOf(*waiting);
    std::vector<std::string> read;
    for (int i = 0; i < 6 && AlertView::current(); ++i) {
        read.push_back(AlertView::current()->title());
        AlertView::current()->dismissWithClickedButtonIndex(0);
    }
    EXPECT_EQ(read, (std::vector<std::string>{"for up", "for waiting", "last", "late"}));
}

// An alert shown while no window is up waits at the front of the queue and goes up with the first window,
// so it never holds back the alerts behind it.
TEST_F(UiTest, AnAlertShownBeforeAnyWindowGoesUpWithTheFirstOne) {
    window.reset();
    pump();
    auto d = std::make_shared<AlertLog>();
    auto early = std::make_shared<AlertView>("early", "", d, "关闭");
    early->show();
    EXPECT_FALSE(early->isVisible());
    window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto later = std::make_shared<AlertView>("later", "", d, "关闭");
    later->show();
    EXPECT_EQ(AlertView::current(), early.get());
    early->dismissWithClickedButtonIndex(0);
    EXPECT_EQ(AlertView::current(), later.get());
    later->dismissWithClickedButtonIndex(0);
    EXPECT_EQ(AlertView::current(), nullptr);
}

TEST_F(ScrollTest, NestedScrollViewsTakeTheDragAlongTheirOwnAxis) {
    auto inner = std::make_shared<ScrollView>(Rect(0, 0, 300, 100));
    inner->setContentSize(Size(900, 100));
    row->addSubview(inner);
    // Vertical drag on the horizontal strip: the outer view scrolls.
    drag(90, 30, 10);
    lift(30);
    EXPECT_EQ(inner->contentOffset(), Point(0, 0));
    EXPECT_NEAR(scroll->contentOffset().y, 60, 1e-9);
    advance(5);
    scroll->setContentOffset(Point(0, 0));
    // Horizontal drag: the strip scrolls, the outer view stays.
    window->sendTouches({{1, TouchPhase::Began, Point(250, 50)}});
    for (double x = 240; x >= 50; x -= 10) {
        clock->advance(1.0 / 60);
        window->sendTouches({{1, TouchPhase::Moved, Point(x, 52)}});
    }
    window->sendTouches({{1, TouchPhase::Ended, Point(50, 52)}});
    EXPECT_NEAR(inner->contentOffset().x, 200, 1e-9);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    advance(5);
}
