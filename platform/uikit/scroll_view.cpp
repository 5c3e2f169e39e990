/*
 * Scrolls content by moving the origin of the view's own bounds. A drag reaches onPan, which works
 * out the offset from where the drag began and, on lifting, hands the remaining velocity to a
 * chain of timed steps that slow it down or spring it back. Drags, steps and code alike go through
 * setContentOffset to setBounds, where the delegate is told. velocity_ and lastStep_ carry the
 * motion from one step to the next.
 */
#include "uikit/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "foundation/clock.h"
#include "foundation/run_loop.h"

namespace ui {

// The scroll view's drag: begins only along an axis the view can scroll.
class ScrollView::Pan : public PanGestureRecognizer {
public:
    explicit Pan(ScrollView* owner)
        : PanGestureRecognizer([owner](GestureRecognizer& g) { owner->onPan(static_cast<PanGestureRecognizer&>(g)); }),
          owner_(owner) {}

protected:
    bool shouldBegin() override {
        if (!owner_->scrollEnabled_) return false;
        Point t = translationInView(nullptr);
        bool h = owner_->canScrollHorizontally(), v = owner_->canScrollVertically();
        // The longer axis of the movement decides, and a tie counts as vertical: (6, 4) asks
        // whether the view can scroll sideways, (5, 5) whether it can scroll up and down.
        return std::fabs(t.x) > std::fabs(t.y) ? h : v;
    }

private:
    ScrollView* owner_;
};

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
    setMultipleTouchEnabled(true);
    pan_ = std::make_shared<Pan>(this);
    addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() { ns::RunLoop::Current().cancelPerforms(this); }

void ScrollView::setContentSize(Size s) {
    // Unchanged sizes must not ask for layout: subclasses set it from layoutSubviews.
    if (s == contentSize_) return;
    contentSize_ = s;
    setNeedsLayout();
}

void ScrollView::setContentInset(const cg::EdgeInsets& inset) { inset_ = inset; }

void ScrollView::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    pan_->setEnabled(on);
}

Point ScrollView::minimumOffset() const { return Point(-inset_.left, -inset_.top); }

Point ScrollView::maximumOffset() const {
    Size b = bounds().size;
    Point min = minimumOffset();
    // Without a top inset, content 1000 high with a bottom inset of 10 in a 400 high view gives
    // 610. Content shorter than the view would give less than the minimum, so the max makes both
    // limits equal and leaves it one place to rest.
    return Point(std::max(min.x, contentSize_.width + inset_.right - b.width),
                 std::max(min.y, contentSize_.height + inset_.bottom - b.height));
}

bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal || contentSize_.width + inset_.left + inset_.right > bounds().size.width;
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical || contentSize_.height + inset_.top + inset_.bottom > bounds().size.height;
}

void ScrollView::setBounds(const Rect& b) {
    Point old = bounds().origin;
    View::setBounds(b);
    // Compared after the new bounds are stored, so the delegate reads the new offset; a change of
    // size alone is not reported.
    if (b.origin != old)
        if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
}

void ScrollView::stopForTouch() {
    if (!decelerating_) return;
    stopDeceleration();
    // Stopping in mid-bounce leaves no step to bring the content back, so an offset of -30 with a
    // minimum of 0 jumps to 0.
    Point o = contentOffset(), min = minimumOffset(), max = maximumOffset();
    setContentOffset(Point(std::clamp(o.x, min.x, std::max(min.x, max.x)), std::clamp(o.y, min.y, std::max(min.y, max.y))));
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (offset == contentOffset()) return;
    if (animated) {
        beginAnimations("ui.scroll");
        setAnimationDuration(0.3);
        setAnimationBeginsFromCurrentState(true);
    }
    // The offset is not limited to the range here, because drags and the spring pass values beyond
    // the edges.
    setBounds(Rect(offset, bounds().size));
    if (animated) commitAnimations();
}

namespace {

// Beyond the edges a drag moves the content half as far.
double rubberBand(double raw, double min, double max, bool bounces) {
    // With bouncing, a raw offset of -40 against a minimum of 0 gives -20; without it, 0.
    if (raw < min) return bounces ? min - (min - raw) / 2 : min;
    if (raw > max) return bounces ? max + (raw - max) / 2 : max;
    return raw;
}

}  // namespace

void ScrollView::onPan(PanGestureRecognizer& pan) {
    // Delegate calls below may drop the last other reference to the view.
    auto keep = ns::self(this);
    auto d = delegate_.lock();
    switch (pan.state()) {
    case GestureState::Began:
        stopDeceleration();
        dragging_ = true;
        dragStart_ = contentOffset();
        if (d) d->scrollViewWillBeginDragging(*this);
        [[fallthrough]];
    case GestureState::Changed: {
        Point t = pan.translationInView(this);
        Point raw = dragStart_;
        Point min = minimumOffset(), max = maximumOffset();
        // Measured from the start of the drag rather than from the last offset, so the halving
        // past an edge is not applied again to its own result.
        if (canScrollHorizontally()) raw.x = rubberBand(dragStart_.x - t.x, min.x, max.x, bounces);
        if (canScrollVertically()) raw.y = rubberBand(dragStart_.y - t.y, min.y, max.y, bounces);
        setContentOffset(raw);
        break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled: {
        dragging_ = false;
        Point v = pan.state() == GestureState::Ended ? pan.velocityInView(this) : Point();
        v = Point(canScrollHorizontally() ? -v.x : 0, canScrollVertically() ? -v.y : 0);
        Point o = contentOffset(), min = minimumOffset(), max = maximumOffset();
        // Content beyond an edge must spring back even with no speed, as after a cancelled drag;
        // inside the range, speeds up to 10 just stop.
        bool outside = o.x < min.x || o.y < min.y || o.x > max.x || o.y > max.y;
        bool decelerate = outside || std::hypot(v.x, v.y) > 10;
        if (d) d->scrollViewDidEndDragging(*this, decelerate);
        if (decelerate) startDeceleration(v);
        break;
    }
    default: break;
    }
}

void ScrollView::startDeceleration(Point velocity) {
    velocity_ = velocity;
    decelerating_ = true;
    lastStep_ = ns::clock().now();
    if (auto d = delegate_.lock()) d->scrollViewWillBeginDecelerating(*this);
    auto weak = ns::Weak<ScrollView>(ns::self(this));
    ns::RunLoop::Current().performAfter(1.0 / 60, this, "ui.scroll.step", [weak] {
        if (auto s = weak.lock()) s->stepDeceleration();
    }, {ns::CommonRunLoopModes});
}

void ScrollView::stopDeceleration() {
    ns::RunLoop::Current().cancelPerform(this, "ui.scroll.step");
    decelerating_ = false;
    velocity_ = Point();
}

// Free motion slowed by the deceleration rate inside the range; past an edge a critically damped
// spring pulls the content back (or, without bouncing, the edge stops it). Fixed small steps keep
// the result independent of how often the clock is looked at.
void ScrollView::stepDeceleration() {
    double now = ns::clock().now();
    Point o = contentOffset(), min = minimumOffset(), max = maximumOffset();
    const double dt = 1.0 / 240, k = 180, c = 2 * std::sqrt(180.0);
    // The rate is per millisecond and a step lasts about 4.17 of them, so 0.998 becomes about
    // 0.9917 per step. c is twice the root of k, which is critical damping for unit mass.
    double friction = std::pow(decelerationRate, dt * 1000);
    auto axis = [&](double& x, double& v, double lo, double hi) {
        if (x < lo || x > hi) {
            double edge = x < lo ? lo : hi;
            if (!bounces) {
                x = edge;
                v = 0;
                return;
            }
            // The new velocity moves the position in the same step: at x = -30 with the edge at 0
            // and v = 0, v becomes 22.5 and x about -29.9.
            v += (-k * (x - edge) - c * v) * dt;
            x += v * dt;
            bool crossed = (edge == lo && x >= lo) || (edge == hi && x <= hi);
            if (crossed || (std::fabs(x - edge) < 0.5 && std::fabs(v) < 5)) {
                x = edge;
                v = 0;
            }
        } else {
            v *= friction;
            x += v * dt;
            if (!bounces && (x < lo || x > hi)) {
                x = std::clamp(x, lo, hi);
                v = 0;
            }
            // Past an edge the speed is kept, and the spring takes over in the next step.
            if (std::fabs(v) < 5 && x >= lo && x <= hi) v = 0;
        }
    };
    double t = lastStep_;
    for (; t + dt <= now + 1e-12; t += dt) {
        axis(o.x, velocity_.x, min.x, max.x);
        axis(o.y, velocity_.y, min.y, max.y);
        if (velocity_ == Point() && o.x >= min.x && o.x <= max.x && o.y >= min.y && o.y <= max.y) break;
    }
    // Time short of a full step is kept for the next call: after 10 ms two steps run, and about
    // 1.67 ms are carried over.
    lastStep_ = t;
    auto keep = ns::self(this);
    setContentOffset(o);
    bool done = velocity_ == Point() && o.x >= min.x && o.x <= max.x && o.y >= min.y && o.y <= max.y;
    if (done) {
        decelerating_ = false;
        if (auto d = delegate_.lock()) d->scrollViewDidEndDecelerating(*this);
        return;
    }
    auto weak = ns::Weak<ScrollView>(keep);
    ns::RunLoop::Current().performAfter(1.0 / 60, this, "ui.scroll.step", [weak] {
        if (auto s = weak.lock()) s->stepDeceleration();
    }, {ns::CommonRunLoopModes});
}

}  // namespace ui
