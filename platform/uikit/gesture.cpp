/*
 * Recognises taps, long presses, pans and pinches from touch events and reports them through
 * actions. The subclasses measure movement, count or time and propose a new state; setState
 * decides whether a start is allowed, runs the actions and then stops competing recognisers and
 * the views' own touch handling. Distances are measured in window coordinates, so a view that
 * moves under the finger does not disturb them. Timers are keyed by the recogniser, and reset
 * cancels them and returns it to Possible for the next gesture.
 */
#include "uikit/gesture.h"

#include <algorithm>
#include <cmath>

#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "uikit/view.h"

namespace ui {

namespace {

bool active(GestureState s) { return s == GestureState::Began || s == GestureState::Changed; }

double dist(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

GestureRecognizer::GestureRecognizer(Action action) {
    if (action) actions_.push_back(std::move(action));
}

// Drops timers still keyed by this address, which another object could later reuse.
GestureRecognizer::~GestureRecognizer() { ns::RunLoop::Current().cancelPerforms(this); }

void GestureRecognizer::addTarget(Action action) {
    if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (!on) {
        // Cancelled comes before the reset so that the actions of a running gesture hear of its
        // end; reset itself calls none.
        if (active(state_)) setState(GestureState::Cancelled);
        reset();
    }
}

Point GestureRecognizer::locationInView(const View* view) const {
    Point p = lastLocation_;
    // Fingers at (100, 200) and (140, 220) give (120, 210). With none left, the position saved by
    // setState is used. A null view means window coordinates.
    if (!touches_.empty()) {
        double x = 0, y = 0;
        for (auto& t : touches_) {
            Point q = t->locationInView(nullptr);
            x += q.x;
            y += q.y;
        }
        p = Point(x / touches_.size(), y / touches_.size());
    }
    return view ? view->convertPointFrom(p, nullptr) : p;
}

Point GestureRecognizer::locationOfTouch(size_t index, const View* view) const {
    // An index out of range gives the zero point, which looks the same as a touch there; check
    // numberOfTouches first.
    if (index >= touches_.size()) return Point();
    return touches_[index]->locationInView(view);
}

void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    // A running gesture tells its actions, while one still undecided fails silently. Finished
    // states stay as they are until reset.
    if (active(state_)) setState(GestureState::Cancelled);
    else if (state_ == GestureState::Possible) setState(GestureState::Failed);
}

void GestureRecognizer::reset() {
    ns::RunLoop::Current().cancelPerforms(this);
    // Assigned directly, since setState would run the actions. Overrides call this first and then
    // clear their own fields.
    state_ = GestureState::Possible;
}

void GestureRecognizer::setState(GestureState s) {
    // Saved while there are touches, so that locationInView still has an answer after they are
    // gone.
    if (!touches_.empty()) lastLocation_ = locationInView(nullptr);
    // Only the step out of Possible needs permission; a tap takes it straight to Ended, without
    // Began. Later changes skip these checks.
    bool starting = state_ == GestureState::Possible && (s == GestureState::Began || s == GestureState::Ended);
    if (starting) {
        auto d = delegate_.lock();
        if (!shouldBegin() || (d && !d->gestureRecognizerShouldBegin(*this))) s = GestureState::Failed;
        // Another continuous recogniser already running on these touches wins.
        if (s != GestureState::Failed) {
            // One yes from either delegate lets the two run together. Otherwise a single running
            // peer on any of the touches is enough to make this start fail.
            for (auto& t : touches_)
                for (auto& w : t->recognizers_) {
                    auto other = w.lock();
                    if (!other || other.get() == this || !active(other->state_)) continue;
                    auto d1 = delegate_.lock();
                    auto d2 = other->delegate_.lock();
                    bool together = (d1 && d1->gestureRecognizerShouldRecognizeSimultaneously(*this, *other)) ||
                                    (d2 && d2->gestureRecognizerShouldRecognizeSimultaneously(*other, *this));
                    if (!together) s = GestureState::Failed;
                }
        }
    }
    // Stored before the actions run, because they read state() to learn what happened.
    state_ = s;
    if (s == GestureState::Failed) return;
    // An action may release this recogniser or add another target, so the object is held and the
    // list copied for the loop.
    auto self = ns::self(this);
    auto actions = actions_;
    for (auto& a : actions) a(*this);
    if (starting) cancelPeersAndTouches();
}

void GestureRecognizer::cancelPeersAndTouches() {
    // The calls below run outside code that may change the touch set, so a copy is walked.
    auto touches = touches_;
    // A discrete recogniser skips this part and leaves its peers alone, but still goes on to
    // cancel the touches in their views.
    if (isContinuous()) {
        for (auto& t : touches)
            for (auto& w : t->recognizers_) {
                auto other = w.lock();
                if (!other || other.get() == this) continue;
                if (other->state_ != GestureState::Possible && !active(other->state_)) continue;
                auto d1 = delegate_.lock();
                auto d2 = other->delegate_.lock();
                bool together = (d1 && d1->gestureRecognizerShouldRecognizeSimultaneously(*this, *other)) ||
                                (d2 && d2->gestureRecognizerShouldRecognizeSimultaneously(*other, *this));
                if (together) continue;
                // A running peer has actions that must hear of the cancel. One still in Possible
                // has reported nothing, so it fails quietly and loses its timer.
                if (active(other->state_)) other->setState(GestureState::Cancelled);
                else {
                    other->state_ = GestureState::Failed;
                    ns::RunLoop::Current().cancelPerforms(other.get());
                }
            }
    }
    if (!cancelsTouches_) return;
    Event event;
    event.timestamp_ = ns::clock().now();
    std::vector<std::pair<ns::Ref<View>, TouchSet>> byView;
    for (auto& t : touches) {
        if (!t->delivering_) continue;
        // Cleared before the view is told, so another recogniser starting on the same touch skips
        // it and the view gets no second cancel.
        t->delivering_ = false;
        auto v = t->view_.lock();
        // A touch that began in this same event has not reached its view yet.
        if (!v || !t->delivered_) continue;
        event.all_.push_back(t);
        // Touches are grouped so that each view gets a single call: two fingers on one view and a
        // third on another make two calls. The strong references keep the views alive meanwhile.
        auto it = std::find_if(byView.begin(), byView.end(), [&](auto& p) { return p.first == v; });
        if (it == byView.end()) byView.push_back({v, {t}});
        else it->second.push_back(t);
    }
    for (auto& [v, set] : byView) v->touchesCancelled(set, event);
}

// --- tap -----------------------------------------------------------------------------------

void TapGestureRecognizer::fail() {
    waiting_ = false;
    ns::RunLoop::Current().cancelPerforms(this);
    if (state() == GestureState::Possible) setState(GestureState::Failed);
    // Waiting for another tap with no finger down: nothing else resets it.
    if (touches().empty()) reset();
}

void TapGestureRecognizer::touchesBegan(const TouchSet& ts, const Event&) {
    // A second finger down at the same time is not a tap, however many taps are required.
    if (touches().size() > 1) return fail();
    Point p = ts.front()->locationInView(nullptr);
    if (waiting_) {
        ns::RunLoop::Current().cancelPerforms(this);
        waiting_ = false;
        // Measured from where the previous tap came down: after (100, 100), a tap at (130, 140) is
        // 50 away and fails.
        if (dist(p, start_) > 45) return fail();
    }
    start_ = p;
}

void TapGestureRecognizer::touchesMoved(const TouchSet& ts, const Event&) {
    for (auto& t : ts)
        if (dist(t->locationInView(nullptr), start_) > kAllowableMovement) return fail();
}

void TapGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    ++taps_;
    // With two taps required, the first lift counts 1 and starts the timeout; the next touch
    // cancels it, and its lift counts 2 and ends the gesture.
    if (taps_ >= numberOfTapsRequired) {
        setState(GestureState::Ended);
        return;
    }
    waiting_ = true;
    // The timer holds a weak reference, so waiting for another tap does not keep the recogniser
    // alive.
    auto weak = ns::Weak<TapGestureRecognizer>(ns::self(this));
    ns::RunLoop::Current().performAfter(kMaximumInterval, this, "ui.tap.timeout", [weak] {
        if (auto t = weak.lock()) t->fail();
    }, {ns::CommonRunLoopModes});
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    // The next sequence must count from zero, or an unfinished first tap would be added to it.
    taps_ = 0;
    waiting_ = false;
}

// --- long press ----------------------------------------------------------------------------

LongPressGestureRecognizer::~LongPressGestureRecognizer() = default;

void LongPressGestureRecognizer::touchesBegan(const TouchSet& ts, const Event&) {
    // Once the press has begun, further fingers change nothing; before that, a second one makes it
    // fail.
    if (state() != GestureState::Possible) return;
    if (touches().size() > 1) {
        ns::RunLoop::Current().cancelPerforms(this);
        setState(GestureState::Failed);
        return;
    }
    start_ = ts.front()->locationInView(nullptr);
    auto weak = ns::Weak<LongPressGestureRecognizer>(ns::self(this));
    // A finger held still may send no events, so a timer starts the gesture. It checks the state
    // and touches again when it fires, as either may have changed.
    ns::RunLoop::Current().performAfter(minimumPressDuration, this, "ui.longpress", [weak] {
        auto g = weak.lock();
        if (g && g->state() == GestureState::Possible && !g->touches().empty()) g->setState(GestureState::Began);
    }, {ns::CommonRunLoopModes});
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& ts, const Event&) {
    if (state() == GestureState::Possible) {
        // The distance limit applies only while waiting. After Began, a move of any length reports
        // Changed.
        if (dist(ts.front()->locationInView(nullptr), start_) > allowableMovement) {
            ns::RunLoop::Current().cancelPerforms(this);
            setState(GestureState::Failed);
        }
    } else if (active(state())) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    ns::RunLoop::Current().cancelPerforms(this);
    // Lifting before the timer fired is a failure, not a short press. After Began, the first
    // finger lifted ends the gesture.
    if (active(state())) setState(GestureState::Ended);
    else if (state() == GestureState::Possible) setState(GestureState::Failed);
}

void LongPressGestureRecognizer::reset() { GestureRecognizer::reset(); }

// --- pan -----------------------------------------------------------------------------------

Point PanGestureRecognizer::centroid() const { return locationInView(nullptr); }

Point PanGestureRecognizer::translationInView(const View* view) const {
    Point c = centroid();
    Point d(c.x - origin_.x, c.y - origin_.y);
    if (!view) return d;
    // A vector: map both ends and subtract.
    Point a = view->convertPointFrom(Point(), nullptr), b = view->convertPointFrom(d, nullptr);
    return Point(b.x - a.x, b.y - a.y);
}

// Moves the origin instead of storing an offset: with the centroid at (150, 90), a translation of
// (20, 0) puts it at (130, 90). Setting zero in each action gives step-by-step movement.
void PanGestureRecognizer::setTranslation(Point t, const View* view) {
    Point d = t;
    if (view) {
        Point a = view->convertPointTo(Point(), nullptr), b = view->convertPointTo(t, nullptr);
        d = Point(b.x - a.x, b.y - a.y);
    }
    Point c = centroid();
    origin_ = Point(c.x - d.x, c.y - d.y);
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (!view) return velocity_;
    Point a = view->convertPointFrom(Point(), nullptr), b = view->convertPointFrom(velocity_, nullptr);
    return Point(b.x - a.x, b.y - a.y);
}

void PanGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
    // The centroid jumps when fingers come and go: keep the translation continuous.
    Point t = translationInView(nullptr);
    // Too many fingers fail the pan only before it begins; a running one carries on.
    if (state() == GestureState::Possible && touches().size() > maximumNumberOfTouches) {
        setState(GestureState::Failed);
        return;
    }
    Point c = centroid();
    origin_ = state() == GestureState::Possible && touches().size() == 1 ? c : Point(c.x - t.x, c.y - t.y);
    // Speed is measured afresh from here, so the centroid's jump when a finger lands is not taken
    // for movement.
    lastPoint_ = c;
    lastTime_ = ns::clock().now();
    velocity_ = Point();
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    Point c = centroid();
    double now = ns::clock().now();
    double dt = now - lastTime_;
    // Two events at the same instant would divide by zero. The last point and time stay put then,
    // so that movement counts in the next sample. Moving 12 points in 0.016 s gives 750 points per
    // second.
    if (dt > 1e-6) {
        velocity_ = Point((c.x - lastPoint_.x) / dt, (c.y - lastPoint_.y) / dt);
        lastPoint_ = c;
        lastTime_ = now;
    }
    size_t n = touches().size();
    if (state() == GestureState::Possible) {
        // A wrong number of fingers only waits here, since another may still land or lift.
        if (n < minimumNumberOfTouches || n > maximumNumberOfTouches) return;
        // The origin is not moved on starting, so the first translation reported already includes
        // these 10 points.
        if (dist(c, origin_) >= kHysteresis) setState(GestureState::Began);
    } else if (active(state())) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& ts, const Event&) {
    // The lifting fingers are still in touches() here and are taken off; the min keeps the
    // unsigned difference from wrapping.
    size_t left = touches().size() - std::min(touches().size(), ts.size());
    if (left > 0) {
        // Re-anchor so the remaining fingers' centroid does not jump the translation.
        Point t = translationInView(nullptr);
        double x = 0, y = 0;
        int n = 0;
        for (auto& tt : touches())
            if (std::find(ts.begin(), ts.end(), tt) == ts.end()) {
                Point q = tt->locationInView(nullptr);
                x += q.x, y += q.y, ++n;
            }
        // Fingers at x 100 and 200 with the origin at 130 give a translation of 20. When the one
        // at 200 lifts, the origin becomes 80 and the translation stays 20.
        if (n) origin_ = Point(x / n - t.x, y / n - t.y);
        return;
    }
    if (active(state())) setState(GestureState::Ended);
    else if (state() == GestureState::Possible) setState(GestureState::Failed);
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    velocity_ = Point();
}

// --- pinch ---------------------------------------------------------------------------------

double PinchGestureRecognizer::distance() const {
    // Zero stands for no measurable distance, and the callers test for it before dividing.
    if (touches().size() < 2) return 0;
    return dist(touches()[0]->locationInView(nullptr), touches()[1]->locationInView(nullptr));
}

void PinchGestureRecognizer::setScale(double s) {
    scale_ = s;
    double d = distance();
    // With the fingers 150 apart, a scale of 2 sets the start to 75, so the next move computes 150
    // / 75 and continues from 2.
    if (d > 0 && s > 0) startDistance_ = d / s;
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
    if (touches().size() == 2 && state() == GestureState::Possible) {
        startDistance_ = distance();
        scale_ = 1;
        lastTime_ = ns::clock().now();
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (touches().size() < 2 || startDistance_ <= 0) return;
    // From 100 apart to 150 apart gives 1.5. Only the first two touches count, so a third finger
    // has no effect.
    double s = distance() / startDistance_;
    double now = ns::clock().now();
    // Uses the previous scale, so it must come before scale_ is replaced: going from 1.0 to 1.1 in
    // 0.02 s is 5 per second.
    if (now - lastTime_ > 1e-6) velocity_ = (s - scale_) / (now - lastTime_);
    lastTime_ = now;
    scale_ = s;
    if (state() == GestureState::Possible) {
        if (std::fabs(distance() - startDistance_) >= 5) setState(GestureState::Began);
    } else if (active(state())) {
        setState(GestureState::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    if (active(state())) setState(GestureState::Ended);
    else if (state() == GestureState::Possible && touches().size() <= 1) setState(GestureState::Failed);
}

void PinchGestureRecognizer::reset() {
    GestureRecognizer::reset();
    scale_ = 1;
    velocity_ = 0;
    // Zero makes touchesMoved return early until two fingers have come down again.
    startDistance_ = 0;
}

}  // namespace ui
