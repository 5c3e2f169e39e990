/*
 * Paints both looks as stacked rounded shapes: a border, a gradient body, a white gloss and then
 * the title. ReInitBtn supplies the colours before the first rendering, and the inherited code
 * handles the bitmap and the touches.
 */
#include "ui/AidTxtBtn01.h"

#include "graphics/path.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"

void AidTxtBtn01::ReInitBtn() {
    fontColor1 = 0xFF333333;
    fontColor2 = 0xFF113344;
    backColor1 = 0xFF454545;
    backColor2 = 0xFFFFFFFF;
    backColor3 = 0xFF00478F;
    backColor4 = 0xFFFFFFFF;
    ShadowFC = 0xFFFFFFFF;
}

void AidTxtBtn01::drawLooks(cg::Context& ctx, const Canvas& cv) {
    const cg::Color tops[2] = {backColor1, backColor3}, bottoms[2] = {backColor2, backColor4};
    const cg::Color texts[2] = {fontColor1, fontColor2};
    for (int i = 0; i < 2; ++i) {
        double y0 = i * cv.band;
        cg::Path rim, body, gloss;
        DrawTool::CreateRectRoundedBtnPath(rim, cg::Rect(0, y0, cv.W, cv.H), Conners);
        DrawTool::FPTCL(ctx, rim, cg::Rect(0, y0, 0, cv.H), borderColor1, borderColor1, true, 0);
        DrawTool::CreateRectRoundedBtnPath(body, cg::Rect(1, y0 + 1, cv.W - 2, cv.H - 2), Conners);
        DrawTool::FPTCL(ctx, body, cg::Rect(1, y0 + 1, 0, cv.H - 2), tops[i], bottoms[i], true, 0);
        // The gloss covers the upper half of the inset body: H 30 gives (30 - 2) / 2 = 14.
        int glossH = (cv.H - 2) / 2;
        DrawTool::CreateRectRoundedBtnPath(gloss, cg::Rect(1, y0 + 1, cv.W - 2, glossH), Conners);
        // The gloss starts as opaque white at its top edge, so it must come before the title or it
        // would hide it.
        DrawTool::FPTCL(ctx, gloss, cg::Rect(1, y0 + 1, 0, glossH), 0xFFFFFFFF, 0x22FFFFFF, true, 0);
        drawTitle(ctx, y0, cv.W, cv.H, texts[i], 1, true, int(cg::LineBreakMode::WordWrap));
    }
}
