#pragma once
// The base of every modal popup: a root view over the page area or the whole screen in a translucent
// backdrop colour, with a drawn window (ContentView) in its middle: bevelled border, title bar with the
// controller's title, and a close mark. It opens growing and fading in (0.3 s) and closes shrinking and
// spinning (0.7 s), then tells its delegate OnCancel(0); the delegate (the main frame) removes it.
//
// Three class-wide values are set by the main frame: the size of the next window with a placement code
// in its origin ((0, 0) over the page area, (1, 1) over the whole screen, else the rectangle (0, 0, x, y)),
// the backdrop colour, and the id of the popup being shown.
#include <string>

#include "graphics/geometry.h"
#include "ui/VCtrlB.h"

class POPCtrlB : public VCtrlB {
public:
    static constexpr double kOpenDuration = 0.3, kCloseDuration = 0.7;
    static constexpr double kMinWidth = 300, kMinHeight = 180;

    POPCtrlB();

    static void SetSizeType(const cg::Rect& size);
    static cg::Rect GetSizeType();
    static void SetBackColor(cg::Color color);
    static cg::Color GetBackColor();
    static void SetAppType(int type);
    static int GetAppType();

    ns::Ref<UIB> ContentView;  // the window; also held by the root view
    bool Closing = false;      // the close animation has started
    int titleHeight = 28;
    int borderSize = 14;
    // The client area of the window in ContentView coordinates:
    // (b, b + t, W - 2b, H - 2b - t).
    cg::Rect WorkArea;

    void loadView() override;
    // A new window size, without the minimum; centred again.
    virtual void SetWinSize(const cg::Size& size);
    // The root view takes the rectangle; the window is centred again.
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    // Draws the window on ContentView; the root view shows only its background colour. Answers YES.
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    // The window without its title: the bevelled layers, the two lines along the top of the work area and
    // the close mark. Popups that draw their own title (or more) start from it.
    void DrawWindowFrame(cg::Context& context);
    // A touch on the close mark asks the root controller to close the popup. Answers NO.
    bool UIB_touchesBegan(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) override;
    virtual void ActPlayForOpen();
    // Once per popup.
    virtual void ActPlayForClose();
    virtual void animationFinished(const std::string& animationID, bool finished, void* context);
    void viewDidUnload() override;

    // The close mark and its hit area in ContentView coordinates, for the current size.
    cg::Rect closeMarkRect() const;
    cg::Rect closeHitRect() const;

protected:
    void computeWorkArea();
    void centreWindow();
};
