// Begin/commit animations and transitions under the manual clock.
#include <cmath>

#include "fixture.h"

using namespace ui;
using uitest::near;
using uitest::Painted;
using uitest::UiTest;

namespace {

struct StopLog {
    std::string text;
    View::DidStop fn() {
        return [this](const std::string& name, bool finished, void*) {
            text += name + (finished ? "+ " : "- ");
        };
    }
};


}  // namespace

TEST_F(UiTest, AnimationSetsTheModelAtOnceAndShowsItGradually) {
    auto v = std::make_shared<Painted>(Rect(0, 100, 100, 100), cg::rgb(255, 0, 0));
    window->addSubview(v);
    render();
    StopLog stops;
    View::beginAnimations("slide");
    View::setAnimationDuration(1.0);
    View::setAnimationCurve(AnimationCurve::Linear);
    View::setAnimationDidStop(stops.fn());
    v->setFrame(Rect(200, 100, 100, 100));
    v->setAlpha(0.5);
    View::commitAnimations();
    EXPECT_EQ(v->frame(), Rect(200, 100, 100, 100));
    EXPECT_EQ(v->alpha(), 0.5);
    EXPECT_EQ(v->presentationFrame(), Rect(0, 100, 100, 100));
    advance(0.25);
    EXPECT_NEAR(v->presentationFrame().origin.x, 50, 1e-6);
    EXPECT_NEAR(v->presentationAlpha(), 0.875, 1e-6);
    render();
    EXPECT_TRUE(near(rgbAt(60, 150), 0xDF0000, 4));
    EXPECT_EQ(rgbAt(10, 150), 0u);
    EXPECT_EQ(stops.text, "");
    advance(0.75);
    EXPECT_EQ(stops.text, "slide+ ");
    EXPECT_EQ(v->presentationFrame(), Rect(200, 100, 100, 100));
    render();
    EXPECT_EQ(v->drawCount(), 1u);  // moved and faded without redrawing
    EXPECT_FALSE(View::hasRunningAnimations());
}

TEST_F(UiTest, CurvesAndBeginningFromTheCurrentState) {
    auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
    window->addSubview(v);
    View::beginAnimations("ease");
    View::setAnimationDuration(1.0);
    v->setCenter(Point(105, 5));
    View::commitAnimations();
    advance(0.25);
    double eased = v->presentationCenter().x - 5;
    EXPECT_GT(eased, 0);
    EXPECT_LT(eased, 25);  // slow start
    advance(0.25);
    EXPECT_NEAR(v->presentationCenter().x, 55, 1e-6);  // symmetric

    // From the current state: starts where the view shows now.
    StopLog stops;
    View::beginAnimations("again");
    View::setAnimationDuration(1.0);
    View::setAnimationCurve(AnimationCurve::Linear);
    View::setAnimationBeginsFromCurrentState(true);
    View::setAnimationDidStop(stops.fn());
    v->setCenter(Point(5, 5));
    View::commitAnimations();
    EXPECT_NEAR(v->presentationCenter().x, 55, 1e-6);
    pump();
    // The first block lost its only property: it ends unfinished, on a later pass.
    EXPECT_EQ(stops.text, "");
    advance(1.0);
    EXPECT_EQ(stops.text, "again+ ");

    // Not from the current state: starts from the previous target.
    View::beginAnimations("to300");
    View::setAnimationDuration(1.0);
    v->setCenter(Point(305, 5));
    View::commitAnimations();
    advance(0.5);
    View::beginAnimations("to0");
    View::setAnimationDuration(1.0);
    View::setAnimationCurve(AnimationCurve::Linear);
    View::setAnimationDidStop(stops.fn());
    v->setCenter(Point(5, 5));
    View::commitAnimations();
    EXPECT_NEAR(v->presentationCenter().x, 305, 1e-6);
    advance(1.0);
}

TEST_F(UiTest, DidStopOrderEmptyBlocksAndTakenOverProperties) {
    auto a = std::make_shared<View>(Rect(0, 0, 10, 10));
    auto b = std::make_shared<View>(Rect(0, 0, 10, 10));
    window->addSubview(a);
    window->addSubview(b);
    StopLog stops;
    int context = 7;
    void* seen = nullptr;
    View::beginAnimations("long", &context);
    View::setAnimationDuration(0.6);
    View::setAnimationDidStop([&](const std::string& n, bool f, void* c) {
        seen = c;
        stops.text += n + (f ? "+ " : "- ");
    });
    a->setAlpha(0);
    View::commitAnimations();
    View::beginAnimations("short");
    View::setAnimationDuration(0.3);
    View::setAnimationDidStop(stops.fn());
    b->setAlpha(0);
    View::commitAnimations();
    View::beginAnimations("empty");
    View::setAnimationDuration(0.5);
    View::setAnimationDidStop(stops.fn());
    View::commitAnimations();
    EXPECT_EQ(stops.text, "");  // never inside commit
    pump();
    EXPECT_EQ(stops.text, "empty+ ");
    advance(1.0);
    EXPECT_EQ(stops.text, "empty+ short+ long+ ");
    EXPECT_EQ(seen, &context);

    // A property animated again by a later block: the earlier block ends unfinished.
    stops.text.clear();
    View::beginAnimations("first");
    View::setAnimationDuration(1);
    View::setAnimationDidStop(stops.fn());
    a->setAlpha(1);
    View::commitAnimations();
    View::beginAnimations("second");
    View::setAnimationDuration(1);
    View::setAnimationDidStop(stops.fn());
    a->setAlpha(0.2);
    View::commitAnimations();
    pump();
    EXPECT_EQ(stops.text, "first- ");
    advance(1);
    EXPECT_EQ(stops.text, "first- second+ ");

    // A view released mid-animation still ends its block.
    stops.text.clear();
    View::beginAnimations("gone");
    View::setAnimationDuration(1);
    View::setAnimationDidStop(stops.fn());
    b->setAlpha(1);
    View::commitAnimations();
    b->removeFromSuperview();
    b.reset();
    pump();
    EXPECT_EQ(stops.text, "gone- ");
}

TEST_F(UiTest, TransformsAnimateByAngleAndScale) {
    auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
    window->addSubview(v);
    // The busy indicator's half turn: from 0.001 to pi turns through pi/2, it does not shrink.
    v->setTransform(AffineTransform::makeRotation(0.001));
    View::beginAnimations("half");
    View::setAnimationDuration(0.6);
    View::setAnimationCurve(AnimationCurve::Linear);
    v->setTransform(AffineTransform::makeRotation(M_PI));
    View::commitAnimations();
    advance(0.3);
    AffineTransform t = v->presentationTransform();
    EXPECT_NEAR(std::atan2(t.b, t.a), (M_PI + 0.001) / 2, 1e-6);
    EXPECT_NEAR(std::hypot(t.a, t.b), 1, 1e-9);
    advance(0.3);
    // A popup opening from scale 0.1.
    v->setTransform(AffineTransform::makeScale(0.1, 0.1));
    View::beginAnimations("pop");
    View::setAnimationDuration(1);
    View::setAnimationCurve(AnimationCurve::Linear);
    v->setTransform(AffineTransform::identity());
    View::commitAnimations();
    advance(0.5);
    EXPECT_NEAR(v->presentationTransform().a, 0.55, 1e-9);
    EXPECT_NEAR(v->presentationTransform().d, 0.55, 1e-9);
    advance(0.5);
}

TEST_F(UiTest, PushTransitionSlidesInAndAHiddenViewSlidesOut) {
    auto area = std::make_shared<View>(Rect(0, 0, 400, 400));
    area->setClipsToBounds(true);
    window->addSubview(area);
    auto below = std::make_shared<Painted>(Rect(0, 0, 400, 400), cg::rgb(0, 0, 255));
    auto page = std::make_shared<Painted>(Rect(0, 0, 400, 400), cg::rgb(255, 0, 0));
    area->addSubview(below);
    area->addSubview(page);
    std::string log;
    Transition push;
    push.type = Transition::Type::Push;
    push.subtype = Transition::Subtype::FromRight;
    push.duration = 0.5;
    push.didStop = [&](bool finished) { log += finished ? "in+ " : "in- "; };
    page->addTransition(push);
    advance(0.25);
    render();
    EXPECT_TRUE(near(rgbAt(100, 100), 0x0000FF));  // the left half still shows the page below
    EXPECT_TRUE(near(rgbAt(300, 100), 0xFF0000));
    EXPECT_EQ(rgbAt(450, 100), 0u);                // clipped by the area
    advance(0.25);
    EXPECT_EQ(log, "in+ ");
    render();
    EXPECT_TRUE(near(rgbAt(100, 100), 0xFF0000));

    // Going back: the page is hidden and slides out to the left, uncovering the one below.
    page->setHidden(true);
    push.didStop = [&](bool finished) { log += finished ? "out+ " : "out- "; };
    page->addTransition(push);
    advance(0.25);
    render();
    EXPECT_TRUE(near(rgbAt(100, 100), 0xFF0000));
    EXPECT_TRUE(near(rgbAt(300, 100), 0x0000FF));
    advance(0.25);
    render();
    EXPECT_TRUE(near(rgbAt(100, 100), 0x0000FF));
    EXPECT_EQ(log, "in+ out+ ");

    // Move-in from the bottom over the old content.
    page->setHidden(false);
    Transition moveIn;
    moveIn.type = Transition::Type::MoveIn;
    moveIn.subtype = Transition::Subtype::FromBottom;
    moveIn.duration = 0.5;
    page->addTransition(moveIn);
    advance(0.25);
    render();
    EXPECT_TRUE(near(rgbAt(100, 100), 0x0000FF));
    EXPECT_TRUE(near(rgbAt(100, 300), 0xFF0000));
    advance(0.25);
}

// A window closed mid-animation ends its views' animations unfinished. Did-stop handlers and
// transitions that keep their views (as a table's row deletion keeps the dying rows) let them go.
TEST_F(UiTest, AWindowClosedMidAnimationEndsItAndReleasesItsViews) {
    StopLog stops;
    std::string transitions;
    ns::Weak<View> faded, pushed, parent;
    {
        auto area = std::make_shared<View>(Rect(0, 0, 100, 100));
        auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
        auto page = std::make_shared<View>(Rect(0, 0, 10, 10));
        window->addSubview(area);
        area->addSubview(v);
        area->addSubview(page);
        View::beginAnimations("fade");
        View::setAnimationDuration(1);
        View::setAnimationDidStop([&stops, v](const std::string& n, bool f, void* c) { stops.fn()(n, f, c); });
        v->setAlpha(0);
        View::commitAnimations();
        Transition push;
        push.type = Transition::Type::Push;
        push.duration = 1;
        push.didStop = [&transitions, page](bool f) { transitions += f ? "push+ " : "push- "; };
        page->addTransition(push);
        faded = v, pushed = page, parent = area;
    }
    advance(0.5);
    window.reset();
    pump();
    EXPECT_EQ(stops.text, "fade- ");
    EXPECT_EQ(transitions, "push- ");
    EXPECT_TRUE(faded.expired());
    EXPECT_TRUE(pushed.expired());
    EXPECT_TRUE(parent.expired());
    EXPECT_FALSE(View::hasRunningAnimations());
    advance(1);
    EXPECT_EQ(stops.text, "fade- ");
}

// A view released mid-animation ends its blocks unfinished: a block with nothing else to animate stops
// counting as running at once, and its did-stop runs once on the next pass, even when the clock was set
// back meanwhile (as the next test of the program does); a block that animates a view still alive runs on.
TEST_F(UiTest, AViewReleasedMidAnimationEndsItsBlocksAndStopsCounting) {
    StopLog stops;
    auto kept = std::make_shared<View>(Rect(0, 0, 10, 10));
    window->addSubview(kept);
    advance(30);
    {
        auto area = std::make_shared<View>(Rect(0, 0, 100, 100));
        auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
        window->addSubview(area);
        area->addSubview(v);
        View::beginAnimations("gone");
        View::setAnimationDuration(1);
        View::setAnimationDidStop(stops.fn());
        v->setAlpha(0);
        area->setCenter(Point(200, 200));
        View::commitAnimations();
        advance(0.5);
        area->removeFromSuperview();
    }
    EXPECT_FALSE(View::hasRunningAnimations());
    EXPECT_EQ(stops.text, "");
    clock = std::make_shared<ns::ManualClock>();
    ns::setClock(clock);
    pump();
    EXPECT_EQ(stops.text, "gone- ");

    {
        auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
        window->addSubview(v);
        View::beginAnimations("shared");
        View::setAnimationDuration(1);
        View::setAnimationDidStop(stops.fn());
        v->setCenter(Point(300, 300));
        kept->setAlpha(0.5);
        View::commitAnimations();
        advance(0.5);
        v->removeFromSuperview();
    }
    pump();
    EXPECT_TRUE(View::hasRunningAnimations());  // the kept view still fades
    EXPECT_EQ(stops.text, "gone- ");
    advance(0.5);
    EXPECT_EQ(stops.text, "gone- shared- ");
    EXPECT_FALSE(View::hasRunningAnimations());
    advance(1);
    EXPECT_EQ(stops.text, "gone- shared- ");
}
