// Base view and base controller: the hand-offs to the owner, the pass-through flags, the delayed single
// tap and its replacement by a double tap, and the root view of controllers.
#include <string>
#include <vector>

#include "ui/UIB.h"
#include "ui/VCtrlB.h"
#include "ui_fixture.h"

namespace {

using uifwtest::UiTest;

// A widget-like view that records its own hooks.
class ProbeView : public UIB {
public:
    using UIB::UIB;
    // Really paints, a 10 by 10 green square, because the surface test at the end of the view
    // tests depends on this view having content of its own.
    bool UIB_drawRect(UIB&, cg::Context& ctx) override {
        log.push_back("own-draw");
        ctx.setFillColor(0xFF00FF00);
        ctx.fillRect(cg::Rect(0, 0, 10, 10));
        return true;
    }
    bool UIB_touchesBegan(const ui::TouchSet&, const ui::Event&, UIB&) override { return note("own-began"); }
    bool UIB_touchesMoved(const ui::TouchSet&, const ui::Event&, UIB&) override { return note("own-moved"); }
    bool UIB_touchesEnded(const ui::TouchSet&, const ui::Event&, UIB&) override { return note("own-ended"); }
    void handleTapFrom_(ui::GestureRecognizer*) override { log.push_back("own-tap"); }
    void handleDblTapFrom_(ui::GestureRecognizer*) override { log.push_back("own-dbltap"); }
    // Logs the hook's name and answers false, so the touch hooks above can each return its result
    // directly.
    bool note(const char* s) {
        log.push_back(s);
        return false;
    }
    std::vector<std::string> log;
};

// An owner that answers everything.
class Owner : public ns::Object, public UIBDelegate, public UIBTapTarget, public UIBDblTapTarget {
public:
    // The answers given back to the view. True means the owner has dealt with the call and the
    // view's own hook is skipped; false lets the view's hook run as well. Tests change them
    // between calls.
    bool drawAnswer = true, touchAnswer = true;
    bool UIB_drawRect(UIB&, cg::Context&) override {
        ++draws;
        return drawAnswer;
    }
    bool UIB_touchesBegan(const ui::TouchSet&, const ui::Event&, UIB&) override { return note("began", touchAnswer); }
    bool UIB_touchesMoved(const ui::TouchSet&, const ui::Event&, UIB&) override { return note("moved", touchAnswer); }
    bool UIB_touchesEnded(const ui::TouchSet&, const ui::Event&, UIB&) override { return note("ended", touchAnswer); }
    // The tap entries carry the time of the call after an '@', which lets tests check the delay
    // and tell taps from plain touch entries.
    void handleTapFrom_(ui::GestureRecognizer*) override { log.push_back("tap@" + std::to_string(now())); }
    void handleDblTapFrom_(ui::GestureRecognizer*) override { log.push_back("dbltap@" + std::to_string(now())); }
    bool note(const char* s, bool answer) {
        log.push_back(s);
        return answer;
    }
    // Takes the test clock to start at 1000 s. Adding 0.5 before the cut to int rounds to the
    // nearest millisecond; without it 0.15 s could come out as 149 through floating-point error.
    static int now() { return int((ns::clock().now() - 1000.0) * 1000 + 0.5); }  // ms since the test began
    std::vector<std::string> log;
    int draws = 0;
};

// A superview that records what comes up the responder chain.
class ChainView : public ui::View {
public:
    using ui::View::View;
    // The overrides do not call the base class, so touches are recorded here and go no further up
    // the chain.
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override { log.push_back("up-began"); }
    void touchesMoved(const ui::TouchSet&, const ui::Event&) override { log.push_back("up-moved"); }
    void touchesEnded(const ui::TouchSet&, const ui::Event&) override { log.push_back("up-ended"); }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

class BaseViewTest : public UiTest {};

TEST_F(BaseViewTest, DrawingGoesToTheOwnerFirstAndToTheViewUnlessTheOwnerSaysDone) {
    auto view = std::make_shared<ProbeView>(cg::Rect(0, 0, 40, 40));
    auto owner = std::make_shared<Owner>();
    // drawRect is called directly on a bitmap, so the order of hooks is tested without a window or
    // a display pass.
    auto bitmap = cg::Context::createBitmap(40, 40, cg::Origin::TopLeft);

    view->drawRect(*bitmap, view->bounds());
    EXPECT_EQ(view->log, Log({"own-draw"}));  // no owner: the view's own hook

    view->log.clear();
    view->setTheDelegate(owner);
    view->drawRect(*bitmap, view->bounds());
    EXPECT_EQ(owner->draws, 1);
    EXPECT_TRUE(view->log.empty());  // YES: the view adds nothing

    owner->drawAnswer = false;
    view->drawRect(*bitmap, view->bounds());
    EXPECT_EQ(owner->draws, 2);
    EXPECT_EQ(view->log, Log({"own-draw"}));  // NO: both draw

    // The view holds its owner weakly, so dropping the test's reference destroys the owner and the
    // view falls back to its own hook.
    owner.reset();  // a gone owner is no owner
    view->log.clear();
    view->drawRect(*bitmap, view->bounds());
    EXPECT_EQ(view->log, Log({"own-draw"}));
}

TEST_F(BaseViewTest, PassThroughFlagsSendTouchesUpTheChainAsWellAsToTheOwner) {
    auto parent = std::make_shared<ChainView>(cg::Rect(0, 0, 768, 1024));
    auto view = std::make_shared<ProbeView>(cg::Rect(100, 100, 100, 100));
    auto owner = std::make_shared<Owner>();
    window->addSubview(parent);
    parent->addSubview(view);
    view->setTheDelegate(owner);
    // The rectangle serves as a set of flags, not as an area: x passes on began, y moved and width
    // ended. With (1, 0, 1, 0) the parent sees began and ended but not moved, while the owner
    // still gets all three.
    view->ESTSC = cg::Rect(1, 0, 1, 0);

    touch(1, ui::TouchPhase::Began, {150, 150});
    touch(1, ui::TouchPhase::Moved, {160, 150});
    touch(1, ui::TouchPhase::Ended, {160, 150});
    EXPECT_EQ(parent->log, Log({"up-began", "up-ended"}));
    EXPECT_EQ(owner->log, Log({"began", "moved", "ended"}));
    EXPECT_TRUE(view->log.empty());  // the owner answered YES each time

    // Without flags nothing goes up; an owner answering NO lets the view's own hooks run.
    parent->log.clear();
    owner->log.clear();
    owner->touchAnswer = false;
    // An all-zero rectangle switches every pass-through off.
    view->ESTSC = cg::Rect();
    touch(2, ui::TouchPhase::Began, {150, 150});
    touch(2, ui::TouchPhase::Ended, {150, 150});
    EXPECT_TRUE(parent->log.empty());
    EXPECT_EQ(owner->log, Log({"began", "ended"}));
    EXPECT_EQ(view->log, Log({"own-began", "own-ended"}));
}

TEST_F(BaseViewTest, SingleTapReachesTheOwnerAfterTheDelayUnlessADoubleTapReplacesIt) {
    auto view = std::make_shared<ProbeView>(cg::Rect(0, 0, 100, 100));
    auto owner = std::make_shared<Owner>();
    view->setTheDelegate(owner);

    // The handlers are called directly with a null recogniser, so the view needs no window and
    // only its own delay is measured.
    view->handleTapFrom(nullptr);
    // The two steps lie on either side of the 0.15 s delay: nothing has come at 0.14 s, and the
    // tap is there at 0.16 s. Its stamp of 150 is the time it was due, not the end of the step.
    advance(0.14);
    EXPECT_TRUE(owner->log.empty());
    advance(0.02);
    EXPECT_EQ(owner->log, Log({"tap@150"}));

    // A double tap within the delay: only the double tap, 0.15 s after it.
    owner->log.clear();
    view->handleTapFrom(nullptr);
    // The waiting single tap has 0.05 s left when the double tap arrives. After the next 0.14 s it
    // would be long overdue, so the empty log shows that it was cancelled and that the double tap
    // started a delay of its own.
    advance(0.1);
    view->handleDblTapFrom(nullptr);
    advance(0.14);
    EXPECT_TRUE(owner->log.empty());
    advance(0.02);
    ASSERT_EQ(owner->log.size(), 1u);
    // Compares only the seven characters of "dbltap@", since the stamp also counts the time used
    // by the first half of the test.
    EXPECT_EQ(owner->log[0].substr(0, 7), "dbltap@");
    // Waits well past both delays to show that no late single tap follows.
    advance(0.3);
    EXPECT_EQ(owner->log.size(), 1u);
    EXPECT_TRUE(view->log.empty());
}

TEST_F(BaseViewTest, WithoutAnOwnerASingleTapRunsAtOnceAndADoubleTapIsStillDelayed) {
    auto view = std::make_shared<ProbeView>(cg::Rect(0, 0, 100, 100));
    view->handleTapFrom(nullptr);
    // No advance() comes before this check: without an owner the hook runs inside the call.
    EXPECT_EQ(view->log, Log({"own-tap"}));
    // With a null recogniser there is no location to read, and the point is (0, 0).
    EXPECT_EQ(view->m_tapPoint, cg::Point(0, 0));
    view->handleDblTapFrom(nullptr);
    EXPECT_EQ(view->log, Log({"own-tap"}));
    advance(0.16);
    EXPECT_EQ(view->log, Log({"own-tap", "own-dbltap"}));
}

TEST_F(BaseViewTest, RealTapsThroughTheRecognisers) {
    auto view = std::make_shared<ProbeView>(cg::Rect(100, 200, 200, 100));
    auto owner = std::make_shared<Owner>();
    owner->touchAnswer = true;
    window->addSubview(view);
    view->setTheDelegate(owner);
    // Both recognisers have to be added before real touches can reach the tap handlers.
    view->addTap();
    view->addDblTap();

    tap({130, 240});
    // The stored point is in the view's own coordinates: (130, 240) less the origin (100, 200) is
    // (30, 40).
    EXPECT_EQ(view->m_tapPoint, cg::Point(30, 40));
    advance(0.5);  // past the double-tap interval
    // Only the last entry is compared, because the touches of the tap are logged ahead of it.
    EXPECT_EQ(owner->log.back(), "tap@150");

    owner->log.clear();
    tap({130, 240});
    // A gap of 0.05 s and a shift of one point still count as one double tap.
    advance(0.05);
    tap({131, 241});
    advance(0.3);
    // Keeps the entries with an '@', which are the taps, and cuts off the time: "dbltap@..."
    // becomes "dbltap", while "began" and "ended" are dropped.
    std::vector<std::string> taps;
    for (auto& s : owner->log)
        if (s.find('@') != std::string::npos) taps.push_back(s.substr(0, s.find('@')));
    EXPECT_EQ(taps, Log({"dbltap"})) << ::testing::PrintToString(owner->log);
}

TEST_F(BaseViewTest, FieldsAfterCreationAndSelfFrame) {
    auto view = std::make_shared<UIB>(cg::Rect(1, 2, 30, 40));
    EXPECT_EQ(view->backgroundColor(), cg::kClear);
    EXPECT_FALSE(view->isOpaque());
    EXPECT_FALSE(view->isMultipleTouchEnabled());
    EXPECT_EQ(view->MBColor, 0xFF000000u);
    EXPECT_FLOAT_EQ(view->systemVer, 6.0f);
    EXPECT_EQ(view->ShadowV, cg::Size(1, 1));

    // SetSelfFrame has no effect until isAutoResize is set, so the frame from creation stays.
    view->SetSelfFrame(cg::Rect(0, 0, 5, 5));
    EXPECT_EQ(view->frame(), cg::Rect(1, 2, 30, 40));
    view->isAutoResize = true;
    view->SetSelfFrame(cg::Rect(0, 0, 5, 5));
    EXPECT_EQ(view->frame(), cg::Rect(0, 0, 5, 5));
}

TEST_F(BaseViewTest, APlainViewKeepsNoSurfaceButADrawingOwnerDoes) {
    auto plain = std::make_shared<UIB>(cg::Rect(0, 0, 50, 50));
    // This view has no owner here; it is its own UIB_drawRect that gives it a surface, while a
    // bare UIB draws nothing and gets none.
    auto drawn = std::make_shared<ProbeView>(cg::Rect(60, 0, 50, 50));
    window->addSubview(plain);
    window->addSubview(drawn);
    window->layoutAndDisplay();
    EXPECT_EQ(plain->contentSurface(), nullptr);
    EXPECT_NE(drawn->contentSurface(), nullptr);
}

// ---- controllers -------------------------------------------------------------------------------------

class CountingCtrl : public VCtrlB {
public:
    // Counts and records the call, then hands it to the base class so that the controller still
    // lays itself out as usual.
    void ResetRect(const cg::Rect& r) override {
        ++resets;
        last = r;
        VCtrlB::ResetRect(r);
    }
    // Reached through the root view, whose delegate is the controller; true tells that view that
    // the drawing is done.
    bool UIB_drawRect(UIB&, cg::Context&) override {
        ++draws;
        return true;
    }
    int resets = 0, draws = 0;
    cg::Rect last;
};

class BaseControllerTest : public UiTest {};

TEST_F(BaseControllerTest, RootViewIsABaseViewOfTheUsableScreenDrawnThroughTheController) {
    auto ctrl = std::make_shared<CountingCtrl>();
    // Asking for the root view loads it, which calls ResetRect once with the full frame. The
    // height of 1004 is 1024 less the 20-point status bar.
    UIB* root = ctrl->rootView();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->frame(), cg::Rect(0, 0, 768, 1004));
    EXPECT_EQ(ctrl->resets, 1);
    EXPECT_EQ(ctrl->last, root->frame());
    EXPECT_EQ(root->theDelegate(), ctrl);
    EXPECT_EQ(root->backgroundColor(), cg::kClear);

    window->addSubview(ctrl->viewRef());
    window->layoutAndDisplay();
    EXPECT_EQ(ctrl->draws, 1);
}

TEST_F(BaseControllerTest, LandscapeRootViewIsTheLongSideByTheShortSideLessTheStatusBar) {
    // The window is turned before the controller exists, because the root view takes its size when
    // it is loaded. Landscape gives 1024 by 768 - 20 = 748.
    window->setOrientation(ui::OrientationLandscapeRight, 0);
    pumpAll();
    auto ctrl = std::make_shared<CountingCtrl>();
    EXPECT_EQ(ctrl->rootView()->frame(), cg::Rect(0, 0, 1024, 748));
    window->setStatusBarHidden(true);
    // A new controller is used so that its view is loaded with the status bar already hidden,
    // which gives the full 768.
    auto full = std::make_shared<CountingCtrl>();
    EXPECT_EQ(full->rootView()->frame(), cg::Rect(0, 0, 1024, 768));
}

TEST_F(BaseControllerTest, KillObjectLoadsAnUnloadedViewAndCutsBothDelegates) {
    auto ctrl = std::make_shared<CountingCtrl>();
    auto owner = std::make_shared<ns::Object>();
    ctrl->setTheDelegate(owner);
    EXPECT_FALSE(ctrl->isViewLoaded());
    // Cutting the root view's delegate needs a root view, so killObject loads one first; the
    // single ResetRect comes from that load.
    ctrl->killObject();
    EXPECT_TRUE(ctrl->isViewLoaded());
    EXPECT_EQ(ctrl->resets, 1);
    EXPECT_EQ(ctrl->theDelegate(), nullptr);
    EXPECT_EQ(ctrl->rootView()->theDelegate(), nullptr);

    // The view can still be shown after killObject, but with its delegate cut the controller's
    // draw hook is not called.
    window->addSubview(ctrl->viewRef());
    window->layoutAndDisplay();
    EXPECT_EQ(ctrl->draws, 0);  // drawing reaches nobody
}

TEST_F(BaseControllerTest, AControllerThatOverridesNothingWorksEverywhere) {
    auto ctrl = std::make_shared<VCtrlB>();
    // Calls the base class hooks before any view has been loaded, including a null sub-controller
    // argument. The calls in between have no checks of their own: the test passes if they all
    // return and killObject leaves the view loaded.
    ctrl->SetHorOrVer(cg::Rect(0, 0, 10, 10));
    ctrl->SetHorOrVer();
    ctrl->ContentShowed();
    ctrl->ContentHiddened();
    ctrl->CreateAppMenu();
    ctrl->OnSubCtrlCallRect(nullptr);
    ctrl->ResetTimeDelay("5");
    ctrl->killObject();
    EXPECT_TRUE(ctrl->isViewLoaded());
}

}  // namespace
