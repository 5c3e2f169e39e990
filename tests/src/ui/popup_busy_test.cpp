// Popup base (window size and work area, close mark, open and close animations, class-wide values) and
// the busy indicator (wait counter, half turns, leaving at the end of a half turn).
#include <memory>
#include <string>
#include <vector>

#include "toolkit/global.h"
#include "ui/LoadingCtrl.h"
#include "ui/POPCtrlB.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui_fixture.h"

namespace {

// Stands in both as the registry's root controller and as a popup's delegate. The recorded number
// tells the callers apart: 1 comes from a tap on the close mark, 0 from the end of the closing
// animation.
class Frame : public ns::Object, public MainCtrlProtocol {
public:
    void OnCancel(int n) override { calls.push_back(n); }
    std::vector<int> calls;
};

class PopupTest : public uifwtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = std::make_shared<Frame>();
        Global::Instance()->IO_RootCtrl = root;
        // Colour and size belong to the class, not to a popup, so values set by one test would
        // otherwise carry over into the next.
        POPCtrlB::SetBackColor(0xAA000000);
        POPCtrlB::SetSizeType(cg::Rect());
    }
    void TearDown() override {
        // Replaces the registry, so the next test does not find this test's root controller in it.
        Global::Instance(true);
        UiTest::TearDown();
    }
    // Built, placed over the whole usable screen and shown, as the main frame does it.
    ns::Ref<POPCtrlB> open(cg::Rect winSize, const std::string& title = "标题") {
        // The size reaches the popup through the class-wide value, so it must be set before the
        // popup is built and laid out.
        POPCtrlB::SetSizeType(winSize);
        auto pop = std::make_shared<POPCtrlB>();
        pop->setTitle(title);
        window->addSubview(pop->viewRef());
        pop->SetHorOrVer(cg::Rect(0, 20, 768, 1004));
        pop->setTheDelegate(root);
        pop->ActPlayForOpen();
        advance(0.3);
        return pop;
    }
    ui::Point screenPoint(POPCtrlB& pop, ui::Point inWindow) {
        return pop.ContentView->convertPointTo(inWindow, nullptr);
    }
    ns::Ref<Frame> root;
};

TEST_F(PopupTest, WindowSizeHasAMinimumPerSideButSetWinSizeDoesNot) {
    // The minimum is 300 by 180, applied to each side alone: 200 x 100 is raised on both, 500 x
    // 150 in height only, and 640 x 480 stays.
    struct Case {
        cg::Rect wanted;
        cg::Size window;
    } cases[] = {{{0, 0, 200, 100}, {300, 180}}, {{0, 0, 500, 150}, {500, 180}}, {{1, 1, 640, 480}, {640, 480}}};
    for (const Case& c : cases) {
        auto pop = open(c.wanted);
        EXPECT_EQ(pop->ContentView->bounds().size, c.window) << c.wanted.width();
        pop->view()->removeFromSuperview();
    }
    auto pop = open({0, 0, 400, 240});
    // The window shrinks about its centre (384, 502): 384 - 100 = 284 and 502 - 50 = 452. The work
    // area leaves 14 at the left, right and bottom and 42 at the top, so 200 - 28 = 172 and 100 -
    // 56 = 44.
    pop->SetWinSize({200, 100});
    EXPECT_EQ(pop->ContentView->frame(), cg::Rect(284, 452, 200, 100));
    EXPECT_EQ(pop->WorkArea, cg::Rect(14, 42, 172, 44));
}

TEST_F(PopupTest, WorkAreaCloseMarkAndHitBoxOfA400By240Window) {
    auto pop = open({0, 0, 400, 240});
    EXPECT_EQ(pop->WorkArea, cg::Rect(14, 42, 372, 184));
    EXPECT_EQ(pop->closeMarkRect(), cg::Rect(360, 25, 15, 6));
    // The hit box surrounds the mark with 9 to spare at the left and 12 on the other three sides.
    EXPECT_EQ(pop->closeHitRect(), cg::Rect(351, 13, 36, 30));
    EXPECT_EQ(pop->ContentView->center(), cg::Point(384, 502));
    EXPECT_EQ(pop->view()->backgroundColor(), 0xAA000000u);
}

TEST_F(PopupTest, TheCloseMarkAsksTheRootControllerNothingElseDoes) {
    auto pop = open({0, 0, 400, 240});
    // x 300 is left of the hit box, which spans 351 to 387; the later tap at 370 is inside it.
    tap(screenPoint(*pop, {300, 28}));
    tap({20, 40});  // the backdrop
    EXPECT_TRUE(root->calls.empty());
    advance(0.5);
    tap(screenPoint(*pop, {370, 28}));
    EXPECT_EQ(root->calls, std::vector<int>({1}));
}

TEST_F(PopupTest, ClosingRunsOnceAndEndsWithOnCancelZeroToTheDelegate) {
    auto pop = open({0, 0, 400, 240});
    // An owner distinct from the root controller, so the final 0 is seen to reach the delegate.
    auto owner = std::make_shared<Frame>();
    pop->setTheDelegate(owner);
    pop->ActPlayForClose();
    EXPECT_TRUE(pop->Closing);
    advance(0.3);
    // A second request 0.3 s into the closing must not restart it. The report is still absent at
    // 0.6 s and present at 0.75 s, counted from the first request.
    pop->ActPlayForClose();
    advance(0.3);
    EXPECT_TRUE(owner->calls.empty());
    advance(0.15);
    EXPECT_EQ(owner->calls, std::vector<int>({0}));
    EXPECT_DOUBLE_EQ(pop->view()->alpha(), 0.0);
    advance(1.0);
    EXPECT_EQ(owner->calls, std::vector<int>({0}));

    // Only the end of the closing animation may report; one that finishes under this other name
    // must add no second 0.
    pop->animationFinished("PopWinCreate", true, nullptr);
    EXPECT_EQ(owner->calls, std::vector<int>({0}));
}

TEST_F(PopupTest, OpeningGrowsAndFadesIn) {
    auto pop = std::make_shared<POPCtrlB>();
    window->addSubview(pop->viewRef());
    pop->ActPlayForOpen();
    // No time has passed yet, so the presentation values show the first moment of the opening:
    // almost transparent and about a tenth of full size.
    pumpAll();
    EXPECT_LT(pop->view()->presentationAlpha(), 0.05);
    EXPECT_LT(pop->ContentView->presentationTransform().a, 0.15);
    advance(0.31);
    EXPECT_DOUBLE_EQ(pop->view()->presentationAlpha(), 1.0);
    EXPECT_TRUE(pop->ContentView->presentationTransform().isIdentity());
}

TEST_F(PopupTest, CentringTruncatesAndTheBackdropTakesTheClassColour) {
    POPCtrlB::SetBackColor(0);
    auto pop = std::make_shared<POPCtrlB>();
    pop->SetHorOrVer(cg::Rect(0, 0, 1023, 701));
    // Half of 1023 x 701 is 511.5 and 350.5; the fractions are dropped.
    EXPECT_EQ(pop->ContentView->center(), cg::Point(511, 350));
    EXPECT_EQ(pop->view()->backgroundColor(), 0u);

    POPCtrlB::SetAppType(105);
    POPCtrlB::SetSizeType(cg::Rect(1, 1, 300, 200));
    EXPECT_EQ(POPCtrlB::GetAppType(), 105);
    EXPECT_EQ(POPCtrlB::GetSizeType(), cg::Rect(1, 1, 300, 200));
}

// ---- busy indicator ------------------------------------------------------------------------------------

class BusyTest : public uifwtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        page = std::make_shared<ui::View>(cg::Rect(0, 20, 768, 1004));
        window->addSubview(page);
        busy = std::make_shared<LoadingCtrl>();
        busy->setTitle("等待者");
        busy->bgsrc = "./res_FuturesHalvora/loadBG.png";
        busy->frsrc = "./res_FuturesHalvora/loadICON.png";
    }
    // isViewLoaded is asked first, so view() is not called on an indicator that has not loaded its
    // view.
    bool shown() const { return busy->isViewLoaded() && busy->view()->superview() != nullptr; }
    ns::Ref<ui::View> page;
    ns::Ref<LoadingCtrl> busy;
};

TEST_F(BusyTest, NothingShowsForNoViewOrACountBelowOne) {
    busy->CreateWait(nullptr, 1);
    busy->CreateWait(page.get(), 0);
    busy->CreateWait(page.get(), -2);
    EXPECT_FALSE(shown());
    EXPECT_EQ(busy->m_waitCount, 0);
    busy->AddWait(-1);  // idle: unchanged, never below 0 from 0
    // Without a running wait even a positive amount is ignored; CreateWait has to start the count.
    busy->AddWait(3);
    EXPECT_EQ(busy->m_waitCount, 0);
}

TEST_F(BusyTest, TheLayerCoversTheViewAndLeavesAtTheEndOfTheHalfTurnInWhichTheCountReachedZero) {
    busy->CreateWait(page.get(), 1);
    ASSERT_TRUE(shown());
    // The page sits at y 20 in the window, but the layer is placed in the page's own coordinates
    // and so starts at 0.
    EXPECT_EQ(busy->view()->frame(), cg::Rect(0, 0, 768, 1004));
    EXPECT_EQ(busy->loadfrIMG->center(), cg::Point(384, 502));
    EXPECT_EQ(busy->loadbgIMG->frame().size, cg::Size(40, 40));
    advance(1.0);  // turning: the half turn ended once and began again
    EXPECT_TRUE(shown());
    // A half turn takes 0.6 s, so at 1.0 s the second one is running. A count of zero does not
    // remove the layer; the end of that half turn at 1.2 s does.
    busy->AddWait(-1);
    EXPECT_TRUE(shown());
    advance(0.21);  // 1.2 s after the start the running half turn ends
    EXPECT_FALSE(shown());
}

TEST_F(BusyTest, CounterRules) {
    busy->CreateWait(page.get(), 1);
    busy->AddWait(0);  // ends the wait as -1 would
    EXPECT_EQ(busy->m_waitCount, 0);
    advance(0.61);
    EXPECT_FALSE(shown());

    busy->CreateWait(page.get(), 1);
    // The count goes 1 + 2 = 3, then down to 1, so the layer outlives the half turns ending at 0.6
    // s and 1.2 s.
    busy->AddWait(2);
    busy->AddWait(-1);
    busy->AddWait(-1);
    advance(1.3);
    EXPECT_TRUE(shown());
    busy->AddWait(-1);
    advance(0.61);
    EXPECT_FALSE(shown());
}

TEST_F(BusyTest, ASecondPageCannotMoveTheShownLayerAndKillObjectEndsAtOnce) {
    auto other = std::make_shared<ui::View>(cg::Rect(0, 0, 100, 100));
    window->addSubview(other);
    busy->CreateWait(page.get(), 1);
    busy->CreateWait(other.get(), 1);
    EXPECT_EQ(busy->view()->superview(), page.get());
    // The refused second request does not raise the count either, so a single AddWait(-1) would
    // still end the wait.
    EXPECT_EQ(busy->m_waitCount, 1);

    busy->killObject();
    EXPECT_FALSE(shown());
    EXPECT_EQ(busy->m_waitCount, 0);
    advance(0.7);  // the running half turn ends harmlessly
    EXPECT_FALSE(shown());
}

TEST_F(BusyTest, AWaitShownAgainDuringTheLastHalfTurnKeepsOneTurnAndOtherAnimationsRunOnTime) {
    busy->CreateWait(page.get(), 1);
    advance(0.3);
    busy->AddWait(-1);  // the layer stays for the rest of its half turn...
    busy->CreateWait(page.get(), 1);  // ...and a new wait shows it again
    EXPECT_EQ(busy->m_waitCount, 1);
    auto other = std::make_shared<ui::View>(cg::Rect(0, 0, 10, 10));
    page->addSubview(other);
    bool slid = false;
    ui::View::beginAnimations("slide");
    ui::View::setAnimationDuration(0.4);
    ui::View::setAnimationDidStop([&](const std::string&, bool, void*) { slid = true; });
    other->setCenter(cg::Point(100, 100));
    ui::View::commitAnimations();
    // The slide runs from 0.3 s to 0.7 s, across the end of the half turn at 0.6 s. That end finds
    // a count of 1 and the turning goes on, without holding up the slide.
    advance(0.45);
    EXPECT_TRUE(slid);
    EXPECT_TRUE(shown());
    busy->AddWait(-1);
    advance(0.61);
    EXPECT_FALSE(shown());
}

// The registry is read at each tap: a root controller replaced by a restart gets the next close request.
TEST_F(PopupTest, TheCloseMarkReachesTheRegistrysRootController) {
    auto mainFrame = std::make_shared<Frame>();
    Global::Instance()->IO_RootCtrl = mainFrame;
    auto pop = open({0, 0, 400, 240});
    tap(screenPoint(*pop, {370, 28}));
    EXPECT_EQ(mainFrame->calls, std::vector<int>({1}));
    // open() made root the popup's delegate, so its empty list shows that the close mark asks the
    // registry and not the delegate.
    EXPECT_TRUE(root->calls.empty());
    Global::Instance(true);
    tap(screenPoint(*pop, {370, 28}));  // a fresh registry without a controller: nobody to ask
    EXPECT_EQ(mainFrame->calls, std::vector<int>({1}));
}

}  // namespace
