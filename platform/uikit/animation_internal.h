#pragma once
// Private to the view library: animations in flight and the clock that drives them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uikit/view.h"

namespace ui {

struct AnimGroup {
    std::string name;
    void* context = nullptr;
    View::DidStop didStop;
    std::function<void(const std::string&, void*)> willStart;
    double duration = 0.2, delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool fromCurrentState = false;
    int pending = 0;
    bool finished = true;
    bool stopped = false;   // its did-stop has run
    bool counted = false;   // committed and counted as running
    uint64_t seq = 0;
    double end = 0;
};

// Values of an animated property: centre (x, y), bounds origin (x, y), bounds size (w, h), alpha
// (a), transform (tx, ty, angle, sx, sy, shear).
struct PropValue {
    double v[6] = {0, 0, 0, 0, 0, 0};
};

struct PropAnim {
    int prop;
    PropValue from, to;
    double start, duration;
    AnimationCurve curve;
    std::shared_ptr<AnimGroup> group;
};

struct TransitionAnim {
    Transition t;
    double start;
    bool outgoing;  // the view was hidden when the transition was added
};

struct AnimationState {
    std::vector<PropAnim> props;
    std::optional<TransitionAnim> transition;
    bool empty() const { return props.empty() && !transition; }
};

double curveValue(AnimationCurve curve, double t);
PropValue decompose(const AffineTransform& t);
AffineTransform recompose(const PropValue& v);

namespace anim {
// The open block the next property change joins, or null.
AnimGroup* openGroup();
// The view has animations now; the driver keeps it ticking until they end.
void track(View* view);
// A group lost its last animation: its did-stop runs on a later pass.
void release(const std::shared_ptr<AnimGroup>& group, bool finished);
double now();
// Progress 0..1 of a transition at the current time.
double transitionProgress(const TransitionAnim& t);
}  // namespace anim

}  // namespace ui
