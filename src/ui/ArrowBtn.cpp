/*
 * Renders a back button whose width is fitted to its title before the bitmap is made.
 * CreateBitData replaces the inherited version, sets the frame and calls CreateItem once per look;
 * the inherited drawRect then shows the right half.
 */
#include "ui/ArrowBtn.h"

#include "graphics/font.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"

void ArrowBtn::ReInitBtn() {
    arrowHeadSize = 15;
    arrowHeadWay = 1;
}

void ArrowBtn::CreateBitData() {
    if (!canRender()) return;
    double tw = cg::measureText(*ShowTitle, *cg::Font::boldSystemFont(14)).width;
    cg::Rect f = frame();
    // The frame must change before beginLooks, which sizes the canvas from it. A title 40 wide
    // with arrowHeadSize 15 gives 40 + 15 + 20 = 75.
    setFrame(cg::Rect(f.origin.x, f.origin.y, tw + arrowHeadSize + 20, f.height()));
    Canvas cv = beginLooks();
    if (!cv.ctx) return;
    CreateItem(*cv.ctx, 0, cg::fromRGBA({0, 0, 0, 0.3}), cv.W, cv.H, cv.band);
    CreateItem(*cv.ctx, 1, cg::fromRGBA({0, 0.3, 0.3, 0.3}), cv.W, cv.H, cv.band);
    endLooks(cv);
}

void ArrowBtn::CreateItem(cg::Context& ctx, int pos, cg::Color color, int W, int H, double band) {
    const double y0 = pos * band;
    // Builds an arrow path in the look's own coordinates and moves it down by y0, so both looks
    // share the same numbers.
    auto arrow = [&](double x, double y, double w, double h, int way, int head) {
        cg::Path p;
        DrawTool::CreateArrowRoundedBtnPath(p, cg::Rect(x, y0 + y, w, h), way, head);
        return p;
    };
    ctx.save();
    ctx.setLineWidth(1);
    DrawTool::FPOCL(ctx, arrow(1, 1, W - 2, H - 2, arrowHeadWay, arrowHeadSize), color);
    // Clips of the sheen, glow and gloss stay in force for the title.
    ctx.addPath(arrow(0, 0, W, H, 1, 15));
    // Each further clip can only narrow this one, and together they keep the gradients within this
    // look's band.
    ctx.clip();
    ctx.drawLinearGradient(cg::Gradient(0x00FFFFFF, 0x20FFFFFF), {0, y0}, {0, y0 + H}, 2);
    ctx.setStrokeColor(cg::fromRGBA({0, 0, 0, 0.6}));
    ctx.addPath(arrow(1, 1, W - 2, H - 3, arrowHeadWay, arrowHeadSize));
    ctx.strokePath();
    cg::Path glow;
    DrawTool::CreateRectRoundedBtnPath(glow, cg::Rect(2, y0 + 2, W - 4, H - 4), cg::Rect(6, 6, 6, 6));
    ctx.addPath(glow);
    ctx.clip();
    // The glow spreads from the middle of the bottom edge; W 75 gives a radius of 47.5.
    ctx.drawRadialGradient(cg::Gradient(cg::fromRGBA({1, 1, 1, 0.3}), 0x00FFFFFF), {W / 2.0, y0 + H}, 0,
                           {W / 2.0, y0 + H}, W / 2.0 + 10, 0);
    ctx.addPath(arrow(1, 2, W - 3, H - 6, 1, 15));
    ctx.clip();
    // The gloss fades over the upper half: with H 30 it runs from 2 to 14 below y0.
    ctx.drawLinearGradient(cg::Gradient(0x6CFFFFFF, 0x15FFFFFF), {0, y0 + 2}, {0, y0 + 2 + (H - 6) / 2}, 0);
    auto font = cg::Font::boldSystemFont(15);
    double th = cg::measureText(*ShowTitle, *font).height;
    ctx.setShadow(ShadowV, 0, ShadowFC);
    ctx.setFillColor(cg::fromRGBA({1, 1, 1, 0.7333}));
    // The text area starts near the end of the arrow head: at 15 and W 75 it begins at x = 12 and
    // is 60 wide.
    cg::drawText(ctx, *ShowTitle, cg::Rect(arrowHeadSize - 3, y0 + (H - th) / 2, W - arrowHeadSize, H), *font,
                 cg::LineBreakMode::WordWrap, cg::TextAlignment::Center);
    // Drops all the clips and the shadow, so the second look starts with a clean state.
    ctx.restore();
}
