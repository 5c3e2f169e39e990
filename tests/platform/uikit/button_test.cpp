#include "control_fixture.h"
#include "uikit/button.h"

using namespace ui;
using namespace uitest;

namespace {

cg::ImageRef solid(int w, int h, Color c) {
    auto ctx = cg::Context::createBitmap(w, h);
    ctx->setFillColor(c);
    ctx->fillRect(Rect(0, 0, w, h));
    return ctx->makeImage();
}

const Color kRed = cg::rgb(255, 0, 0), kGreen = cg::rgb(0, 255, 0), kBlue = cg::rgb(0, 0, 255);

}  // namespace

TEST(Button, EachStateShowsItsOwnValueOrFallsBack) {
    Button b(ButtonType::Custom);
    b.setTitle("N", ControlStateNormal);
    b.setTitle("H", ControlStateHighlighted);
    b.setTitle("S", ControlStateSelected);
    b.setTitleColor(kRed, ControlStateNormal);
    b.setTitleColor(kGreen, ControlStateDisabled);
    auto imgN = solid(4, 4, kRed), imgS = solid(4, 4, kBlue);
    b.setImage(imgN, ControlStateNormal);
    b.setImage(imgS, ControlStateSelected);
    struct Case {
        bool highlighted, selected, enabled;
        const char* title;
        Color color;
        cg::ImageRef image;
    } cases[] = {
        {false, false, true, "N", kRed, imgN},   {true, false, true, "H", kRed, imgN},
        {false, true, true, "S", kRed, imgS},    {true, true, true, "S", kRed, imgS},  // selected before normal
        {false, false, false, "N", kGreen, imgN}, {false, true, false, "N", kGreen, imgN},
    };
    for (auto& c : cases) {
        b.setEnabled(c.enabled);
        b.setSelected(c.selected);
        b.setHighlighted(c.highlighted);
        SCOPED_TRACE(::testing::Message() << c.highlighted << c.selected << c.enabled);
        EXPECT_EQ(b.currentTitle(), c.title);
        EXPECT_EQ(b.currentTitleColor(), c.color);
        EXPECT_EQ(b.currentImage(), c.image);
    }
}

TEST_F(ControlTest, ButtonSendsTouchEventsAndStaysHighlightedOnlyWhileTheFingerIsOnIt) {
    auto b = Button::buttonWithType(ButtonType::RoundedRect, Rect(100, 100, 120, 40));
    window->addSubview(b);
    record(*b, {{ControlEventTouchDown, "down"},
                {ControlEventTouchUpInside, "up-in"},
                {ControlEventTouchUpOutside, "up-out"},
                {ControlEventTouchDragExit, "exit"},
                {ControlEventTouchDragEnter, "enter"}});

    down(150, 120);
    EXPECT_TRUE(b->isHighlighted());
    up(150, 120);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(log, "down,up-in");

    log.clear();
    advance(1);
    down(150, 120);
    move(150, 400);  // far past the tracking margin
    EXPECT_FALSE(b->isHighlighted());
    move(150, 130);
    EXPECT_TRUE(b->isHighlighted());
    move(150, 400);
    up(150, 400);
    EXPECT_EQ(log, "down,exit,enter,exit,up-out");

    // A small drift off the edge still counts as inside.
    log.clear();
    advance(1);
    down(150, 120);
    up(150, 160);
    EXPECT_EQ(log, "down,up-in");

    // Disabled: no events, the touch goes to the view beneath.
    log.clear();
    advance(1);
    b->setEnabled(false);
    EXPECT_EQ(window->hitTest(Point(150, 120), nullptr), window.get());
    tap(150, 120);
    EXPECT_EQ(log, "");

    // Removing the target stops its actions; an action may remove itself while running.
    b->setEnabled(true);
    b->removeTarget(this);
    int fired = 0;
    b->addTarget(&fired, [&](Control& c) { ++fired; c.removeTarget(&fired); }, ControlEventTouchUpInside);
    tap(150, 120);
    tap(150, 120);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(log, "");
}

TEST_F(ControlTest, PressedButtonShowsTheHighlightedBackgroundStretchedBetweenItsCaps) {
    // 25 x 10 image: 12-pixel blue left cap, one green pixel to stretch, 12-pixel blue right cap.
    auto ctx = cg::Context::createBitmap(25, 10);
    ctx->setFillColor(kBlue);
    ctx->fillRect(Rect(0, 0, 25, 10));
    ctx->setFillColor(kGreen);
    ctx->fillRect(Rect(12, 0, 1, 10));
    auto normal = ctx->makeImage();
    auto b = Button::buttonWithType(ButtonType::Custom, Rect(100, 100, 200, 40));
    b->setBackgroundImage(normal, ControlStateNormal, 12, 0);
    b->setBackgroundImage(solid(4, 4, kRed), ControlStateHighlighted);
    window->addSubview(b);
    render();
    EXPECT_TRUE(near(rgbAt(105, 120), 0x0000FF));  // left cap kept
    EXPECT_TRUE(near(rgbAt(200, 120), 0x00FF00));  // middle stretched
    EXPECT_TRUE(near(rgbAt(295, 120), 0x0000FF));  // right cap kept
    down(200, 120);
    render();
    EXPECT_TRUE(near(rgbAt(105, 120), 0xFF0000));
    up(200, 120);
    render();
    EXPECT_TRUE(near(rgbAt(105, 120), 0x0000FF));
}
