#pragma once
// Controls: views with a state (enabled, highlighted, selected) that track one touch and send
// actions to their targets on control events.
//
// Tracking: a touch that comes down on an enabled control highlights it and sends TouchDown; while
// it moves the highlight follows whether it is inside (the bounds grown by kTrackingMargin on each
// side, so a finger that drifts a little still counts); lifting inside sends TouchUpInside, outside
// TouchUpOutside. A disabled control takes no touches (they go to the view beneath).
#include <functional>
#include <vector>

#include "uikit/view.h"

namespace ui {

enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1,
    ControlStateDisabled = 2,
    ControlStateSelected = 4,
};

enum ControlEvent : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDownRepeat = 1u << 1,
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchDragEnter = 1u << 4,
    ControlEventTouchDragExit = 1u << 5,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventEditingDidBegin = 1u << 16,
    ControlEventEditingChanged = 1u << 17,
    ControlEventEditingDidEnd = 1u << 18,
    ControlEventEditingDidEndOnExit = 1u << 19,
    ControlEventAllTouchEvents = 0xFFFu,
    ControlEventAllEditingEvents = 0xF0000u,
    ControlEventAllEvents = 0xFFFFFFFFu,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    static constexpr double kTrackingMargin = 70;
    using Action = std::function<void(Control& sender)>;

    explicit Control(const Rect& frame = Rect());

    // `target` is an identity for removal only (never dereferenced); the action runs on each of
    // `events`. Actions run in the order they were added.
    void addTarget(const void* target, Action action, unsigned events);
    // Registrations of `target` (null: every target) for any of `events`.
    void removeTarget(const void* target, unsigned events = ControlEventAllEvents);
    bool hasActions(unsigned events) const;
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool on);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool on);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool on);
    unsigned state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return inside_; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    View* hitTest(Point p, const Event* event) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    // Tracking hooks; p in own coordinates. beginTracking returning false stops tracking.
    virtual bool beginTracking(Point p) { (void)p; return true; }
    virtual void continueTracking(Point p) { (void)p; }
    virtual void endTracking(Point p, bool inside) { (void)p; (void)inside; }
    // The state changed (the default redraws).
    virtual void stateDidChange() { setNeedsDisplay(); }
    bool isInsideForTracking(Point p) const;

private:
    struct Registration {
        const void* target;
        Action action;
        unsigned events;
    };
    std::vector<Registration> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool inside_ = false;
    uint64_t touch_ = 0;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

// Starts a new path: the rectangle with its corners rounded by `radius` (at most half its shorter
// side), as the controls draw their frames.
void addRoundedRectPath(cg::Context& ctx, const Rect& r, double radius);

}  // namespace ui
