/*
 * Paints the tab's two looks one below the other, cv.band apart, each from its own set of colours.
 * ReInitBtn sets those colours and the corner radii, and drawLooks reads them.
 */
#include "detail/KlineBtnA.h"

#include "detail/DetailSupport.h"
#include "graphics/context.h"
#include "graphics/text.h"

void KlineBtnA::ReInitBtn() {
    Conners = cg::Rect(0, 6, 0, 6);
    backColor1 = 0x20FFFFFF;
    backColor2 = 0x40FFFFFF;
    backColor3 = 0x30FFFFFF;
    backColor4 = 0x60FFFFFF;
    fontColor1 = 0x44FFFFFF;
    fontColor2 = 0xAAFFFFFF;
    IsShadow = true;
}

void KlineBtnA::drawLooks(cg::Context& ctx, const Canvas& cv) {
    const double W = cv.W, H = cv.H;
    const cg::Color tops[2] = {backColor1, backColor3}, bottoms[2] = {backColor2, backColor4};
    const cg::Color texts[2] = {fontColor1, fontColor2};
    for (int i = 0; i < 2; ++i) {
        const double y0 = i * cv.band;
        detail::hairline(ctx, 1, y0, W, y0, 0x22FFFFFF);
        const cg::Rect body(0, y0, W - 1, H - 1);
        // The owner's colour over opaque black, lightened by the gradient.
        detail::fillRounded(ctx, body, Conners, 0xFF000000);
        detail::fillRounded(ctx, body, Conners, MBColor);
        // The gradient must come after MBColor, since it lightens what lies below: at the bottom
        // of the first look, alpha 0x40 lifts a channel of 100 to about 139. The highlight and
        // title follow, so neither is tinted.
        detail::gradientRounded(ctx, body, Conners, cg::Rect(0, y0, 0, H - 1), tops[i], bottoms[i]);
        detail::hairline(ctx, 1, y0, W - 1, y0, 0x22FFFFFF);
        drawTitle(ctx, y0, cv.W, cv.H, texts[i], 0, true, int(cg::LineBreakMode::WordWrap));
    }
}
