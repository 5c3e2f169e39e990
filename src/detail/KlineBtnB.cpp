/*
 * Paints two looks of a flat tab, cv.band apart, with an optional separator at one side. ReInitBtn
 * resets bgWay to 0, so an owner that wants the separator has to set it after that call.
 */
#include "detail/KlineBtnB.h"

#include "detail/DetailSupport.h"
#include "graphics/context.h"
#include "graphics/text.h"

void KlineBtnB::ReInitBtn() {
    Conners = cg::Rect(0, 0, 0, 0);
    backColor1 = 0x00FFFFFF;
    backColor2 = 0x00FFFFFF;
    backColor3 = 0x18FFFFFF;
    backColor4 = 0x00FFFFFF;
    fontColor1 = 0x88FFFFFF;
    fontColor2 = 0xFFFFFFFF;
    borderColor1 = 0x00000000;
    borderColor2 = 0x00000000;
    bgWay = 0;
}

void KlineBtnB::drawLooks(cg::Context& ctx, const Canvas& cv) {
    const double W = cv.W, H = cv.H;
    const cg::Color tops[2] = {backColor1, backColor3}, bottoms[2] = {backColor2, backColor4};
    const cg::Color texts[2] = {fontColor1, fontColor2};
    for (int i = 0; i < 2; ++i) {
        const double y0 = i * cv.band;
        cg::Rect body(0, y0, W, H);
        // Frees two pixel columns for the separator: at W = 80 a right one leaves the body 0 to 78
        // and uses columns 78 and 79, a left one uses 0 and 1 and starts the body at 2.
        if (bgWay != 0) body = cg::Rect(bgWay < 0 ? 2 : 0, y0, W - 2, H);
        detail::gradientRounded(ctx, body, Conners, body, tops[i], bottoms[i]);
        // The separator: a dark line and a light one beside it.
        if (bgWay > 0) {
            detail::hairline(ctx, W - 2, y0, W - 2, y0 + H, 0x55000000);
            detail::hairline(ctx, W - 1, y0, W - 1, y0 + H, 0x11FFFFFF);
        } else if (bgWay < 0) {
            detail::hairline(ctx, 0, y0, 0, y0 + H, 0x55000000);
            detail::hairline(ctx, 1, y0, 1, y0 + H, 0x11FFFFFF);
        }
        drawTitle(ctx, y0, cv.W, cv.H, texts[i], 0, true, int(cg::LineBreakMode::WordWrap));
    }
}
