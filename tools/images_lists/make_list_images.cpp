// Draws the quote lists' bundle images: the row status dot (off, lit), the row buttons (details,
// constituents, move, delete) and the move and synchronisation dialogs' buttons. (The pull indicator's
// arrow, icon90.png, is the trade images' one.)
// Usage: make-list-images <folder>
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

// Two cells of 10 x 10: a dim dot, a lit one (the row whose small window is open).
void statusDots(cg::Context& c) {
    c.setFillColor(0x66FFFFFF);
    c.fillEllipseInRect(cg::Rect(2, 2, 6, 6));
    // The second cell starts at x 10. Both dots are centred in their cells, at (5, 5) and (15, 5),
    // so the dot grows from 6 to 8 without shifting when the state changes.
    c.setFillColor(0xFFFFC030);
    c.fillEllipseInRect(cg::Rect(11, 1, 8, 8));
}

// A row button of 58 x 40: a caption on a small plate in the accent colour.
void rowButton(cg::Context& c, const std::string& caption, cg::Color top, cg::Color bottom) {
    // The plate leaves a clear margin of 4 at the sides and 6 above and below in the 58 x 40
    // picture. The caption uses the same rectangle, which centres it on the plate.
    plate(c, cg::Rect(4, 6, 50, 28), 6, top, bottom, 0x66FFFFFF);
    label(c, caption, cg::Rect(4, 6, 50, 28), 14, 0xFFFFFFFF);
}

// A dialog button: a glyph over a caption.
void dialogButton(cg::Context& c, double w, double h, const std::string& caption, void (*glyph)(cg::Context&, const cg::Rect&)) {
    plate(c, cg::Rect(2, 2, w - 4, h - 4), 8, 0xFF4A5663, 0xFF222A33, 0x77FFFFFF);
    // The glyph and caption boxes scale with h, so one layout serves both heights: for 60 the
    // glyph gets y 6 to 36 and the caption about 35 to 55, for 68 they get 6 to 40 and about 39 to
    // 63.
    glyph(c, cg::Rect(0, 6, w, h * 0.5));
    label(c, caption, cg::Rect(0, h * 0.58, w, h * 0.34), 14, 0xFFFFFFFF);
}

// Draws a vertical arrow in r, swapping the roles of t and b for the direction. In a 68 x 60
// button r spans y 6 to 36, so t is 9 and b is 33: an up arrow runs from 33 to its tip at 9, with
// barbs ending at (26, 17) and (42, 17).
void arrowPath(cg::Context& c, const cg::Rect& r, bool up, bool bar) {
    const double x = r.midX(), t = r.minY() + 3, b = r.maxY() - 3;
    c.setStrokeColor(0xEEFFFFFF);
    c.setLineWidth(3);
    c.beginPath();
    c.moveTo({x, up ? b : t});
    c.lineTo({x, up ? t : b});
    c.moveTo({x - 8, up ? t + 8 : b - 8});
    c.lineTo({x, up ? t : b});
    c.lineTo({x + 8, up ? t + 8 : b - 8});
    if (bar) {
        // The bar lies one unit beyond the tip, on the side the arrow points to, and marks the
        // move as going all the way to the end.
        c.moveTo({x - 12, up ? t - 1 : b + 1});
        c.lineTo({x + 12, up ? t - 1 : b + 1});
    }
    c.strokePath();
}

// These wrappers fix the flags, because a dialog button takes a plain function pointer with only
// the context and the box.
void toTop(cg::Context& c, const cg::Rect& r) { arrowPath(c, r, true, true); }
void up(cg::Context& c, const cg::Rect& r) { arrowPath(c, r, true, false); }
void down(cg::Context& c, const cg::Rect& r) { arrowPath(c, r, false, false); }
void toBottom(cg::Context& c, const cg::Rect& r) { arrowPath(c, r, false, true); }

void cloud(cg::Context& c, const cg::Rect& r, bool upload) {
    c.setFillColor(0xCCFFFFFF);
    // The three ellipses differ in size but all end at midY + 8, which gives the cloud a level
    // base.
    c.fillEllipseInRect(cg::Rect(r.midX() - 18, r.midY() - 6, 20, 14));
    c.fillEllipseInRect(cg::Rect(r.midX() - 8, r.midY() - 12, 22, 20));
    c.fillEllipseInRect(cg::Rect(r.midX() + 4, r.midY() - 4, 16, 12));
    // Drawn after the cloud so that it lies on top. The arrow's lower end is at midY + 15, 7 below
    // the cloud's base, and stays visible there.
    arrowPath(c, cg::Rect(r.midX() - 10, r.midY() - 4, 20, 22), upload, false);
}
void uploadGlyph(cg::Context& c, const cg::Rect& r) { cloud(c, r, true); }
void downloadGlyph(cg::Context& c, const cg::Rect& r) { cloud(c, r, false); }
void mergeGlyph(cg::Context& c, const cg::Rect& r) {
    c.setStrokeColor(0xEEFFFFFF);
    c.setLineWidth(3);
    c.beginPath();
    // Two branches meet at the centre of the box and go on as one stem, so the centre point is
    // shared by both subpaths.
    c.moveTo({r.midX() - 16, r.minY() + 4});
    c.lineTo({r.midX(), r.midY()});
    c.lineTo({r.midX() + 16, r.minY() + 4});
    c.moveTo({r.midX(), r.midY()});
    c.lineTo({r.midX(), r.maxY() - 2});
    c.strokePath();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = write(folder, "statu_01.png", 20, 10, statusDots);
    struct RowButton {
        const char* file;
        const char* caption;
        cg::Color top, bottom;
    };
    // write comes first in the && chain, so each button is attempted even if an earlier one
    // failed. 58 x 40 must match the fixed rectangles in rowButton.
    for (const RowButton& b : {RowButton{"button_01.png", "详情", 0xFF4C8FD6, 0xFF1F4F86},
                               RowButton{"button_04.png", "成份", 0xFF5AAE6A, 0xFF2B6A38},
                               RowButton{"button_08.png", "位置", 0xFFD69C3C, 0xFF8A5A14},
                               RowButton{"button_09.png", "删除", 0xFFD65A4C, 0xFF86261F}})
        ok = write(folder, b.file, 58, 40, [&](cg::Context& c) { rowButton(c, b.caption, b.top, b.bottom); }) && ok;
    struct DialogButton {
        const char* file;
        const char* caption;
        void (*glyph)(cg::Context&, const cg::Rect&);
        // Used both as the bitmap's height and for dialogButton's layout, so the two cannot drift
        // apart. The move buttons use 60, the synchronisation ones 68.
        int h;
    };
    for (const DialogButton& b : {DialogButton{"button_b1.png", "置顶", toTop, 60}, DialogButton{"button_b2.png", "上移", up, 60},
                                  DialogButton{"button_b3.png", "下移", down, 60},
                                  DialogButton{"button_b4.png", "置底", toBottom, 60},
                                  DialogButton{"button_b5.png", "上传", uploadGlyph, 68},
                                  DialogButton{"button_b6.png", "下载", downloadGlyph, 68},
                                  DialogButton{"button_b7.png", "合并", mergeGlyph, 68}})
        ok = write(folder, b.file, 68, b.h, [&](cg::Context& c) { dialogButton(c, 68, b.h, b.caption, b.glyph); }) && ok;
    return ok ? 0 : 1;
}
