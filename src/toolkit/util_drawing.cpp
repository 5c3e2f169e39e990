// Util operations that measure text or build paths and images with the graphics layer.
#include <algorithm>
#include <cmath>

#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/text.h"
#include "toolkit/util.h"

// Measures before testing the size, so a starting size of 8 or less comes back unchanged, and at 8
// the text may still be too wide. The fraction of the measured width is dropped: 100.9 fits a
// width of 100.
void Util::GetTextAutoSize(std::optional<std::string_view> text, int width, int& size) {
    if (!text) return;
    for (;;) {
        auto font = cg::Font::boldSystemFont(size);
        cg::Size measured = cg::measureText(*text, *font, cg::Size(2.0 * width, 0), cg::LineBreakMode::Clip);
        if (std::trunc(measured.width) <= width || size <= 8) return;
        --size;
    }
}

void Util::addRoundedRectToPath(cg::Context& context, const cg::Rect& rect, float ovalWidth, float ovalHeight,
                                int cLT, int cLB, int cRT, int cRB) {
    // Also keeps the divisions by the oval sizes below from dividing by zero.
    if (ovalWidth == 0 || ovalHeight == 0) {
        context.addRect(rect);
        return;
    }
    context.save();
    context.translate(rect.minX(), rect.minY());
    // One unit now equals one oval, so a plain radius of 1 comes out elliptic. A 100 by 50
    // rectangle with ovals of 10 becomes 10 by 5 units.
    context.scale(ovalWidth, ovalHeight);
    const double fw = rect.width() / ovalWidth, fh = rect.height() / ovalHeight;
    // Starts halfway up the right edge, so that each corner is joined by a straight run, and goes
    // round by way of the top.
    context.moveTo({fw, fh / 2});
    context.addArcToPoint({fw, fh}, {fw / 2, fh}, double(cRT));
    context.addArcToPoint({0, fh}, {0, fh / 2}, double(cLT));
    context.addArcToPoint({0, 0}, {fw / 2, 0}, double(cLB));
    context.addArcToPoint({fw, 0}, {fw, fh / 2}, double(cRB));
    context.closePath();
    context.restore();
}

void Util::AddRoundedRectFrameToPath(cg::Context& context, const cg::Rect& rect, unsigned radius, unsigned size) {
    const double m = std::min(rect.width(), rect.height());
    const double s = size;
    // Returns before beginPath, so a frame that does not fit leaves the context's current path as
    // it was.
    if (m <= 0 || m - 2 * s <= 0) return;
    // Limited to half the shorter side. For 100 by 40, radius 30 and size 5, outer is 20 and inner
    // 15, which keeps the two curves concentric.
    const double outer = std::min(double(radius), m / 2);
    const double inner = outer - s > 0 ? outer - s : 0;
    const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY(), maxY = rect.maxY();

    context.beginPath();
    context.moveTo({rect.midX(), maxY});
    context.addArcToPoint({maxX, maxY}, {maxX, minY}, outer);
    context.addArcToPoint({maxX, minY}, {minX, minY}, outer);
    context.addArcToPoint({minX, minY}, {minX, maxY}, outer);
    context.addArcToPoint({minX, maxY}, {rect.midX(), maxY}, outer);
    context.closePath();

    const double iMinX = minX + s, iMaxX = maxX - s, iMinY = minY + s, iMaxY = maxY - s;
    // Heads left where the outer outline headed right, so the windings cancel inside the hole.
    context.moveTo({rect.midX(), iMaxY});
    context.addArcToPoint({iMinX, iMaxY}, {iMinX, iMinY}, inner);
    context.addArcToPoint({iMinX, iMinY}, {iMaxX, iMinY}, inner);
    context.addArcToPoint({iMaxX, iMinY}, {iMaxX, iMaxY}, inner);
    context.addArcToPoint({iMaxX, iMaxY}, {rect.midX(), iMaxY}, inner);
    context.closePath();
}

std::shared_ptr<const cg::Image> Util::createRoundedRectImage(const cg::Image& image, cg::Size size) {
    // Fractions of a pixel are dropped: 20.9 becomes 20.
    const int w = int(size.width), h = int(size.height);
    auto bitmap = cg::Context::createBitmap(w, h, cg::Origin::BottomLeft);
    if (!bitmap) return nullptr;
    const cg::Rect all(0, 0, w, h);
    addRoundedRectToPath(*bitmap, all, 10, 10, 1, 1, 1, 1);
    // Has to come before the drawing, as a clip affects only what is drawn after it.
    bitmap->clip();
    bitmap->drawImage(all, image);
    return bitmap->makeImage();
}
