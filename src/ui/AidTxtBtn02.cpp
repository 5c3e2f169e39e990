/*
 * Paints both looks as flat fills with a groove below and a title without shadow. The inherited
 * code chooses between them when drawing.
 */
#include "ui/AidTxtBtn02.h"

#include "graphics/text.h"
#include "toolkit/draw_tool.h"

void AidTxtBtn02::ReInitBtn() {
    fontColor1 = 0xAA444444;
    fontColor2 = 0xEE333333;
    backColor1 = 0x16FFCC00;
    backColor2 = 0x20CCCCCC;
    backColor3 = 0x00FFFFFF;
    Conners = cg::Rect(0, 0, 0, 0);
    FontSize = 22;
}

void AidTxtBtn02::drawLooks(cg::Context& ctx, const Canvas& cv) {
    const cg::Color fills[2] = {backColor3, backColor1};
    const cg::Color texts[2] = {fontColor1, fontColor2};
    for (int i = 0; i < 2; ++i) {
        double y0 = i * cv.band;
        ctx.setShouldAntialias(false);
        ctx.setFillColor(fills[i]);
        // The fill stops two rows short to leave room for the groove: with H 30 it covers 28, and
        // the lines lie at 28.5 and 29.5.
        ctx.fillRect(cg::Rect(0, y0, cv.W, cv.H - 2));
        // The groove is the look's last two pixel rows: lines on the rows' centres.
        const double dark = y0 + cv.H - 0.5, light = y0 + cv.H - 1.5;
        DrawTool::PRTL(ctx, cg::Rect(0, dark, cv.W, dark), 0x19000000, 1, cg::Size(0, 0));
        DrawTool::PRTL(ctx, cg::Rect(0, light, cv.W, light), 0x19FFFFFF, 1, cg::Size(0, 0));
        // Antialiasing goes back on for the text; the next pass turns it off again for its fill.
        ctx.setShouldAntialias(true);
        drawTitle(ctx, y0, cv.W, cv.H, texts[i], 1, false, int(cg::LineBreakMode::WordWrap));
    }
}
