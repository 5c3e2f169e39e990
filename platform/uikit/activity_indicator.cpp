/*
 * Spins a wheel by rotating the whole view instead of drawing it again. startAnimating runs step,
 * which turns the view and books its own next call a twelfth of a second later, so twelve steps
 * make one turn a second. stopAnimating and the destructor cancel that call on the current run
 * loop, so they belong on the loop that started it.
 */
#include "uikit/activity_indicator.h"

#include <cmath>

#include "foundation/run_loop.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(Style style)
    : View(style == Style::WhiteLarge ? Rect(0, 0, 37, 37) : Rect(0, 0, 20, 20)), style_(style) {
    setOpaque(false);
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() { ns::RunLoop::Current().cancelPerforms(this); }

void ActivityIndicatorView::startAnimating() {
    if (animating_) return;
    animating_ = true;
    setHidden(false);
    step();
}

void ActivityIndicatorView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    ns::RunLoop::Current().cancelPerforms(this);
    if (hidesWhenStopped) setHidden(true);
}

void ActivityIndicatorView::step() {
    setTransform(AffineTransform::makeRotation(phase_ * M_PI / 6));
    // Wraps after 11, and the phase outlives a stop, so a restart goes on from the next angle.
    phase_ = (phase_ + 1) % 12;
    // Held weakly so that a pending step does not keep the view alive.
    auto weak = ns::Weak<ActivityIndicatorView>(ns::self(this));
    ns::RunLoop::Current().performAfter(1.0 / 12, this, "ui.activity.step", [weak] {
        if (auto v = weak.lock(); v && v->animating_) v->step();
    }, {ns::CommonRunLoopModes});
}

void drawSpinnerSpokes(cg::Context& ctx, Point c, double r, Color base, int phase) {
    ctx.save();
    ctx.setLineCap(cg::LineCap::Round);
    ctx.setLineWidth(r / 5);
    for (int i = 0; i < 12; ++i) {
        double a = (i + phase) * M_PI / 6;
        // Opacity climbs from 0.25 at spoke 0 to 1 at spoke 11.
        ctx.setStrokeColor(cg::withAlpha(base, 0.25 + 0.75 * i / 11));
        ctx.beginPath();
        ctx.moveTo(Point(c.x + std::cos(a) * r * 0.45, c.y + std::sin(a) * r * 0.45));
        ctx.lineTo(Point(c.x + std::cos(a) * r * 0.85, c.y + std::sin(a) * r * 0.85));
        ctx.strokePath();
    }
    ctx.restore();
}

void ActivityIndicatorView::drawRect(cg::Context& ctx, const Rect&) {
    Rect b = bounds();
    double r = std::min(b.size.width, b.size.height) / 2;
    drawSpinnerSpokes(ctx, b.center(), r, style_ == Style::Gray ? cg::rgb(128, 128, 128) : cg::kWhite);
}

}  // namespace ui
