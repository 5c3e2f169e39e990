#pragma once
// Touches, events and the responder chain.
//
// A touch keeps its identity (the same object, the same identity()) from the moment a finger comes
// down until it is lifted or cancelled; views see it in each phase. Responders that do not handle a
// phase pass it to their next responder: a view's next responder is its controller when it is a
// controller's root view, else its superview; a controller's is its view's superview; the window's
// is the application.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/object.h"
#include "graphics/geometry.h"

namespace ui {

using cg::AffineTransform;
using cg::Point;
using cg::Rect;
using cg::Size;

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch : public ns::Object {
public:
    // Unique among the touches of the process, never reused.
    uint64_t identity() const { return identity_; }
    TouchPhase phase() const { return phase_; }
    // In the coordinates of `view`; null gives window coordinates.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    // The view hit when the touch began (null when nothing took it).
    View* view() const { return view_.lock().get(); }
    Window* window() const { return window_; }
    int tapCount() const { return tapCount_; }
    double timestamp() const { return timestamp_; }
    const std::vector<ns::Weak<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

private:
    friend class Window;
    friend class GestureRecognizer;
    uint64_t identity_ = 0;
    uint64_t hostId_ = 0;
    TouchPhase phase_ = TouchPhase::Began;
    Point location_, previous_;  // window coordinates
    Point beganAt_;
    ns::Weak<View> view_;
    Window* window_ = nullptr;
    int tapCount_ = 1;
    double timestamp_ = 0;
    bool delivering_ = true;  // false once a gesture recogniser cancelled it in its view
    bool delivered_ = false;  // its view has seen it begin
    std::vector<ns::Weak<GestureRecognizer>> recognizers_;
};

using TouchRef = ns::Ref<Touch>;
// Ordered by identity.
using TouchSet = std::vector<TouchRef>;

class Event {
public:
    const TouchSet& allTouches() const { return all_; }
    // The touches of the event that began in `view`.
    TouchSet touchesForView(const View* view) const;
    // Any one touch (the first), or null.
    TouchRef anyTouch() const { return all_.empty() ? nullptr : all_.front(); }
    double timestamp() const { return timestamp_; }

private:
    friend class Window;
    friend class GestureRecognizer;
    TouchSet all_;
    double timestamp_ = 0;
};

// Keys the host reports to the first responder beside typed text.
enum class Key { Other, Return, Backspace, Delete, Tab, Escape, Left, Right, Up, Down, Home, End };

// Modifier keys held during a wheel step (bits).
enum : unsigned { ModifierShift = 1, ModifierControl = 2 };

// One step of a mouse wheel (or a trackpad's two-finger scroll) in notches of the wheel: dx > 0 to the
// right, dy > 0 away from the user. A vertical step with Shift held arrives as a horizontal one, as on
// desktop systems. The location is in window coordinates.
struct WheelEvent {
    Point location;
    double dx = 0, dy = 0;
    unsigned modifiers = 0;
};

class Responder : public ns::Object {
public:
    virtual Responder* nextResponder() const { return nullptr; }

    // The defaults pass the touches on to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    // First responder of the window the responder belongs to.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    // Typed text and keys; the defaults pass them on to the next responder.
    virtual void insertText(const std::string& text);
    virtual void keyPressed(Key key);
    // A wheel step over the view hit at its location; the default passes it on to the next responder.
    virtual void scrollWheel(const WheelEvent& wheel);

protected:
    friend class Window;
    // Called once the responder has become, or stopped being, its window's first responder (also
    // when it stops because its view left the window).
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
    // The window whose first responder this can be (null when not in one).
    virtual Window* responderWindow() const { return nullptr; }
};

}  // namespace ui
