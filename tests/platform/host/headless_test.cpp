// The demonstration scene in the headless host: pixels where faults would show, and input driven
// through hit-testing, recognisers, animations, transitions and scrolling on the manual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "demo_scene.h"
#include "host/headless_host.h"
#include "uikit/application.h"
#include "uikit/button.h"

using namespace ui;
using demo::DemoController;

namespace {

bool near(uint32_t a, uint32_t b, int tol = 4) {
    for (int s = 0; s < 24; s += 8) {
        int d = int((a >> s) & 0xFF) - int((b >> s) & 0xFF);
        if (d > tol || d < -tol) return false;
    }
    return true;
}

std::string tmpPath(const std::string& name) {
    const char* dir = std::getenv("QEL_TEST_TMP");
    std::string d = dir ? dir : "/tmp";
    std::filesystem::create_directories(d);
    return d + "/" + name;
}

}  // namespace

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<Window>();
        host = std::make_unique<host::HeadlessHost>(window);
        window->makeKeyAndVisible();
        demo = std::make_shared<DemoController>();
        window->setRootViewController(demo);
        host->pump();
    }
    void TearDown() override {
        host.reset();
        window.reset();
    }
    // Root-view point to screen point (portrait, status bar shown).
    static int sx(double x) { return int(x); }
    static int sy(double y) { return int(y) + 20; }
    uint32_t at(double x, double y) { return host->pixel(sx(x), sy(y)); }
    Point screen(double x, double y) { return Point(x, y + 20); }

    std::shared_ptr<Window> window;
    std::unique_ptr<host::HeadlessHost> host;
    std::shared_ptr<DemoController> demo;
};

TEST_F(DemoTest, SnapshotShowsWhatEachViewPromises) {
    std::string png = tmpPath("demo.png");
    ASSERT_TRUE(host->writePNG(png));
    auto image = cg::Image::fromPNGFile(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), Size(768, 1024));

    // Gradient drawn only between its ends: red at the start, blue at the end, nothing outside.
    const auto& g = demo::kGradientPanel;
    uint32_t outsideLeft = at(g.origin.x + 10, g.origin.y + 50), outsideRight = at(g.origin.x + 280, g.origin.y + 50);
    EXPECT_LT((outsideLeft >> 16) & 0xFF, 0x40u);
    EXPECT_LT((outsideRight & 0xFF), 0x80u);
    EXPECT_TRUE(near(at(g.origin.x + 21, g.origin.y + 50), 0xFE0001, 8));
    EXPECT_TRUE(near(at(g.origin.x + 219, g.origin.y + 50), 0x0100FE, 8));
    // Shadow: the offset copy shows below-right of the white fill, not above-left.
    const auto& s = demo::kShadowPanel;
    EXPECT_TRUE(near(at(s.origin.x + 50, s.origin.y + 20), 0xFFFFFF));
    EXPECT_TRUE(near(at(s.origin.x + 91, s.origin.y + 43), 0x000000));
    EXPECT_FALSE(near(at(s.origin.x + 8, s.origin.y + 8), 0x000000));
    // Clip: the cyan child is cut at the green parent's edge.
    const auto& c = demo::kClipParent;
    EXPECT_TRUE(near(at(c.origin.x + 90, c.origin.y + 50), 0x00FFFF));
    EXPECT_FALSE(near(at(c.origin.x + 120, c.origin.y + 50), 0x00FFFF, 40));
    // Hidden: no magenta anywhere in its place.
    const auto& h = demo::kHidden;
    for (int y = 0; y < 100; y += 10)
        for (int x = 0; x < 100; x += 10) ASSERT_FALSE(near(at(h.origin.x + x, h.origin.y + y), 0xFF00FF, 60));
    // Alpha composited: white at 0.5 over black.
    const auto& f = demo::kFaded;
    EXPECT_TRUE(near(at(f.midX(), f.midY()), 0x808080, 2));
    // Transform: the square turned 45 degrees covers its centre line beyond its old edge, and no
    // longer its old corner.
    const auto& t = demo::kTurned;
    EXPECT_TRUE(near(at(t.midX() + 65, t.midY()), 0xFFFF00));
    EXPECT_FALSE(near(at(t.origin.x + 3, t.origin.y + 3), 0xFFFF00, 40));
    // Text: the title writes white pixels.
    int white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 500; x += 2)
            if (near(at(demo::kTitle.origin.x + x, demo::kTitle.origin.y + y), 0xFFFFFF, 10)) ++white;
    EXPECT_GT(white, 50);
    // The status bar is on top.
    EXPECT_TRUE(near(host->pixel(2, 2), 0x141414));
}

TEST_F(DemoTest, TapStartsAnimationsThatEndInOrderWithoutRedrawing) {
    uint64_t drawn = demo->box->drawCount();
    Point boxCentre = screen(demo::kBox.midX(), demo::kBox.midY());
    host->tap(boxCentre);
    EXPECT_TRUE(demo->log.empty());
    host->advance(0.25);
    double x = demo->box->presentationCenter().x;
    EXPECT_GT(x, demo::kBox.midX());
    EXPECT_LT(x, demo::kBox.midX() + 300);
    host->advance(0.05);
    EXPECT_EQ(demo->log, std::vector<std::string>{"fadeBox"});
    host->advance(0.3);
    EXPECT_EQ(demo->log, (std::vector<std::string>{"fadeBox", "moveBox"}));
    EXPECT_EQ(demo->box->drawCount(), drawn);
    // The box is hit at its new place, not the old one.
    EXPECT_NE(window->hitTest(Point(boxCentre.x, boxCentre.y), nullptr), demo->box.get());
    EXPECT_EQ(window->hitTest(Point(boxCentre.x + 300, boxCentre.y), nullptr), demo->box.get());
}

TEST_F(DemoTest, PushTransitionSlidesTheNewPageIn) {
    Point button = screen(demo::kPageButton.midX(), demo::kPageButton.midY());
    host->tap(button);
    ASSERT_EQ(demo->pagesPushed, 1);
    host->advance(0.25);
    const auto& a = demo::kPageArea;
    EXPECT_TRUE(near(at(a.origin.x + 100, a.origin.y + 150), 0x505050));  // still the empty area
    EXPECT_TRUE(near(at(a.origin.x + 300, a.origin.y + 150), 0x3CA03C, 2));
    EXPECT_TRUE(near(at(a.maxX() + 5, a.origin.y + 150), at(a.maxX() + 5, a.origin.y + 120)));  // clipped
    host->advance(0.25);
    EXPECT_EQ(demo->log, std::vector<std::string>{"push"});
    host->tap(button);
    host->advance(0.5);
    EXPECT_EQ(demo->log, (std::vector<std::string>{"push", "push"}));
    EXPECT_TRUE(near(at(a.origin.x + 100, a.origin.y + 150), 0xC83C3C, 2));
    EXPECT_EQ(demo->pageArea->subviews().size(), 1u);  // the old page went at the end
}

TEST_F(DemoTest, DragScrollsTheListAndPinchScalesThenTypingReachesTheFirstResponder) {
    const auto& l = demo::kList;
    host->drag(screen(l.midX(), l.maxY() - 20), screen(l.midX(), l.origin.y + 20), 10, 0.5);
    EXPECT_NEAR(demo->list->contentOffset().y, 200, 1e-6);
    host->advance(5);
    double rest = demo->list->contentOffset().y;
    EXPECT_GE(rest, 200);
    EXPECT_LE(rest, 30 * 40 - l.size.height);
    ASSERT_FALSE(demo->offsets.empty());
    EXPECT_EQ(demo->offsets.back(), rest);
    // A point on screen maps into the content through the offset.
    EXPECT_NEAR(demo->list->convertPointFrom(screen(l.midX(), l.origin.y + 5), nullptr).y, rest + 5, 1e-6);

    const auto& p = demo::kPinch;
    host->pinch(screen(p.midX(), p.midY()), 60, 180, 6, 0.3);
    ASSERT_FALSE(demo->scales.empty());
    EXPECT_NEAR(demo->scales.back(), 3, 1e-9);
    host->type("下单");
    EXPECT_EQ(demo->typed, "下单");
}

TEST_F(DemoTest, RotationTurnsTheScreenAndTheSceneReadsUpright) {
    host->rotate(OrientationLandscapeRight, 0.4);
    host->advance(0.4);
    auto image = host->snapshot();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), Size(1024, 768));
    EXPECT_EQ(demo->view()->bounds().size, Size(1024, 748));
    // The faded square's centre keeps its root-view coordinates on the turned screen.
    EXPECT_TRUE(near(image->pixel(int(demo::kFaded.midX()), int(demo::kFaded.midY()) + 20) & 0xFFFFFF, 0x808080, 2));
    ASSERT_TRUE(host->writePNG(tmpPath("demo-landscape.png")));
}

// The update pass lays the views out without a picture being asked for: a button that its container places
// in layoutSubviews is where a tap finds it, and goes where the next layout puts it.
TEST(HeadlessHost, TheUpdatePassLaysOutWhatATapThenFinds) {
    class Shelf : public View {
    public:
        using View::View;
        void layoutSubviews() override {
            button->setFrame(Rect(bounds().size.width - 200, bounds().size.height - 60, 160, 40));
        }
        ns::Ref<Button> button = Button::buttonWithType(ButtonType::RoundedRect, Rect());
    };
    auto window = std::make_shared<Window>();
    host::HeadlessHost host(window);
    window->makeKeyAndVisible();
    auto shelf = std::make_shared<Shelf>(Rect(0, 0, 768, 1024));
    shelf->addSubview(shelf->button);
    window->addSubview(shelf);
    int presses = 0;
    shelf->button->addTarget(&presses, [&](Control&) { ++presses; }, ControlEventTouchUpInside);
    host.pump();
    host.tap(Point(648, 984));  // the button's centre, 200 and 60 in from the far corner
    EXPECT_EQ(presses, 1);
    shelf->setFrame(Rect(0, 0, 568, 824));
    shelf->setNeedsLayout();
    host.pump();
    host.tap(Point(448, 784));
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(host.renders(), 0u);  // no picture was composed for it
}
