// Text popup (read-only text, centred button row) and the small views (bouncing balls, pie reveal,
// tiled image).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/AidLoading.h"
#include "ui/AimgView.h"
#include "ui/BallBoxCtrl.h"
#include "ui/TextPOPCtrl.h"
#include "ui_fixture.h"

namespace {

class TextPopupTest : public uifwtest::UiTest {
protected:
    // The size is static state, so it must be set before the popup is constructed. Each call adds
    // a further popup to the same window, and one test may open several.
    ns::Ref<TextPOPCtrl> open(double width) {
        POPCtrlB::SetSizeType(cg::Rect(0, 0, width, 240));
        auto pop = std::make_shared<TextPOPCtrl>();
        pop->setTitle("实时解盘");
        window->addSubview(pop->viewRef());
        pop->SetHorOrVer(cg::Rect(0, 20, 768, 1004));
        return pop;
    }
    static ns::Ref<UIB> button(double width) { return std::make_shared<UIB>(cg::Rect(0, 190, width, 36)); }
};

TEST_F(TextPopupTest, TheButtonRowIsCentredWithOneTrailingGap) {
    auto pop = open(400);
    auto owner = std::make_shared<ns::Object>();
    auto one = button(120);
    pop->AddBtn(owner, one);
    // Every button counts with a gap of 12 after it, the last one too: (400 - 132) / 2 = 134.
    // Without the trailing gap x would be 140.
    EXPECT_EQ(one->frame(), cg::Rect(134, 190, 120, 36));
    EXPECT_EQ(one->theDelegate(), owner);

    auto two = open(400);
    auto a = button(120), b = button(100);
    two->AddBtn(owner, a);
    two->AddBtn(owner, b);
    // The row is 120 + 12 + 100 + 12 = 244 wide, so it starts at (400 - 244) / 2 = 78 and the
    // second button at 78 + 132 = 210. Adding the second button has to move the first.
    EXPECT_EQ(a->frame().origin.x, 78);
    EXPECT_EQ(b->frame().origin.x, 210);
    EXPECT_EQ(b->frame().origin.y, 190);
}

TEST_F(TextPopupTest, TheTextIsReadOnlyAndFillsTheWorkArea) {
    auto pop = open(400);
    pop->theTextView->setText("网络异常");
    EXPECT_EQ(pop->theTextView->frame(), pop->WorkArea);
    EXPECT_EQ(pop->theTextView->tag(), 1);
    EXPECT_EQ(pop->ContentView->viewWithTag(1), pop->theTextView.get());
    // The point is given inside the text view and converted to screen coordinates, so the tap
    // lands on the text wherever the popup stands. Read-only text must not take the focus.
    tap(pop->theTextView->convertPointTo({50, 20}, nullptr));
    EXPECT_FALSE(pop->theTextView->isFirstResponder());

    pop->SetWinSize({500, 300});
    // Resizing lays the text out again with margins of 14 at the left, right and bottom and 42 at
    // the top: 500 - 28 = 472 and 300 - 42 - 14 = 244.
    EXPECT_EQ(pop->theTextView->frame(), cg::Rect(14, 42, 472, 244));
}

// ---- small views ---------------------------------------------------------------------------------------

TEST(SmallViews, ABallPastAnEdgeIsPutBackOnItAndTurnsRound) {
    // A step moves first and corrects afterwards, one axis at a time. At the right edge 168 + 3 =
    // 171 would end at 201, so x becomes 170 and only the x speed turns; y still moves from 50 to
    // 49.
    struct Case {
        cg::Rect frame;
        cg::Point speed;
        cg::Rect expected;
        cg::Point expectedSpeed;
    } cases[] = {
        {{2, 50, 30, 30}, {-3, 1}, {0, 51, 30, 30}, {3, 1}},        // left edge
        {{168, 50, 30, 30}, {3, -1}, {170, 49, 30, 30}, {-3, -1}},  // right edge
        {{50, 1, 30, 30}, {1, -2}, {51, 0, 30, 30}, {1, 2}},        // top edge
        {{50, 60, 30, 30}, {1, 2}, {51, 62, 30, 30}, {1, 2}},       // free
    };
    for (const Case& c : cases) {
        auto ball = std::make_shared<BallView>(c.frame);
        ball->ballspeed = c.speed;
        ball->selfMove(cg::Rect(0, 0, 200, 100));
        EXPECT_EQ(ball->frame(), c.expected) << c.frame.origin.x;
        EXPECT_EQ(ball->ballspeed, c.expectedSpeed) << c.frame.origin.x;
    }
    // As large as the page: both edges of the axis, two flips, the same direction.
    auto big = std::make_shared<BallView>(cg::Rect(0, 0, 200, 30));
    // The step goes to x -2, is put back to 0 and turns the speed to 2. The right edge then lies
    // exactly on 200, which counts as reached, so the speed turns back to -2.
    big->ballspeed = {-2, 0.5};
    big->selfMove(cg::Rect(0, 0, 200, 100));
    EXPECT_EQ(big->ballspeed.x, -2);
    EXPECT_EQ(big->frame().origin.x, 0);
}

class SmallViewTest : public uifwtest::UiTest {};

TEST_F(SmallViewTest, TheBallPageMovesItsBallsUntilItIsTornDown) {
    auto page = std::make_shared<BallBoxCtrl>();
    window->addSubview(page->viewRef());
    ASSERT_EQ(page->view()->subviews().size(), 20u);
    for (auto& v : page->view()->subviews()) {
        EXPECT_GE(v->frame().width(), 30);
        EXPECT_LE(v->frame().width(), 80);
        EXPECT_DOUBLE_EQ(v->alpha(), 0.15);
    }
    // A bare pointer that is still read after killObject, so killObject may stop the balls but
    // must not free their views.
    ui::View* first = page->view()->subviews()[0].get();
    cg::Rect before = first->frame();
    advance(0.1);
    EXPECT_NE(first->frame(), before);
    page->killObject();
    // Taken again after the stop, because the ball has moved since the first reading.
    before = first->frame();
    advance(0.1);
    EXPECT_EQ(first->frame(), before);
}

TEST_F(SmallViewTest, PieRevealClampsAndGrowsClockwiseFromThreeOClock) {
    auto pie = std::make_shared<AidLoading>(cg::Rect(100, 100, 100, 100));
    window->addSubview(pie);
    pie->UpdateProgress(1.5f);
    EXPECT_EQ(pie->IntProgress, 1.0f);
    pie->UpdateProgress(-0.2f);
    // A negative value does not fall to 0: the progress stays at the 1.0 reached before.
    EXPECT_EQ(pie->IntProgress, 1.0f);

    auto bitmap = cg::Context::createBitmap(100, 100, cg::Origin::TopLeft);
    bitmap->setFillColor(0xFFFF0000);
    bitmap->fillRect(cg::Rect(0, 0, 100, 100));
    pie->setImage(bitmap->makeImage());
    pie->UpdateProgress(0.25f);
    cg::ImageRef shot = render();
    auto red = [&](int x, int y) { return int((shot->pixel(x, y) >> 16) & 0xFF); };
    // A quarter is 90 degrees, the lower right part. The view's centre is at (150, 150) on the
    // screen, and each sample lies 25 points from it both ways, well inside its quadrant. The part
    // not yet revealed is drawn faintly, not left out.
    EXPECT_GT(red(175, 175), 240);                              // 3 to 6 o'clock: opaque
    EXPECT_LT(red(175, 125), 120);                              // 12 to 3 o'clock: faint
    EXPECT_LT(red(125, 175), 120);                              // 6 to 9 o'clock: faint
}

TEST_F(SmallViewTest, ATiledImageViewRepeatsItsFileFromTheCornerAndAMissingFileDrawsNothing) {
    // A blue backdrop, so that a view that draws nothing shows it.
    auto backdrop = std::make_shared<uitest::Painted>(cg::Rect(0, 20, 200, 200), 0xFF2040C0);
    window->addSubview(backdrop);
    // A 10 x 10 file: red left half, green right half.
    auto bitmap = cg::Context::createBitmap(10, 10, cg::Origin::TopLeft);
    bitmap->setFillColor(0xFFFF0000);
    bitmap->fillRect(cg::Rect(0, 0, 5, 10));
    bitmap->setFillColor(0xFF00FF00);
    bitmap->fillRect(cg::Rect(5, 0, 5, 10));
    const std::string file = uifwtest::scratchPath("tile.png");
    ASSERT_TRUE(bitmap->makeImage()->writePNG(file));

    auto tiles = std::make_shared<AimgView>(cg::Rect(10, 10, 25, 25));
    backdrop->addSubview(tiles);
    tiles->CreateImg(file);
    render();
    const uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x2040C0;
    // The view's corner is at (10, 30) on the screen, its own (10, 10) plus the backdrop's 20.
    // Offsets 2, 12 and 22 fall in the red halves of three tiles, 7 and 17 in green ones. The view
    // is 25 wide, so the third tile shows only its red half.
    for (int x : {2, 12, 22}) EXPECT_EQ(rgbAt(10 + x, 30 + 2), red) << x;
    for (int x : {7, 17}) EXPECT_EQ(rgbAt(10 + x, 30 + 2), green) << x;
    EXPECT_EQ(rgbAt(10 + 22, 30 + 22), red);  // the third row of tiles, cut by the view's edge
    EXPECT_EQ(rgbAt(40, 32), blue);           // nothing outside the view

    // The view already shows tiles, so a missing file must also clear the earlier image; otherwise
    // red and green would remain where blue is expected.
    tiles->CreateImg("/no/such/file.png");
    render();
    for (int x : {2, 7, 22}) EXPECT_EQ(rgbAt(10 + x, 30 + 2), blue) << x;
    std::remove(file.c_str());
}

}  // namespace
