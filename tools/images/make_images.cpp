// Draws the UI framework's bundle images: the busy indicator's background and turning icon, the start-up
// progress bar (track row above fill row, 4-pixel caps) and the tree menu's 2 x 2 icon sheet.
// Usage: make-images <folder>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "common/image_kit.h"
#include "graphics/context.h"
#include "graphics/path.h"

namespace {

using imagekit::Draw;
using imagekit::fillGradient;
using imagekit::rounded;
using imagekit::write;

// A dark rounded plate.
void loadBackground(cg::Context& c) {
    fillGradient(c, rounded(cg::Rect(0.5, 0.5, 39, 39), 8), 0xFF3A3A3A, 0xFF101010, 0, 40);
    c.setStrokeColor(0x66FFFFFF);
    c.beginPath();
    c.addPath(rounded(cg::Rect(0.5, 0.5, 39, 39), 8));
    c.strokePath();
}

// Three quarters of a ring with a head dot: clearly turned when rotated by half a turn.
void loadIcon(cg::Context& c) {
    const double pi = 3.14159265358979;
    c.setLineWidth(5);
    c.setLineCap(cg::LineCap::Round);
    for (int i = 0; i < 12; ++i) {
        double a0 = -pi / 2 + i * (1.5 * pi / 12), a1 = a0 + 1.5 * pi / 12;
        c.setStrokeColor(cg::fromRGBA(1, 1, 1, 0.15 + 0.85 * i / 11.0));
        c.beginPath();
        c.addArc({20, 20}, 13, a0, a1, false);
        c.strokePath();
    }
    c.setFillColor(cg::kWhite);
    c.fillEllipseInRect(cg::Rect(20 + 13 * std::cos(pi) - 4, 20 + 13 * std::sin(pi) - 4, 8, 8));
}

// Upper row: the track; lower row: the fill. Each row has 4-pixel caps and a middle that tiles.
void progressBar(cg::Context& c) {
    const int w = 500, row = 15;
    // Track: a dark groove with rounded ends.
    fillGradient(c, rounded(cg::Rect(0, 0, w, row), 4), 0xFF202020, 0xFF4A4A4A, 0, row);
    c.setStrokeColor(0x55000000);
    c.beginPath();
    c.addPath(rounded(cg::Rect(0.5, 0.5, w - 1, row - 1), 4));
    c.strokePath();
    c.setFillColor(0x33FFFFFF);
    c.fillRect(cg::Rect(4, row - 2, w - 8, 1));
    // Fill: a glossy orange band (the middle is uniform along x, so tiles join seamlessly).
    fillGradient(c, rounded(cg::Rect(0, row, w, row), 4), 0xFFFFC060, 0xFFE06A00, row, 2 * row);
    c.setFillColor(0x66FFFFFF);
    c.fillRect(cg::Rect(3, row + 2, w - 6, 4));
}

// 2 x 2 cells of 20: column 0 branch (closed: arrow right; open: arrow down), column 1 leaf
// (unselected: ring; selected: filled dot). Row 0 closed or unselected, row 1 open or selected.
void menuIcons(cg::Context& c) {
    const double s = 20;
    auto triangle = [&](double ox, double oy, bool down) {
        c.beginPath();
        if (down) {
            c.moveTo({ox + 4, oy + 6});
            c.lineTo({ox + 16, oy + 6});
            c.lineTo({ox + 10, oy + 15});
        } else {
            c.moveTo({ox + 6, oy + 4});
            c.lineTo({ox + 15, oy + 10});
            c.lineTo({ox + 6, oy + 16});
        }
        c.closePath();
        c.fillPath();
    };
    c.setFillColor(0xDDFFFFFF);
    triangle(0, 0, false);
    c.setFillColor(0xFFFFFF66);
    triangle(0, s, true);
    c.setStrokeColor(0xBBFFFFFF);
    c.setLineWidth(2);
    c.strokeEllipseInRect(cg::Rect(s + 5, 5, 10, 10));
    c.setFillColor(0xFF66FFFF);
    c.fillEllipseInRect(cg::Rect(s + 4, s + 4, 12, 12));
    c.setStrokeColor(cg::kWhite);
    c.strokeEllipseInRect(cg::Rect(s + 4, s + 4, 12, 12));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    bool ok = write(folder, "loadBG.png", 40, 40, loadBackground);
    ok = write(folder, "loadICON.png", 40, 40, loadIcon) && ok;
    ok = write(folder, "waitIconC.png", 500, 30, progressBar) && ok;
    ok = write(folder, "statu_02.png", 40, 40, menuIcons) && ok;
    return ok ? 0 : 1;
}
