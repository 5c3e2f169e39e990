/*
 * Keeps a tree of views with their geometry, drawn content and touch lookup. Position is stored as
 * center, bounds and transform; the frame is worked out from these, and setting it writes back
 * center and bounds. Setters for animatable values hand the old and new values to animateChange,
 * then store the new one at once. Other work is deferred: flags mark pending layout or drawing,
 * the window is asked for an update, and layoutIfNeeded and displayIfNeeded do the work. Parents
 * hold children strongly, while children point back with raw pointers that removal must clear.
 */
#include "uikit/view.h"

#include <algorithm>
#include <cmath>

#include "foundation/run_loop.h"
#include "uikit/animation_internal.h"
#include "uikit/gesture.h"
#include "uikit/view_controller.h"
#include "uikit/window.h"

namespace ui {

namespace {

// One stack per thread, so a nested draw gives the outer context back when it pops.
thread_local std::vector<cg::Context*> contextStack;

// Moves c to the origin, applies t and moves back, so scaling or turning leaves c in place.
AffineTransform aboutCenter(const AffineTransform& t, Point c) {
    return cg::concat(cg::concat(AffineTransform::makeTranslation(-c.x, -c.y), t),
                      AffineTransform::makeTranslation(c.x, c.y));
}

PropValue pointValue(Point p) { PropValue v; v.v[0] = p.x; v.v[1] = p.y; return v; }
PropValue sizeValue(Size s) { PropValue v; v.v[0] = s.width; v.v[1] = s.height; return v; }

// Shares `delta` among the flexible parts in proportion to their sizes (evenly when all are 0).
void share(double& lead, double& size, double& trail, bool fl, bool fs, bool ft, double delta) {
    // With a flexible lead of 10, a flexible size of 30 and a delta of 20, they gain 5 and 15
    // while a fixed trail stays. With nothing flexible the delta is dropped.
    int count = int(fl) + int(fs) + int(ft);
    if (count == 0 || delta == 0) return;
    double sum = (fl ? lead : 0) + (fs ? size : 0) + (ft ? trail : 0);
    auto part = [&](double v) { return sum > 0 ? delta * v / sum : delta / count; };
    double dl = fl ? part(lead) : 0, ds = fs ? part(size) : 0, dt = ft ? part(trail) : 0;
    lead += dl;
    size += ds;
    trail += dt;
}

}  // namespace

cg::Context* currentContext() { return contextStack.empty() ? nullptr : contextStack.back(); }
void pushContext(cg::Context* ctx) { contextStack.push_back(ctx); }
void popContext() {
    if (!contextStack.empty()) contextStack.pop_back();
}

View::View(const Rect& frame) {
    bounds_ = Rect(0, 0, frame.size.width, frame.size.height);
    center_ = Point(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
}

View::~View() {
    for (auto& sub : subviews_) {
        // A subview may be held elsewhere and outlive this view, so its pointers to the parent and
        // window are cleared.
        sub->superview_ = nullptr;
        sub->setWindowRecursive(nullptr);
    }
    releaseContent();
    endAnimations(false);
}

// --- geometry ------------------------------------------------------------------------------

Rect View::frame() const {
    Rect box(center_.x - bounds_.size.width / 2, center_.y - bounds_.size.height / 2, bounds_.size.width,
             bounds_.size.height);
    if (transform_.isIdentity()) return box;
    // Gives the box around the transformed view: 100 by 50 centred on (100, 100) and turned 90
    // degrees has the frame (75, 50, 50, 100).
    return cg::apply(aboutCenter(transform_, center_), box);
}

void View::setFrame(const Rect& f) {
    Rect r = f.standardized();
    Size size = r.size;
    Point mid = r.center();
    if (!transform_.isIdentity()) {
        // The size whose transformed box is r's size, when the transform allows one.
        const auto& t = transform_;
        double a = std::fabs(t.a), b = std::fabs(t.b), c = std::fabs(t.c), d = std::fabs(t.d);
        // A w by h view has a box a*w + c*h wide and b*w + d*h high, using absolute values; this
        // solves for w and h. At scale 2 a 100 by 40 frame gives bounds of 50 by 20. At 45 degrees
        // the determinant is about 0, no single answer exists and the old size stays.
        double det = a * d - c * b;
        size = bounds_.size;
        if (std::fabs(det) > 1e-9) {
            double w = (r.size.width * d - r.size.height * c) / det;
            double h = (r.size.height * a - r.size.width * b) / det;
            if (w >= -1e-9 && h >= -1e-9) size = Size(std::max(0.0, w), std::max(0.0, h));
        }
        // The transform's translation shifts the box away from center_, so it is taken off again.
        mid = Point(mid.x - t.tx, mid.y - t.ty);
    }
    setCenter(mid);
    // Keeping the bounds origin means that moving or resizing a view does not undo a shift of its
    // content.
    setBounds(Rect(bounds_.origin, size));
}

void View::setBounds(const Rect& b) { applyBounds(b, true); }

void View::applyBounds(const Rect& b, bool animate) {
    if (b == bounds_) return;
    Rect old = bounds_;
    if (animate) {
        if (old.origin != b.origin) {
            PropValue from = pointValue(presentationBounds().origin), oldv = pointValue(old.origin),
                      to = pointValue(b.origin);
            // The animation starts from the value on screen if the open group asks for that,
            // otherwise from the stored one.
            AnimGroup* g = anim::openGroup();
            animateChange(Prop::BoundsOrigin, (g && g->fromCurrentState ? from : oldv).v, to.v);
        }
        if (old.size != b.size) {
            PropValue from = sizeValue(presentationBounds().size), oldv = sizeValue(old.size),
                      to = sizeValue(b.size);
            AnimGroup* g = anim::openGroup();
            animateChange(Prop::BoundsSize, (g && g->fromCurrentState ? from : oldv).v, to.v);
        }
    }
    bounds_ = b;
    if (old.size != b.size) {
        // Must follow the store to bounds_, because resizeSubviews compares the new size there
        // with the old one.
        if (autoresizesSubviews_) resizeSubviews(old.size);
        setNeedsLayout();
        if (contentMode_ == ContentMode::Redraw) setNeedsDisplay();
    }
    setNeedsComposite();
}

void View::resizeSubviews(Size old) {
    double dw = bounds_.size.width - old.width, dh = bounds_.size.height - old.height;
    for (auto& sub : subviews_) {
        unsigned m = sub->autoresizing_;
        if (m == AutoresizingNone) continue;
        Rect f = sub->frame();
        // If the parent grows from 200 to 300, a child at 20 with flexible width 160 becomes 260
        // wide and keeps its right margin of 20.
        double left = f.origin.x, width = f.size.width, right = old.width - f.origin.x - f.size.width;
        double top = f.origin.y, height = f.size.height, bottom = old.height - f.origin.y - f.size.height;
        share(left, width, right, m & AutoresizingFlexibleLeftMargin, m & AutoresizingFlexibleWidth,
              m & AutoresizingFlexibleRightMargin, dw);
        share(top, height, bottom, m & AutoresizingFlexibleTopMargin, m & AutoresizingFlexibleHeight,
              m & AutoresizingFlexibleBottomMargin, dh);
        // A changed size goes on down the tree, since setFrame leads to the child's own
        // resizeSubviews.
        sub->setFrame(Rect(left, top, width, height));
    }
}

void View::setCenter(Point c) {
    if (c == center_) return;
    AnimGroup* g = anim::openGroup();
    // Both values are read before center_ is overwritten; afterwards the starting point would be
    // lost.
    PropValue from = pointValue(g && g->fromCurrentState ? presentationCenter() : center_), to = pointValue(c);
    animateChange(Prop::Center, from.v, to.v);
    center_ = c;
    setNeedsComposite();
}

void View::setTransform(const AffineTransform& t) {
    if (t == transform_) return;
    AnimGroup* g = anim::openGroup();
    PropValue from = decompose(g && g->fromCurrentState ? presentationTransform() : transform_), to = decompose(t);
    // Turn the short way round only when the angles say so: keep the target's angle as given.
    animateChange(Prop::Transform, from.v, to.v);
    transform_ = t;
    setNeedsComposite();
}

void View::setAlpha(double a) {
    a = std::clamp(a, 0.0, 1.0);
    if (a == alpha_) return;
    AnimGroup* g = anim::openGroup();
    PropValue from, to;
    from.v[0] = g && g->fromCurrentState ? presentationAlpha() : alpha_;
    to.v[0] = a;
    animateChange(Prop::Alpha, from.v, to.v);
    alpha_ = a;
    setNeedsComposite();
}

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (!hidden && needsDisplay_) setNeedsDisplay();
    setNeedsComposite();
}

void View::setBackgroundColor(Color c) {
    if (c == background_) return;
    background_ = c;
    setNeedsComposite();
}

void View::setClipsToBounds(bool clips) {
    clips_ = clips;
    setNeedsComposite();
}

// --- tree ----------------------------------------------------------------------------------

Window* View::window() const { return window_; }

void View::attach(const ns::Ref<View>& view, size_t index) {
    if (!view || view.get() == this) return;
    // Leaving the old parent may drop the last other reference, so one is held for the whole call.
    ns::Ref<View> keep = view;
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t from = size_t(it - subviews_.begin());
        subviews_.erase(it);
        // The index refers to the list before the erase. Moving entry 0 to index 2 of three
        // inserts at 1, still just before the view that was at 2.
        if (index > from) --index;
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
        setNeedsComposite();
        return;
    }
    if (view->superview_) view->removeFromSuperview();
    // The hooks bracket the change: the first runs while the view is still outside this parent,
    // the second once parent and window are set.
    view->willMoveToSuperview(this);
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    view->superview_ = this;
    view->setWindowRecursive(window_);
    view->didMoveToSuperview();
    didAddSubview(view.get());
    setNeedsComposite();
}

void View::addSubview(const ns::Ref<View>& view) { attach(view, subviews_.size()); }
void View::insertSubview(const ns::Ref<View>& view, size_t index) { attach(view, index); }

// If the sibling is not a child here, the view goes to the front; insertSubviewBelow sends it to
// the back instead.
void View::insertSubviewAbove(const ns::Ref<View>& view, const View* sibling) {
    for (size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i].get() == sibling) return attach(view, i + 1);
    addSubview(view);
}

void View::insertSubviewBelow(const ns::Ref<View>& view, const View* sibling) {
    for (size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i].get() == sibling) return attach(view, i);
    attach(view, 0);
}

void View::bringSubviewToFront(const View* view) {
    // The reference is copied for the call because attach erases the list entry it came from.
    for (auto& s : subviews_)
        if (s.get() == view) return attach(ns::Ref<View>(s), subviews_.size());
}

void View::sendSubviewToBack(const View* view) {
    for (auto& s : subviews_)
        if (s.get() == view) return attach(ns::Ref<View>(s), 0);
}

void View::exchangeSubviews(size_t i, size_t j) {
    if (i >= subviews_.size() || j >= subviews_.size() || i == j) return;
    std::swap(subviews_[i], subviews_[j]);
    setNeedsComposite();
}

void View::removeFromSuperview() {
    View* super = superview_;
    if (!super) return;
    // The parent's list may hold the last reference; without this one the view could be destroyed
    // halfway through.
    auto keep = ns::self(this);
    super->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    super->setNeedsComposite();
    super->detachChild(this);
    superview_ = nullptr;
    setWindowRecursive(nullptr);
    didMoveToSuperview();
}

void View::detachChild(View* child) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == child; });
    if (it != subviews_.end()) subviews_.erase(it);
}

void View::setWindowRecursive(Window* w) {
    // Stopping here also skips the children, which is right because they share their parent's
    // window.
    if (window_ == w) return;
    willMoveToWindow(w);
    // The window is told while window_ still names it. A move between windows passes through here
    // too, as attach first removes the view from its old parent.
    if (window_ && !w) window_->viewLeftWindow(this);
    window_ = w;
    for (auto& s : subviews_) s->setWindowRecursive(w);
    didMoveToWindow();
    if (w) w->setNeedsUpdate();
}

bool View::isDescendantOf(const View* view) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

// Searches depth first, starting with this view; with duplicate tags the first one found wins.
View* View::viewWithTag(int tag) {
    if (tag_ == tag) return this;
    for (auto& s : subviews_)
        if (View* v = s->viewWithTag(tag)) return v;
    return nullptr;
}

// --- layout --------------------------------------------------------------------------------

void View::setNeedsLayout() {
    needsLayout_ = true;
    setNeedsComposite();
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before the call, so a setNeedsLayout made during layoutSubviews stays pending
        // instead of being wiped.
        needsLayout_ = false;
        layoutSubviews();
    }
    // A child's layout may add or remove siblings. Indexing survives a reallocated list, and the
    // copied reference keeps the child alive during its call.
    for (size_t i = 0; i < subviews_.size(); ++i) {
        auto s = subviews_[i];
        s->layoutIfNeeded();
    }
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds_.size);
    Rect f = frame();
    setFrame(Rect(f.origin, s));
}

// --- display -------------------------------------------------------------------------------

void View::setNeedsComposite() const {
    // Without a window there is nobody to ask; setWindowRecursive requests the update once the
    // view joins one.
    if (window_) window_->setNeedsUpdate();
}

void View::setNeedsDisplay() {
    needsDisplay_ = true;
    setNeedsComposite();
}

// Tells redraw to drop the surface, so views without drawing of their own hold no bitmap. An
// override must not call this, or its drawing is thrown away.
void View::drawRect(cg::Context&, const Rect&) { drewNothing_ = true; }

void View::displayIfNeeded() {
    if (needsDisplay_) redraw();
}

void View::releaseContent() {
    if (content_) cairo_surface_destroy(content_);
    content_ = nullptr;
}

void View::redraw() {
    needsDisplay_ = false;
    Rect b = bounds_;
    // The small slack keeps rounding noise from adding a pixel: 100.0000000001 gives 100, while
    // 100.2 gives 101.
    int w = int(std::ceil(b.width() - 1e-9)), h = int(std::ceil(b.height() - 1e-9));
    if (w <= 0 || h <= 0) {
        releaseContent();
        return;
    }
    // A new surface starts out transparent. One of the right size is reused, and if
    // clearsBeforeDrawing_ is off, drawRect paints over its previous result.
    if (!content_ || cairo_image_surface_get_width(content_) != w || cairo_image_surface_get_height(content_) != h) {
        releaseContent();
        content_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    } else if (clearsBeforeDrawing_) {
        cairo_t* cr = cairo_create(content_);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    cairo_t* cr = cairo_create(content_);
    // Lets drawRect work in bounds coordinates: with a bounds origin of (0, 100), that point lands
    // on the surface's top left corner.
    cairo_translate(cr, -b.origin.x, -b.origin.y);
    drewNothing_ = false;
    {
        cg::Context ctx(cr);
        pushContext(&ctx);
        drawRect(ctx, b);
        popContext();
    }
    cairo_destroy(cr);
    ++drawCount_;
    contentSize_ = b.size;
    if (drewNothing_) releaseContent();
    // Cairo needs a flush before the pixels are read other than through its own drawing calls.
    if (content_) cairo_surface_flush(content_);
}

// --- hit-testing ---------------------------------------------------------------------------

View* View::hitTest(Point p, const Event* event) {
    if (hidden_ || !interaction_ || alpha_ < 0.01) return nullptr;
    // A child reaching outside these bounds gets no touches there, even where it is visible.
    if (!pointInside(p, event)) return nullptr;
    // Later subviews lie in front, so the search runs from the back of the list.
    for (size_t i = subviews_.size(); i-- > 0;) {
        auto sub = subviews_[i];
        Point q = cg::apply(sub->transformToSuperview().inverted(), p);
        if (View* v = sub->hitTest(q, event)) return v;
    }
    return this;
}

bool View::pointInside(Point p, const Event*) const { return cg::contains(bounds_, p); }

// Maps the middle of the bounds to center_. With bounds (0, 100, 200, 200) and a center of (100,
// 100), the point (0, 100) comes out at (0, 0).
AffineTransform View::transformToSuperview() const {
    Point bc(bounds_.origin.x + bounds_.size.width / 2, bounds_.origin.y + bounds_.size.height / 2);
    return cg::concat(cg::concat(AffineTransform::makeTranslation(-bc.x, -bc.y), transform_),
                      AffineTransform::makeTranslation(center_.x, center_.y));
}

AffineTransform View::transformToWindow() const {
    AffineTransform t;
    // Stops at the view without a parent, whose own position is left out, so results are in that
    // root's coordinates.
    for (const View* v = this; v && v->superview_; v = v->superview_) t = cg::concat(t, v->transformToSuperview());
    return t;
}

Point View::convertPointTo(Point p, const View* view) const {
    Point w = cg::apply(transformToWindow(), p);
    return view ? cg::apply(view->transformToWindow().inverted(), w) : w;
}

Point View::convertPointFrom(Point p, const View* view) const {
    Point w = view ? cg::apply(view->transformToWindow(), p) : p;
    return cg::apply(transformToWindow().inverted(), w);
}

Rect View::convertRectTo(const Rect& r, const View* view) const {
    AffineTransform t = transformToWindow();
    // Joining both transforms first boxes the rectangle once; going through window coordinates
    // would box it twice and enlarge it under rotation.
    if (view) t = cg::concat(t, view->transformToWindow().inverted());
    return cg::apply(t, r);
}

Rect View::convertRectFrom(const Rect& r, const View* view) const {
    AffineTransform t = view ? view->transformToWindow() : AffineTransform();
    t = cg::concat(t, transformToWindow().inverted());
    return cg::apply(t, r);
}

// --- recognisers and responder ---------------------------------------------------------------

void View::addGestureRecognizer(const ns::Ref<GestureRecognizer>& r) {
    if (!r) return;
    // A recogniser belongs to one view at a time, so adding it here takes it from the previous
    // one.
    if (r->view() && r->view() != this) r->view()->removeGestureRecognizer(r.get());
    if (std::find(recognizers_.begin(), recognizers_.end(), r) != recognizers_.end()) return;
    recognizers_.push_back(r);
    r->view_ = this;
}

void View::removeGestureRecognizer(const GestureRecognizer* r) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](auto& x) { return x.get() == r; });
    if (it == recognizers_.end()) return;
    (*it)->view_ = nullptr;
    recognizers_.erase(it);
}

Responder* View::nextResponder() const {
    // The controller comes between its view and the superview in the responder chain.
    if (controller_) return controller_;
    return superview_;
}

}  // namespace ui
