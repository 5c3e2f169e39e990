// The sliding value selector (areas, stepping and wrapping, the slide) and the drop-down list (layout,
// choice by delayed tap, fades).
#include <cmath>
#include <string>

#include "graphics/font.h"
#include "graphics/text.h"
#include "ui/AidSelectBtn.h"
#include "ui/VGroupTxtBtn.h"
#include "widget_fixture.h"

namespace {

class Selectors : public uifwtest::UiTest {};

class SelectOwner : public ns::Object, public AidSelectBtnDelegate {
public:
    void OnAidSelectBtnChange(AidSelectBtn& b) override { seen.push_back(b.PosIndex); }
    std::vector<int> seen;
};

TEST_F(Selectors, SelectorMeasures) {
    const std::string titles = "短:较长的标题:中等";
    auto s = std::make_shared<AidSelectBtn>(cg::Point(10, 100), titles, 30);
    double widest = 0;
    for (const char* t : {"短", "较长的标题", "中等"})
        widest = std::max(widest, cg::measureText(t, *cg::Font::boldSystemFont(15)).width);
    const double W = std::trunc(widest) + 24 + 80;
    EXPECT_EQ(s->frame(), cg::Rect(10, 100, W, 30));
    const auto& r = s->ButtonsRect();
    EXPECT_EQ(r[0], cg::Rect(3, 0, 40, 30));
    EXPECT_EQ(r[1], cg::Rect(44, 0, W - 89, 30));
    EXPECT_EQ(r[2], cg::Rect(W - 42, 0, 39, 30));
    const double M = W - 89;
    EXPECT_EQ(s->windowWidth(), M);
    EXPECT_EQ(M, std::trunc(widest) + 15);  // 15 wider than the widest title
    EXPECT_EQ(s->MaskerView->frame(), cg::Rect(44, 2, M, 25));
    EXPECT_EQ(s->ContentView->bounds().size, cg::Size(3 * M, 25));
    ASSERT_EQ(s->ContentView->subviews().size(), 3u);
    EXPECT_EQ(s->ContentView->subviews()[2]->frame(), cg::Rect(2 * M, 0, M, 25));
    // The last title shows at once.
    EXPECT_EQ(s->PosIndex, 2);
    EXPECT_EQ(s->ContentView->transform(), cg::AffineTransform::makeTranslation(-2 * M, 0));
    // Pressed slices.
    EXPECT_EQ(s->pressedSlice(0), cg::Rect(1, 2, 42, 26));
    EXPECT_EQ(s->pressedSlice(1), cg::Rect(44, 2, W - 89, 26));
    EXPECT_EQ(s->pressedSlice(2), cg::Rect(W - 42, 2, 41, 26));
    // Hit areas, with the gaps between them.
    EXPECT_EQ(s->hitIndex({0, 5}), 0);
    EXPECT_EQ(s->hitIndex({43, 5}), -1);
    EXPECT_EQ(s->hitIndex({44, 5}), 1);
    EXPECT_EQ(s->hitIndex({W - 44, 5}), -1);
    EXPECT_EQ(s->hitIndex({W - 1, 5}), 2);
}

TEST_F(Selectors, SelectorStepsWrapAndAlwaysTell) {
    auto owner = std::make_shared<SelectOwner>();
    auto s = std::make_shared<AidSelectBtn>(cg::Point(0, 100), std::string("A:B:C"), 30);
    s->setTheDelegate(owner);
    window->addSubview(s);
    const double W = s->frame().width();
    tap({W - 10, 110});  // right arrow from the last: title 0
    tap({10, 110});      // left arrow: back to 2
    tap({10, 110});      // 1
    tap({60, 110});      // the window steps forward: 2
    tap({43.5, 110});    // the gap: no step, still told
    EXPECT_EQ(owner->seen, (std::vector<int>{0, 2, 1, 2, 2}));
    EXPECT_EQ(s->SelectID, -1);
    // The slide runs 0.4 s to the new place.
    s->SetStatus(0);
    advance(0.2);
    EXPECT_NE(s->ContentView->presentationTransform(), s->ContentView->transform());
    advance(0.25);
    EXPECT_EQ(s->ContentView->presentationTransform(), cg::AffineTransform::identity());
    s->SetStatus(-1);
    s->SetStatus(3);
    EXPECT_EQ(s->PosIndex, 0);
    EXPECT_EQ(owner->seen.size(), 5u);

    // One title: both arrows keep it, the owner is told each time.
    int before = AidSelectBtn::CreateCount;
    auto one = std::make_shared<AidSelectBtn>(cg::Point(0, 200), std::nullopt, 30);
    EXPECT_EQ(one->ButtonsTitle(), std::vector<std::string>{"按钮" + std::to_string(before + 1)});
    one->setTheDelegate(owner);
    window->addSubview(one);
    tap({10, 210});
    tap({one->frame().width() - 5, 210});
    EXPECT_EQ(owner->seen.size(), 7u);
    EXPECT_EQ(one->PosIndex, 0);
}

TEST_F(Selectors, ListLayoutAndChoice) {
    auto list = VGroupTxtBtn::create(cg::Rect(100, 100, 65, 100));
    list->borderSize = 4;
    list->ItemHeight = 32;
    list->SelectID = 5;
    list->SetTitle(std::string("1分钟:5分钟:15分钟:30分钟:60分钟:日K线:周K线:月K线"));
    EXPECT_EQ(list->theUIScrollView->frame(), cg::Rect(4, 4, 57, 92));
    EXPECT_EQ(list->buttonsView->frame(), cg::Rect(0, 0, 57, 256));
    EXPECT_EQ(list->theUIScrollView->contentSize(), cg::Size(57, 256));
    EXPECT_EQ(list->ButtonsRect()[1], cg::Rect(0, 32, 65, 32));
    EXPECT_FALSE(list->theUIScrollView->bounces);
    window->addSubview(list);
    list->setAlpha(1);
    std::vector<int> chosen;
    list->touchesEndedSEL = [&](UIB* v) { return chosen.push_back(static_cast<VGroupTxtBtn*>(v)->SelectID), 0; };
    tap({120, 104 + 32 + 10});  // item 1
    EXPECT_TRUE(chosen.empty());  // the single tap waits 0.15 s
    advance(0.2);
    EXPECT_EQ(chosen, std::vector<int>{1});
    tap({120, 104 + 32 + 10});  // already chosen: nothing
    advance(0.2);
    EXPECT_EQ(chosen, std::vector<int>{1});
    render();

    int before = VGroupTxtBtn::CreateCount;
    auto fresh = VGroupTxtBtn::create(cg::Rect(0, 0, 65, 100));
    fresh->SetTitle(std::nullopt);
    EXPECT_EQ(fresh->ButtonsTitle(), std::vector<std::string>{"按钮" + std::to_string(before + 1)});
}

TEST_F(Selectors, ListFades) {
    auto list = VGroupTxtBtn::create(cg::Rect(0, 100, 65, 100));
    list->SetTitle(std::string("A:B:C"));
    window->addSubview(list);
    // Never hidden counts as shown: showing does nothing, even at alpha 0.
    list->SHPlay(1);
    EXPECT_DOUBLE_EQ(list->alpha(), 0);
    EXPECT_FALSE(list->animationLock);
    list->SHPlay(-1);  // closes from alpha 1
    EXPECT_TRUE(list->animationLock);
    list->SHPlay(1);  // ignored during the fade
    advance(0.35);
    EXPECT_TRUE(list->isHidden());
    EXPECT_FALSE(list->animationLock);
    list->SHPlay(1);
    EXPECT_FALSE(list->isHidden());
    advance(0.25);
    EXPECT_DOUBLE_EQ(list->alpha(), 1);
    EXPECT_FALSE(list->animationLock);
    list->SHPlay(7);  // keeps the state
    EXPECT_FALSE(list->animationLock);
}

}  // namespace
