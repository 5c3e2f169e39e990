// Drawn text buttons and their styles: the two looks rendered once into the bitmap, the band shown by
// touch and selection, the press callbacks, and the styles' own defaults and geometry.
#include <string>

#include "graphics/font.h"
#include "graphics/text.h"
#include "ui/AidTxtBtn.h"
#include "ui/AidTxtBtn01.h"
#include "ui/AidTxtBtn02.h"
#include "ui/AidTxtBtn03.h"
#include "ui/ArrowBtn.h"
#include "widget_fixture.h"

namespace {

using widgettest::Recorder;

class TextButton : public uifwtest::UiTest {
protected:
    template <class T = AidTxtBtn>
    ns::Ref<T> make(const char* title, cg::Rect frame = cg::Rect(100, 100, 120, 40)) {
        auto b = AidTxtBtn::initWithFrame<T>(frame, title ? std::optional<std::string>(title) : std::nullopt);
        b->setTheDelegate(owner);
        window->addSubview(b);
        return b;
    }
    ns::Ref<Recorder> owner = std::make_shared<Recorder>();
};

// Pixel of the bitmap in look `look` at (x, y) of that look.
cg::Color look(const AidTxtBtn& b, int lookIndex, int x, int y) {
    return b.BtnBgBit->pixel(x, y + lookIndex * int(b.frame().height()));
}

TEST_F(TextButton, DefaultLooksAndBorderRules) {
    auto b = make("确定");
    ASSERT_TRUE(b->BtnBgBit);
    EXPECT_EQ(b->BtnBgBit->width(), 120);
    EXPECT_EQ(b->BtnBgBit->height(), 80);
    EXPECT_EQ(look(*b, 0, 0, 20), 0xFF666666u);  // one-point border
    EXPECT_EQ(look(*b, 0, 3, 36), 0xFF878787u);  // body, away from the title
    EXPECT_EQ(look(*b, 1, 3, 36), 0xFF9C9C9Cu);

    // Both border colours "none": the body fills the whole button.
    b->borderColor1 = b->borderColor2 = AidTxtBtn::kNoBorder;
    b->ResetData(std::nullopt);
    EXPECT_EQ(look(*b, 0, 0, 20), 0xFF878787u);

    // Only the first: the border is drawn in both looks, so look 0 has a transparent rim.
    b->borderColor2 = 0xFF666666;
    b->ResetData(std::nullopt);
    EXPECT_EQ(cg::alphaByte(look(*b, 0, 0, 20)), 0);
    EXPECT_EQ(look(*b, 0, 1, 20), 0xFF878787u);
    EXPECT_EQ(look(*b, 1, 0, 20), 0xFF666666u);
}

TEST_F(TextButton, PlainSettersShowOnlyAfterReset) {
    auto b = make("确定");
    b->backColor1 = b->backColor2 = 0xFF0000FF;
    EXPECT_EQ(look(*b, 0, 3, 36), 0xFF878787u);
    b->ResetData(std::nullopt);
    EXPECT_EQ(look(*b, 0, 3, 36), 0xFF0000FFu);
    EXPECT_EQ(*b->ShowTitle, "确定");
}

TEST_F(TextButton, UnrenderableTitlesKeepTheOldBitmap) {
    auto none = make(nullptr);
    EXPECT_FALSE(none->BtnBgBit);
    none->ResetData(std::string(""));
    EXPECT_FALSE(none->BtnBgBit);

    auto b = make("A");
    cg::ImageRef before = b->BtnBgBit;
    b->ResetData(std::string("x$y"));
    EXPECT_EQ(b->BtnBgBit, before);
    for (auto* styled : std::initializer_list<AidTxtBtn*>{make<AidTxtBtn01>("$").get(), make<AidTxtBtn02>("$").get(),
                                                          make<AidTxtBtn03>("$").get(), make<ArrowBtn>("$").get()})
        EXPECT_FALSE(styled->BtnBgBit);
}

TEST_F(TextButton, BandFollowsTouchAndSelection) {
    auto b = make("确定");
    b->borderColor1 = b->borderColor2 = AidTxtBtn::kNoBorder;
    b->backColor1 = b->backColor2 = 0xFF0000FF;
    b->backColor3 = b->backColor4 = 0xFFFF0000;
    b->ResetData(std::nullopt);
    render();
    EXPECT_EQ(rgbAt(102, 137), 0x0000FFu);
    touch(1, ui::TouchPhase::Began, {110, 110});
    render();
    EXPECT_EQ(rgbAt(102, 137), 0xFF0000u);
    touch(1, ui::TouchPhase::Ended, {110, 110});
    render();
    EXPECT_EQ(rgbAt(102, 137), 0x0000FFu);
    b->setIsSelected(true);
    b->setNeedsDisplay();
    render();
    EXPECT_EQ(rgbAt(102, 137), 0xFF0000u);
}

TEST_F(TextButton, PressCallbacks) {
    auto b = make("确定");
    b->setTag(7);
    // No stored action: OnBtnEvent, even when the finger lifts outside the button.
    touch(1, ui::TouchPhase::Began, {110, 110});
    touch(1, ui::TouchPhase::Moved, {500, 500});
    touch(1, ui::TouchPhase::Ended, {500, 500});
    EXPECT_EQ(owner->log, std::vector<std::string>{"event:7"});
    EXPECT_FALSE(b->IsTouche);

    // The stored action replaces OnBtnEvent.
    owner->log.clear();
    int pressed = 0;
    b->touchesEndedSEL = [&](UIB* btn) {
        EXPECT_EQ(btn, b.get());
        return ++pressed;
    };
    tap({110, 110});
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(owner->log.empty());

    // A cancelled touch reports nothing and leaves the pressed look.
    touch(1, ui::TouchPhase::Began, {110, 110});
    EXPECT_TRUE(b->IsTouche);
    touch(1, ui::TouchPhase::Cancelled, {110, 110});
    EXPECT_FALSE(b->IsTouche);
    EXPECT_EQ(pressed, 1);
}

TEST_F(TextButton, StyleDefaults) {
    auto s1 = make<AidTxtBtn01>("确 定", cg::Rect(0, 0, 80, 32));
    EXPECT_EQ(s1->fontColor1, 0xFF333333u);
    EXPECT_EQ(s1->backColor3, 0xFF00478Fu);
    EXPECT_EQ(s1->ShadowFC, 0xFFFFFFFFu);
    // This style always draws its border.
    s1->borderColor1 = s1->borderColor2 = AidTxtBtn::kNoBorder;
    s1->ResetData(std::nullopt);
    EXPECT_EQ(cg::alphaByte(look(*s1, 0, 0, 16)), 0);  // the clear "no border" colour, painted as a rim
    EXPECT_EQ(cg::alphaByte(look(*s1, 0, 1, 16)), 0xFF);

    auto s2 = make<AidTxtBtn02>("行情", cg::Rect(0, 0, 139, 49));
    EXPECT_EQ(s2->FontSize, 22);
    EXPECT_EQ(s2->Conners, cg::Rect(0, 0, 0, 0));
    // Idle fill backColor3 (clear), pressed fill backColor1, groove lines at the bottom of both.
    EXPECT_EQ(cg::alphaByte(look(*s2, 0, 2, 5)), 0);
    EXPECT_EQ(cg::alphaByte(look(*s2, 1, 2, 5)), 0x16);
    EXPECT_EQ(cg::redByte(look(*s2, 1, 2, 5)), 0xFF);
    EXPECT_EQ(look(*s2, 0, 2, 48), 0x19000000u);
    EXPECT_EQ(cg::alphaByte(look(*s2, 0, 2, 47)), 0x19);
    EXPECT_EQ(cg::blueByte(look(*s2, 0, 2, 47)), 0xFF);

    auto s3 = make<AidTxtBtn03>("涨幅", cg::Rect(0, 0, 80, 30));
    EXPECT_EQ(s3->borderSize, 1);
    EXPECT_EQ(cg::alphaByte(look(*s3, 0, 2, 2)), 0);  // at rest: the title alone
    EXPECT_NE(cg::alphaByte(look(*s3, 1, 3, 15)), 0);  // pressed: the plate
}

TEST_F(TextButton, ArrowButtonWidthFollowsItsTitle) {
    auto a = make<ArrowBtn>(nullptr, cg::Rect(10, 10, 60, 30));
    EXPECT_FALSE(a->BtnBgBit);
    EXPECT_EQ(a->frame().width(), 60);
    a->ResetData(std::string("返回列表"));
    double tw = cg::measureText("返回列表", *cg::Font::boldSystemFont(14)).width;
    EXPECT_DOUBLE_EQ(a->frame().width(), tw + 35);
    EXPECT_EQ(a->frame().origin, cg::Point(10, 10));
    ASSERT_TRUE(a->BtnBgBit);
    EXPECT_EQ(a->BtnBgBit->width(), int(tw + 35));
}

}  // namespace
