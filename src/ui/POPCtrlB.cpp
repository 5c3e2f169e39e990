/*
 * Builds a popup window in the middle of a backdrop view, draws it by hand and animates it in and
 * out. The class-wide size and backdrop colour are read while the view loads, so they must be set
 * before that. Border, title height and window size give the work area, from which the frame lines
 * and title are placed. A touch on the close mark goes to the root controller; the end of the
 * closing animation goes to the delegate.
 */
#include "ui/POPCtrlB.h"

#include <algorithm>
#include <cmath>

#include "graphics/font.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"
#include "ui/QELMainCtrlProtocol.h"

namespace {

struct ClassWide {
    cg::Rect winSize;
    cg::Color backColor = 0;
    int appType = 0;
};
ClassWide& classWide() {
    static ClassWide values;
    return values;
}

constexpr float kPi = 3.1415927f;

}  // namespace

void POPCtrlB::SetSizeType(const cg::Rect& size) { classWide().winSize = size; }
cg::Rect POPCtrlB::GetSizeType() { return classWide().winSize; }
void POPCtrlB::SetBackColor(cg::Color color) { classWide().backColor = color; }
cg::Color POPCtrlB::GetBackColor() { return classWide().backColor; }
void POPCtrlB::SetAppType(int type) { classWide().appType = type; }
int POPCtrlB::GetAppType() { return classWide().appType; }

POPCtrlB::POPCtrlB() = default;

void POPCtrlB::loadView() {
    VCtrlB::loadView();
    UIB* root = rootView();
    root->setBackgroundColor(GetBackColor());
    cg::Rect wanted = GetSizeType();
    // Only the width and height of the wanted size count here: 200 by 400 becomes 300 by 400.
    ContentView = std::make_shared<UIB>(
        cg::Rect(0, 0, std::max(wanted.width(), kMinWidth), std::max(wanted.height(), kMinHeight)));
    ContentView->setTheDelegate(weak_from_this());
    root->addSubview(ContentView);
    centreWindow();
    computeWorkArea();
}

void POPCtrlB::computeWorkArea() {
    if (!ContentView) return;
    // The bounds: the window's own size whatever its transform does during the animations.
    cg::Size s = ContentView->bounds().size;
    double b = borderSize, t = titleHeight;
    // A 300 by 180 window with border 14 and title 28 gives (14, 42, 272, 124).
    WorkArea = cg::Rect(b, b + t, s.width - 2 * b, s.height - 2 * b - t);
}

void POPCtrlB::centreWindow() {
    if (!ContentView) return;
    cg::Size root = view()->bounds().size;
    ContentView->setCenter({std::trunc(root.width / 2), std::trunc(root.height / 2)});
}

void POPCtrlB::SetWinSize(const cg::Size& size) {
    // Comes first because ContentView is used unchecked below and only loadView creates it.
    view();
    ContentView->setFrame(cg::Rect(0, 0, size.width, size.height));
    centreWindow();
    computeWorkArea();
    ContentView->setNeedsDisplay();
}

void POPCtrlB::SetHorOrVer(const cg::Rect& rect) {
    view()->setFrame(rect);
    centreWindow();
}

cg::Rect POPCtrlB::closeMarkRect() const {
    double W = ContentView ? ContentView->bounds().width() : 0;
    int b = borderSize, t = titleHeight;
    // Whole-number halves: with W 300, (28 - 6) / 2 is 11, giving (260, 25, 15, 6).
    return cg::Rect(W - b - 15 - (t - 6) / 2, b + (t - 6) / 2, 15, 6);
}

cg::Rect POPCtrlB::closeHitRect() const {
    double W = ContentView ? ContentView->bounds().width() : 0;
    int b = borderSize, t = titleHeight;
    // The 30-high area exceeds the 28-high title, so (28 - 30) / 2 is -1 and W 300 gives (251, 13,
    // 36, 30), which surrounds the mark.
    return cg::Rect(W - b - 36 - (t - 30) / 2, b + (t - 30) / 2, 36, 30);
}

void POPCtrlB::DrawWindowFrame(cg::Context& c) {
    // Refreshed here because borderSize and titleHeight are public and may have changed since
    // loading.
    computeWorkArea();
    if (!ContentView) return;
    double W = ContentView->bounds().width(), H = ContentView->bounds().height();
    cg::Rect R(0, 0, W, H);
    double b = borderSize;
    struct Layer {
        double inset;
        cg::Color top, bottom;
    };
    // Painted from the outside in, at insets 0, 12, 13 and 14 for a border of 14, so a later layer
    // leaves a rim of the earlier one showing.
    const Layer layers[] = {{0, 0xFF6B6B6B, 0xFFBCBCBC},
                            {b - 2, 0x33000000, 0x33000000},
                            {b - 1, 0x55FFFFFF, 0x55FFFFFF},
                            {b, 0xFF7B7B7B, 0xFFBCBCBC}};
    for (const Layer& layer : layers) {
        cg::Rect r = cg::inset(R, layer.inset, layer.inset);
        cg::Path path;
        DrawTool::CreateRectRoundedBtnPath(path, r, cg::Rect(6, 6, 6, 6));
        // Straight down the layer's own rectangle.
        DrawTool::FPTCL(c, path, cg::Rect(r.origin.x, r.origin.y, 0, r.height()), layer.top, layer.bottom, true, 0);
    }

    c.setShouldAntialias(false);
    double x0 = WorkArea.origin.x, y0 = WorkArea.origin.y;
    DrawTool::PRTL(c, cg::Rect(x0, y0 - 1, W - x0, y0 - 1), 0x1EFFFFFF, 1, cg::Size());
    DrawTool::PRTL(c, cg::Rect(x0, y0, W - x0, y0), 0x32000000, 1, cg::Size());

    c.setStrokeColor(cg::RGBA{0, 0, 0, 0.4});
    c.setFillColor(cg::RGBA{1, 1, 1, 0.4});
    c.beginPath();
    c.addRect(closeMarkRect());
    c.drawPath(cg::PathDrawingMode::FillStroke);
}

bool POPCtrlB::UIB_drawRect(UIB& v, cg::Context& c) {
    computeWorkArea();
    if (&v != ContentView.get()) {
        UIBDelegate::UIB_drawRect(v, c);  // nothing drawn: the backdrop is the background colour
        return true;
    }
    DrawWindowFrame(c);
    double W = v.bounds().width(), x0 = WorkArea.origin.x;
    if (!title().empty()) {
        cg::FontRef font = cg::Font::boldSystemFont(16);
        double th = cg::measureText(title(), *font).height;
        double t = titleHeight;
        // x0 is the border width, so it also serves as the top of the title bar: text 20 high
        // starts at 14 + (26 - 20) / 2 = 17.
        cg::Rect text(x0, x0 + ((t - 2) - th) / 2, W - 2 * x0, t - 2);
        // DrawWindowFrame left antialiasing off for its straight lines.
        c.setShouldAntialias(true);
        c.setFillColor(cg::kBlack);
        // The black copy goes first, one point right and down, so the grey text lies over it as
        // over a shadow.
        cg::drawText(c, title(), cg::Rect(text.origin.x + 1, text.origin.y + 1, text.width(), text.height()), *font,
                     cg::LineBreakMode::TailTruncation, cg::TextAlignment::Center);
        c.setFillColor(cg::RGBA{0.8, 0.8, 0.8, 1});
        cg::drawText(c, title(), text, *font, cg::LineBreakMode::WordWrap, cg::TextAlignment::Center);
    }
    return true;
}

bool POPCtrlB::UIB_touchesBegan(const ui::TouchSet&, const ui::Event& event, UIB&) {
    ui::TouchRef touch = event.anyTouch();
    if (!touch || !ContentView || touch->view() != ContentView.get()) return false;
    cg::Point p = touch->locationInView(ContentView.get());
    if (cg::contains(closeHitRect(), p)) {
        if (auto root = RootCtrlAs<MainCtrlProtocol>()) root->OnCancel(1);
    }
    return false;
}

void POPCtrlB::ActPlayForOpen() {
    UIB* root = rootView();
    // The small, transparent start is set before the block opens, so only the way to full size and
    // opacity is animated.
    root->setAlpha(0);
    ContentView->setTransform(cg::AffineTransform::makeScale(0.1, 0.1));
    ui::View::beginAnimations("PopWinCreate");
    ui::View::setAnimationDuration(kOpenDuration);
    ContentView->setTransform(cg::AffineTransform::identity());
    root->setAlpha(1);
    ui::View::commitAnimations();
}

void POPCtrlB::ActPlayForClose() {
    // The flag is not cleared in this class, so a second request cannot restart the animation.
    if (Closing) return;
    Closing = true;
    // The popup may be gone when the animation ends, so the handler holds it weakly.
    ns::Weak<POPCtrlB> weak = ns::self(this);
    ui::View::beginAnimations("OnCancel");
    ui::View::setAnimationDuration(kCloseDuration);
    ui::View::setAnimationDidStop([weak](const std::string& name, bool finished, void* context) {
        if (auto me = weak.lock()) me->animationFinished(name, finished, context);
    });
    ContentView->setTransform(cg::AffineTransform::makeScale(0.01, 0.01).rotated(kPi));
    rootView()->setAlpha(0);
    ui::View::commitAnimations();
}

void POPCtrlB::animationFinished(const std::string& animationID, bool, void*) {
    // The finished flag is ignored, so a closing animation reported as cut short still leads to
    // OnCancel(0).
    if (animationID != "OnCancel") return;
    if (auto owner = delegateAs<MainCtrlProtocol>()) owner->OnCancel(0);
}

void POPCtrlB::viewDidUnload() {
    VCtrlB::viewDidUnload();
    ContentView.reset();
}
