/*
 * Shows a content controller's view in an arrowed panel, on top of an overlay that fills the host
 * view and catches outside touches. Presenting builds overlay, panel and content and then calls
 * place, which picks the side, sizes the panel and records the arrow for Panel to draw; changing
 * the size, content or anchor while shown runs place again. The overlay holds a strong reference
 * to its controller and the controller holds the overlay, a deliberate cycle that close, or the
 * overlay leaving its window, must break.
 */
#include "uikit/popover.h"

#include <algorithm>
#include <cmath>

#include "uikit/control.h"
#include "uikit/window.h"

namespace ui {

namespace {
constexpr Color kFrameColor = cg::rgb(0x1B, 0x24, 0x33);
}

// Covers the screen while the popover shows; a touch on it is a touch outside the panel.
class PopoverController::Overlay : public View {
public:
    Overlay(const Rect& frame, ns::Ref<PopoverController> owner) : View(frame), owner_(std::move(owner)) {
        setOpaque(false);
        setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    }
    void touchesBegan(const TouchSet&, const Event&) override {
        // The local copy keeps the controller alive through the call, since closing clears owner_.
        if (auto o = owner_) o->outsideTouch();
    }
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}
    // Taken off the screen with whatever held it (or the window went): the popover is closed.
    void didMoveToWindow() override {
        // Being added to a window also lands here and needs nothing; an empty owner_ means the
        // close is already done.
        if (window() || !owner_) return;
        // Emptying owner_ breaks the cycle, while the local keeps the controller alive until its
        // fields are cleared.
        auto o = std::move(owner_);
        // After close the controller has already let go of this overlay and may be showing a newer
        // one, which must stay untouched.
        if (o->overlay_.get() == this) {
            o->overlay_.reset();
            o->panel_.reset();
        }
    }
    ns::Ref<PopoverController> owner_;  // the shown popover lives as long as its overlay is up
};

// The dark frame with its arrow; the content view sits inside it.
class PopoverController::Panel : public View {
public:
    explicit Panel(PopoverController* owner) : owner_(owner) {
        setOpaque(false);
        // The arrow and corners are drawn for one size, so a resize has to redraw them, not
        // stretch them.
        setContentMode(ContentMode::Redraw);
    }
    // Touches on the panel or bubbling up from its content stay here.
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}
    void drawRect(cg::Context& ctx, const Rect&) override {
        Rect b = bounds();
        unsigned dir = owner_->arrow_;
        double a = kArrowHeight;
        // The box is the panel less the strip for the arrow: with the arrow up, a panel 114 high
        // leaves a box 100 high starting at y = 14.
        Rect box = b;
        if (dir == PopoverArrowDirectionUp) box = Rect(b.origin.x, b.origin.y + a, b.size.width, b.size.height - a);
        if (dir == PopoverArrowDirectionDown) box = Rect(b.origin.x, b.origin.y, b.size.width, b.size.height - a);
        if (dir == PopoverArrowDirectionLeft) box = Rect(b.origin.x + a, b.origin.y, b.size.width - a, b.size.height);
        if (dir == PopoverArrowDirectionRight) box = Rect(b.origin.x, b.origin.y, b.size.width - a, b.size.height);
        double r = 10;
        ctx.setFillColor(kFrameColor);
        addRoundedRectPath(ctx, box, r);
        ctx.fillPath();
        // The triangle's base lies on the box edge, 14 points to either side of the offset, and
        // its tip touches the panel's outer edge.
        double o = owner_->arrowOffset_, w = kArrowWidth / 2;
        ctx.beginPath();
        if (dir == PopoverArrowDirectionUp) ctx.addLines({{o - w, box.origin.y}, {o, b.origin.y}, {o + w, box.origin.y}});
        if (dir == PopoverArrowDirectionDown) ctx.addLines({{o - w, box.maxY()}, {o, b.maxY()}, {o + w, box.maxY()}});
        if (dir == PopoverArrowDirectionLeft) ctx.addLines({{box.origin.x, o - w}, {b.origin.x, o}, {box.origin.x, o + w}});
        if (dir == PopoverArrowDirectionRight) ctx.addLines({{box.maxX(), o - w}, {b.maxX(), o}, {box.maxX(), o + w}});
        ctx.closePath();
        ctx.fillPath();
    }

private:
    // Not an owning pointer; the overlay's owner_ keeps the controller alive while the panel is up
    // or fading.
    PopoverController* owner_;
};

PopoverController::PopoverController(ns::Ref<ViewController> content) : content_(std::move(content)) {}

PopoverController::~PopoverController() = default;

Size PopoverController::popoverContentSize() const {
    // A size set by the caller wins even after the content is replaced.
    if (sizeSet_ || !content_) return size_;
    return content_->contentSizeForViewInPopover();
}

void PopoverController::setPopoverContentSize(Size size, bool) {
    size_ = size;
    sizeSet_ = true;
    if (overlay_) place();
}

void PopoverController::setContentViewController(ns::Ref<ViewController> content, bool) {
    if (content == content_) return;
    if (overlay_ && content_) {
        content_->viewWillDisappear(false);
        content_->view()->removeFromSuperview();
        content_->viewDidDisappear(false);
    }
    content_ = std::move(content);
    if (overlay_ && content_) {
        content_->viewWillAppear(false);
        // The view joins the panel before place gives it a frame, and viewDidAppear comes after
        // both.
        panel_->addSubview(content_->viewRef());
        place();
        content_->viewDidAppear(false);
    } else if (overlay_) {
        place();
    }
}

void PopoverController::presentPopoverFromRect(const Rect& rect, View* inView, unsigned arrows, bool animated) {
    Window* w = inView ? inView->window() : nullptr;
    // A view outside any window gives nothing to attach to, so the call does nothing.
    if (!w) return;
    anchorView_ = std::static_pointer_cast<View>(inView->shared_from_this());
    anchorRect_ = rect;
    // Bits outside the four directions are dropped, and an empty mask permits all four, so
    // permitted_ is never zero and place can always choose a side.
    permitted_ = (arrows & PopoverArrowDirectionAny) ? (arrows & PopoverArrowDirectionAny) : PopoverArrowDirectionAny;
    // Already shown: the panel only moves to the new anchor, with no second overlay and no further
    // appearance calls.
    if (overlay_) {
        place();
        return;
    }
    View* host = w->rootViewController() ? w->rootViewController()->view() : w;
    // Needs a controller owned by a shared pointer; passing self to the overlay is what keeps the
    // popover alive while shown.
    auto self = std::static_pointer_cast<PopoverController>(shared_from_this());
    overlay_ = std::make_shared<Overlay>(host->bounds(), self);
    panel_ = std::make_shared<Panel>(this);
    overlay_->addSubview(panel_);
    if (content_) {
        content_->viewWillAppear(animated);
        panel_->addSubview(content_->viewRef());
    }
    // Must come before place, which returns early while the overlay has no superview.
    host->addSubview(overlay_);
    place();
    if (animated) {
        // The frame is set before the animation block opens, so only the alpha is animated.
        panel_->setAlpha(0);
        View::beginAnimations("popoverPresent");
        View::setAnimationDuration(0.2);
        panel_->setAlpha(1);
        View::commitAnimations();
    }
    if (content_) content_->viewDidAppear(animated);
}

void PopoverController::place() {
    View* host = overlay_ ? overlay_->superview() : nullptr;
    if (!host) return;
    overlay_->setFrame(host->bounds());
    Rect B = overlay_->bounds();
    Rect a = anchorRect_;
    // Brings the anchor into the overlay's coordinates, the ones B and the panel's frame use.
    if (auto v = anchorView_.lock()) a = v->convertRectTo(anchorRect_, overlay_.get());
    Size s = popoverContentSize();
    double m = kScreenMargin, ah = kArrowHeight, bd = kBorder;
    // Box size without the arrow: content of 200 by 300 gives 216 by 316, cut down if needed to
    // leave the margin on both sides of the host.
    double boxW = std::min(s.width + 2 * bd, B.size.width - 2 * m), boxH = std::min(s.height + 2 * bd, B.size.height - 2 * m);
    // Space left on the panel's side of the anchor after arrow and margin; it can be negative. For
    // arrow up, a host 768 high and an anchor ending at y = 100 leave 768 - 10 - 114 = 644.
    auto room = [&](unsigned d) {
        switch (d) {
            case PopoverArrowDirectionUp: return B.maxY() - m - (a.maxY() + ah);
            case PopoverArrowDirectionDown: return a.origin.y - ah - (B.origin.y + m);
            case PopoverArrowDirectionLeft: return B.maxX() - m - (a.maxX() + ah);
            default: return a.origin.x - ah - (B.origin.x + m);
        }
    };
    // Relies on the enum's values: up and down are 1 and 2, so they compare heights, while left
    // and right compare widths.
    auto need = [&](unsigned d) { return d <= PopoverArrowDirectionDown ? boxH : boxW; };
    unsigned chosen = 0;
    for (unsigned d : {PopoverArrowDirectionUp, PopoverArrowDirectionDown, PopoverArrowDirectionLeft, PopoverArrowDirectionRight})
        if ((permitted_ & d) && room(d) >= need(d)) {
            chosen = d;
            break;
        }
    // Nothing fits, so the roomiest permitted side is taken, the earlier one on a tie, and the box
    // shrinks along the arrow's axis only. The floor of two borders keeps the content's size on
    // that axis from going negative.
    if (!chosen) {
        double best = -1e9;
        for (unsigned d : {PopoverArrowDirectionUp, PopoverArrowDirectionDown, PopoverArrowDirectionLeft, PopoverArrowDirectionRight})
            if ((permitted_ & d) && room(d) > best) best = room(d), chosen = d;
        double r = std::max(2 * bd, room(chosen));
        if (chosen <= PopoverArrowDirectionDown)
            boxH = std::min(boxH, r);
        else
            boxW = std::min(boxW, r);
    }
    arrow_ = chosen;
    Rect panel;
    Rect content;
    if (chosen <= PopoverArrowDirectionDown) {
        // Centred on the anchor, then pushed inside the margins; the inner max keeps the upper
        // bound from dropping below the lower one, which std::clamp requires. In a host 768 wide,
        // a 216-point box for an anchor centred at 50 moves from x = -58 to 10.
        double x = std::clamp(a.midX() - boxW / 2, B.origin.x + m, std::max(B.origin.x + m, B.maxX() - m - boxW));
        double y = chosen == PopoverArrowDirectionUp ? a.maxY() : a.origin.y - ah - boxH;
        panel = Rect(x, y, boxW, boxH + ah);
        content = Rect(bd, (chosen == PopoverArrowDirectionUp ? ah : 0) + bd, boxW - 2 * bd, boxH - 2 * bd);
        // The arrow still points at the anchor after the push: 50 - 10 = 40 in that example.
        // Limits of 22 and 194 keep its base a border's width from the box ends.
        arrowOffset_ = std::clamp(a.midX() - x, bd + kArrowWidth / 2, std::max(bd + kArrowWidth / 2, boxW - bd - kArrowWidth / 2));
    } else {
        double y = std::clamp(a.midY() - boxH / 2, B.origin.y + m, std::max(B.origin.y + m, B.maxY() - m - boxH));
        double x = chosen == PopoverArrowDirectionLeft ? a.maxX() : a.origin.x - ah - boxW;
        panel = Rect(x, y, boxW + ah, boxH);
        content = Rect((chosen == PopoverArrowDirectionLeft ? ah : 0) + bd, bd, boxW - 2 * bd, boxH - 2 * bd);
        arrowOffset_ = std::clamp(a.midY() - y, bd + kArrowWidth / 2, std::max(bd + kArrowWidth / 2, boxH - bd - kArrowWidth / 2));
    }
    panel_->setFrame(panel);
    // The arrow can change side or offset while the panel keeps its size, so a redraw is requested
    // explicitly.
    panel_->setNeedsDisplay();
    if (content_) content_->view()->setFrame(content);
}

Rect PopoverController::popoverFrameInView() const {
    auto v = anchorView_.lock();
    if (!overlay_ || !v) return Rect();
    // The result includes the arrow strip as well as the border.
    return panel_->convertRectTo(panel_->bounds(), v.get());
}

Rect PopoverController::contentFrame() const {
    // Testing isViewLoaded first keeps a mere query from creating the view.
    if (!overlay_ || !content_ || !content_->isViewLoaded()) return Rect();
    View* cv = content_->view();
    return cv->convertRectTo(cv->bounds(), nullptr);
}

void PopoverController::outsideTouch() {
    // The delegate may drop the last outside reference during these calls.
    auto keep = shared_from_this();
    auto d = delegate_.lock();
    if (d && !d->popoverControllerShouldDismissPopover(*this)) return;
    close(true, true);
}

void PopoverController::dismissPopoverAnimated(bool animated) { close(animated, false); }

void PopoverController::close(bool animated, bool tellDelegate) {
    if (!overlay_) return;
    auto keep = shared_from_this();
    // The fields are emptied before any callback runs, so a callback sees the popover as closed, a
    // nested close returns at once, and a new presentation builds its own overlay.
    auto overlay = std::move(overlay_);
    auto panel = std::move(panel_);
    overlay_.reset();
    panel_.reset();
    auto content = content_;
    if (content) content->viewWillDisappear(animated);
    // Holds the old views itself, because the controller may be presenting again by the time a
    // fade ends. The content is removed only if it still sits in this panel, so a view already
    // moved to a newer one stays there.
    auto finish = [overlay, panel, content] {
        if (content && content->isViewLoaded() && content->view()->superview() == panel.get())
            content->view()->removeFromSuperview();
        overlay->removeFromSuperview();
        // Breaks the ownership cycle if didMoveToWindow has not already done so.
        static_cast<Overlay&>(*overlay).owner_.reset();
    };
    if (animated && overlay->window()) {
        // The overlay stops taking touches at once; the panel fades before it goes.
        overlay->setUserInteractionEnabled(false);
        View::beginAnimations("popoverDismiss");
        View::setAnimationDuration(0.2);
        View::setAnimationDidStop([finish](const std::string&, bool, void*) { finish(); });
        panel->setAlpha(0);
        View::commitAnimations();
    } else {
        finish();
    }
    if (content) content->viewDidDisappear(animated);
    // Set only by outsideTouch; dismissal from code passes false.
    if (tellDelegate)
        if (auto d = delegate_.lock()) d->popoverControllerDidDismissPopover(*this);
}

}  // namespace ui
