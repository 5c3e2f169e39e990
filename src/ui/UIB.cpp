/*
 * Hands drawing, touches and gestures to the owner where it implements the matching interface, and
 * to the view's own hooks otherwise. For drawing and touches, true from the owner ends the matter,
 * while false lets the own hook run too. The owner is held weakly, so once it is gone the drawing,
 * touch and tap paths fall back to the view. Taps for an owner wait on the main run loop under a
 * receiver and a name, which lets a double tap cancel a pending single tap.
 */
#include "ui/UIB.h"

#include "foundation/number.h"
#include "foundation/run_loop.h"
#include "toolkit/draw_tool.h"
#include "uikit/application.h"

namespace {

// The run-loop identity of a delayed hand-off: the receiving object.
const void* performTarget(const ns::Object* receiver) { return receiver; }

}  // namespace

// A default hook of an owner draws nothing; the view counts it so that a pass in which no hook drew
// keeps no cached surface for the view.
bool UIBDelegate::UIB_drawRect(UIB& view, cg::Context&) {
    ++view.emptyHooks_;
    return false;
}
bool UIBDelegate::UIB_touchesBegan(const ui::TouchSet&, const ui::Event&, UIB&) { return false; }
bool UIBDelegate::UIB_touchesMoved(const ui::TouchSet&, const ui::Event&, UIB&) { return false; }
bool UIBDelegate::UIB_touchesEnded(const ui::TouchSet&, const ui::Event&, UIB&) { return false; }

UIB::UIB(const cg::Rect& frame) : ui::View(frame) {
    setBackgroundColor(cg::kClear);
    setMultipleTouchEnabled(false);
    setClearsContextBeforeDrawing(true);
    setOpaque(false);
    setAlpha(1.0);
    systemVer = ns::floatValue(ui::Device::systemVersion());
    ShadowV = systemVer >= 5.0f ? cg::Size(1, 1) : cg::Size(2, 2);
}

UIB::~UIB() = default;

// ---- drawing and touches -----------------------------------------------------------------------------

void UIB::drawRect(cg::Context& ctx, const cg::Rect& rect) {
    // hooks counts the hooks called in this pass, emptyHooks_ the default ones among them that
    // drew nothing. With an owner that keeps the default hook on a plain view both reach 2 and the
    // base drawRect runs; if the owner drew and answered false, it is 1 against 2 and the base is
    // left out.
    emptyHooks_ = 0;
    int hooks = 0;
    if (auto owner = delegateAs<UIBDelegate>()) {
        ++hooks;
        if (owner->UIB_drawRect(*this, ctx)) {
            // An owner can call the inherited default hook and still answer true, so the count is
            // compared here as well.
            if (emptyHooks_ == hooks) ui::View::drawRect(ctx, rect);
            return;
        }
    }
    ++hooks;
    UIB_drawRect(*this, ctx);
    if (emptyHooks_ == hooks) ui::View::drawRect(ctx, rect);
}

void UIB::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    // The pass-through comes first and does not depend on the answers below: the base view gets
    // the touch even if the owner then claims it.
    if (ESTSC.origin.x != 0) ui::View::touchesBegan(touches, event);
    if (auto owner = delegateAs<UIBDelegate>(); owner && owner->UIB_touchesBegan(touches, event, *this)) return;
    UIB_touchesBegan(touches, event, *this);
}

void UIB::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
    if (ESTSC.origin.y != 0) ui::View::touchesMoved(touches, event);
    if (auto owner = delegateAs<UIBDelegate>(); owner && owner->UIB_touchesMoved(touches, event, *this)) return;
    UIB_touchesMoved(touches, event, *this);
}

void UIB::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    if (ESTSC.size.width != 0) ui::View::touchesEnded(touches, event);
    if (auto owner = delegateAs<UIBDelegate>(); owner && owner->UIB_touchesEnded(touches, event, *this)) return;
    UIB_touchesEnded(touches, event, *this);
}

bool UIB::UIB_drawRect(UIB&, cg::Context&) {
    // drawRect ignores the answer of the view's own hook and goes by this count, so an override
    // that draws must not call this version.
    ++emptyHooks_;
    return true;
}
bool UIB::UIB_touchesBegan(const ui::TouchSet&, const ui::Event&, UIB&) { return false; }
bool UIB::UIB_touchesMoved(const ui::TouchSet&, const ui::Event&, UIB&) { return false; }
bool UIB::UIB_touchesEnded(const ui::TouchSet&, const ui::Event&, UIB&) { return false; }
void UIB::handleTapFrom_(ui::GestureRecognizer*) {}
void UIB::handleDblTapFrom_(ui::GestureRecognizer*) {}
void UIB::handlePinchFrom(ui::GestureRecognizer*) {}
void UIB::handleLongPressFrom(ui::GestureRecognizer*) {}
void UIB::handlePanFrom(ui::PanGestureRecognizer&) {}

void UIB::SetSelfFrame(const cg::Rect& frame) {
    if (!isAutoResize) return;
    setFrame(frame);
    setNeedsDisplay();
}

// ---- gestures ------------------------------------------------------------------------------------------
// The recognisers belong to the view, so their actions may use it directly.

void UIB::addTap() {
    auto tap = std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer& r) { handleTapFrom(&r); });
    addGestureRecognizer(tap);
}

void UIB::addDblTap() {
    auto tap = std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer& r) { handleDblTapFrom(&r); });
    // Nothing here makes the single-tap recogniser wait for this one; the delay in handleTapFrom
    // and the cancel in handleDblTapFrom keep the two apart.
    tap->numberOfTapsRequired = 2;
    addGestureRecognizer(tap);
}

void UIB::addPinch(ns::Weak<UIBPinchTarget> target) {
    // An omitted target and one that has already gone are both expired, and both lead to the
    // owner. An owner that is itself a UIB qualifies by inheritance.
    if (target.expired()) {
        if (auto owner = delegateAs<UIBPinchTarget>()) target = owner;
    }
    ui::GestureRecognizer::Action action;
    if (!target.expired()) {
        // The target is captured weakly, so the recogniser does not keep it alive. If it goes away
        // later, pinches are dropped and not passed to the view.
        action = [target](ui::GestureRecognizer& r) {
            if (auto t = target.lock()) t->handlePinchFrom(&r);
        };
    } else {
        action = [this](ui::GestureRecognizer& r) { handlePinchFrom(&r); };
    }
    addGestureRecognizer(std::make_shared<ui::PinchGestureRecognizer>(std::move(action)));
}

void UIB::addLongPress() {
    ui::GestureRecognizer::Action action;
    // The receiver is chosen once, here, so the owner has to be set before this call. Taps differ:
    // they look up the owner when the recogniser fires.
    if (auto owner = delegateAs<UIBLongPressTarget>()) {
        ns::Weak<UIBLongPressTarget> weak = owner;
        action = [weak](ui::GestureRecognizer& r) {
            if (auto t = weak.lock()) t->handleLongPressFrom(&r);
        };
    } else {
        action = [this](ui::GestureRecognizer& r) { handleLongPressFrom(&r); };
    }
    addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>(std::move(action)));
}

bool UIB::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
    ui::View* touched = touch.view();
    // Tags are compared, not identity, so a touch on another view with an equal tag passes too; a
    // touch without a view is refused.
    return touched && touched->tag() == tag();
}

void UIB::handleTapFrom(ui::GestureRecognizer* recognizer) {
    // Stored before the hand-off, because the receiver reads the point from the view when its
    // delayed call runs. A null recogniser gives (0, 0).
    m_tapPoint = recognizer ? recognizer->locationInView(this) : cg::Point(0, 0);
    auto owner = theDelegate();
    if (auto target = std::dynamic_pointer_cast<UIBTapTarget>(owner)) {
        // The delayed call keeps the owner and the recogniser until it runs.
        ns::Ref<ns::Object> argument = recognizer ? recognizer->shared_from_this() : nullptr;
        // The owner's address and the name form the key by which handleDblTapFrom finds this call
        // again, so both places must use the same pair.
        ns::RunLoop::Main().performAfter(kTapDelay, performTarget(owner.get()), "handleTapFrom_",
                                         [target, argument] {
                                             target->handleTapFrom_(
                                                 static_cast<ui::GestureRecognizer*>(argument.get()));
                                         });
        return;
    }
    // Without such an owner the hook runs at once, and no delayed call is left for a double tap to
    // cancel.
    handleTapFrom_(recognizer);
}

void UIB::handleDblTapFrom(ui::GestureRecognizer* recognizer) {
    auto owner = theDelegate();
    // The first tap of the pair reaches nobody.
    const ns::Object* tapReceiver = std::dynamic_pointer_cast<UIBTapTarget>(owner) ? owner.get() : this;
    // The key is built from the ns::Object pointer on both sides, since with multiple inheritance
    // a pointer to one of the interfaces can hold a different address for the same object. A tap
    // queued at 0 s is due at 0.15 s, so a cancel at 0.10 s still stops it.
    ns::RunLoop::Main().cancelPerform(performTarget(tapReceiver), "handleTapFrom_");

    ns::Ref<ns::Object> argument = recognizer ? recognizer->shared_from_this() : nullptr;
    ns::Ref<UIBDblTapTarget> target = std::dynamic_pointer_cast<UIBDblTapTarget>(owner);
    ns::Ref<ns::Object> receiver = owner;
    if (!target) {
        // The view takes the call itself, and the captured reference keeps it alive until then.
        // shared_from_this needs a view that is owned by a shared pointer.
        auto me = std::static_pointer_cast<UIB>(shared_from_this());
        target = me;
        receiver = me;
    }
    ns::RunLoop::Main().performAfter(kTapDelay, performTarget(receiver.get()), "handleDblTapFrom_",
                                     [target, argument] {
                                         target->handleDblTapFrom_(
                                             static_cast<ui::GestureRecognizer*>(argument.get()));
                                     });
}

cg::Path RoundedButtonPath(const cg::Rect& rect) {
    cg::Path p;
    // The second rectangle carries four corner radii, not an area.
    DrawTool::CreateRectRoundedBtnPath(p, rect, cg::Rect(6, 6, 6, 6));
    return p;
}
