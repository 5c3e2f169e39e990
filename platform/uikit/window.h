#pragma once
// The one window: the screen's 768 x 1024 points in its own (portrait) coordinates, whatever the
// orientation. The root controller's view is laid out in the usable part of the screen (less the
// 20-point status bar while it shows) and, in the other orientations, turned so that it reads
// upright on the screen as seen: 768 x 1024 in portrait (1, 2), 1024 x 768 in landscape (3, 4).
// Hosts talk to the window in screen coordinates: they send touches, typed text, keys and wheel steps,
// and render the screen when the window says it changed.
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "uikit/view.h"

namespace ui {

class ViewController;

// Orientations of the interface.
enum : int {
    OrientationPortrait = 1,
    OrientationPortraitUpsideDown = 2,
    OrientationLandscapeRight = 3,
    OrientationLandscapeLeft = 4,
};
inline bool isLandscape(int orientation) { return orientation == 3 || orientation == 4; }

class Window : public View {
public:
    static constexpr double kScreenWidth = 768, kScreenHeight = 1024, kStatusBarHeight = 20;

    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    void makeKeyAndVisible();
    bool isKeyWindow() const;
    ViewController* rootViewController() const { return root_.get(); }
    // Adds the controller's view (loading it) laid out for the current orientation.
    void setRootViewController(const ns::Ref<ViewController>& controller);

    // --- orientation and status bar ---------------------------------------------------------
    int orientation() const { return orientation_; }
    // Asks the root controller, then sends it the rotation callbacks around an animation of
    // `duration` that turns and resizes its view. Also turns the screen the host shows.
    void setOrientation(int orientation, double duration = 0.4);
    // The screen as seen: 768 x 1024 or 1024 x 768.
    Size screenSize() const;
    AffineTransform windowToScreen() const;
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden);
    // In window coordinates; the zero rectangle while hidden.
    Rect statusBarFrame() const;
    // The screen less the status bar, in window coordinates.
    Rect applicationFrame() const;
    // A spinner at the left end of the status bar, on the screen as seen in every orientation.
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool visible);

    // --- input from the host (screen coordinates) -------------------------------------------
    struct TouchInput {
        uint64_t id;  // the host's finger or pointer id
        TouchPhase phase;
        Point location;
    };
    void sendTouches(const std::vector<TouchInput>& touches);
    void sendText(const std::string& text);
    void sendKey(Key key);
    // A wheel step at a screen point (see WheelEvent), to the view under it.
    void sendWheel(Point location, double dx, double dy, unsigned modifiers = 0);
    Responder* firstResponder() const;

    // --- display ---------------------------------------------------------------------------
    // Something changed on screen; the update handler (or, without one, a layout-and-display
    // pass) runs on a later pass of the run loop, once for any number of changes.
    void setNeedsUpdate();
    bool needsUpdate() const { return needsUpdate_; }
    void setUpdateHandler(std::function<void()> handler) { handler_ = std::move(handler); }
    // Layout pass, then redraws every visible view marked for display.
    void layoutAndDisplay();
    // Composites the screen as seen into cr, whose user space is screen points from the top-left
    // (status bar included). Runs layoutAndDisplay first.
    void render(cairo_t* cr);
    uint64_t renderCount() const { return renderCount_; }

    Responder* nextResponder() const override;

private:
    friend class View;
    friend class Responder;
    void init();
    void viewLeftWindow(View* view);
    void layoutRootView(bool animated, double duration);
    void deliver(TouchPhase phase, const std::vector<TouchRef>& touches, const Event& event);
    void drawStatusBar(cairo_t* cr);
    void turnNetworkActivityIndicator();

    ns::Ref<ViewController> root_;
    int orientation_ = OrientationPortrait;
    bool statusBarHidden_ = false;
    bool networkActivity_ = false;
    bool needsUpdate_ = true;
    bool updateScheduled_ = false;
    std::function<void()> handler_;
    uint64_t renderCount_ = 0;
    ns::Weak<Responder> firstResponder_;
    std::vector<TouchRef> active_;
    uint64_t nextTouchId_ = 0;
    // The last touch to end, for tap counts.
    Point lastTapPoint_;
    double lastTapTime_ = -1;
    int lastTapCount_ = 0;
    ns::Weak<View> lastTapView_;
};

}  // namespace ui
