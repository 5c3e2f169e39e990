/*
 * Draws a tab as nested trapeziums with a triangle on top and turns the end of a touch into one
 * action. The touch methods keep m_Touched, and drawRect picks the idle or touched colours by it,
 * so a change of the flag is followed by setNeedsDisplay.
 */
#include "ui/SideBtn.h"

#include "graphics/path.h"
#include "toolkit/draw_tool.h"
#include "ui/BtnEventDelegate.h"

SideBtn::SideBtn(const cg::Rect& frame) : UIB(frame) {}

ns::Ref<SideBtn> SideBtn::makePale(const cg::Rect& frame, int shapeWay, int triangleWay) {
    auto b = std::make_shared<SideBtn>(frame);
    b->isAutoResize = true;
    b->FDrawClassID = shapeWay;
    b->SDrawClassID = triangleWay;
    b->SWidth = 18;
    b->Corner = 0;
    b->BKRW = false;
    // Both states share one colour, so on a touch the outer ring stays as it is and the body and
    // triangle show the change.
    b->BDCa = b->BDCb = 0x66FFFFFF;
    b->BKCa = 0x77FFFFFF;
    b->BKCb = 0x77666666;
    b->BKCc = 0x77FFFF00;
    b->BKCd = 0x77FF4400;
    b->TriangleSize = cg::Size(10, 16);
    return b;
}

void SideBtn::drawRect(cg::Context& ctx, const cg::Rect& rect) {
    const cg::Rect box(0, 0, rect.width(), rect.height());
    auto layer = [&](int inset, cg::Color c1, cg::Color c2, bool across) {
        cg::Path p;
        cg::Rect fit = DrawTool::CreatetTrapeziaPath(p, box, SWidth, FDrawClassID, Corner, inset);
        // g is the run of the gradient, not the filled area: with a height of 0 the colours change
        // only from left to right, with a width of 0 only from top to bottom.
        cg::Rect g(fit.origin.x, fit.origin.y, across ? fit.width() : 0, across ? 0 : fit.height());
        DrawTool::FPTCL(ctx, p, g, c1, c2, true, 0);
    };
    const bool t = m_Touched;
    layer(0, t ? BDCb : BDCa, t ? BDCb : BDCa, BD1RW);
    layer(BorderSize, t ? BDCd : BDCc, t ? BDCd : BDCc, BD2RW);
    // With the default BorderSize of 2 the insets are 0, 2 and 3. Each layer fills its whole
    // shape, so a translucent body blends with the rings under it.
    layer(BorderSize + 1, t ? BKCc : BKCa, t ? BKCd : BKCb, BKRW);
    cg::Rect tri((box.width() - TriangleSize.width) / 2, (box.height() - TriangleSize.height) / 2,
                 TriangleSize.width, TriangleSize.height);
    cg::Path p;
    DrawTool::CreateTrianglePath(p, tri, SDrawClassID);
    cg::Color ic = t ? ICCb : ICCa;
    DrawTool::FPTCL(ctx, p, tri, ic, ic, true, 0);
}

void SideBtn::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    UIB::touchesBegan(touches, event);
    m_Touched = true;
    setNeedsDisplay();
}

void SideBtn::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
    m_Touched = false;
    setNeedsDisplay();
}

void SideBtn::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    // The action or the owner may drop the last other reference to the button; this one keeps it
    // alive for the lines after the call.
    auto keep = shared_from_this();
    UIB::touchesEnded(touches, event);
    if (m_Touched && touchesEndedSEL) {
        // Calling a copy lets the action replace or clear touchesEndedSEL while it is running.
        auto action = touchesEndedSEL;
        action(this);
    } else if (auto owner = delegateAs<BtnEventDelegate>()) {
        owner->OnBtnEvent(this);
    }
    m_Touched = false;
    setNeedsDisplay();
}
