// Content rectangle, view rotation and pan shortcuts on the view layer.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "toolkit/util.h"
#include "uikit/application.h"
#include "uikit/gesture.h"
#include "uikit/window.h"

namespace {

// Gives each test its own key window and a manual clock. The clock is installed before the window
// is created and removed after the window is gone.
struct ViewsTest : ::testing::Test {
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ui::Window> window;
    void SetUp() override {
        ns::setClock(clock);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        // Runs what is still queued while the manual clock is in place. The limit of 20 turns
        // keeps work that queues itself again from hanging the teardown.
        for (int i = 0; i < 20 && ns::RunLoop::Current().runOnce(0); ++i) {
        }
        ns::setClock(nullptr);
    }
    // One finger, kept together by the touch id 1, moves level at y = 100 with a stop half-way:
    // from 50 to 150 it passes 100. Both ends must lie inside the view under test.
    void drag(double x0, double x1) {
        window->sendTouches({{1, ui::TouchPhase::Began, {x0, 100}}});
        window->sendTouches({{1, ui::TouchPhase::Moved, {(x0 + x1) / 2, 100}}});
        window->sendTouches({{1, ui::TouchPhase::Moved, {x1, 100}}});
        window->sendTouches({{1, ui::TouchPhase::Ended, {x1, 100}}});
    }
};

struct PanCounter : PanGestureTarget {
    int calls = 0;
    void handlePanFrom(ui::PanGestureRecognizer&) override { ++calls; }
};

// View and pan target in one, so it can receive the pan itself when addPan gets no delegate.
struct PanView : ui::View, PanGestureTarget {
    using ui::View::View;
    int calls = 0;
    void handlePanFrom(ui::PanGestureRecognizer&) override { ++calls; }
};

// The cosine of a quarter turn is not exactly 0 in floating point, so the four matrix entries need
// a tolerance. A pure rotation has no shift, so tx and ty are compared exactly.
bool sameTransform(const cg::AffineTransform& a, const cg::AffineTransform& b) {
    return std::fabs(a.a - b.a) < 1e-9 && std::fabs(a.b - b.b) < 1e-9 && std::fabs(a.c - b.c) < 1e-9 &&
           std::fabs(a.d - b.d) < 1e-9 && a.tx == b.tx && a.ty == b.ty;
}

}  // namespace

TEST_F(ViewsTest, ContentRectanglePerOrientationAndStatusBar) {
    // Orientations 3 and 4 are landscape, 1 and 2 portrait. The visible status bar takes 20 off
    // the height: 768 - 20 = 748 and 1024 - 20 = 1004. Another value falls back to the
    // application's frame.
    EXPECT_EQ(Util::GetRealRect(3), cg::Rect(0, 0, 1024, 748));
    EXPECT_EQ(Util::GetRealRect(4), cg::Rect(0, 0, 1024, 748));
    EXPECT_EQ(Util::GetRealRect(1), cg::Rect(0, 0, 768, 1004));
    EXPECT_EQ(Util::GetRealRect(2), cg::Rect(0, 0, 768, 1004));
    EXPECT_EQ(Util::GetRealRect(0), ui::Application::shared().applicationFrame());

    ui::Application::shared().setStatusBarHidden(true);
    EXPECT_EQ(Util::GetRealRect(3), cg::Rect(0, 0, 1024, 768));
    EXPECT_EQ(Util::GetRealRect(1), cg::Rect(0, 0, 768, 1024));
    // The application object is shared, so the bar must be visible again for tests that run later
    // in this process.
    ui::Application::shared().setStatusBarHidden(false);
}

TEST_F(ViewsTest, RotateView) {
    auto view = std::make_shared<ui::View>(cg::Rect(0, 0, 100, 50));
    // The same view is turned again and again, so the angles must replace each other. Added up, 3
    // after 2 would give one and a half times pi instead of half of it.
    const std::pair<int, double> rows[] = {{2, M_PI}, {3, M_PI_2}, {4, -M_PI_2}, {1, 0}, {9, 0}};
    for (auto [orientation, angle] : rows) {
        Util::RotateView(view.get(), orientation);
        EXPECT_TRUE(sameTransform(view->transform(), cg::AffineTransform::makeRotation(angle))) << orientation;
    }
    Util::RotateView(nullptr, 3);  // nothing to turn
}

TEST_F(ViewsTest, PanGoesToTheDelegateOrElseToTheView) {
    auto view = std::make_shared<PanView>(cg::Rect(0, 0, 300, 300));
    window->addSubview(view);
    auto delegate = std::make_shared<PanCounter>();

    Util::addPan(view.get(), delegate, 1);
    ASSERT_EQ(view->gestureRecognizers().size(), 1u);
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(view->gestureRecognizers()[0].get());
    ASSERT_TRUE(pan);
    EXPECT_EQ(pan->maximumNumberOfTouches, 1u);
    drag(50, 150);
    // Only whether the target was called matters; how often depends on how the recognizer splits
    // the drag.
    EXPECT_GT(delegate->calls, 0);
    EXPECT_EQ(view->calls, 0);

    // A delegate that is gone is not called, and the view is not called in its place.
    delegate.reset();
    drag(50, 150);
    EXPECT_EQ(view->calls, 0);

    // A new view is needed because the first already carries a recognizer tied to a delegate. It
    // covers the same area and is added later, so it takes the touches. An empty delegate from the
    // start means the view handles the pan, unlike one that has expired.
    auto own = std::make_shared<PanView>(cg::Rect(0, 0, 300, 300));
    window->addSubview(own);
    Util::addPan(own.get(), {}, 2);
    drag(50, 150);
    EXPECT_GT(own->calls, 0);
}
