// Draws the bundle images of the trade screens: the form buttons (steppers, arrows, drop-down, submit,
// close), the list ticks and delete button, the web page arrows, and the pull-to-load arrow. Each button
// has a normal and a pressed picture.
// Usage: make-trade-images <res_FuturesHalvora folder>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/image_kit.h"
#include "graphics/context.h"
#include "graphics/path.h"

namespace {

using imagekit::fillGradient;
using imagekit::rounded;
using imagekit::write;

// A rounded plate: a light top edge over a vertical gradient, darker when pressed.
void plate(cg::Context& c, double w, double h, bool pressed, cg::Color top, cg::Color bottom, double radius) {
    // The half-pixel inset puts the 1-wide border on whole pixels: a 30 x 30 plate gets the rect
    // 0.5 to 29.5, so the border covers 0 to 1 and 29 to 30.
    cg::Rect r(0.5, 0.5, w - 1, h - 1);
    // Pressing swaps the two ends of the gradient. The plate does no darkening of its own, so
    // callers also pass other colours for the pressed look.
    fillGradient(c, rounded(r, radius), pressed ? bottom : top, pressed ? top : bottom, 0, h);
    c.setStrokeColor(0xCC1A1A1A);
    c.setLineWidth(1);
    c.addPath(rounded(r, radius));
    c.strokePath();
    c.setStrokeColor(0x55FFFFFF);
    c.beginPath();
    // The highlight at y 1.5 covers the row from 1 to 2, just under the border, and stops one
    // radius short of each side to stay clear of the rounded corners.
    c.moveTo({radius, 1.5});
    c.lineTo({w - radius, 1.5});
    c.strokePath();
}

cg::Color grey(bool pressed) { return pressed ? 0xFF3A3F47 : 0xFF5B626D; }

// Joins the points in order, then either closes and fills the outline or strokes it as an open
// line. The list must hold at least one point because front() is read unchecked; width matters
// only for strokes.
void glyph(cg::Context& c, cg::Color color, const std::vector<cg::Point>& pts, bool fill, double width = 3) {
    c.beginPath();
    c.moveTo(pts.front());
    for (size_t i = 1; i < pts.size(); ++i) c.lineTo(pts[i]);
    if (fill) {
        c.closePath();
        c.setFillColor(color);
        c.fillPath();
    } else {
        c.setStrokeColor(color);
        c.setLineWidth(width);
        // Round caps add half the width past each end, so the minus from 8 to 22 at width 3
        // reaches from 6.5 to 23.5.
        c.setLineCap(cg::LineCap::Round);
        c.strokePath();
    }
}

// Square side buttons of the form fields (30 x 30).
void sideButton(cg::Context& c, bool pressed, int kind) {
    const double s = 30;
    // The lighter shade adds 0x20 to red, green and blue without a carry between channels:
    // 0xFF5B626D becomes 0xFF7B828D, and the pressed 0xFF3A3F47 becomes 0xFF5A5F67. A base channel
    // above 0xDF would spill into its neighbour.
    plate(c, s, s, pressed, grey(pressed) + 0x00202020, grey(pressed), 5);
    const cg::Color ink = 0xFFFFFFFF;
    switch (kind) {
    case 0: glyph(c, ink, {{8, 15}, {22, 15}}, false); break;                           // minus
    case 1: glyph(c, ink, {{8, 15}, {22, 15}}, false); glyph(c, ink, {{15, 8}, {15, 22}}, false); break;  // plus
    case 2: glyph(c, ink, {{19, 7}, {10, 15}, {19, 23}}, true); break;                   // left
    case 3: glyph(c, ink, {{11, 7}, {20, 15}, {11, 23}}, true); break;                   // right
    case 4: glyph(c, ink, {{7, 11}, {23, 11}, {15, 20}}, true); break;                   // down
    }
}

// The stretchable submit plate (caps of 12 at each side).
void submit(cg::Context& c, bool pressed) { plate(c, 80, 30, pressed, pressed ? 0xFFC8A23A : 0xFFF5D76B, 0xFFD9A520, 8); }

void closeButton(cg::Context& c, bool pressed) {
    const double s = 26;
    c.setFillColor(pressed ? 0xFF8A1F1F : 0xFFB83232);
    c.fillEllipseInRect(cg::Rect(1, 1, s - 2, s - 2));
    c.setStrokeColor(0xFFFFFFFF);
    c.setLineWidth(1.5);
    c.strokeEllipseInRect(cg::Rect(1.5, 1.5, s - 3, s - 3));
    glyph(c, 0xFFFFFFFF, {{8, 8}, {18, 18}}, false, 2.5);
    glyph(c, 0xFFFFFFFF, {{18, 8}, {8, 18}}, false, 2.5);
}

void tick(cg::Context& c, bool checked) {
    c.setFillColor(0xFFFFFFFF);
    c.fillRect(cg::Rect(1, 1, 22, 22));
    c.setStrokeColor(0xFF4A5060);
    c.setLineWidth(1.5);
    c.strokeRect(cg::Rect(1.5, 1.5, 21, 21));
    if (checked) glyph(c, 0xFF1E8E3E, {{5, 12}, {10, 18}, {19, 6}}, false, 3);
}

// Since plate swaps its colours when pressed, the pressed button runs from 0xFFB02020 down to
// 0xFFA01818, and the normal one from 0xFFE04848 down to 0xFFB02020.
void deleteButton(cg::Context& c, bool pressed) {
    plate(c, 64, 28, pressed, pressed ? 0xFFA01818 : 0xFFE04848, 0xFFB02020, 6);
}

void webArrow(cg::Context& c, bool forward) {
    // The two triangles mirror each other about x 11, the middle of the 22-wide image: 7 pairs
    // with 15 and 16 with 6.
    if (forward) glyph(c, 0xFFFFFFFF, {{7, 4}, {16, 11}, {7, 18}}, true);
    else glyph(c, 0xFFFFFFFF, {{15, 4}, {6, 11}, {15, 18}}, true);
}

// The pull-to-load arrow, pointing down as drawn (a top panel at rest).
void pullArrow(cg::Context& c) {
    glyph(c, 0xFFD0D4DA, {{34, 14}, {34, 56}}, false, 6);
    // The head starts at y 48 and the shaft ends at 56, so they overlap and no gap shows.
    glyph(c, 0xFFD0D4DA, {{20, 48}, {48, 48}, {34, 68}}, true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <res_FuturesHalvora folder>\n", argv[0]);
        return 2;
    }
    const std::string res = argv[1], trade = res + "/EntrustTrade";
    bool ok = true;
    const struct {
        const char* normal;
        const char* down;
        int kind;
    } sides[] = {{"Btn_Minus_Normal.png", "Btn_Minus_Down.png", 0}, {"Btn_Plus_Normal.png", "Btn_Plus_Down.png", 1},
                 {"Btn_Left_Normal.png", "Btn_Left_Down.png", 2},   {"Btn_Right_Normal.png", "Btn_Rigth_Down.png", 3},
                 {"Btn_Down_Normal.png", "Btn_Down_Down.png", 4}};
    for (auto& s : sides) {
        // write stands before && ok so that it runs even after an earlier failure; the other way
        // round, one failed image would skip the rest.
        ok = write(trade, s.normal, 30, 30, [&](cg::Context& c) { sideButton(c, false, s.kind); }) && ok;
        ok = write(trade, s.down, 30, 30, [&](cg::Context& c) { sideButton(c, true, s.kind); }) && ok;
    }
    ok = write(trade, "Btn_Submit_Normal.png", 80, 30, [](cg::Context& c) { submit(c, false); }) && ok;
    ok = write(trade, "Btn_Submit_Down.png", 80, 30, [](cg::Context& c) { submit(c, true); }) && ok;
    ok = write(trade, "Btn_Close_Normal.png", 26, 26, [](cg::Context& c) { closeButton(c, false); }) && ok;
    ok = write(trade, "Btn_Close_Down.png", 26, 26, [](cg::Context& c) { closeButton(c, true); }) && ok;
    ok = write(trade, "Cell_checked.png", 24, 24, [](cg::Context& c) { tick(c, true); }) && ok;
    ok = write(trade, "Cell_unchecked.png", 24, 24, [](cg::Context& c) { tick(c, false); }) && ok;
    ok = write(trade, "Cell_Delete_Normal.png", 64, 28, [](cg::Context& c) { deleteButton(c, false); }) && ok;
    ok = write(trade, "Cell_Delete_Down.png", 64, 28, [](cg::Context& c) { deleteButton(c, true); }) && ok;
    ok = write(trade, "Web_Back.png", 22, 22, [](cg::Context& c) { webArrow(c, false); }) && ok;
    ok = write(trade, "Web_Forward.png", 22, 22, [](cg::Context& c) { webArrow(c, true); }) && ok;
    // This picture goes into the top folder, while the others go into EntrustTrade.
    ok = write(res, "icon90.png", 68, 80, pullArrow) && ok;
    return ok ? 0 : 1;
}
