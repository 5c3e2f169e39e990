// Button groups: the horizontal group's measures, hit areas, lit slices and latches; the button row's
// tags, routing and selection.
#include <cmath>
#include <string>

#include "graphics/font.h"
#include "graphics/text.h"
#include "ui/AidTxtBtn.h"
#include "ui/GroAidTxtBtn.h"
#include "ui/HGroupTxtBtn.h"
#include "widget_fixture.h"

namespace {

// The width a horizontal group should give one button: its title in 14-point bold plus 24. An
// empty title therefore still takes 24.
double w14(const std::string& t) { return cg::measureText(t, *cg::Font::boldSystemFont(14)).width + 24; }

class Groups : public uifwtest::UiTest {};

TEST_F(Groups, HorizontalGroupMeasures) {
    auto g = std::make_shared<HGroupTxtBtn>(cg::Point(10, 100), std::string("日线::周线"), 30);
    // Two colons in a row enclose an empty title, which keeps its place as button 1 instead of
    // being dropped.
    ASSERT_EQ(g->ButtonsTitle().size(), 3u);
    EXPECT_EQ(g->ButtonsTitle()[1], "");
    const auto& r = g->ButtonsRect();
    EXPECT_EQ(r[0], cg::Rect(6, 0, w14("日线"), 30));
    EXPECT_EQ(r[1].size.width, 24);  // the empty title
    // Each origin is cut to a whole number while the widths keep their fraction, so a button
    // starts at trunc(previous start + previous width), not at the plain sum.
    EXPECT_EQ(r[1].origin.x, std::trunc(6 + w14("日线")));
    EXPECT_EQ(r[2].origin.x, std::trunc(r[1].origin.x + 24));
    EXPECT_DOUBLE_EQ(g->frame().width(), 14 + 2 * w14("日线") + 24);
    EXPECT_EQ(g->frame().origin, cg::Point(10, 100));
    ASSERT_TRUE(g->BtnBgBit);
    EXPECT_EQ(g->BtnBgBit->height(), 60);

    // Hit areas: the first reaches 7 further left, the last 7 further right.
    double W = g->frame().width();
    EXPECT_EQ(g->hitIndex({0, 10}), 0);
    EXPECT_EQ(g->hitIndex({r[1].origin.x + 1, 10}), 1);
    EXPECT_EQ(g->hitIndex({std::trunc(r[2].origin.x) + std::trunc(r[2].size.width) + 6, 10}), 2);
    EXPECT_EQ(g->hitIndex({W + 20, 10}), -1);
    // Lit slices: the end ones run to the group's edges.
    EXPECT_EQ(g->litSlice(0).origin.x, 0);
    EXPECT_EQ(g->litSlice(0).size.width, std::trunc(r[0].size.width) + 7);
    EXPECT_DOUBLE_EQ(g->litSlice(2).origin.x + g->litSlice(2).size.width, W);
    EXPECT_EQ(g->litSlice(1), cg::Rect(std::trunc(r[1].origin.x), 2, 24, 26));
}

TEST_F(Groups, HorizontalGroupSingleButtonAndNaming) {
    // Read before construction, because the default name uses the counter's value plus one and
    // groups built earlier may already have raised it.
    int before = HGroupTxtBtn::CreateCount;
    auto g = std::make_shared<HGroupTxtBtn>(cg::Point(0, 0), std::nullopt, 30);
    ASSERT_EQ(g->ButtonsTitle().size(), 1u);
    EXPECT_EQ(g->ButtonsTitle()[0], "按钮" + std::to_string(before + 1));
    EXPECT_EQ(g->litSlice(0), cg::Rect(0, 2, g->frame().width(), 26));
    double bw = std::trunc(g->ButtonsRect()[0].size.width);
    // A lone button is first and last at once, so an offset of 13 past its end still hits and 14
    // is the first miss.
    EXPECT_EQ(g->hitIndex({6 + bw + 13, 5}), 0);  // 14 wider than the button
    EXPECT_EQ(g->hitIndex({6 + bw + 14, 5}), -1);
    // A nil title changes nothing; a new one shows a hidden group.
    g->setHidden(true);
    g->SetTitle(std::nullopt);
    EXPECT_TRUE(g->isHidden());
    g->SetTitle(std::string("选择账号"));
    EXPECT_FALSE(g->isHidden());
}

TEST_F(Groups, HorizontalGroupLatches) {
    auto g = std::make_shared<HGroupTxtBtn>(cg::Point(0, 100), std::string("A:B:C"), 30);
    window->addSubview(g);
    std::vector<int> seen;
    int answer = 1;
    // The action runs while SelectID still holds the pressed index and before its answer is stored
    // as that button's latch. Clearing all latches here thus leaves only the new one: after taps
    // on 0 and 2 with answer 1, latch 0 is back to 0 and latch 2 is 1.
    g->touchesEndedSEL = [&](UIB* v) {
        auto* grp = static_cast<HGroupTxtBtn*>(v);
        seen.push_back(grp->SelectID);
        grp->SetStatus(-1, true);  // radio row
        return answer;
    };
    auto centre = [&](int i) {
        cg::Rect r = g->ButtonsRect()[size_t(i)];
        return ui::Point(r.midX(), 115);
    };
    touch(1, ui::TouchPhase::Began, centre(0));
    // The index is already set when the touch begins. Once the action has run it falls back to -1,
    // so the action itself must read it.
    EXPECT_EQ(g->SelectID, 0);
    touch(1, ui::TouchPhase::Ended, centre(0));
    tap(centre(2));
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));
    EXPECT_EQ(g->SelectID, -1);
    EXPECT_EQ(g->statuSave[0], 0);
    EXPECT_EQ(g->statuSave[2], 1);
    answer = 0;
    tap(centre(1));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g->statuSave[i], 0);
    // A touch that starts on a button and ends off every button keeps the index of its start.
    answer = 1;
    touch(1, ui::TouchPhase::Began, centre(1));
    touch(1, ui::TouchPhase::Ended, {700, 900});
    EXPECT_EQ(seen.back(), 1);
    EXPECT_EQ(g->statuSave[1], 1);
}

TEST_F(Groups, HorizontalGroupOfMoreThanTwentyButtonsLatchesSafely) {
    std::string titles;
    for (int i = 0; i < 24; ++i) titles += (i ? ":" : "") + std::to_string(i);
    // Shifting the group 300 to the left brings button 21 inside the 768-wide window; the tap
    // below subtracts the same 300.
    auto g = std::make_shared<HGroupTxtBtn>(cg::Point(-300, 100), titles, 30);
    window->addSubview(g);
    int seen = -1;
    g->touchesEndedSEL = [&](UIB* v) { return seen = static_cast<HGroupTxtBtn*>(v)->SelectID, 1; };
    cg::Rect late = g->ButtonsRect()[21];
    ASSERT_LT(late.maxX() - 300, 768);
    tap({late.midX() - 300, 115});
    EXPECT_EQ(seen, 21);
    // The action answered 1 for index 21, yet no latch in the array changes: an index past its end
    // is reported but not stored.
    for (int i = 0; i < HGroupTxtBtn::kMaxButtons; ++i) EXPECT_EQ(g->statuSave[i], 0);
    render();
}

// An owner that makes plain buttons side by side and accepts taps on even indexes.
class RowOwner : public ns::Object, public GroAidTxtBtnDelegate {
public:
    AidTxtBtn* OnGroAidTxtBtnCreate(GroAidTxtBtn& row, const std::string& title, int count, int index,
                                    cg::Point* pos) override {
        counts.push_back(count);
        auto b = AidTxtBtn::initWithFrame(cg::Rect(pos->x, pos->y, 60, 30), title);
        // The position is both input and output: moving x by the button's width is what places the
        // next button beside this one.
        pos->x += 60;
        // The row must take the button before this method returns: the local reference ends here,
        // and the raw pointer handed back would otherwise dangle.
        row.addSubview(b);
        (void)index;
        return b.get();
    }
    bool OnGroAidTxtBtnEvent(GroAidTxtBtn&, AidTxtBtn&, int sid) override {
        events.push_back(sid);
        return sid % 2 == 0;
    }
    std::vector<int> counts, events;
};

TEST_F(Groups, ButtonRowTagsRoutesAndSelects) {
    auto owner = std::make_shared<RowOwner>();
    auto row = std::make_shared<GroAidTxtBtn>(cg::Rect(0, 100, 400, 44));
    row->setTheDelegate(owner);
    window->addSubview(row);
    row->StartApp("资讯,,操盘必读");
    ASSERT_EQ(row->subviews().size(), 3u);
    EXPECT_EQ(owner->counts, (std::vector<int>{3, 3, 3}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(row->subviews()[size_t(i)]->tag(), 100 + i);
    EXPECT_EQ(row->HCPos, cg::Point(180, 7));
    int selected = -5;
    // The row writes the selected index through this pointer, so the variable has to outlive the
    // row's use of it.
    row->sid = &selected;
    row->SetSelectIndex(0);
    EXPECT_EQ(selected, 0);
    auto btn = [&](int i) { return static_cast<AidTxtBtn*>(row->subviews()[size_t(i)].get()); };
    EXPECT_TRUE(btn(0)->IsSelected);

    tap({150, 120});  // index 2: accepted
    EXPECT_EQ(selected, 2);
    EXPECT_FALSE(btn(0)->IsSelected);
    EXPECT_TRUE(btn(2)->IsSelected);
    // x 90 lies in button 1's span of 60 to 120. The owner is asked and answers false for the odd
    // index, so neither the variable nor the highlight moves.
    tap({90, 120});  // index 1: refused, selection kept
    EXPECT_EQ(owner->events, (std::vector<int>{2, 1}));
    EXPECT_EQ(selected, 2);
    EXPECT_TRUE(btn(2)->IsSelected);

    row->SetSelectIndex(7);  // outside: all deselected, variable unchanged
    EXPECT_EQ(selected, 2);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(btn(i)->IsSelected);
    row->sid = nullptr;
    row->SetSelectIndex(1);
    EXPECT_TRUE(btn(1)->IsSelected);

    // Without an owner, titles make no buttons.
    auto lonely = std::make_shared<GroAidTxtBtn>(cg::Rect(0, 0, 100, 30));
    lonely->StartApp("a,b");
    EXPECT_TRUE(lonely->subviews().empty());
}

}  // namespace
