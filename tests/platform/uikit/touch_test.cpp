// Hit-testing, touch delivery and identities, the responder chain and gesture recognisers.
#include <cmath>
#include <cstdio>

#include "fixture.h"
#include "uikit/gesture.h"
#include "uikit/view_controller.h"

using namespace ui;
using uitest::UiTest;

namespace {

// Writes each touch call into a shared log as "<name>:<phase><count>".
class Recorder : public View {
public:
    // The log is borrowed, so it must outlive the view. With pass set, each call also runs View's
    // own version after the note, which hands the touch up the responder chain; without it the
    // chain stops here.
    Recorder(std::string n, Rect f, std::string* log, bool pass = false) : View(f), name(std::move(n)), log_(log), pass_(pass) {}
    void touchesBegan(const TouchSet& t, const Event& e) override { note("B", t); if (pass_) View::touchesBegan(t, e); }
    void touchesMoved(const TouchSet& t, const Event& e) override { note("M", t); if (pass_) View::touchesMoved(t, e); }
    void touchesEnded(const TouchSet& t, const Event& e) override { note("E", t); if (pass_) View::touchesEnded(t, e); }
    void touchesCancelled(const TouchSet& t, const Event& e) override { note("C", t); if (pass_) View::touchesCancelled(t, e); }
    std::string name;
    TouchSet seen;

private:
    // The number is the size of this one call's set, not the fingers down in total. Every touch is
    // also added to seen, so a finger that goes down, moves and lifts fills three slots.
    void note(const char* phase, const TouchSet& t) {
        *log_ += name + ":" + phase + std::to_string(t.size()) + " ";
        for (auto& x : t) seen.push_back(x);
    }
    std::string* log_;
    bool pass_;
};

class Controller : public ViewController {
public:
    explicit Controller(std::string* log) : log_(log) {}
    void touchesBegan(const TouchSet&, const Event&) override { *log_ += "ctrl:B "; }
    std::string* log_;
};

using TI = Window::TouchInput;

}  // namespace

// gtest builds a new fixture for each test, so log starts empty; within a test it grows until
// cleared. down, move and up send one touch per batch, and tests that need two fingers in one
// delivery call sendTouches themselves.
class TouchTest : public UiTest {
protected:
    void down(uint64_t id, double x, double y) { window->sendTouches({{id, TouchPhase::Began, Point(x, y)}}); }
    void move(uint64_t id, double x, double y) { window->sendTouches({{id, TouchPhase::Moved, Point(x, y)}}); }
    void up(uint64_t id, double x, double y) { window->sendTouches({{id, TouchPhase::Ended, Point(x, y)}}); }
    void tap(double x, double y) {
        down(1, x, y);
        up(1, x, y);
    }
    std::string log;
};

TEST_F(TouchTest, HitTestingSkipsHiddenTransparentAndNonInteractiveViews) {
    auto back = std::make_shared<Recorder>("back", Rect(0, 0, 768, 1024), &log);
    window->addSubview(back);
    // Each case changes one property of a fresh front view over back. The two alpha rows pin the
    // limit: 0.009 is passed over, 0.01 is still hit.
    struct Case {
        const char* what;
        std::function<void(View&)> change;
        bool hit;
    } cases[] = {
        {"plain", [](View&) {}, true},
        {"hidden", [](View& v) { v.setHidden(true); }, false},
        {"alpha 0.009", [](View& v) { v.setAlpha(0.009); }, false},
        {"alpha 0.01", [](View& v) { v.setAlpha(0.01); }, true},
        {"no interaction", [](View& v) { v.setUserInteractionEnabled(false); }, false},
    };
    for (auto& c : cases) {
        auto front = std::make_shared<Recorder>("front", Rect(100, 100, 100, 100), &log);
        back->addSubview(front);
        c.change(*front);
        View* hit = window->hitTest(Point(150, 150), nullptr);
        EXPECT_EQ(hit == front.get(), c.hit) << c.what;
        EXPECT_EQ(hit == back.get(), !c.hit) << c.what;
        // Removed so that a skipped front view in the next case uncovers back and not this one.
        front->removeFromSuperview();
    }
    // A view outside its parent's bounds is not hit through the parent.
    auto small = std::make_shared<Recorder>("small", Rect(10, 10, 20, 20), &log);
    auto outside = std::make_shared<Recorder>("outside", Rect(50, 50, 10, 10), &log);
    small->addSubview(outside);
    back->addSubview(small);
    // outside lies at 60 to 70 in the window (10 + 50), so it contains the point, but small ends
    // at 30 and the search does not enter it.
    EXPECT_EQ(window->hitTest(Point(65, 65), nullptr), back.get());
    // A non-interactive window strip lets touches reach nothing below it through the strip's
    // own subviews either.
    small->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest(Point(15, 15), nullptr), back.get());
}

TEST_F(TouchTest, TouchesKeepTheirIdentityAndForwardUpTheChain) {
    auto ctrl = std::make_shared<Controller>(&log);
    auto root = std::make_shared<Recorder>("root", Rect(0, 0, 768, 1024), &log, true);
    ctrl->setView(root);
    window->addSubview(root);
    auto leaf = std::make_shared<Recorder>("leaf", Rect(100, 100, 100, 100), &log, true);
    root->addSubview(leaf);
    down(5, 150, 150);
    move(5, 160, 170);
    up(5, 161, 171);
    EXPECT_EQ(log, "leaf:B1 root:B1 ctrl:B leaf:M1 root:M1 leaf:E1 root:E1 ");
    ASSERT_EQ(leaf->seen.size(), 3u);
    // seen has one slot per phase, and the first and last hold the same touch object. It is
    // updated in place, so slot 0 would also read Ended by now.
    EXPECT_EQ(leaf->seen[0], leaf->seen[2]);
    EXPECT_EQ(leaf->seen[0]->identity(), leaf->seen[1]->identity());
    EXPECT_EQ(leaf->seen[0]->view(), leaf.get());
    EXPECT_EQ(leaf->seen[2]->phase(), TouchPhase::Ended);
    // Window point (161, 171) less leaf's origin (100, 100). The previous location is that of the
    // move, given in window coordinates for a null view.
    EXPECT_EQ(leaf->seen[2]->locationInView(leaf.get()), Point(61, 71));
    EXPECT_EQ(leaf->seen[2]->previousLocationInView(nullptr), Point(160, 170));
    // A new finger is a new touch.
    down(5, 150, 150);
    EXPECT_NE(leaf->seen.back()->identity(), leaf->seen[0]->identity());
    up(5, 150, 150);
}

TEST_F(TouchTest, MultipleAndExclusiveTouch) {
    auto a = std::make_shared<Recorder>("a", Rect(0, 0, 300, 300), &log);
    auto b = std::make_shared<Recorder>("b", Rect(400, 400, 300, 300), &log);
    window->addSubview(a);
    window->addSubview(b);
    // One touch at a time on a view without multiple touch.
    down(1, 10, 10);
    down(2, 20, 20);
    up(2, 20, 20);
    up(1, 10, 10);
    EXPECT_EQ(log, "a:B1 a:E1 ");
    log.clear();
    a->setMultipleTouchEnabled(true);
    // Both begins travel in one batch and arrive as one call with two touches, hence B2 and not
    // two B1 entries.
    window->sendTouches({{1, TouchPhase::Began, Point(10, 10)}, {2, TouchPhase::Began, Point(20, 20)}});
    window->sendTouches({{1, TouchPhase::Ended, Point(10, 10)}, {2, TouchPhase::Ended, Point(20, 20)}});
    EXPECT_EQ(log, "a:B2 a:E2 ");
    log.clear();
    // An exclusive view shuts the others out while it tracks a touch, and is shut out itself.
    a->setExclusiveTouch(true);
    // First a holds finger 1, so finger 2 on b is ignored. Then b, which is not exclusive, holds
    // finger 2, and finger 1 on a is ignored because an exclusive view does not join a touch
    // already tracked elsewhere.
    down(1, 10, 10);
    down(2, 410, 410);
    up(2, 410, 410);
    up(1, 10, 10);
    down(2, 410, 410);
    down(1, 10, 10);
    up(1, 10, 10);
    up(2, 410, 410);
    EXPECT_EQ(log, "a:B1 a:E1 b:B1 b:E1 ");
}

TEST_F(TouchTest, FirstResponderTakesTextAndKeys) {
    // Taking first responder status is opt-in: the plain View below refuses it. Backspace removes
    // one byte, which is all of the ASCII letter the test deletes.
    struct Field : View {
        bool canBecomeFirstResponder() const override { return true; }
        void insertText(const std::string& t) override { text += t; }
        void keyPressed(Key k) override { if (k == Key::Backspace && !text.empty()) text.pop_back(); }
        std::string text;
    };
    auto f = std::make_shared<Field>();
    auto plain = std::make_shared<View>();
    EXPECT_FALSE(f->becomeFirstResponder());  // not in a window
    window->addSubview(f);
    window->addSubview(plain);
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(f->becomeFirstResponder());
    window->sendText("a中");
    window->sendText("b");
    window->sendKey(Key::Backspace);
    EXPECT_EQ(f->text, "a中");
    f->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
    window->sendText("x");
    EXPECT_EQ(f->text, "a中");
}

// A wheel step goes to the view under the pointer and up its chain to a controller; Shift turns it sideways;
// in landscape the pointer is read on the screen as seen. A controller holding the keys lets them go with its
// view.
TEST_F(TouchTest, WheelStepsGoToTheViewUnderThePointer) {
    struct Wheeled : Controller {
        using Controller::Controller;
        bool canBecomeFirstResponder() const override { return true; }
        void scrollWheel(const WheelEvent& w) override {
            char buf[64];
            std::snprintf(buf, sizeof buf, "(%d,%d %g,%g) ", int(w.location.x), int(w.location.y), w.dx, w.dy);
            *log_ += buf;
        }
        void keyPressed(Key) override { *log_ += "key "; }
    };
    auto c = std::make_shared<Wheeled>(&log);
    // The view spans 0 to 300 by 100 to 400 in the window and inner 10 to 110 by 110 to 210, so
    // (50, 150) is over inner. inner has no handler of its own, and the step climbs to the
    // controller.
    c->view()->setFrame(Rect(0, 100, 300, 300));
    auto inner = std::make_shared<View>(Rect(10, 10, 100, 100));
    c->view()->addSubview(inner);
    window->addSubview(ns::self(c->view()));
    window->sendWheel(Point(50, 150), 0, 1);
    // Shift moves the vertical step to the horizontal one with its sign turned: dy -2 comes out as
    // dx 2. Control is held too and changes nothing here.
    window->sendWheel(Point(50, 150), 0, -2, ModifierShift | ModifierControl);
    window->sendWheel(Point(500, 150), 1, 0);  // over nothing of it
    EXPECT_EQ(log, "(50,150 0,1) (50,150 2,0) ");
    window->setOrientation(OrientationLandscapeRight, 0);
    log.clear();
    // sendWheel takes screen points and the handler gets window points, so mapping (50, 150) to
    // the turned screen first must bring the same (50, 150) back.
    const Point seen = cg::apply(window->windowToScreen(), Point(50, 150));
    window->sendWheel(seen, 1, 0);
    EXPECT_EQ(log, "(50,150 1,0) ");
    log.clear();
    ASSERT_TRUE(c->becomeFirstResponder());
    window->sendKey(Key::Left);
    c->view()->removeFromSuperview();
    // The controller lost its first responder status along with its view, so this second key adds
    // no entry.
    window->sendKey(Key::Left);
    EXPECT_EQ(log, "key ");
    EXPECT_EQ(window->firstResponder(), nullptr);
}

TEST_F(TouchTest, SingleAndDoubleTapBothReportAndCancelTheViewsTouches) {
    auto v = std::make_shared<Recorder>("v", Rect(0, 0, 300, 300), &log);
    window->addSubview(v);
    // single does not wait for dbl to fail, so it fires on both taps of a double tap. Its action
    // runs before the view is told of the cancellation.
    auto single = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        Point p = g.locationInView(v.get());
        log += "single(" + std::to_string(int(p.x)) + ") ";
    });
    auto dbl = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { log += "double "; });
    dbl->numberOfTapsRequired = 2;
    v->addGestureRecognizer(single);
    v->addGestureRecognizer(dbl);
    tap(50, 50);
    advance(0.2);
    tap(52, 52);
    // The second tap completes both recognizers, yet the view gets one C1 for that touch: it is
    // cancelled after the first of them and has nothing left to cancel.
    EXPECT_EQ(log, "v:B1 single(50) v:C1 v:B1 single(52) v:C1 double ");
    log.clear();
    // Too slow for a double tap.
    tap(50, 50);
    advance(0.5);
    tap(50, 50);
    EXPECT_EQ(log, "v:B1 single(50) v:C1 v:B1 single(50) v:C1 ");
    log.clear();
    // A finger that slides is not a tap: the view gets its end.
    down(1, 50, 50);
    move(1, 80, 50);
    up(1, 80, 50);
    EXPECT_EQ(log, "v:B1 v:M1 v:E1 ");
    advance(1);
    // With cancelling off the view keeps its touches.
    log.clear();
    single->setCancelsTouchesInView(false);
    // Turned off so that single's setting alone decides; the touch then ends with E1 and not C1.
    dbl->setEnabled(false);
    tap(10, 10);
    EXPECT_EQ(log, "v:B1 single(10) v:E1 ");
}

TEST_F(TouchTest, LongPressAndPanReportTheirStates) {
    auto v = std::make_shared<Recorder>("v", Rect(0, 0, 500, 500), &log);
    window->addSubview(v);
    auto states = [](GestureState s) {
        switch (s) {
        case GestureState::Began: return "began";
        case GestureState::Changed: return "changed";
        case GestureState::Ended: return "ended";
        case GestureState::Cancelled: return "cancelled";
        default: return "?";
        }
    };
    auto press = std::make_shared<LongPressGestureRecognizer>(
        [&](GestureRecognizer& g) { log += std::string("press-") + states(g.state()) + " "; });
    v->addGestureRecognizer(press);
    down(1, 100, 100);
    // 0.4 seconds is too short and 0.6 in total is enough. The press begins while time advances,
    // with no touch event to trigger it. After that the 50-point move counts as a change, and the
    // view, already cancelled, gets neither M nor E.
    advance(0.4);
    EXPECT_EQ(log, "v:B1 ");
    advance(0.2);
    move(1, 150, 100);
    up(1, 150, 100);
    EXPECT_EQ(log, "v:B1 press-began v:C1 press-changed press-ended ");
    v->removeGestureRecognizer(press.get());

    log.clear();
    Point lastTranslation;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        lastTranslation = static_cast<PanGestureRecognizer&>(g).translationInView(v.get());
        log += std::string("pan-") + states(g.state()) + " ";
    });
    v->addGestureRecognizer(pan);
    down(1, 100, 100);
    move(1, 105, 100);  // within the hysteresis
    // The 5-point move still reached the view; this one starts the pan and cancels the view's
    // touch. The translation counts from the first contact, hysteresis included: (140, 130) -
    // (100, 100) = (40, 30).
    move(1, 120, 110);
    move(1, 140, 130);
    up(1, 140, 130);
    EXPECT_EQ(log, "v:B1 v:M1 pan-began v:C1 pan-changed pan-ended ");
    EXPECT_EQ(lastTranslation, Point(40, 30));
}

TEST_F(TouchTest, PinchScalesAndDelegatesDecide) {
    auto v = std::make_shared<View>(Rect(0, 0, 500, 500));
    v->setMultipleTouchEnabled(true);
    window->addSubview(v);
    std::vector<double> scales;
    auto pinch = std::make_shared<PinchGestureRecognizer>(
        [&](GestureRecognizer& g) { scales.push_back(static_cast<PinchGestureRecognizer&>(g).scale()); });
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer&) { log += "pan "; });
    pan->minimumNumberOfTouches = 2;
    v->addGestureRecognizer(pinch);
    v->addGestureRecognizer(pan);
    // The fingers start 100 apart and go to 200 and then 300. Scale is measured against the start,
    // not the last step, so it reads 2 and then 3. The end makes the third report.
    window->sendTouches({{1, TouchPhase::Began, Point(100, 200)}, {2, TouchPhase::Began, Point(200, 200)}});
    window->sendTouches({{1, TouchPhase::Moved, Point(50, 200)}, {2, TouchPhase::Moved, Point(250, 200)}});
    window->sendTouches({{1, TouchPhase::Moved, Point(0, 200)}, {2, TouchPhase::Moved, Point(300, 200)}});
    window->sendTouches({{1, TouchPhase::Ended, Point(0, 200)}, {2, TouchPhase::Ended, Point(300, 200)}});
    ASSERT_EQ(scales.size(), 3u);
    EXPECT_DOUBLE_EQ(scales[0], 2);
    EXPECT_DOUBLE_EQ(scales[1], 3);
    EXPECT_EQ(log, "");  // the pinch began first, so the two-finger pan failed

    // A delegate that refuses to begin, and one that lets both run.
    struct Gate : ns::Object, GestureRecognizerDelegate {
        bool allowBegin = true, together = false;
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return allowBegin; }
        bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
            return together;
        }
    };
    auto gate = std::make_shared<Gate>();
    pinch->setDelegate(gate);
    gate->together = true;
    scales.clear();
    window->sendTouches({{1, TouchPhase::Began, Point(100, 200)}, {2, TouchPhase::Began, Point(200, 200)}});
    // Each finger also drops 20 points, so the pair's midpoint goes from (150, 200) to (150, 220)
    // and the pan has movement to follow. Both recognizers then report a beginning and an end, two
    // entries each.
    window->sendTouches({{1, TouchPhase::Moved, Point(50, 220)}, {2, TouchPhase::Moved, Point(250, 220)}});
    window->sendTouches({{1, TouchPhase::Ended, Point(50, 220)}, {2, TouchPhase::Ended, Point(250, 220)}});
    EXPECT_EQ(scales.size(), 2u);
    EXPECT_EQ(log, "pan pan ");
    gate->allowBegin = false;
    scales.clear();
    window->sendTouches({{1, TouchPhase::Began, Point(100, 200)}, {2, TouchPhase::Began, Point(200, 200)}});
    // The distance doubles as before, but the delegate says no, so the pinch action does not run,
    // not even for the end.
    window->sendTouches({{1, TouchPhase::Moved, Point(50, 200)}, {2, TouchPhase::Moved, Point(250, 200)}});
    window->sendTouches({{1, TouchPhase::Ended, Point(50, 200)}, {2, TouchPhase::Ended, Point(250, 200)}});
    EXPECT_TRUE(scales.empty());
}
