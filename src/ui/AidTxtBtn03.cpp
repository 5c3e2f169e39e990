/*
 * Paints a bare title for the idle look, and for the pressed look two nested gradient plates with
 * the title on top. Only the pressed half of the bitmap gets a background.
 */
#include "ui/AidTxtBtn03.h"

#include "graphics/path.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"

void AidTxtBtn03::ReInitBtn() {
    fontColor1 = 0x88FFFFFF;
    fontColor2 = 0xAAFFFFFF;
    backColor1 = 0xFF999999;
    backColor2 = 0xFF000000;
    backColor3 = 0;
    backColor4 = 0;
    borderColor1 = 0xFF000000;
    borderColor2 = 0x00FFFFFF;
    borderSize = 1;
}

void AidTxtBtn03::drawLooks(cg::Context& ctx, const Canvas& cv) {
    drawTitle(ctx, 0, cv.W, cv.H, fontColor1, 1, true, int(cg::LineBreakMode::WordWrap));
    // The pressed plate; its gradient points are fixed and do not scale with the button.
    const double y0 = cv.band;
    const cg::Rect r6(6, 6, 6, 6);
    cg::Path plate, inner;
    DrawTool::CreateRectRoundedBtnPath(plate, cg::Rect(0, y0, cv.W, cv.H), r6);
    // The clip holds the gradient inside the plate; restore removes it, otherwise it would also
    // limit the inner plate and the title.
    ctx.save();
    ctx.addPath(plate);
    ctx.clip();
    ctx.drawLinearGradient(cg::Gradient(borderColor1, borderColor2), {14, y0}, {45, y0 + 105}, 1);
    ctx.restore();
    // The inner plate covers all but a rim of borderSize: at 1, an 80 x 30 button leaves 78 x 28.
    DrawTool::CreateRectRoundedBtnPath(
        inner, cg::Rect(borderSize, y0 + borderSize, cv.W - 2 * borderSize, cv.H - 2 * borderSize), r6);
    ctx.save();
    ctx.addPath(inner);
    ctx.clip();
    ctx.drawLinearGradient(cg::Gradient(backColor1, backColor2), {9, y0 - 18}, {34, y0 + 42}, 2);
    ctx.restore();
    drawTitle(ctx, y0, cv.W, cv.H, fontColor2, 1, true, int(cg::LineBreakMode::WordWrap));
}
