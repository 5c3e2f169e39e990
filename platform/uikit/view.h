#pragma once
// Views: a tree of rectangles that draw themselves and take touches.
//
// Geometry: a view's own coordinates are its bounds; it sits in its superview at `center`, turned by
// `transform` about that centre. `frame` is derived: the box around the transformed bounds, and
// setting it places the view so that box becomes the given rectangle (the size goes through the
// transform's inverse where it can).
//
// Display: setNeedsDisplay() marks the view; the window's next update redraws every marked view
// whole (drawRect with the bounds) into the view's own cached surface. The window composites the
// cached surfaces with their alpha, transform and clipping, so moving, fading or turning a view
// costs no redraw. With ContentMode::ScaleToFill (the default) a view whose size changes shows
// its cached content stretched until it is marked again; ContentMode::Redraw marks it on every
// size change.
//
// Animations: property changes made between beginAnimations() and commitAnimations() (frame,
// bounds, centre, alpha, transform, and a scroll view's content offset) take their new value at
// once and show it gradually; see the statics below.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/color.h"
#include "graphics/context.h"
#include "uikit/responder.h"

namespace ui {

using cg::Color;

class ViewController;
class GestureRecognizer;
struct AnimationState;

enum Autoresizing : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1,
    AutoresizingFlexibleWidth = 2,
    AutoresizingFlexibleRightMargin = 4,
    AutoresizingFlexibleTopMargin = 8,
    AutoresizingFlexibleHeight = 16,
    AutoresizingFlexibleBottomMargin = 32,
};

enum class ContentMode { ScaleToFill, Redraw };

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// A transition shows a view's change of content (appearing, retitled, or becoming hidden) by
// sliding. Push: the view's content slides in from `subtype`'s side; a view that is hidden when the
// transition is added slides out the opposite way. MoveIn: the new content moves in from that side
// over the old; a view being hidden stays until the end. Fade: crossfade.
struct Transition {
    enum class Type { Push, MoveIn, Reveal, Fade };
    enum class Subtype { FromRight, FromLeft, FromTop, FromBottom };
    Type type = Type::Fade;
    Subtype subtype = Subtype::FromRight;
    double duration = 0.25;
    AnimationCurve curve = AnimationCurve::Linear;
    // Called once when the transition ends (finished false when another transition replaced it).
    std::function<void(bool finished)> didStop{};
};

class View : public Responder {
public:
    explicit View(const Rect& frame = Rect());
    ~View() override;

    // --- geometry (model values; presentation values show animations in flight) -------------
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& t);

    Rect presentationFrame() const;
    Rect presentationBounds() const;
    Point presentationCenter() const;
    AffineTransform presentationTransform() const;
    double presentationAlpha() const;

    // --- appearance -----------------------------------------------------------------------
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color argb);
    void setBackgroundColor(const cg::RGBA& c) { setBackgroundColor(cg::fromRGBA(c)); }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool clips);
    bool clearsContextBeforeDrawing() const { return clearsBeforeDrawing_; }
    void setClearsContextBeforeDrawing(bool clears) { clearsBeforeDrawing_ = clears; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // --- input ----------------------------------------------------------------------------
    bool isUserInteractionEnabled() const { return interaction_; }
    void setUserInteractionEnabled(bool on) { interaction_ = on; }
    // Off: the view takes one touch at a time; further fingers on it are not delivered.
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool on) { multipleTouch_ = on; }
    // On: while the view tracks a touch no other view of the window gets touches, and it takes
    // none while another view tracks one.
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool on) { exclusiveTouch_ = on; }

    // --- tree -----------------------------------------------------------------------------
    View* superview() const { return superview_; }
    // Back to front.
    const std::vector<ns::Ref<View>>& subviews() const { return subviews_; }
    Window* window() const;
    void addSubview(const ns::Ref<View>& view);
    void insertSubview(const ns::Ref<View>& view, size_t index);
    void insertSubviewAbove(const ns::Ref<View>& view, const View* sibling);
    void insertSubviewBelow(const ns::Ref<View>& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviews(size_t index1, size_t index2);
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    // This view or the first descendant (depth first, back to front) with the tag.
    View* viewWithTag(int tag);
    // The controller whose root view this is.
    ViewController* viewController() const { return controller_; }

    virtual void didAddSubview(View*) {}
    virtual void willRemoveSubview(View*) {}
    virtual void willMoveToSuperview(View*) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window*) {}
    virtual void didMoveToWindow() {}

    // --- layout ---------------------------------------------------------------------------
    unsigned autoresizingMask() const { return autoresizing_; }
    void setAutoresizingMask(unsigned mask) { autoresizing_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const { (void)size; return bounds_.size; }
    void sizeToFit();

    // --- display --------------------------------------------------------------------------
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    // Draws the view's own content in its bounds' coordinates. The default draws nothing (and
    // keeps no surface for the view).
    virtual void drawRect(cg::Context& ctx, const Rect& rect);
    // Times drawRect ran (for tests of the display cycle).
    uint64_t drawCount() const { return drawCount_; }
    // Redraws now when marked (the window does this for every marked view before compositing).
    void displayIfNeeded();
    // The cached content (null when the view draws nothing or was never drawn).
    cairo_surface_t* contentSurface() const { return content_; }

    // --- hit-testing and coordinates -------------------------------------------------------
    // The deepest visible, interactive descendant (or this view) containing p (own coordinates).
    virtual View* hitTest(Point p, const Event* event);
    virtual bool pointInside(Point p, const Event* event) const;
    // Null `view` means window coordinates.
    Point convertPointTo(Point p, const View* view) const;
    Point convertPointFrom(Point p, const View* view) const;
    Rect convertRectTo(const Rect& r, const View* view) const;
    Rect convertRectFrom(const Rect& r, const View* view) const;
    // Own coordinates -> superview coordinates (model values).
    AffineTransform transformToSuperview() const;
    AffineTransform transformToWindow() const;

    // --- gesture recognisers --------------------------------------------------------------
    void addGestureRecognizer(const ns::Ref<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<ns::Ref<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // --- transitions ----------------------------------------------------------------------
    void addTransition(const Transition& transition);
    bool hasTransition() const;

    // --- animations (main thread) ---------------------------------------------------------
    // Animation blocks nest; settings apply to the innermost open block. Defaults: 0.2 s, no
    // delay, ease in-out, not from the current state. Without beginsFromCurrentState a property
    // already animating starts again from its previous target.
    using DidStop = std::function<void(const std::string& name, bool finished, void* context)>;
    static void beginAnimations(const std::string& name, void* context = nullptr);
    static void commitAnimations();
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(AnimationCurve curve);
    static void setAnimationBeginsFromCurrentState(bool on);
    // Called once after the block's last animation ends, on a later run-loop pass (also for a
    // block that changed nothing). finished is false when a later change took a property over.
    static void setAnimationDidStop(DidStop didStop);
    static void setAnimationWillStart(std::function<void(const std::string& name, void* context)> fn);
    static void setAnimationsEnabled(bool on);
    static bool areAnimationsEnabled();
    // Whether any animation or transition is in flight anywhere.
    static bool hasRunningAnimations();

    Responder* nextResponder() const override;

protected:
    Window* responderWindow() const override { return window(); }
    // Marks the window (if any) for compositing.
    void setNeedsComposite() const;

private:
    friend class Window;
    friend class ViewController;
    friend struct AnimationState;
    friend struct Compositor;
    friend struct Driver;
    friend class ScrollView;
    enum class Prop { Center, BoundsOrigin, BoundsSize, Alpha, Transform };
    void animateChange(Prop prop, const double* from, const double* to);
    // Ends the animations and the transition of this view and its subviews at once, unfinished (their
    // did-stops run on a later pass).
    void endAnimations(bool subviewsToo);
    void applyBounds(const Rect& b, bool animate);
    void resizeSubviews(Size old);
    void setWindowRecursive(Window* w);
    void redraw();
    void releaseContent();
    void attach(const ns::Ref<View>& view, size_t index);
    void detachChild(View* child);

    Rect bounds_;
    Point center_;
    AffineTransform transform_;
    double alpha_ = 1;
    bool hidden_ = false;
    Color background_ = cg::kClear;
    bool opaque_ = true;
    bool clips_ = false;
    bool clearsBeforeDrawing_ = true;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    int tag_ = 0;
    bool interaction_ = true;
    bool multipleTouch_ = false;
    bool exclusiveTouch_ = false;
    unsigned autoresizing_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;

    View* superview_ = nullptr;
    Window* window_ = nullptr;
    ViewController* controller_ = nullptr;
    std::vector<ns::Ref<View>> subviews_;
    std::vector<ns::Ref<GestureRecognizer>> recognizers_;

    bool needsLayout_ = true;
    bool needsDisplay_ = true;
    bool drewNothing_ = false;
    uint64_t drawCount_ = 0;
    cairo_surface_t* content_ = nullptr;
    Size contentSize_;

    std::unique_ptr<AnimationState> anim_;
};

// The context drawing goes to when no context is passed explicitly: drawRect's context during a
// redraw, or one pushed by the caller (e.g. a bitmap context to render text into).
cg::Context* currentContext();
void pushContext(cg::Context* ctx);
void popContext();

}  // namespace ui
