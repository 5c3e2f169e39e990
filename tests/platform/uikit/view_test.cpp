// Geometry, the view tree, layout, and the display cycle with compositing.
#include <cmath>

#include "fixture.h"
#include "graphics/context.h"
#include "uikit/view.h"

using namespace ui;
using uitest::near;
using uitest::Painted;
using uitest::UiTest;

namespace {

ns::Ref<View> makeView(Rect frame, Color bg = cg::kClear) {
    auto v = std::make_shared<View>(frame);
    v->setBackgroundColor(bg);
    return v;
}


// Allows 1e-6 per part because the sine and cosine of M_PI multiples are not exact, which makes ==
// too strict after a rotation.
bool rectNear(Rect a, Rect b) {
    return std::fabs(a.origin.x - b.origin.x) < 1e-6 && std::fabs(a.origin.y - b.origin.y) < 1e-6 &&
           std::fabs(a.size.width - b.size.width) < 1e-6 && std::fabs(a.size.height - b.size.height) < 1e-6;
}

}  // namespace

TEST(ViewGeometry, FrameFollowsTransformAboutTheCentre) {
    auto v = makeView(Rect(10, 20, 100, 50));
    EXPECT_EQ(v->center(), Point(60, 45));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));

    v->setTransform(AffineTransform::makeScale(0.1, 0.1));
    // The centre (60, 45) stays put: a 10 by 5 box around it starts at (55, 42.5). The quarter
    // turn below replaces the scale and swaps the sides, giving 60 - 25 = 35 and 45 - 50 = -5.
    EXPECT_TRUE(rectNear(v->frame(), Rect(55, 42.5, 10, 5)));
    v->setTransform(AffineTransform::makeRotation(M_PI / 2));
    EXPECT_TRUE(rectNear(v->frame(), Rect(35, -5, 50, 100)));

    // Setting the frame under a translation keeps the translation and lands the box where asked
    // (a bouncing ball put back inside its box).
    v->setTransform(AffineTransform::makeTranslation(30, -7));
    EXPECT_TRUE(rectNear(v->frame(), Rect(40, 13, 100, 50)));
    // The wanted box is centred on (50, 25), so with the translation of (30, -7) kept, the centre
    // has to move to (20, 32).
    v->setFrame(Rect(0, 0, 100, 50));
    EXPECT_TRUE(rectNear(v->frame(), Rect(0, 0, 100, 50)));
    EXPECT_EQ(v->transform(), AffineTransform::makeTranslation(30, -7));
    EXPECT_EQ(v->bounds().size, Size(100, 50));

    // Under a quarter turn the size goes through the inverse.
    v->setTransform(AffineTransform::makeRotation(M_PI / 2));
    v->setFrame(Rect(0, 0, 40, 80));
    EXPECT_TRUE(rectNear(v->frame(), Rect(0, 0, 40, 80)));
    EXPECT_NEAR(v->bounds().size.width, 80, 1e-9);
    EXPECT_NEAR(v->bounds().size.height, 40, 1e-9);
}

TEST(ViewGeometry, ConvertsPointsThroughBoundsAndTransforms) {
    auto root = makeView(Rect(0, 0, 500, 500));
    auto a = makeView(Rect(100, 100, 200, 200));
    auto b = makeView(Rect(10, 10, 50, 50));
    root->addSubview(a);
    a->addSubview(b);
    EXPECT_EQ(b->convertPointTo(Point(0, 0), root.get()), Point(110, 110));
    // The bounds origin is subtracted on the way up: 10 - 5 + 100 = 105. The half turn then goes
    // about a's centre (200, 200), so 105 becomes 400 - 105 = 295.
    a->setBounds(Rect(5, 5, 200, 200));  // scrolled content
    EXPECT_EQ(b->convertPointTo(Point(0, 0), root.get()), Point(105, 105));
    a->setTransform(AffineTransform::makeRotation(M_PI));
    Point p = b->convertPointTo(Point(0, 0), root.get());
    EXPECT_NEAR(p.x, 295, 1e-9);
    EXPECT_NEAR(p.y, 295, 1e-9);
    // convertPointFrom must undo all of it, so the point returns to b's origin.
    Point back = b->convertPointFrom(p, root.get());
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(ViewTree, OrderOperationsAndTagLookup) {
    auto root = makeView(Rect(0, 0, 100, 100));
    auto a = makeView(Rect()), b = makeView(Rect()), c = makeView(Rect()), deep = makeView(Rect());
    a->setTag(1), b->setTag(2), c->setTag(3), deep->setTag(7);
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubview(c, 0);
    // Lists the tags from back to front, so "312" means c lies at the bottom. Each tag becomes one
    // character, which needs tags of 0 to 9.
    auto order = [&] {
        std::string s;
        for (auto& v : root->subviews()) s += char('0' + v->tag());
        return s;
    };
    EXPECT_EQ(order(), "312");
    root->exchangeSubviews(0, 2);
    EXPECT_EQ(order(), "213");
    root->bringSubviewToFront(b.get());
    EXPECT_EQ(order(), "132");
    root->sendSubviewToBack(c.get());
    EXPECT_EQ(order(), "312");
    root->insertSubviewAbove(a, c.get());  // moving within the same parent
    EXPECT_EQ(order(), "312");
    // b leaves its old place before it goes in under c: c, a, b becomes b, c, a.
    root->insertSubviewBelow(b, c.get());
    EXPECT_EQ(order(), "231");
    b->addSubview(deep);
    EXPECT_EQ(root->viewWithTag(7), deep.get());
    // The search includes the view it starts from, and root still has the default tag 0.
    EXPECT_EQ(root->viewWithTag(0), root.get());
    EXPECT_EQ(root->viewWithTag(9), nullptr);
    // Adding to another parent moves the view.
    c->addSubview(deep);
    EXPECT_TRUE(b->subviews().empty());
    EXPECT_EQ(deep->superview(), c.get());
    deep->removeFromSuperview();
    EXPECT_EQ(deep->superview(), nullptr);
    EXPECT_EQ(root->viewWithTag(7), nullptr);
}

TEST(ViewLayout, AutoresizingSharesTheChangeAmongFlexibleParts) {
    struct Case {
        unsigned mask;
        Rect expected;
    } cases[] = {
        {AutoresizingNone, Rect(10, 20, 30, 40)},
        {AutoresizingFlexibleWidth | AutoresizingFlexibleHeight, Rect(10, 20, 130, 140)},
        {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleTopMargin, Rect(110, 120, 30, 40)},
        // Left margin 10 and right margin 60 share 100 in proportion.
        {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin, Rect(10 + 100.0 * 10 / 70, 20, 30, 40)},
    };
    for (auto& c : cases) {
        auto root = makeView(Rect(0, 0, 100, 100));
        auto sub = makeView(Rect(10, 20, 30, 40));
        sub->setAutoresizingMask(c.mask);
        root->addSubview(sub);
        // Both sides grow by 100. The fully flexible view takes it all, 30 to 130 and 40 to 140.
        // In the last case the left margin gets 100 * 10 / 70, about 14.3, and y stays at 20
        // because no vertical part is flexible.
        root->setFrame(Rect(0, 0, 200, 200));
        EXPECT_TRUE(rectNear(sub->frame(), c.expected)) << c.mask;
    }
}

TEST_F(UiTest, DisplayCoalescesAndMovingOrFadingDoesNotRedraw) {
    auto v = std::make_shared<Painted>(Rect(100, 100, 50, 50), cg::rgb(255, 0, 0));
    window->addSubview(v);
    render();
    EXPECT_EQ(v->drawCount(), 1u);
    EXPECT_TRUE(near(rgbAt(120, 120), 0xFF0000));
    v->setNeedsDisplay();
    v->setNeedsDisplay();
    v->setNeedsDisplay();
    render();
    EXPECT_EQ(v->drawCount(), 2u);
    // Centre, alpha and transform act when the kept drawing is composited, so the count stays at
    // 2. The pixel at the centre is red at half strength over black whatever the rotation.
    v->setCenter(Point(300, 300));
    v->setAlpha(0.5);
    v->setTransform(AffineTransform::makeRotation(0.3));
    render();
    EXPECT_EQ(v->drawCount(), 2u);
    EXPECT_EQ(rgbAt(120, 120), 0x000000u);
    EXPECT_TRUE(near(rgbAt(300, 300), 0x800000));
    // A hidden view is neither drawn nor redrawn while hidden.
    v->setHidden(true);
    v->setNeedsDisplay();
    render();
    EXPECT_EQ(v->drawCount(), 2u);
    EXPECT_EQ(rgbAt(300, 300), 0x000000u);
    v->setHidden(false);
    // The request made while hidden was kept, and the first render after showing carries it out.
    render();
    EXPECT_EQ(v->drawCount(), 3u);
}

TEST_F(UiTest, SetNeedsDisplayRunsOneUpdateOnALaterPass) {
    auto v = std::make_shared<Painted>(Rect(0, 0, 10, 10), cg::kWhite);
    window->addSubview(v);
    pump();
    uint64_t drawn = v->drawCount();
    EXPECT_EQ(drawn, 1u);  // drawing side effects happen without a host
    v->setNeedsDisplay();
    v->setNeedsDisplay();
    // Two requests have been made, but drawing waits for the next pump, where they count as one.
    EXPECT_EQ(v->drawCount(), drawn);
    pump();
    EXPECT_EQ(v->drawCount(), drawn + 1);
}

TEST_F(UiTest, CompositesAlphaClipsAndNestedTransforms) {
    auto back = makeView(Rect(0, 0, 768, 1024), cg::rgb(0, 0, 255));
    window->addSubview(back);
    // Half-transparent parent: the group is faded as a whole (the child does not show the parent
    // through it).
    auto parent = makeView(Rect(100, 100, 200, 200), cg::rgb(255, 0, 0));
    parent->setAlpha(0.5);
    parent->setClipsToBounds(true);
    // Given in parent coordinates, so it covers 250 to 350 in the window and the clip at 300 cuts
    // it. (270, 270) tests what is left, (320, 320) what is cut.
    auto child = makeView(Rect(150, 150, 100, 100), cg::rgb(0, 255, 0));
    parent->addSubview(child);
    back->addSubview(parent);
    // Upside-down parent: its child at its top-left shows at the bottom-right.
    auto turned = makeView(Rect(400, 400, 200, 200), cg::rgb(255, 255, 255));
    turned->setTransform(AffineTransform::makeRotation(M_PI));
    // The half turn about (500, 500) moves this corner from 400-420 to 580-600, where (590, 590)
    // looks for it.
    auto corner = makeView(Rect(0, 0, 20, 20), cg::rgb(0, 0, 0));
    turned->addSubview(corner);
    back->addSubview(turned);
    render();
    EXPECT_TRUE(near(rgbAt(120, 120), 0x800080));  // red at 0.5 over blue
    EXPECT_TRUE(near(rgbAt(270, 270), 0x008080));  // green at 0.5 over blue, not over red
    EXPECT_TRUE(near(rgbAt(320, 320), 0x0000FF));  // clipped away
    EXPECT_TRUE(near(rgbAt(590, 590), 0x000000));
    EXPECT_TRUE(near(rgbAt(410, 410), 0xFFFFFF));
    // Alpha below 0.01 still draws (nearly nothing); hidden draws nothing at all.
    parent->setHidden(true);
    render();
    EXPECT_TRUE(near(rgbAt(120, 120), 0x0000FF));
}

TEST_F(UiTest, ContentIsStretchedUntilRedrawnUnlessModeIsRedraw) {
    auto v = std::make_shared<Painted>(Rect(0, 0, 10, 10), cg::kWhite);
    window->addSubview(v);
    render();
    // (35, 35) lies outside the 10 by 10 area that was drawn, so white there with a count of 1
    // means the old drawing was scaled up.
    v->setFrame(Rect(0, 0, 40, 40));
    render();
    EXPECT_EQ(v->drawCount(), 1u);
    EXPECT_TRUE(near(rgbAt(35, 35), 0xFFFFFF));
    v->setContentMode(ContentMode::Redraw);
    v->setFrame(Rect(0, 0, 60, 60));
    render();
    EXPECT_EQ(v->drawCount(), 2u);
}

TEST_F(UiTest, OrientationTurnsTheScreenAndTheRootView) {
    EXPECT_EQ(window->screenSize(), Size(768, 1024));
    EXPECT_EQ(window->statusBarFrame(), Rect(0, 0, 768, 20));
    EXPECT_EQ(window->applicationFrame(), Rect(0, 20, 768, 1004));
    // Window coordinates stay portrait while the screen size swaps. The screen's top is now the
    // window's right edge, so the 20-point bar takes x from 748 to 768.
    window->setOrientation(OrientationLandscapeRight, 0);
    EXPECT_EQ(window->screenSize(), Size(1024, 768));
    EXPECT_TRUE(rectNear(window->statusBarFrame(), Rect(748, 0, 20, 1024)));
    EXPECT_TRUE(rectNear(window->applicationFrame(), Rect(0, 0, 748, 1024)));
    // A view turned by a quarter turn reads upright: its top-left is at the screen's top-left
    // below the status bar.
    auto v = makeView(Rect(0, 0, 1024, 748), cg::rgb(0, 0, 255));
    v->setTransform(AffineTransform::makeRotation(M_PI / 2));
    // Turned about (374, 512), the 1024 by 748 view fills the application frame, 0 to 748 by 0 to
    // 1024. Its top-left corner lands at the window's (748, 0), which is (0, 20) on the screen, so
    // the 10-point mark covers (5, 25).
    v->setCenter(Point(374, 512));
    auto mark = makeView(Rect(0, 0, 10, 10), cg::rgb(255, 255, 0));
    v->addSubview(mark);
    window->addSubview(v);
    render();
    EXPECT_TRUE(near(rgbAt(5, 25), 0xFFFF00));
    EXPECT_TRUE(near(rgbAt(1000, 700), 0x0000FF));
}
