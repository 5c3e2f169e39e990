// Progress screens: fill widths and clamping, container placement, the two image rows drawn the right
// way up with their caps, and the marker of the sliding variant.
#include <cmath>
#include <cstdlib>
#include <string>

#include "ui/WaitingCtrl.h"
#include "ui_fixture.h"

namespace {

// A bar image of two rows: the track (red caps, green middle) above the fill (blue).
std::string writeBarImage(int w, int h) {
    // With a top-left origin the first h / 2 rows are the track. The red caps, 4 wide, are painted
    // over the green and must come after it.
    auto ctx = cg::Context::createBitmap(w, h, cg::Origin::TopLeft);
    ctx->setFillColor(0xFF00FF00);
    ctx->fillRect(cg::Rect(0, 0, w, h / 2));
    ctx->setFillColor(0xFFFF0000);
    ctx->fillRect(cg::Rect(0, 0, 4, h / 2));
    ctx->fillRect(cg::Rect(w - 4, 0, 4, h / 2));
    ctx->setFillColor(0xFF0000FF);
    ctx->fillRect(cg::Rect(0, h / 2, w, h - h / 2));
    std::string path = uifwtest::scratchPath("bar_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    EXPECT_TRUE(ctx->makeImage()->writePNG(path));
    return path;
}

std::string writePlainImage(int w, int h, cg::Color color, const std::string& name) {
    auto ctx = cg::Context::createBitmap(w, h, cg::Origin::TopLeft);
    ctx->setFillColor(color);
    ctx->fillRect(cg::Rect(0, 0, w, h));
    std::string path = uifwtest::scratchPath(name);
    EXPECT_TRUE(ctx->makeImage()->writePNG(path));
    return path;
}

class ProgressTest : public uifwtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window->setStatusBarHidden(true);
        screen = std::make_shared<WaitingCtrlC>();
        // The image is named before the view is loaded and laid out, because the container takes
        // its size from it.
        screen->imgFile = writeBarImage(500, 30);
        window->addSubview(screen->viewRef());
        screen->SetHorOrVer(cg::Rect(0, 0, 768, 1024));
    }
    // Reads the frame's final value, which is set at once, so widths can be checked without
    // waiting for the animation.
    double fillWidth() const { return screen->loadfrView->frame().width(); }
    ns::Ref<WaitingCtrlC> screen;
};

TEST_F(ProgressTest, ContainerSitsAboveTheBottomMarginCentredOnTheImage) {
    // The image is 500 x 30 with two rows, so one row is 15 high. x is (768 - 500) / 2 = 134, and
    // the top edge lies 200 above the bottom: 1024 - 200 = 824, or 768 - 200 = 568 in landscape.
    EXPECT_EQ(screen->contentView->frame(), cg::Rect(134, 824, 500, 15));
    EXPECT_EQ(screen->contentView->tag(), 8212);
    EXPECT_EQ(screen->loadbgView->frame(), cg::Rect(0, 0, 500, 15));
    EXPECT_EQ(fillWidth(), 70);  // before any progress
    screen->SetHorOrVer(cg::Rect(0, 0, 1024, 768));
    EXPECT_EQ(screen->contentView->frame(), cg::Rect(262, 568, 500, 15));
}

TEST_F(ProgressTest, FillWidthFollowsTheProgressClampedAboveAndIgnoringNegatives) {
    struct Case {
        float p;
        double width;
    } cases[] = {{0, 20}, {0.5f, 260}, {1, 500}, {2, 500}, {-0.1f, 500}, {std::nanf(""), 500}, {0.25f, 140}};
    for (const Case& c : cases) {
        screen->UpdateProgress(c.p);
        EXPECT_EQ(fillWidth(), c.width) << c.p;
    }
}

TEST_F(ProgressTest, TheFillAnimatesOverPointEightSeconds) {
    screen->UpdateProgress(1);
    // Halfway through, the width on screen must have left its starting 70 without having reached
    // 500.
    advance(0.4);
    double mid = screen->loadfrView->presentationFrame().width();
    EXPECT_GT(mid, 80);
    EXPECT_LT(mid, 490);
    advance(0.41);
    EXPECT_EQ(screen->loadfrView->presentationFrame().width(), 500);
}

TEST_F(ProgressTest, TrackAndFillAreDrawnFromTheirOwnRowsWithCapsOnTheTrackOnly) {
    screen->UpdateProgress(0.5f);
    // The animation has to be over before the screen is drawn, or the fill's right edge would not
    // yet be in place.
    advance(0.9);
    cg::ImageRef shot = render();
    int y = 824 + 7;
    auto rgb = [&](int x) { return shot->pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(rgb(134 + 1), 0xFF0000u);    // left cap of the track (the fill starts at x 4)
    EXPECT_EQ(rgb(134 + 100), 0x0000FFu);  // fill
    // The fill is 260 wide at 0.5; the samples at 254 and 258 lie on either side of its visible
    // right edge.
    EXPECT_EQ(rgb(134 + 254), 0x0000FFu);  // the fill stops R short of its width
    EXPECT_EQ(rgb(134 + 258), 0x00FF00u);
    EXPECT_EQ(rgb(134 + 300), 0x00FF00u);  // track middle
    EXPECT_EQ(rgb(134 + 495), 0x00FF00u);
    EXPECT_EQ(rgb(134 + 497), 0xFF0000u);  // right cap
}

TEST_F(ProgressTest, AMissingImageShowsNothingButStillLaysOut) {
    auto missing = std::make_shared<WaitingCtrlC>();
    missing->imgFile = "./res_FuturesHalvora/no-such.png";
    missing->SetHorOrVer(cg::Rect(0, 0, 768, 1024));
    EXPECT_EQ(missing->contentView->frame().height(), 0);
    missing->UpdateProgress(0.5f);
    // 20 + 480 * 0.5 = 260 again: the fill's width does not depend on a loaded image.
    EXPECT_EQ(missing->loadfrView->frame().width(), 260);
}

TEST_F(ProgressTest, SlidingMarkerAndStretchedVariant) {
    auto b = std::make_shared<WaitingCtrlB>();
    b->bgsrc = writePlainImage(400, 10, 0xFF808080, "track400.png");
    b->frsrc = writePlainImage(20, 10, 0xFFFFFFFF, "marker20.png");
    b->SetHorOrVer(cg::Rect(0, 0, 768, 1024));
    EXPECT_EQ(b->contentView->frame(), cg::Rect(184, 924, 400, 10));
    b->UpdateProgress(0.5f);
    // The marker is 20 wide, so x 190 puts its middle at 200, the middle of the 400 wide track.
    // The negative progress below leaves it there.
    EXPECT_EQ(b->loadfrIMG->frame().origin.x, 190);
    b->UpdateProgress(-1);
    EXPECT_EQ(b->loadfrIMG->frame().origin.x, 190);

    auto a = std::make_shared<WaitingCtrlA>();
    a->bgsrc = b->bgsrc;
    a->frsrc = b->frsrc;
    a->SetHorOrVer(cg::Rect(0, 0, 768, 1024));
    // This variant stretches the 400 wide track to 500, hence x = (768 - 500) / 2 = 134, while the
    // height stays that of the image.
    EXPECT_EQ(a->contentView->frame(), cg::Rect(134, 924, 500, 10));
    EXPECT_DOUBLE_EQ(a->loadbgView->alpha(), 0.4);
    a->UpdateProgress(3);
    EXPECT_EQ(a->loadfrView->frame().width(), 500);
}

}  // namespace
