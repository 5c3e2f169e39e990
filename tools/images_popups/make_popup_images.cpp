// Draws the main-screen popups' bundle images: the search keypad's key sheet (three states: plain, control,
// delete; rows: up, pressed), the favourite star (off, on), the decision menu's tool buttons and the trade
// quick menu's page buttons (rows: up, pressed).
// Usage: make-popup-images <folder>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/image_kit.h"
#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/path.h"
#include "graphics/text.h"

namespace {

using imagekit::fillGradient;
using imagekit::label;
using imagekit::plate;
using imagekit::rounded;
using imagekit::write;

// 3 x 2 cells of 66 x 50: plain keys light grey, control keys light blue, delete light red (the keys'
// text is drawn dark over them); the pressed row darker.
void keySheet(cg::Context& c) {
    const int cw = 66, ch = 50;
    // Indexed as [row][column], in the sheet's own order: row 0 up, row 1 pressed; columns plain,
    // control, delete. Reordering the columns here changes which cell holds which kind of key.
    const cg::Color tops[2][3] = {{0xFFF4F5F7, 0xFFDCEAFB, 0xFFFBE0E0}, {0xFFB9BEC6, 0xFF9DBBE2, 0xFFE2A3A3}};
    const cg::Color bottoms[2][3] = {{0xFFC5CAD1, 0xFFA4C3EA, 0xFFEAA9A9}, {0xFF8E949C, 0xFF6C93C6, 0xFFC67070}};
    // Each plate is inset by 2 in its cell, so neighbours stay 4 apart and a cut-out cell shows
    // nothing of the next one. Row 1, column 2 gives the plate (134, 52, 62, 46).
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            plate(c, cg::Rect(col * cw + 2, row * ch + 2, cw - 4, ch - 4), 7, tops[row][col], bottoms[row][col],
                  0x55000000);
}

// Appends a closed five-pointed star to p. Ten corners, 36 degrees apart, alternate between the
// outer and the inner radius. The start angle of minus 90 degrees points up because y grows
// downwards, so the first corner is (cx, cy - outer).
void starPath(cg::Path& p, double cx, double cy, double outer, double inner) {
    const double kPi = 3.14159265358979;
    for (int i = 0; i < 10; ++i) {
        double r = i % 2 ? inner : outer, a = -kPi / 2 + i * kPi / 5;
        cg::Point pt{cx + r * std::cos(a), cy + r * std::sin(a)};
        if (i == 0) p.moveTo(pt);
        else p.lineTo(pt);
    }
    p.closeSubpath();
}

// Two cells of 52 x 40: an outlined star (not a favourite), a filled gold one (a favourite).
void star(cg::Context& c) {
    for (int s = 0; s < 2; ++s) {
        cg::Path p;
        // The centres are at x 26 and 78, the middles of the two cells. The centre's y is 21, not
        // 20, because the star reaches 15 up but only about 12 down; it then spans 6 to 33 of the
        // 40.
        starPath(p, s * 52 + 26, 21, 15, 6.5);
        if (s == 1) {
            // The star serves as the clip path of the gradient, which starts at its top point, y
            // 6.
            fillGradient(c, p, 0xFFFFE27A, 0xFFE0A010, 6, 36);
        } else {
            c.setStrokeColor(0xCC9FB4C8);
            c.setLineWidth(1.5);
            c.beginPath();
            c.addPath(p);
            c.strokePath();
        }
    }
}

// A 1 x 2 picture button (rows: up, pressed) with a caption under a simple glyph.
void pictureButton(cg::Context& c, int cw, int ch, const std::string& caption, cg::Color accent,
                   void (*glyph)(cg::Context&, const cg::Rect&, cg::Color)) {
    for (int row = 0; row < 2; ++row) {
        // The row number also serves as the pressed flag below: row 1 gets the lighter plate and
        // uses the accent colour for rim, glyph and caption.
        const double y = row * ch;
        plate(c, cg::Rect(3, y + 3, cw - 6, ch - 6), 10, row ? 0xFF3A4654 : 0xFF2A333D, row ? 0xFF1E252C : 0xFF12171C,
              row ? accent : 0x55FFFFFF);
        // Glyph and caption take shares of the cell's height. With ch 110 the pressed row starts
        // at 110, its glyph box covers 120 to 175 and its caption about 178 to 211, inside the
        // plate that ends at 217.
        glyph(c, cg::Rect(0, y + 10, cw, ch * 0.5), row ? accent : 0xDDFFFFFF);
        label(c, caption, cg::Rect(0, y + ch * 0.62, cw, ch * 0.3), 18, row ? accent : 0xEEFFFFFF);
    }
}

void bars(cg::Context& c, const cg::Rect& r, cg::Color col) {
    c.setFillColor(col);
    // Three bars and two gaps make 52, so half of that left of the middle centres the group: in a
    // 120 wide cell it starts at 34.
    const double w = 12, gap = 8, x0 = r.midX() - (3 * w + 2 * gap) / 2;
    // Shares of the box's height, measured up from its lower edge, so the last bar fills the whole
    // box.
    const double hs[] = {0.45, 0.75, 1.0};
    for (int i = 0; i < 3; ++i)
        c.fillRect(cg::Rect(x0 + i * (w + gap), r.maxY() - r.height() * hs[i], w, r.height() * hs[i]));
}

// An outline with a filled pupil, both centred in the box. The sizes are fixed, so the box needs
// at least 48 x 26 plus the stroke.
void eye(cg::Context& c, const cg::Rect& r, cg::Color col) {
    c.setStrokeColor(col);
    c.setLineWidth(3);
    c.beginPath();
    c.addEllipseInRect(cg::Rect(r.midX() - 24, r.midY() - 13, 48, 26));
    c.strokePath();
    c.setFillColor(col);
    c.beginPath();
    c.addEllipseInRect(cg::Rect(r.midX() - 8, r.midY() - 8, 16, 16));
    c.fillPath();
}

void flow(cg::Context& c, const cg::Rect& r, cg::Color col) {
    c.setStrokeColor(col);
    c.setLineWidth(3);
    for (int i = 0; i < 2; ++i) {
        // dir turns the second arrow round by swapping its ends and its barbs. In a 120 wide cell
        // the upper runs from 34 to 86, and the lower, 20 further down, from 86 to 34 with its
        // barbs ending at x 42.
        double y = r.midY() - 10 + i * 20, dir = i ? -1 : 1;
        double x0 = r.midX() - 26 * dir, x1 = r.midX() + 26 * dir;
        c.beginPath();
        c.moveTo({x0, y});
        c.lineTo({x1, y});
        c.moveTo({x1 - 8 * dir, y - 7});
        c.lineTo({x1, y});
        c.lineTo({x1 - 8 * dir, y + 7});
        c.strokePath();
    }
}

// An upward arrow whose barbs end 14 beside and 14 below the tip. In a 120 high cell the box
// covers 10 to 70, which puts the tip at 18 and the barbs' ends at 32.
void buy(cg::Context& c, const cg::Rect& r, cg::Color col) {
    c.setStrokeColor(col);
    c.setLineWidth(4);
    c.beginPath();
    c.moveTo({r.midX(), r.maxY() - 4});
    c.lineTo({r.midX(), r.minY() + 8});
    c.moveTo({r.midX() - 14, r.minY() + 22});
    c.lineTo({r.midX(), r.minY() + 8});
    c.lineTo({r.midX() + 14, r.minY() + 22});
    c.strokePath();
}

// The counterpart of buy, with the same shaft but the tip at its lower end: at 66 in the same box,
// with the barbs' ends at 52.
void sell(cg::Context& c, const cg::Rect& r, cg::Color col) {
    c.setStrokeColor(col);
    c.setLineWidth(4);
    c.beginPath();
    c.moveTo({r.midX(), r.minY() + 8});
    c.lineTo({r.midX(), r.maxY() - 4});
    c.moveTo({r.midX() - 14, r.maxY() - 18});
    c.lineTo({r.midX(), r.maxY() - 4});
    c.lineTo({r.midX() + 14, r.maxY() - 18});
    c.strokePath();
}

// A cross of two strokes in one path, 28 wide and high around the box's centre whatever the box's
// size.
void cancel(cg::Context& c, const cg::Rect& r, cg::Color col) {
    c.setStrokeColor(col);
    c.setLineWidth(4);
    c.beginPath();
    c.moveTo({r.midX() - 14, r.midY() - 14});
    c.lineTo({r.midX() + 14, r.midY() + 14});
    c.moveTo({r.midX() + 14, r.midY() - 14});
    c.lineTo({r.midX() - 14, r.midY() + 14});
    c.strokePath();
}

void window(cg::Context& c, const cg::Rect& r, cg::Color col) {
    c.setStrokeColor(col);
    c.setLineWidth(3);
    c.strokeRect(cg::Rect(r.midX() - 22, r.midY() - 16, 44, 32));
    c.beginPath();
    c.moveTo({r.midX() - 22, r.midY() - 6});
    c.lineTo({r.midX() + 22, r.midY() - 6});
    c.strokePath();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // The quick menu's four pictures go to this subfolder, the others straight into the folder
    // given.
    const std::string folder = argv[1], trade = folder + "/EntrustTrade";
    // The sizes here repeat the cell sizes inside the drawing functions, 66 x 50 for the keys and
    // 52 x 40 for the star. A change to one side needs the same change on the other.
    bool ok = write(folder, "SeachBtn.png", 3 * 66, 2 * 50, keySheet);
    ok = write(folder, "button_05.png", 2 * 52, 40, star) && ok;
    struct Picture {
        const char* file;
        const char* caption;
        cg::Color accent;
        void (*glyph)(cg::Context&, const cg::Rect&, cg::Color);
    };
    // These cells are 120 x 110 and those of the trade buttons 139 x 120. The bitmap is twice the
    // cell's height, as pictureButton draws the up and pressed rows one above the other.
    for (const Picture& p : {Picture{"jc_rank.png", "涨跌排行", 0xFFFF5A4A, bars},
                             Picture{"jc_board.png", "主力监控", 0xFFFFB040, eye},
                             Picture{"jc_flow.png", "资金流向", 0xFF40C8FF, flow}})
        ok = write(folder, p.file, 120, 2 * 110, [&](cg::Context& c) { pictureButton(c, 120, 110, p.caption, p.accent, p.glyph); }) && ok;
    for (const Picture& p : {Picture{"Popup_Buy.png", "买入", 0xFFFF5A4A, buy},
                             Picture{"Popup_Sell.png", "卖出", 0xFF3CC878, sell},
                             Picture{"Popup_Cancel.png", "撤单", 0xFFFFB040, cancel},
                             Picture{"Popup_Trade.png", "委托交易", 0xFF40C8FF, window}})
        ok = write(trade, p.file, 139, 2 * 120, [&](cg::Context& c) { pictureButton(c, 139, 120, p.caption, p.accent, p.glyph); }) && ok;
    // Any failed picture makes the exit code 1, though the remaining ones were still attempted; 2
    // is kept for wrong usage.
    return ok ? 0 : 1;
}
