/*
 * Turns the touches of a view into control events and runs the actions registered for them. A
 * touch-down picks one touch by its identity, and the move, end and cancel handlers skip the
 * others. Each handler updates the tracking flags and the highlight before it sends, so actions
 * read the new state. Changes of that state go through stateDidChange, which by default asks for a
 * redraw.
 */
#include "uikit/control.h"

#include <algorithm>

namespace ui {

Control::Control(const Rect& frame) : View(frame) {}

void Control::addTarget(const void* target, Action action, unsigned events) {
    // Calling an empty std::function throws, and a zero mask could match no event, so neither is
    // stored.
    if (!action || !events) return;
    targets_.push_back({target, std::move(action), events});
}

void Control::removeTarget(const void* target, unsigned events) {
    for (auto& r : targets_)
        if (!target || r.target == target) r.events &= ~events;
    // A registration for events 1 and 64 that loses 64 stays with 1; one left with no bits goes.
    // The rest keep their order.
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [](const Registration& r) { return !r.events; }),
                   targets_.end());
}

bool Control::hasActions(unsigned events) const {
    return std::any_of(targets_.begin(), targets_.end(), [&](const Registration& r) { return r.events & events; });
}

void Control::sendActionsForControlEvents(unsigned events) {
    // An action may add or remove targets, or drop the last reference to this control.
    auto keep = shared_from_this();
    // Copying first fixes the list: an action removed by an earlier one still runs this time, and
    // one added waits for the next send.
    std::vector<Action> due;
    for (auto& r : targets_)
        if (r.events & events) due.push_back(r.action);
    for (auto& a : due) a(*this);
}

void Control::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!on) {
        tracking_ = false;
        // Cleared directly, not through setHighlighted, so that stateDidChange runs once for both
        // changes.
        if (highlighted_) {
            highlighted_ = false;
        }
    }
    stateDidChange();
}

void Control::setSelected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    stateDidChange();
}

void Control::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    hAlign_ = a;
    setNeedsDisplay();
}
void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
    vAlign_ = a;
    setNeedsDisplay();
}

View* Control::hitTest(Point p, const Event* event) {
    // Returning before the base class looks further takes the subviews of a disabled control out
    // of hit testing too.
    if (!enabled_) return nullptr;
    return View::hitTest(p, event);
}

bool Control::isInsideForTracking(Point p) const {
    // A negative inset grows the rectangle: a control of 100 by 40 accepts 240 by 180.
    return cg::contains(cg::inset(bounds(), -kTrackingMargin, -kTrackingMargin), p);
}

void Control::touchesBegan(const TouchSet& touches, const Event&) {
    if (!enabled_ || tracking_ || touches.empty()) return;
    auto& t = touches.front();
    Point p = t->locationInView(this);
    touch_ = t->identity();
    tracking_ = beginTracking(p);
    if (!tracking_) return;
    inside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(t->tapCount() > 1 ? ControlEventTouchDown | ControlEventTouchDownRepeat
                                                  : ControlEventTouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event&) {
    if (!tracking_) return;
    for (auto& t : touches) {
        if (t->identity() != touch_) continue;
        Point p = t->locationInView(this);
        bool inside = isInsideForTracking(p);
        unsigned events = inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
        // Crossing the edge adds to the drag event in one mask, so an action registered for both
        // runs once.
        if (inside != inside_) events |= inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
        inside_ = inside;
        setHighlighted(inside);
        continueTracking(p);
        sendActionsForControlEvents(events);
    }
}

void Control::touchesEnded(const TouchSet& touches, const Event&) {
    if (!tracking_) return;
    for (auto& t : touches) {
        if (t->identity() != touch_) continue;
        // endTracking may itself send actions that drop the last reference, and members are still
        // used after it returns.
        auto keep = shared_from_this();
        Point p = t->locationInView(this);
        bool inside = isInsideForTracking(p);
        tracking_ = false;
        inside_ = inside;
        setHighlighted(false);
        endTracking(p, inside);
        sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
    }
}

void Control::touchesCancelled(const TouchSet& touches, const Event&) {
    if (!tracking_) return;
    for (auto& t : touches) {
        if (t->identity() != touch_) continue;
        tracking_ = false;
        setHighlighted(false);
        sendActionsForControlEvents(ControlEventTouchCancel);
    }
}

void addRoundedRectPath(cg::Context& ctx, const Rect& r, double radius) {
    // With a size of 100 by 30 a radius of 20 becomes 15, so opposite corners meet without
    // overlapping.
    double rad = std::min(radius, std::min(r.size.width, r.size.height) / 2);
    ctx.beginPath();
    ctx.moveTo(Point(r.origin.x + rad, r.origin.y));
    ctx.addArcToPoint(Point(r.maxX(), r.origin.y), Point(r.maxX(), r.maxY()), rad);
    ctx.addArcToPoint(Point(r.maxX(), r.maxY()), Point(r.origin.x, r.maxY()), rad);
    ctx.addArcToPoint(Point(r.origin.x, r.maxY()), Point(r.origin.x, r.origin.y), rad);
    ctx.addArcToPoint(Point(r.origin.x, r.origin.y), Point(r.maxX(), r.origin.y), rad);
    ctx.closePath();
}

}  // namespace ui
