#pragma once
// Gesture recognisers: they watch the touches of their view (and of its descendants) before the
// views do, and call their actions when their gesture is seen.
//
// Discrete recognisers (tap) go Possible -> Ended (recognised) or Failed; continuous ones (pinch,
// long press, pan) go Possible -> Began -> Changed... -> Ended or Cancelled. Actions run on every
// change to Began, Changed, Ended and Cancelled. When a recogniser begins or is recognised with
// cancelsTouchesInView on, its touches are cancelled in their views (touchesCancelled instead of
// later moves and the end). A continuous recogniser that begins makes the others that watch its
// touches fail unless a delegate lets them recognise simultaneously; a tap does not stop the other
// taps on the same touches, so one-tap and two-tap recognisers on a view both report.
#include <functional>
#include <vector>

#include "foundation/object.h"
#include "uikit/responder.h"

namespace ui {

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) {
        return false;
    }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
};

class GestureRecognizer : public ns::Object {
public:
    using Action = std::function<void(GestureRecognizer&)>;
    explicit GestureRecognizer(Action action = nullptr);
    ~GestureRecognizer() override;

    void addTarget(Action action);
    GestureState state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool on) { cancelsTouches_ = on; }
    void setDelegate(ns::Weak<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }

    // Centroid of the touches it tracks (of the last ones, after they ended).
    Point locationInView(const View* view) const;
    size_t numberOfTouches() const { return touches_.size(); }
    Point locationOfTouch(size_t index, const View* view) const;

    // For subclasses and the window.
    virtual void touchesBegan(const TouchSet& touches, const Event& event) { (void)touches, (void)event; }
    virtual void touchesMoved(const TouchSet& touches, const Event& event) { (void)touches, (void)event; }
    virtual void touchesEnded(const TouchSet& touches, const Event& event) { (void)touches, (void)event; }
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    virtual void reset();
    virtual bool isContinuous() const { return true; }

protected:
    void setState(GestureState s);
    // Asked with the delegate before Began or recognition; false makes the recogniser fail.
    virtual bool shouldBegin() { return true; }
    // Touches still down (not ended or cancelled).
    const TouchSet& touches() const { return touches_; }

private:
    friend class Window;
    friend class View;
    void cancelPeersAndTouches();
    View* view_ = nullptr;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    std::vector<Action> actions_;
    ns::Weak<GestureRecognizerDelegate> delegate_;
    TouchSet touches_;
    Point lastLocation_;  // window coordinates
};

// Recognised when the finger is lifted for the numberOfTapsRequired-th time, each tap beginning
// within 0.35 s of the previous one's end and 45 points of it; a finger moving 10 points fails it.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired = 1;
    static constexpr double kMaximumInterval = 0.35;
    static constexpr double kAllowableMovement = 10;
    void touchesBegan(const TouchSet&, const Event&) override;
    void touchesMoved(const TouchSet&, const Event&) override;
    void touchesEnded(const TouchSet&, const Event&) override;
    void reset() override;
    bool isContinuous() const override { return false; }

private:
    void fail();
    int taps_ = 0;
    Point start_;
    bool waiting_ = false;
};

// Begins when a finger has stayed down minimumPressDuration without moving allowableMovement;
// then moves are Changed and lifting Ends it.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;
    void touchesBegan(const TouchSet&, const Event&) override;
    void touchesMoved(const TouchSet&, const Event&) override;
    void touchesEnded(const TouchSet&, const Event&) override;
    void reset() override;

private:
    Point start_;
};

// Begins once the touches' centroid moved 10 points with a number of touches in
// [minimumNumberOfTouches, maximumNumberOfTouches].
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    size_t minimumNumberOfTouches = 1;
    size_t maximumNumberOfTouches = 1000;
    static constexpr double kHysteresis = 10;
    // Movement of the centroid since the touches came down, in `view`'s coordinates.
    Point translationInView(const View* view) const;
    void setTranslation(Point t, const View* view);
    // Points per second, over the last moves.
    Point velocityInView(const View* view) const;
    void touchesBegan(const TouchSet&, const Event&) override;
    void touchesMoved(const TouchSet&, const Event&) override;
    void touchesEnded(const TouchSet&, const Event&) override;
    void reset() override;

private:
    Point centroid() const;
    Point origin_;  // window coordinates, where translation is zero
    Point velocity_;
    Point lastPoint_;
    double lastTime_ = 0;
};

// Two fingers; scale is their distance over the distance when the second came down.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double scale() const { return scale_; }
    // Makes the current finger distance count as scale s.
    void setScale(double s);
    double velocity() const { return velocity_; }
    void touchesBegan(const TouchSet&, const Event&) override;
    void touchesMoved(const TouchSet&, const Event&) override;
    void touchesEnded(const TouchSet&, const Event&) override;
    void reset() override;

private:
    double distance() const;
    double startDistance_ = 0, scale_ = 1, velocity_ = 0, lastTime_ = 0, base_ = 1;
};

}  // namespace ui
