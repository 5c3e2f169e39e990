/*
 * Paints two looks of a rounded button, cv.band apart: outline, then gradient, then title. With
 * the colours from ReInitBtn the first look shows its title alone, as its border and both gradient
 * ends have alpha 0.
 */
#include "detail/KlineBtnC.h"

#include "detail/DetailSupport.h"
#include "graphics/context.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"

void KlineBtnC::ReInitBtn() {
    Conners = cg::Rect(6, 6, 6, 6);
    backColor1 = 0x00FFFFFF;
    backColor2 = 0x00FFFFFF;
    backColor3 = 0x20FFFFFF;
    backColor4 = 0x02FFFFFF;
    fontColor1 = 0x44FFFFFF;
    fontColor2 = 0x88FFFFFF;
    borderColor1 = 0x00FFFFFF;
    borderColor2 = 0x22FFFFFF;
}

void KlineBtnC::drawLooks(cg::Context& ctx, const Canvas& cv) {
    const double W = cv.W, H = cv.H;
    const cg::Color borders[2] = {borderColor1, borderColor2};
    const cg::Color tops[2] = {backColor1, backColor3}, bottoms[2] = {backColor2, backColor4};
    const cg::Color texts[2] = {fontColor1, fontColor2};
    for (int i = 0; i < 2; ++i) {
        const double y0 = i * cv.band;
        ctx.save();
        cg::Path outline;
        // Inset by one point on each side, which leaves the stroke room inside its own band.
        DrawTool::CreateRectRoundedBtnPath(outline, cg::Rect(1, y0 + 1, W - 2, H - 2), Conners);
        DrawTool::SPWC(ctx, outline, borders[i], 1, true);
        ctx.restore();
        const cg::Rect body(0, y0, W, H);
        // The body covers the full band, outline included, so the gradient also tints the border
        // drawn before it.
        detail::gradientRounded(ctx, body, Conners, body, tops[i], bottoms[i]);
        drawTitle(ctx, y0, cv.W, cv.H, texts[i], 1, true, int(cg::LineBreakMode::WordWrap));
    }
}
