// View animations and transitions, driven by the run loop's clock.
#include <algorithm>
#include <cmath>

#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "foundation/timer.h"
#include "uikit/animation_internal.h"
#include "uikit/window.h"

namespace ui {

double curveValue(AnimationCurve curve, double t) {
    // Clamping holds a delayed animation at its start value until its time comes, and at its end
    // value when a frame arrives late.
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::Linear: return t;
    case AnimationCurve::EaseIn: return t * t;
    case AnimationCurve::EaseOut: return 1 - (1 - t) * (1 - t);
    // A quarter of the way in this gives 0.25 * 0.25 * 2.5 = 0.15625; halfway it gives exactly
    // 0.5.
    case AnimationCurve::EaseInOut: return t * t * (3 - 2 * t);
    }
    return t;
}

// The linear part as rotation * [sx shear; 0 sy], so rotations interpolate by angle.
PropValue decompose(const AffineTransform& t) {
    PropValue v;
    double sx = std::hypot(t.a, t.b);
    // A zero first column has no direction, so its angle is taken as 0. A mirror (a = -1, d = 1, b
    // = c = 0) comes out as a half turn with sx 1 and sy -1.
    double angle = sx > 0 ? std::atan2(t.b, t.a) : 0;
    double cs = std::cos(angle), sn = std::sin(angle);
    v.v[0] = t.tx;
    v.v[1] = t.ty;
    v.v[2] = angle;
    v.v[3] = sx;
    v.v[4] = -t.c * sn + t.d * cs;
    v.v[5] = t.c * cs + t.d * sn;
    return v;
}

// Inverse of decompose: it rebuilds the two columns from angle, scales and shear, so both must
// keep the same slot order.
AffineTransform recompose(const PropValue& v) {
    double cs = std::cos(v.v[2]), sn = std::sin(v.v[2]);
    double sx = v.v[3], sy = v.v[4], k = v.v[5];
    return {sx * cs, sx * sn, k * cs - sy * sn, k * sn + sy * cs, v.v[0], v.v[1]};
}

// State shared by all views. Blocks nest as a stack in `open`, and property changes join the
// innermost one. `views` holds weak references, so an animation does not keep its view alive.
struct Driver {
    std::vector<std::shared_ptr<AnimGroup>> open;
    std::vector<ns::Weak<View>> views;
    bool scheduled = false;
    uint64_t seq = 0;
    int running = 0;  // groups committed and not yet stopped
    bool enabled = true;
    void tick();
    void ensureTimer();
    void schedule(double delay);
};

static Driver& driver() {
    static Driver d;
    return d;
}

// The block has no animation left: it stops counting as running.
static void endCount(AnimGroup& g) {
    // The flag makes this safe to repeat: a block cut short is uncounted in release and comes
    // through here again from fireStop.
    if (!g.counted) return;
    g.counted = false;
    --driver().running;
}

// Ends a block once. The count drops and `stopped` is set before the callback, so code in it sees
// this block as no longer running and cannot make it stop a second time.
static void fireStop(const std::shared_ptr<AnimGroup>& g) {
    endCount(*g);
    if (g->stopped) return;
    g->stopped = true;
    if (g->didStop) g->didStop(g->name, g->finished, g->context);
}

// Runs fn on the next pass of the loop, in any mode. Not a delayed call: one due on the clock of the
// moment would wait for that time again if the clock were replaced (a hand-driven clock set back).
static void nextPass(std::function<void()> fn) { ns::RunLoop::Current().post(std::move(fn)); }

// Frames every 1/60 s, and a pass exactly when the next animation ends, so a clock advanced by
// hand ends animations at their due time.
void Driver::schedule(double delay) {
    auto& loop = ns::RunLoop::Current();
    // Dropping the earlier request leaves one pending pass, however many views ask for frames.
    loop.cancelPerform(this, "ui.animation.tick");
    scheduled = true;
    loop.performAfter(delay, this, "ui.animation.tick", [] {
        driver().scheduled = false;
        driver().tick();
    }, {ns::CommonRunLoopModes});
}

void Driver::ensureTimer() {
    // Rescheduled every time: a pass left from another clock must not hold the frames back.
    schedule(1.0 / 60);
}

void Driver::tick() {
    // One reading of the clock serves the whole pass, so animations due together end together.
    double t = anim::now();
    struct Stop {
        double end;
        uint64_t seq;
        std::function<void()> fn;
    };
    std::vector<Stop> stops;
    std::vector<ns::Weak<View>> keep;
    for (auto& w : views) {
        auto v = w.lock();
        if (!v || !v->anim_) continue;
        auto& st = *v->anim_;
        bool changed = false;
        for (auto it = st.props.begin(); it != st.props.end();) {
            // The pass is scheduled for the exact end time, and the small slack keeps
            // floating-point rounding from missing it by a hair. Once the entry is erased, the
            // presentation getters return the view's own stored value.
            if (t + 1e-9 >= it->start + it->duration) {
                // Copied before the erase, which destroys the entry's own reference to the block.
                auto g = it->group;
                it = st.props.erase(it);
                if (--g->pending == 0 && !g->stopped)
                    stops.push_back({g->end, g->seq, [g] { fireStop(g); }});
            } else {
                ++it;
            }
            changed = true;
        }
        if (st.transition) {
            changed = true;
            if (t + 1e-9 >= st.transition->start + st.transition->t.duration) {
                auto fn = st.transition->t.didStop;
                double end = st.transition->start + st.transition->t.duration;
                st.transition.reset();
                // Sequence 0 sorts a transition ahead of blocks ending at the same time, since
                // block numbers start at 1.
                if (fn) stops.push_back({end, 0, [fn] { fn(true); }});
            }
        }
        if (changed) {
            v->setNeedsComposite();
            if (v->superview()) v->superview()->setNeedsComposite();
        }
        if (!st.empty()) keep.push_back(w);
    }
    // The list is replaced and the next pass scheduled before any callback runs, because a
    // callback may start animations, which append to `views` and reschedule.
    views = std::move(keep);
    if (!views.empty()) {
        // The next pass comes one frame later or at the earliest end, whichever is sooner: with
        // 0.005 s left on an animation, the wait is 0.005 s rather than about 0.0167 s.
        double next = t + 1.0 / 60;
        for (auto& w : views) {
            auto v = w.lock();
            if (!v || !v->anim_) continue;
            for (auto& p : v->anim_->props) next = std::min(next, p.start + p.duration);
            if (v->anim_->transition) next = std::min(next, v->anim_->transition->start + v->anim_->transition->t.duration);
        }
        schedule(std::max(0.0, next - t));
    }
    // Callbacks run in order of end time, then in the order the blocks were begun, even when one
    // late pass finishes several.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.end != b.end ? a.end < b.end : a.seq < b.seq; });
    for (auto& s : stops) s.fn();
}


namespace anim {

double now() { return ns::clock().now(); }

// Null also while animations are disabled, which makes animateChange do nothing. The pointer is
// borrowed from the stack of open blocks.
AnimGroup* openGroup() {
    auto& d = driver();
    if (!d.enabled || d.open.empty()) return nullptr;
    return d.open.back().get();
}

void track(View* view) {
    auto& d = driver();
    auto ref = ns::self(view);
    bool found = false;
    // A view is listed once, however many of its properties animate.
    for (auto& w : d.views)
        if (w.lock() == ref) found = true;
    if (!found) d.views.push_back(ref);
    d.ensureTimer();
}

void release(const std::shared_ptr<AnimGroup>& g, bool finished) {
    // One property cut short marks the whole block unfinished. If a block moves and fades a view
    // and the fade is taken over, did-stop still waits for the move, then reports false.
    if (!finished) g->finished = false;
    if (--g->pending == 0 && !g->stopped) {
        // Cut short (its view gone, its property taken over): nothing of it runs any more.
        if (!g->finished) endCount(*g);
        // Deferred because callers are in the middle of changing a view or committing a block, and
        // the callback may run arbitrary code.
        nextPass([g] { fireStop(g); });
    }
}

double transitionProgress(const TransitionAnim& t) {
    // Guards the division below; a transition without duration is complete at once.
    if (t.t.duration <= 0) return 1;
    return curveValue(t.t.curve, (now() - t.start) / t.t.duration);
}

}  // namespace anim

// Adds one property animation to the open block. `from` and `to` must each point to six doubles,
// since all six are copied even for alpha, which uses one. At most one animation per property is
// kept, as find relies on.
void View::animateChange(Prop prop, const double* from, const double* to) {
    AnimGroup* g = anim::openGroup();
    if (!g || g->duration <= 0) return;
    if (!anim_) anim_ = std::make_unique<AnimationState>();
    // A property taken over by a newer animation: the older one's block ends unfinished.
    for (auto it = anim_->props.begin(); it != anim_->props.end(); ++it) {
        if (it->prop == int(prop)) {
            auto old = it->group;
            anim_->props.erase(it);
            anim::release(old, false);
            break;
        }
    }
    PropAnim a;
    a.prop = int(prop);
    std::copy(from, from + 6, a.from.v);
    std::copy(to, to + 6, a.to.v);
    // Delay, duration and curve are read at the moment of the change, so setting them later in the
    // block affects only the changes that follow.
    a.start = anim::now() + g->delay;
    a.duration = g->duration;
    a.curve = g->curve;
    a.group = driver().open.back();
    // Matched by one decrement, in tick when the animation ends or in release when it is cut
    // short.
    ++a.group->pending;
    anim_->props.push_back(a);
    anim::track(this);
}

void View::endAnimations(bool subviewsToo) {
    // Taking the state out first means the view already shows its stored values while the blocks
    // are released.
    if (auto st = std::move(anim_)) {
        for (auto& p : st->props) anim::release(p.group, false);
        if (st->transition && st->transition->t.didStop) {
            auto fn = st->transition->t.didStop;
            nextPass([fn] { fn(false); });
        }
    }
    if (subviewsToo)
        for (auto& s : subviews_) s->endAnimations(true);
}

namespace {

const PropAnim* find(const AnimationState* st, int prop) {
    if (!st) return nullptr;
    for (auto& p : st->props)
        if (p.prop == prop) return &p;
    return nullptr;
}

PropValue interpolate(const PropAnim& a) {
    double t = a.duration > 0 ? (anim::now() - a.start) / a.duration : 1;
    double k = curveValue(a.curve, t);
    PropValue v;
    // From 0 to 100 over 0.2 s with ease-in-out, 0.05 s in gives k = 0.15625 and the value 15.625.
    for (int i = 0; i < 6; ++i) v.v[i] = a.from.v[i] + (a.to.v[i] - a.from.v[i]) * k;
    return v;
}

}  // namespace

Point View::presentationCenter() const {
    if (auto* a = find(anim_.get(), int(Prop::Center))) {
        auto v = interpolate(*a);
        return Point(v.v[0], v.v[1]);
    }
    return center_;
}

// Origin and size are separate properties, so each can run with its own timing or stand still
// while the other moves.
Rect View::presentationBounds() const {
    Rect b = bounds_;
    if (auto* a = find(anim_.get(), int(Prop::BoundsOrigin))) {
        auto v = interpolate(*a);
        b.origin = Point(v.v[0], v.v[1]);
    }
    if (auto* a = find(anim_.get(), int(Prop::BoundsSize))) {
        auto v = interpolate(*a);
        b.size = Size(v.v[0], v.v[1]);
    }
    return b;
}

AffineTransform View::presentationTransform() const {
    // The animated values are in decompose's form, not raw matrix entries.
    if (auto* a = find(anim_.get(), int(Prop::Transform))) return recompose(interpolate(*a));
    return transform_;
}

double View::presentationAlpha() const {
    if (auto* a = find(anim_.get(), int(Prop::Alpha))) return interpolate(*a).v[0];
    return alpha_;
}

Rect View::presentationFrame() const {
    Rect b = presentationBounds();
    Point c = presentationCenter();
    // Centre (100, 50) with size 40 x 20 gives the box (80, 40, 40, 20).
    Rect box(c.x - b.size.width / 2, c.y - b.size.height / 2, b.size.width, b.size.height);
    AffineTransform t = presentationTransform();
    if (t.isIdentity()) return box;
    // Moving the centre to the origin and back makes the transform act about the centre.
    return cg::apply(cg::concat(cg::concat(AffineTransform::makeTranslation(-c.x, -c.y), t),
                                AffineTransform::makeTranslation(c.x, c.y)),
                     box);
}

// Opens a block that stays innermost until the matching commitAnimations. `context` is not owned,
// only handed back to the callbacks.
void View::beginAnimations(const std::string& name, void* context) {
    auto g = std::make_shared<AnimGroup>();
    g->name = name;
    g->context = context;
    g->seq = ++driver().seq;
    driver().open.push_back(g);
}

void View::commitAnimations() {
    auto& d = driver();
    if (d.open.empty()) return;
    auto g = d.open.back();
    // Popped before will-start runs, so changes made in that callback do not join this block.
    d.open.pop_back();
    g->end = anim::now() + g->delay + std::max(0.0, g->duration);
    ++d.running;
    g->counted = true;
    if (g->willStart) g->willStart(g->name, g->context);
    if (g->pending == 0) {
        // Nothing animates: the block still ends, on a later pass.
        ++g->pending;
        anim::release(g, true);
    }
}

// Like the other block setters, this changes the innermost open block and does nothing when none
// is open.
void View::setAnimationDuration(double s) {
    if (!driver().open.empty()) driver().open.back()->duration = s;
}
void View::setAnimationDelay(double s) {
    if (!driver().open.empty()) driver().open.back()->delay = std::max(0.0, s);
}
void View::setAnimationCurve(AnimationCurve c) {
    if (!driver().open.empty()) driver().open.back()->curve = c;
}
void View::setAnimationBeginsFromCurrentState(bool on) {
    if (!driver().open.empty()) driver().open.back()->fromCurrentState = on;
}
void View::setAnimationDidStop(DidStop fn) {
    if (!driver().open.empty()) driver().open.back()->didStop = std::move(fn);
}
void View::setAnimationWillStart(std::function<void(const std::string&, void*)> fn) {
    if (!driver().open.empty()) driver().open.back()->willStart = std::move(fn);
}
// Affects later property changes; animations in flight carry on, and addTransition does not
// consult it.
void View::setAnimationsEnabled(bool on) { driver().enabled = on; }
bool View::areAnimationsEnabled() { return driver().enabled; }
bool View::hasRunningAnimations() {
    // Blocks count from commit until they stop; the views are checked as well because transitions
    // belong to no block.
    if (driver().running > 0) return true;
    // The driver drops views on its next pass; one gone or stopped since runs nothing.
    for (auto& w : driver().views)
        if (auto v = w.lock(); v && v->anim_ && !v->anim_->empty()) return true;
    return false;
}

// Starts a transition now, outside any block. A view holds one at a time: the one it replaces is
// told on a later pass that it did not finish.
void View::addTransition(const Transition& t) {
    if (!anim_) anim_ = std::make_unique<AnimationState>();
    if (anim_->transition && anim_->transition->t.didStop) {
        auto fn = anim_->transition->t.didStop;
        nextPass([fn] { fn(false); });
    }
    anim_->transition = TransitionAnim{t, anim::now(), hidden_};
    anim::track(this);
    setNeedsComposite();
    if (superview_) superview_->setNeedsComposite();
}

bool View::hasTransition() const { return anim_ && anim_->transition; }

}  // namespace ui
