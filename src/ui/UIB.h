#pragma once
// The view every drawn view of the client stands on. A plain UIB has no look of its own: it hands its
// drawing and its touches to its owner (`theDelegate`, usually the controller that made it), so a
// controller draws and handles its root view without a view class per screen. Widgets subclass UIB and
// override its own hooks instead (the same names as the owner's).
//
// What an owner "answers" is what it implements: the view looks for the interface below on the owner
// (dynamic_cast) before each call, and falls back to its own hook when the owner does not implement it.
#include <functional>
#include <string>

#include "foundation/object.h"
#include "graphics/context.h"
#include "graphics/geometry.h"
#include "graphics/path.h"
#include "toolkit/util.h"
#include "uikit/gesture.h"
#include "uikit/view.h"

class UIB;

// The rounded outline (corner radius 6) that the grouped and selectable text buttons draw in layers.
cg::Path RoundedButtonPath(const cg::Rect& rect);

// Drawing and touch hand-offs. The defaults answer NO: a YES means "done, the view adds nothing".
class UIBDelegate {
public:
    virtual ~UIBDelegate() = default;
    virtual bool UIB_drawRect(UIB& view, cg::Context& context);
    virtual bool UIB_touchesBegan(const ui::TouchSet& touches, const ui::Event& event, UIB& obj);
    virtual bool UIB_touchesMoved(const ui::TouchSet& touches, const ui::Event& event, UIB& obj);
    virtual bool UIB_touchesEnded(const ui::TouchSet& touches, const ui::Event& event, UIB& obj);
};

// Delayed single tap: 0.15 s after the tap, unless a double tap replaced it. The tap location is in the
// view's m_tapPoint. The recogniser may be null.
class UIBTapTarget {
public:
    virtual ~UIBTapTarget() = default;
    virtual void handleTapFrom_(ui::GestureRecognizer* recognizer) = 0;
};
// Double tap, 0.15 s after the second tap.
class UIBDblTapTarget {
public:
    virtual ~UIBDblTapTarget() = default;
    virtual void handleDblTapFrom_(ui::GestureRecognizer* recognizer) = 0;
};
class UIBPinchTarget {
public:
    virtual ~UIBPinchTarget() = default;
    virtual void handlePinchFrom(ui::GestureRecognizer* recognizer) = 0;
};
class UIBLongPressTarget {
public:
    virtual ~UIBLongPressTarget() = default;
    virtual void handleLongPressFrom(ui::GestureRecognizer* recognizer) = 0;
};

class UIB : public ui::View,
            public UIBDelegate,
            public UIBTapTarget,
            public UIBDblTapTarget,
            public UIBPinchTarget,
            public UIBLongPressTarget,
            public PanGestureTarget {
public:
    static constexpr double kTapDelay = 0.15;

    // Clear background, not opaque, cleared before each drawing, one touch at a time, alpha 1.
    explicit UIB(const cg::Rect& frame = cg::Rect());
    ~UIB() override;

    // --- owner ---------------------------------------------------------------------------------------
    ns::Ref<ns::Object> theDelegate() const { return theDelegate_.lock(); }
    void setTheDelegate(ns::Weak<ns::Object> delegate) { theDelegate_ = std::move(delegate); }
    // The owner as one of the interfaces it may implement (null when it does not, or is gone).
    template <class T> ns::Ref<T> delegateAs() const {
        return std::dynamic_pointer_cast<T>(theDelegate_.lock());
    }

    // --- shared fields -------------------------------------------------------------------------------
    bool isAutoResize = false;   // SetSelfFrame applies a frame only while set
    bool animationLock = false;  // owners mark a running show or hide animation of this view
    std::string AppTitle;        // a title owners hang on the view (empty: none)
    cg::Point m_tapPoint;        // where the last single tap landed, own coordinates
    // Pass-through flags: x for touch begins, y for moves, width for ends (non-zero: the touches go up
    // the responder chain as well). The height is not used.
    cg::Rect ESTSC;
    float systemVer = 0;  // the system version, read at creation
    cg::Size ShadowV;     // text shadow offset: (1, 1) from system 5.0 on, else (2, 2)
    cg::Color MBColor = 0xFF000000;  // underlay colour for subclasses
    // The action a drawn widget performs with itself when a touch ends on it (the owner is captured in
    // it). The plain view never performs it; widgets that do say so, and some read its answer (1 steps
    // or latches the widget).
    std::function<int(UIB*)> touchesEndedSEL;

    // --- gestures ------------------------------------------------------------------------------------
    void addTap();
    void addDblTap();
    // Target: `target`, else the owner when it takes pinches, else the view.
    void addPinch(ns::Weak<UIBPinchTarget> target = {});
    // Target: the owner when it takes long presses, else the view.
    void addLongPress();
    // The recogniser filter: only touches on views with this view's tag (installed by nobody).
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch);
    void handleTapFrom(ui::GestureRecognizer* recognizer);
    void handleDblTapFrom(ui::GestureRecognizer* recognizer);

    // --- own hooks (subclasses override) -------------------------------------------------------------
    // Draws nothing and answers YES.
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    // Answer NO.
    bool UIB_touchesBegan(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) override;
    bool UIB_touchesMoved(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) override;
    bool UIB_touchesEnded(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) override;
    // Do nothing.
    void handleTapFrom_(ui::GestureRecognizer* recognizer) override;
    void handleDblTapFrom_(ui::GestureRecognizer* recognizer) override;
    void handlePinchFrom(ui::GestureRecognizer* recognizer) override;
    void handleLongPressFrom(ui::GestureRecognizer* recognizer) override;
    void handlePanFrom(ui::PanGestureRecognizer& recognizer) override;

    // Sets the frame and redraws, only while isAutoResize is set.
    virtual void SetSelfFrame(const cg::Rect& frame);
    // Does nothing (nothing sends it).
    void KillAllDelegate() {}

    // --- platform view ---------------------------------------------------------------------------------
    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    friend class UIBDelegate;
    ns::Weak<ns::Object> theDelegate_;
    int emptyHooks_ = 0;  // hooks of this drawing pass that drew nothing
};
