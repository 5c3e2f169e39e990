// Draws the bundle images of the trade login: the back button of the popup's title bar (a plate with a
// point on its left) and the remember-account switch (an empty box and a ticked one), each in a normal and
// a pressed or selected look.
// Usage: make-login-images <EntrustTrade folder>
#include <cstdio>
#include <string>

#include "common/image_kit.h"
#include "graphics/context.h"
#include "graphics/path.h"

namespace {

using imagekit::fillGradient;
using imagekit::write;

// 78 x 27: a dark plate whose left end is a point, like a back button of a bar.
void backButton(cg::Context& c, bool pressed) {
    const double w = 78, h = 27, tip = 12, r = 5;
    cg::Path p;
    p.moveTo({0.5, h / 2});
    p.lineTo({tip, 0.5});
    p.addArcToPoint({w - 0.5, 0.5}, {w - 0.5, h / 2}, r);
    p.addArcToPoint({w - 0.5, h - 0.5}, {w / 2, h - 0.5}, r);
    p.lineTo({tip, h - 0.5});
    p.closeSubpath();
    fillGradient(c, p, pressed ? 0xFF44474C : 0xFF7A7D82, pressed ? 0xFF2A2C30 : 0xFF4E5157, 0, h);
    c.setStrokeColor(0xCC1A1A1A);
    c.setLineWidth(1);
    c.addPath(p);
    c.strokePath();
}

// 18 x 18: a white box, ticked when selected.
void selecter(cg::Context& c, bool selected) {
    cg::Rect box(1.5, 1.5, 15, 15);
    fillGradient(c, imagekit::rounded(box, 3), 0xFFFFFFFF, 0xFFD8D8D8, 0, 18);
    c.setStrokeColor(0xFF505050);
    c.setLineWidth(1);
    c.addPath(imagekit::rounded(box, 3));
    c.strokePath();
    if (!selected) return;
    c.setStrokeColor(0xFFE07000);
    c.setLineWidth(2.5);
    c.setLineCap(cg::LineCap::Round);
    c.beginPath();
    c.moveTo({4.5, 9.5});
    c.lineTo({8, 13});
    c.lineTo({14, 5});
    c.strokePath();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <EntrustTrade folder>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    bool ok = true;
    ok &= write(out, "Btn_Back_Normal.png", 78, 27, [](cg::Context& c) { backButton(c, false); });
    ok &= write(out, "Btn_Back_Down.png", 78, 27, [](cg::Context& c) { backButton(c, true); });
    ok &= write(out, "Btn_Selecter_unSelected.png", 18, 18, [](cg::Context& c) { selecter(c, false); });
    ok &= write(out, "Btn_Selecter_Selected.png", 18, 18, [](cg::Context& c) { selecter(c, true); });
    return ok ? 0 : 1;
}
