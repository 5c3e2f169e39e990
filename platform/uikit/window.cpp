/*
 * Holds the view tree's root and turns it into pixels, and routes touches, wheel steps and keys
 * back into it. Work starts with setNeedsUpdate, which folds many requests into one run loop
 * callback; rendering then lays views out, redraws the stale ones and composites them through
 * cairo. Window coordinates stay fixed to the portrait screen while orientation turns the root
 * controller's view, so windowToScreen is the shared link: drawing applies it, and touch and wheel
 * input, the status bar frame and the application frame go through its inverse. Touches live in
 * active_ from began to ended or cancelled, and recognisers see them before views do.
 */
#include "uikit/window.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "graphics/text.h"
#include "uikit/activity_indicator.h"
#include "uikit/alert_view.h"
#include "uikit/animation_internal.h"
#include "uikit/application.h"
#include "uikit/gesture.h"
#include "uikit/scroll_view.h"
#include "uikit/view_controller.h"

namespace ui {

namespace {

// The turn given to the root view inside the window, in radians. windowToScreen uses the negated
// angle, so the two cancel and the root view comes out upright on the screen; a changed sign here
// must keep that pairing.
double angleFor(int orientation) {
    switch (orientation) {
    case OrientationPortraitUpsideDown: return M_PI;
    case OrientationLandscapeRight: return M_PI / 2;
    case OrientationLandscapeLeft: return -M_PI / 2;
    default: return 0;
    }
}

// Multiplies onto the current cairo matrix and does not replace it, so nested views accumulate
// their parents' transforms. The caller's cairo_save and cairo_restore undo it.
void setMatrix(cairo_t* cr, const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
}

// Where a transition puts a view now, and how opaque.
struct TransitionLook {
    Point offset;
    double alpha = 1;
    bool visible = true;
};

// Works out one side of a transition; the incoming and outgoing views each call it with their own
// TransitionAnim. Example for a 320 wide view, FromRight, at p = 0.25, with a type other than
// Fade, MoveIn or Reveal: the incoming view sits at 320 * 0.75 = 240 and the outgoing one at -80,
// so their edges meet. MoveIn keeps the outgoing view still, and Reveal keeps the incoming one
// still.
TransitionLook transitionLook(const TransitionAnim& ta, Size size) {
    TransitionLook look;
    double p = anim::transitionProgress(ta);
    Point dir;
    switch (ta.t.subtype) {
    case Transition::Subtype::FromRight: dir = Point(size.width, 0); break;
    case Transition::Subtype::FromLeft: dir = Point(-size.width, 0); break;
    case Transition::Subtype::FromTop: dir = Point(0, -size.height); break;
    case Transition::Subtype::FromBottom: dir = Point(0, size.height); break;
    }
    auto scaled = [](Point d, double k) { return Point(d.x * k, d.y * k); };
    using T = Transition::Type;
    if (!ta.outgoing) {
        if (ta.t.type == T::Fade) look.alpha = p;
        else if (ta.t.type != T::Reveal) look.offset = scaled(dir, 1 - p);
    } else {
        if (ta.t.type == T::Fade) look.alpha = 1 - p;
        else if (ta.t.type == T::MoveIn) look.offset = Point();
        else look.offset = scaled(dir, -p);
        // At full progress the outgoing view stops being drawn even if it has not yet been taken
        // out of the tree.
        look.visible = p < 1;
    }
    return look;
}

}  // namespace

// Friend access to view internals for compositing.
struct Compositor {
    // Draws a view, then its subviews in array order, so later ones land on top. The root skips
    // its own centre and transform, because render has already set the window's matrix.
    static void draw(cairo_t* cr, View& v, bool isRoot) {
        const TransitionAnim* ta = v.anim_ && v.anim_->transition ? &*v.anim_->transition : nullptr;
        // A hidden view is still drawn while it is the outgoing side of a transition; otherwise
        // hiding it would cut its exit short.
        if (v.hidden_ && !(ta && ta->outgoing)) return;
        Rect b = v.presentationBounds();
        TransitionLook look;
        if (ta) look = transitionLook(*ta, b.size);
        if (!look.visible) return;
        double alpha = v.presentationAlpha() * look.alpha;
        if (alpha <= 0.0005) return;
        cairo_save(cr);
        if (!isRoot) {
            Point c = v.presentationCenter();
            Point bc(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2);
            // The transition offset goes on before the view's own matrix, so it is measured in the
            // superview's coordinates and a rotated view still slides straight.
            cairo_translate(cr, look.offset.x, look.offset.y);
            // Moves the centre of the bounds to the origin, applies the transform there, then
            // moves it to the view's centre, so rotation and scale pivot on the middle. With no
            // transform, bounds of 100 by 50 and centre (200, 100), the corner (0, 0) goes to
            // (-50, -25) and then to (150, 75).
            setMatrix(cr, cg::concat(cg::concat(AffineTransform::makeTranslation(-bc.x, -bc.y), v.presentationTransform()),
                                     AffineTransform::makeTranslation(c.x, c.y)));
        }
        // A translucent view with subviews is drawn opaque into a group and faded once as a whole;
        // otherwise overlapping subviews would show through each other. Without subviews the alpha
        // goes straight into the fills, which spares the temporary surface.
        bool group = alpha < 1 && !v.subviews_.empty();
        double own = group ? 1 : alpha;
        if (group) cairo_push_group(cr);
        if (cg::alphaByte(v.background_) > 0) {
            auto c = cg::toRGBA(v.background_);
            cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * own);
            cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
            cairo_fill(cr);
        }
        if (v.content_ && b.size.width > 0 && b.size.height > 0) {
            cairo_save(cr);
            cairo_translate(cr, b.origin.x, b.origin.y);
            double sw = cairo_image_surface_get_width(v.content_), sh = cairo_image_surface_get_height(v.content_);
            double cw = v.contentSize_.width, ch = v.contentSize_.height;
            // The bitmap was drawn for contentSize_, which can differ from the bounds shown now.
            // It is stretched to fit: content 100 wide in bounds 150 wide is scaled by 1.5.
            if (cw > 0 && ch > 0 && (std::fabs(cw - b.size.width) > 1e-9 || std::fabs(ch - b.size.height) > 1e-9))
                cairo_scale(cr, b.size.width / cw, b.size.height / ch);
            // This rectangle is in content units, since the scale is already applied. The clip is
            // what confines the paint below, because a padded pattern has no edge of its own.
            cairo_rectangle(cr, 0, 0, std::min(sw, cw), std::min(sh, ch));
            cairo_clip(cr);
            cairo_set_source_surface(cr, v.content_, 0, 0);
            // Stretched content keeps its edge pixels instead of fading into transparency.
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint_with_alpha(cr, own);
            cairo_restore(cr);
        }
        // Set after the background and content, so it limits only the subviews. The state restored
        // at the end of the group or of this call drops it again.
        if (v.clips_) {
            cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
            cairo_clip(cr);
        }
        for (size_t i = 0; i < v.subviews_.size(); ++i) {
            auto sub = v.subviews_[i];
            draw(cr, *sub, false);
        }
        if (group) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
        cairo_restore(cr);
    }

    static void layout(View& v) { v.layoutIfNeeded(); }

    // Brings stale content up to date before anything is composited. It skips the same hidden
    // views as draw, so a hidden view keeps its needsDisplay_ mark until it is shown.
    static void display(View& v) {
        const TransitionAnim* ta = v.anim_ && v.anim_->transition ? &*v.anim_->transition : nullptr;
        if (v.hidden_ && !(ta && ta->outgoing)) return;
        if (v.needsDisplay_) v.redraw();
        // The size is read again on each pass and no iterator is held, so the loop copes with a
        // redraw that changes the array.
        for (size_t i = 0; i < v.subviews_.size(); ++i) {
            auto sub = v.subviews_[i];
            display(*sub);
        }
    }
};

Window::Window() : View(Rect(0, 0, kScreenWidth, kScreenHeight)) { init(); }
Window::Window(const Rect& frame) : View(frame) { init(); }

void Window::init() {
    window_ = this;
    setOpaque(false);
}

Window::~Window() {
    // Nothing shows the views any more: their animations end now. A did-stop or transition that keeps its
    // views (a table's dying rows) would otherwise keep them for good once the clock stops.
    endAnimations(true);
    for (auto& s : subviews_) {
        // A view held elsewhere can outlive the window, so its back pointer is cleared before the
        // array lets go of it.
        s->superview_ = nullptr;
        s->setWindowRecursive(nullptr);
    }
    subviews_.clear();
    window_ = nullptr;
    // After the views have left: a first responder leaving with them asks for one more update.
    ns::RunLoop::Current().cancelPerforms(this);
}

void Window::makeKeyAndVisible() {
    Application::shared().setKeyWindow(this);
    setHidden(false);
    setNeedsUpdate();
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

// Setting the same controller again does nothing, and null only takes the old view out. The new
// view is added and laid out between viewWillAppear and viewDidAppear, so the second call finds it
// in place at its final size.
void Window::setRootViewController(const ns::Ref<ViewController>& vc) {
    if (vc == root_) return;
    if (root_ && root_->isViewLoaded() && root_->view()->superview() == this) root_->view()->removeFromSuperview();
    root_ = vc;
    if (!vc) return;
    auto v = vc->viewRef();
    vc->viewWillAppear(false);
    if (v->superview() != this) addSubview(v);
    layoutRootView(false, 0);
    vc->viewDidAppear(false);
}

// Sizes the view as it looks upright, then turns it about its centre. With a 320 by 480 window and
// a 20 point bar, landscape right gives bounds of 480 by 300, turned a quarter to cover the 300 by
// 480 application frame. Bounds and centre are set instead of a frame, because the frame of a
// turned view is not its upright size; the bounds origin is kept.
void Window::layoutRootView(bool animated, double duration) {
    if (!root_ || !root_->isViewLoaded()) return;
    View* v = root_->view();
    Rect app = applicationFrame();
    Size usable = screenSize();
    if (!statusBarHidden_) usable.height -= kStatusBarHeight;
    if (animated) {
        beginAnimations("");
        setAnimationDuration(duration);
        setAnimationBeginsFromCurrentState(true);
    }
    v->setTransform(AffineTransform::makeRotation(angleFor(orientation_)));
    v->setBounds(Rect(v->bounds().origin, usable));
    v->setCenter(app.center());
    if (animated) commitAnimations();
}

// --- orientation ---------------------------------------------------------------------------

Size Window::screenSize() const {
    return isLandscape(orientation_) ? Size(kScreenHeight, kScreenWidth) : Size(kScreenWidth, kScreenHeight);
}

// Maps window points to the upright screen the user sees: centre to the origin, turn back, then
// out to the screen's centre. For a 320 by 480 window in landscape right, the window's top right
// corner (320, 0) becomes (160, -240), then (-240, -160), then the screen's (0, 0).
AffineTransform Window::windowToScreen() const {
    Size s = screenSize();
    Rect b = bounds();
    return cg::concat(cg::concat(AffineTransform::makeTranslation(-b.size.width / 2, -b.size.height / 2),
                                 AffineTransform::makeRotation(-angleFor(orientation_))),
                      AffineTransform::makeTranslation(s.width / 2, s.height / 2));
}

// Accepts 1 to 4 and ignores the current value. The controller is asked first, and a refusal
// leaves everything as it was. willRotate runs while orientation_ still holds the old value;
// willAnimate runs after the change and inside the animation block, so view changes made there
// join the rotation.
void Window::setOrientation(int o, double duration) {
    if (o < 1 || o > 4 || o == orientation_) return;
    // Holds the controller through the callbacks, even if one of them replaces the root.
    auto keep = root_;
    if (keep && !keep->shouldAutorotateToInterfaceOrientation(o)) return;
    int old = orientation_;
    if (keep) keep->willRotateToInterfaceOrientation(o, duration);
    orientation_ = o;
    beginAnimations("ui.rotation");
    setAnimationDuration(duration);
    // The stop handler may run much later, so it holds the controller weakly: the animation does
    // not prolong its life, and the last callback is skipped if it has gone.
    ns::Weak<ViewController> weak = keep;
    setAnimationDidStop([weak, old](const std::string&, bool, void*) {
        if (auto vc = weak.lock()) vc->didRotateFromInterfaceOrientation(old);
    });
    if (keep) keep->willAnimateRotationToInterfaceOrientation(o, duration);
    layoutRootView(duration > 0, duration);
    commitAnimations();
    // Comes after the commit, so the alert's new layout is not part of the rotation block.
    if (AlertView* alert = AlertView::current()) alert->relayout();
    setNeedsUpdate();
}

void Window::setStatusBarHidden(bool hidden) {
    if (hidden == statusBarHidden_) return;
    statusBarHidden_ = hidden;
    layoutRootView(false, 0);
    setNeedsUpdate();
}

// In window coordinates, so in landscape it is an upright strip: for a 320 by 480 window in
// landscape right with a 20 point bar, x runs from 300 to 320 over the full height.
Rect Window::statusBarFrame() const {
    if (statusBarHidden_) return Rect();
    return cg::apply(windowToScreen().inverted(), Rect(0, 0, screenSize().width, kStatusBarHeight));
}

Rect Window::applicationFrame() const {
    Size s = screenSize();
    double top = statusBarHidden_ ? 0 : kStatusBarHeight;
    return cg::apply(windowToScreen().inverted(), Rect(0, top, s.width, s.height - top));
}

// --- display -------------------------------------------------------------------------------

void Window::setNeedsUpdate() {
    needsUpdate_ = true;
    if (updateScheduled_) return;
    updateScheduled_ = true;
    ns::RunLoop::Current().performAfter(0, this, "ui.window.update", [this] {
        // Cleared before the work runs, so a request made during the update schedules another pass
        // and is not lost.
        updateScheduled_ = false;
        if (handler_) handler_();
        else layoutAndDisplay();
    }, {ns::CommonRunLoopModes});
}

// Layout goes first because it can change sizes, and redrawing should see the final ones.
void Window::layoutAndDisplay() {
    Compositor::layout(*this);
    Compositor::display(*this);
}

void Window::render(cairo_t* cr) {
    layoutAndDisplay();
    // Cleared after layout and redraw, so marks they raise count as served by this frame. A
    // callback they scheduled still runs.
    needsUpdate_ = false;
    ++renderCount_;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Black goes down before the window matrix is applied, so it covers the whole target whatever
    // the orientation.
    cairo_paint(cr);
    setMatrix(cr, windowToScreen());
    Compositor::draw(cr, *this, true);
    cairo_restore(cr);
    // Drawn after the restore, in screen coordinates, so the bar stays upright and lies over the
    // views.
    if (!statusBarHidden_) drawStatusBar(cr);
}

void Window::drawStatusBar(cairo_t* cr) {
    Size s = screenSize();
    cg::Context ctx(cr);
    ctx.save();
    ctx.setFillColor(cg::rgb(20, 20, 20));
    ctx.fillRect(Rect(0, 0, s.width, kStatusBarHeight));
    time_t t = time_t(ns::clock().wallTime());
    struct tm tm;
    localtime_r(&t, &tm);
    char text[16];
    snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour, tm.tm_min);
    ctx.setFillColor(cg::kWhite);
    cg::drawText(ctx, text, Rect(0, 2, s.width, kStatusBarHeight - 2), *cg::Font::boldSystemFont(12),
                 cg::LineBreakMode::Clip, cg::TextAlignment::Center);
    if (networkActivity_) {
        const double half = kStatusBarHeight / 2;
        // The step comes from the clock, not from a counter, so a late or extra frame does not
        // change the speed. At 2.25 seconds, 2.25 * 12 = 27, and 27 % 12 gives step 3.
        drawSpinnerSpokes(ctx, Point(6 + half, half), half - 1, cg::kWhite, int(ns::clock().now() * 12) % 12);
    }
    ctx.restore();
}

// Only a real change starts the repeating callback, so repeated calls with true do not stack up
// several chains. Hiding cancels the pending turn.
void Window::setNetworkActivityIndicatorVisible(bool visible) {
    if (visible == networkActivity_) return;
    networkActivity_ = visible;
    setNeedsUpdate();
    if (visible) turnNetworkActivityIndicator();
    else ns::RunLoop::Current().cancelPerform(this, "ui.window.activity");
}

// The bar is drawn again at each twelfth of a turn while the spinner shows.
void Window::turnNetworkActivityIndicator() {
    ns::RunLoop::Current().performAfter(1.0 / 12, this, "ui.window.activity", [this] {
        if (!networkActivity_) return;
        setNeedsUpdate();
        turnNetworkActivityIndicator();
    }, {ns::CommonRunLoopModes});
}

// --- input ---------------------------------------------------------------------------------

Responder* Window::firstResponder() const { return firstResponder_.lock().get(); }

void Window::viewLeftWindow(View* view) {
    Responder* fr = firstResponder();
    View* v = dynamic_cast<View*>(fr);
    // A controller that took the keys gives them up with its view.
    if (auto* c = dynamic_cast<ViewController*>(fr); c && c->isViewLoaded()) v = c->view();
    if (v && v->isDescendantOf(view)) {
        // Reset before the notice goes out, so a responder that asks the window during the
        // callback finds no first responder.
        firstResponder_.reset();
        fr->didResignFirstResponder();
    }
}

Responder* Window::nextResponder() const { return &Application::shared(); }

void Window::sendText(const std::string& text) {
    if (auto fr = firstResponder_.lock()) fr->insertText(text);
}

void Window::sendKey(Key key) {
    if (auto fr = firstResponder_.lock()) fr->keyPressed(key);
}

void Window::sendWheel(Point location, double dx, double dy, unsigned modifiers) {
    WheelEvent wheel;
    wheel.location = cg::apply(windowToScreen().inverted(), location);
    wheel.modifiers = modifiers;
    // Only a purely vertical step is turned: with Shift held, dx 0 and dy -2 become dx 2, while a
    // device that already reports dx keeps both values.
    if ((modifiers & ModifierShift) && dx == 0) {
        // Shift turns the wheel sideways: a step down goes right.
        wheel.dx = -dy;
    } else {
        wheel.dx = dx;
        wheel.dy = dy;
    }
    if (wheel.dx == 0 && wheel.dy == 0) return;
    if (View* hit = hitTest(wheel.location, nullptr)) {
        // Keeps the view alive until its handler returns, even if the handler removes it from the
        // tree.
        auto keep = hit->shared_from_this();
        hit->scrollWheel(wheel);
    }
}


// Takes one batch from the host in screen coordinates. A began input creates a Touch; the other
// phases find theirs by the host's id, and an unknown id is ignored. The whole batch is sorted
// into phases before any handler runs, so handlers see the updated position of every finger.
void Window::sendTouches(const std::vector<TouchInput>& inputs) {
    double now = ns::clock().now();
    // True when exclusive touch forbids a new touch on hit: another view already has a delivered
    // touch, and either that view or hit is exclusive. Touches on the same view, or ones not being
    // delivered, do not count.
    auto blocksOthers = [](const std::vector<TouchRef>& active, const View* hit) {
        for (auto& t : active) {
            View* v = t->view();
            if (!v || v == hit || !t->delivering_) continue;
            if (v->isExclusiveTouch() || (hit && hit->isExclusiveTouch())) return true;
        }
        return false;
    };
    AffineTransform toWindow = windowToScreen().inverted();
    std::vector<TouchRef> began, moved, ended, cancelled;
    for (auto& in : inputs) {
        Point p = cg::apply(toWindow, in.location);
        if (in.phase == TouchPhase::Began) {
            auto t = std::make_shared<Touch>();
            t->identity_ = ++nextTouchId_;
            t->hostId_ = in.id;
            t->window_ = this;
            t->location_ = t->previous_ = t->beganAt_ = p;
            t->timestamp_ = now;
            View* hit = hitTest(p, nullptr);
            // A finger landing on a coasting scroll view only stops it. The scroll view becomes
            // the hit view, so a control under the finger does not get the touch. The nearest
            // decelerating ancestor wins.
            for (View* v = hit; v; v = v->superview())
                if (auto* s = dynamic_cast<ScrollView*>(v); s && s->isDecelerating()) {
                    s->stopForTouch();
                    hit = s;
                    break;
                }
            bool ok = hit && !blocksOthers(active_, hit);
            // A view without multiple touch gets no second finger while one is being delivered to
            // it. The extra touch is still tracked, with delivering_ false.
            if (ok && !hit->isMultipleTouchEnabled()) {
                for (auto& o : active_)
                    if (o->view() == hit && o->delivering_) ok = false;
            }
            if (hit) t->view_ = ns::self(hit);
            t->delivering_ = ok;
            // Only exclusivity keeps recognisers out. A second finger refused by a single-touch
            // view still reaches them, so a two-finger gesture can work over such a view.
            if (hit && !blocksOthers(active_, hit)) {
                auto last = lastTapView_.lock();
                // The count grows when the new touch starts on the same view, soon enough, and at
                // most 45 points from where the last one ended: after a tap counted 1, a touch 30
                // points away counts 2, and one 50 points away starts afresh.
                if (last.get() == hit && now - lastTapTime_ <= TapGestureRecognizer::kMaximumInterval &&
                    std::hypot(p.x - lastTapPoint_.x, p.y - lastTapPoint_.y) <= 45)
                    t->tapCount_ = lastTapCount_ + 1;
                // Recognisers of the hit view and its ancestors are bound here, once, so one added
                // later does not see this touch. The link is kept on both sides and must be undone
                // on both when the touch finishes.
                for (View* v = hit; v; v = v->superview()) {
                    for (auto& gr : v->gestureRecognizers()) {
                        if (!gr->isEnabled()) continue;
                        if (auto d = gr->delegate_.lock(); d && !d->gestureRecognizerShouldReceiveTouch(*gr, *t)) continue;
                        t->recognizers_.push_back(gr);
                        gr->touches_.push_back(t);
                    }
                }
            }
            // Added after the checks above, so a touch cannot block itself. A touch that hit no
            // view is tracked too, which lets its later phases match.
            active_.push_back(t);
            began.push_back(t);
            continue;
        }
        auto it = std::find_if(active_.begin(), active_.end(), [&](auto& t) { return t->hostId_ == in.id; });
        if (it == active_.end()) continue;
        TouchRef t = *it;
        t->previous_ = t->location_;
        t->location_ = p;
        t->timestamp_ = now;
        t->phase_ = in.phase;
        if (in.phase == TouchPhase::Moved) moved.push_back(t);
        else if (in.phase == TouchPhase::Ended) ended.push_back(t);
        else if (in.phase == TouchPhase::Cancelled) cancelled.push_back(t);
    }
    Event event;
    event.timestamp_ = now;
    // A copy taken before cleanup, so touches that end in this batch are still listed in the
    // event.
    event.all_ = active_;

    // Recognisers see each phase first, then the views.
    auto toRecognizers = [&](const std::vector<TouchRef>& touches, TouchPhase phase) {
        std::vector<ns::Ref<GestureRecognizer>> order;
        for (auto& t : touches)
            for (auto& w : t->recognizers_)
                if (auto gr = w.lock(); gr && std::find(order.begin(), order.end(), gr) == order.end())
                    order.push_back(gr);
        for (auto& gr : order) {
            TouchSet mine;
            for (auto& t : touches)
                for (auto& w : t->recognizers_)
                    if (w.lock() == gr) mine.push_back(t);
            auto s = gr->state();
            // A finished recogniser stays deaf to its remaining fingers until the cleanup below
            // resets it.
            if (s == GestureState::Failed || s == GestureState::Cancelled || s == GestureState::Ended) continue;
            if (!mine.empty()) gr->lastLocation_ = mine.front()->location_;
            switch (phase) {
            case TouchPhase::Began: gr->touchesBegan(mine, event); break;
            case TouchPhase::Moved: gr->touchesMoved(mine, event); break;
            case TouchPhase::Ended: gr->touchesEnded(mine, event); break;
            default: gr->touchesCancelled(mine, event); break;
            }
        }
    };
    toRecognizers(began, TouchPhase::Began);
    toRecognizers(moved, TouchPhase::Moved);
    toRecognizers(ended, TouchPhase::Ended);
    toRecognizers(cancelled, TouchPhase::Cancelled);
    deliver(TouchPhase::Began, began, event);
    deliver(TouchPhase::Moved, moved, event);
    deliver(TouchPhase::Ended, ended, event);
    deliver(TouchPhase::Cancelled, cancelled, event);

    // Finished touches leave the window and their recognisers.
    for (auto* list : {&ended, &cancelled}) {
        for (auto& t : *list) {
            // A cancelled touch leaves the tap record alone. An ended one replaces it, and its end
            // point is what the next touch is measured against.
            if (list == &ended && t->view()) {
                lastTapView_ = t->view_;
                lastTapPoint_ = t->location_;
                lastTapTime_ = now;
                lastTapCount_ = t->tapCount_;
            }
            active_.erase(std::remove(active_.begin(), active_.end(), t), active_.end());
            for (auto& w : t->recognizers_) {
                auto gr = w.lock();
                if (!gr) continue;
                auto& tt = gr->touches_;
                tt.erase(std::remove(tt.begin(), tt.end(), t), tt.end());
                auto s = gr->state();
                // Reset waits for the last finger: if a recogniser fails with two down, lifting
                // one leaves it failed, and lifting the other readies it. One in any other state
                // is not reset here.
                if (tt.empty() && (s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed))
                    gr->reset();
            }
        }
    }
}

// Groups touches by view, so two fingers on one view and one on another make two calls, with sets
// of two and one. Grouping finishes before the first call, and byView holds the views, so a
// handler that removes a view does not upset the loop.
void Window::deliver(TouchPhase phase, const std::vector<TouchRef>& touches, const Event& event) {
    std::vector<std::pair<ns::Ref<View>, TouchSet>> byView;
    for (auto& t : touches) {
        if (!t->delivering_) continue;
        auto v = t->view_.lock();
        if (!v) continue;
        t->delivered_ = true;
        auto it = std::find_if(byView.begin(), byView.end(), [&](auto& p) { return p.first == v; });
        if (it == byView.end()) byView.push_back({v, {t}});
        else it->second.push_back(t);
    }
    for (auto& [v, set] : byView) {
        switch (phase) {
        case TouchPhase::Began: v->touchesBegan(set, event); break;
        case TouchPhase::Moved: v->touchesMoved(set, event); break;
        case TouchPhase::Ended: v->touchesEnded(set, event); break;
        default: v->touchesCancelled(set, event); break;
        }
    }
}

}  // namespace ui
