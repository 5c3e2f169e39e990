// Image buttons (state grids, press-and-hold, text fitting), status icons and the side tab.
#include <string>

#include "graphics/font.h"
#include "graphics/text.h"
#include "ui/AidImgBtn.h"
#include "ui/AidImgStatu.h"
#include "ui/SideBtn.h"
#include "widget_fixture.h"

namespace {

using widgettest::Recorder;

class ImageButton : public uifwtest::UiTest {
protected:
    // A frame of zero size takes the size of one grid cell, so the default only fixes the
    // position. The button joins the window at once, which lets tests touch it in window
    // coordinates.
    ns::Ref<AidImgBtn> make(const std::string& img, cg::Point grid, cg::Rect frame = cg::Rect(100, 100, 0, 0),
                            std::optional<std::string> text = std::nullopt) {
        auto b = std::make_shared<AidImgBtn>(frame, img, grid, text);
        window->addSubview(b);
        return b;
    }
};

TEST_F(ImageButton, ThreeStateGridCyclesAndShowsThePressedRow) {
    // 3 states x 2 looks, cells 20 x 10.
    std::string img = widgettest::writeGrid("grid32.png", 3, 2, 20, 10,
                                            {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000011, 0xFF000021, 0xFF000031});
    auto b = make(img, {3, 2});
    EXPECT_EQ(b->frame(), cg::Rect(100, 100, 20, 10));  // a zero size is one cell
    int ends = 0;
    b->addTarget([&](UIB*) { return ++ends, 1; }, 1);
    b->addTarget([](UIB*) { return 9; }, 7);  // ignored type
    std::vector<uint32_t> shown;
    // The upper row holds the idle looks and the lower row the pressed ones. From state 0 a press
    // shows 0x11, the release moves to state 1 and shows 0x20; the third release wraps from state
    // 2 back to 0, shown as 0x10.
    for (int i = 0; i < 3; ++i) {
        touch(1, ui::TouchPhase::Began, {105, 105});
        render();
        shown.push_back(rgbAt(110, 105));
        EXPECT_EQ(b->NowStatu().y, 1);
        touch(1, ui::TouchPhase::Ended, {105, 105});
        render();
        shown.push_back(rgbAt(110, 105));
    }
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(shown, (std::vector<uint32_t>{0x11, 0x20, 0x21, 0x30, 0x31, 0x10}));
    b->SetStatus(3);  // beyond the states: ignored
    EXPECT_EQ(b->NowStatu().x, 0);
    b->SetStatus(2);
    EXPECT_EQ(b->NowStatu().x, 2);
}

TEST_F(ImageButton, SingleRowDimsAndLockedButtonsStayQuiet) {
    std::string img = widgettest::writeGrid("row1.png", 2, 1, 16, 16, {0xFF0000FF, 0xFF00FF00});
    auto b = make(img, {2, 1});
    int ends = 0;
    b->addTarget([&](UIB*) { return ++ends, 0; }, 1);
    // One row leaves no cell for a pressed look, so the button dims to 0.6 while held instead.
    touch(1, ui::TouchPhase::Began, {104, 104});
    EXPECT_DOUBLE_EQ(b->alpha(), 0.6);
    touch(1, ui::TouchPhase::Ended, {104, 104});
    EXPECT_DOUBLE_EQ(b->alpha(), 1.0);
    EXPECT_EQ(ends, 1);
    // With the lock set, a tap must neither reach the end action nor leave the button dimmed.
    b->LockOver = true;
    tap({104, 104});
    EXPECT_DOUBLE_EQ(b->alpha(), 1.0);
    EXPECT_EQ(ends, 1);
}

TEST_F(ImageButton, PressAndHoldDecidedAtTheFirstTick) {
    std::string img = widgettest::writeGrid("hold.png", 1, 2, 16, 16, {0xFF0000FF, 0xFF00FF00});
    auto b = make(img, {1, 2});
    int ends = 0, holds = 0, holdAnswer = 1;
    b->addTarget([&](UIB*) { return ++ends, 0; }, 1);
    // A hold counts at 0.35 seconds but not at 0.05. When the hold action answers 1 the touch is
    // used up and the end action stays silent; with 0 both run; a short touch runs only the end
    // action.
    struct Case {
        int answer;
        bool hold;
        int holds, ends;
    } cases[] = {{1, true, 1, 0}, {0, true, 1, 1}, {1, false, 0, 1}};
    for (const Case& c : cases) {
        ends = holds = 0;
        holdAnswer = c.answer;
        b->pressTimeOutSEL = [&](UIB*) { return ++holds, holdAnswer; };
        touch(1, ui::TouchPhase::Began, {104, 104});
        advance(c.hold ? 0.35 : 0.05);
        touch(1, ui::TouchPhase::Ended, {104, 104});
        EXPECT_EQ(holds, c.holds) << c.answer << c.hold;
        EXPECT_EQ(ends, c.ends) << c.answer << c.hold;
    }
    // Without a hold action every touch ends with the touch-end action, however long.
    b->pressTimeOutSEL = nullptr;
    ends = 0;
    touch(1, ui::TouchPhase::Began, {104, 104});
    advance(1.0);
    touch(1, ui::TouchPhase::Ended, {104, 104});
    EXPECT_EQ(ends, 1);
}

TEST_F(ImageButton, TextShrinksToFitAndStaysShrunk) {
    std::string img = widgettest::writeGrid("plain.png", 1, 1, 60, 30, {0xFFFFFFFF});
    const std::string text = "一二三四五六七八";
    auto b = make(img, {1, 1}, cg::Rect(0, 0, 60, 30), text);
    render();
    // The same result the button should reach: from 16 points down until the text fits in 44,
    // which is 60 less 16, but never below 8.
    int expected = 16;
    while (cg::measureText(text, *cg::Font::boldSystemFont(expected)).width > 44 && expected > 8) --expected;
    EXPECT_EQ(b->TextSize, expected);
    EXPECT_LT(b->TextSize, 16);
    // The short text needs less room, but a size once reduced is not raised again, so drawing a
    // long text changes TextSize for good.
    b->BtnText = "短";
    b->setNeedsDisplay();
    render();
    EXPECT_EQ(b->TextSize, expected);

    // "$$" names are not drawn: the cell stays white where the text would be.
    auto named = make(img, {1, 1}, cg::Rect(200, 100, 60, 30), std::string("$$PR"));
    render();
    EXPECT_EQ(rgbAt(230, 115), 0xFFFFFFu);
}

TEST_F(ImageButton, StatusIconShowsTheChosenCell) {
    std::string img = widgettest::writeGrid("strip.png", 4, 1, 10, 12, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    auto s = std::make_shared<AidImgStatu>(cg::Point(50, 60), img, 4);
    window->addSubview(s);
    EXPECT_EQ(s->frame(), cg::Rect(50, 60, 10, 12));
    // Cells count from 0, so status 2 is the third colour, 0x03, sampled near the middle of the
    // icon.
    s->SetStatus(2);
    render();
    EXPECT_EQ(rgbAt(55, 66), 0x03u);
    s->SetStatus(9);  // outside the strip: nothing shown
    render();
    EXPECT_EQ(rgbAt(55, 66), 0u);

    auto missing = std::make_shared<AidImgBtn>(cg::Rect(0, 0, 0, 0), "no-such.png", cg::Point(2, 2));
    EXPECT_EQ(missing->frame().size, cg::Size(0, 0));
}

TEST_F(ImageButton, SideTabCallbacksAndLooks) {
    auto owner = std::make_shared<Recorder>();
    auto tab = std::make_shared<SideBtn>(cg::Rect(100, 100, 40, 80));
    tab->setTheDelegate(owner);
    tab->setTag(3);
    window->addSubview(tab);
    render();
    // The short right side runs from y 20 to 60: outside it, at the right edge, nothing is drawn.
    EXPECT_EQ(rgbAt(138, 105), 0u);
    // Within the tab, x 38 at y 40 lies between 20 and 60 and is drawn, while the same x at y 5 is
    // not.
    EXPECT_NE(rgbAt(138, 140), 0u);
    EXPECT_NE(rgbAt(101, 105), 0u);  // the long left side is full height
    uint32_t idle = rgbAt(110, 110);
    touch(1, ui::TouchPhase::Began, {110, 110});
    render();
    EXPECT_NE(rgbAt(110, 110), idle);
    // The touch ends far outside the tab and still counts; the owner gets the tab's tag, 3.
    touch(1, ui::TouchPhase::Ended, {300, 300});
    EXPECT_EQ(owner->log, std::vector<std::string>{"event:3"});
    int stored = 0;
    // A stored action takes the place of the owner's callback: it runs once, and the owner's log
    // stays at one entry.
    tab->touchesEndedSEL = [&](UIB*) { return ++stored; };
    tap({110, 110});
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(owner->log.size(), 1u);
}

}  // namespace
