/*
 * Draws filled and stroked paths, gradients, text and images on a caller's graphics context, and
 * builds the outlines of buttons, arrows, trapezia and triangles. The path builders append to a
 * path owned by the caller, which can then be handed to the fill, stroke, clip or image functions.
 * Some functions save and restore the context around their settings while others leave them in
 * force, so callers must know which kind they use. Several take a cg::Rect as a mere bundle of
 * four numbers, such as two points or four corner radii.
 */
#include "toolkit/draw_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "foundation/number.h"
#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "uikit/application.h"  // the emulated device's system version (inline, nothing to link)

namespace {

// 0 and every value other than 1 and 2 mean left.
cg::TextAlignment alignment(int align) {
    switch (align) {
    case 1: return cg::TextAlignment::Center;
    case 2: return cg::TextAlignment::Right;
    default: return cg::TextAlignment::Left;
    }
}

// Older systems drew text shadows at twice the offset.
void setTextShadow(cg::Context& ctx) {
    const double offset = ns::floatValue(ui::Device::systemVersion()) >= 5.0f ? 1 : 2;
    ctx.setShadow(cg::Size(offset, offset), 0, cg::kBlack);
}

cg::Size measured(std::optional<std::string_view> tt, const cg::Font& font) {
    return tt ? cg::measureText(*tt, font) : cg::Size();
}

// The outlines start with a short run from the middle of the min-y edge towards max x; on a rectangle too
// narrow for it the run would pass the corner and the corner's arc would bulge outside the rectangle, so it
// stops where the corner's arc begins.
double leadEnd(const cg::Rect& r, double radius) {
    // Never left of the middle. For a rectangle from x 0 with radius 6, width 100 gives min(60,
    // 94) = 60, while width 30 gives min(25, 24) = 24.
    return std::min(r.midX() + 10, std::max(r.midX(), r.maxX() - radius));
}

// The fields are views into `s` and live no longer than its characters. Empty fields are kept, so
// "a||b" gives three, and an empty string gives one empty field.
std::vector<std::string_view> splitFields(std::string_view s) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        size_t bar = s.find('|', start);
        fields.push_back(s.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) return fields;
        start = bar + 1;
    }
}

}  // namespace

// ---- Fills and strokes ----

void DrawTool::FPOCL(cg::Context& ctx, const cg::Path& path, cg::Color color) {
    // No save here: the fill colour stays set on the context afterwards.
    ctx.setFillColor(color);
    ctx.addPath(path);
    ctx.fillPath();
}

void DrawTool::FPTCL(cg::Context& ctx, const cg::Path& path, const cg::Rect& rect, cg::Color C1, cg::Color C2,
                     bool sCG, unsigned DO) {
    // With sCG false the clip to `path` remains in force after the call, and the caller has to
    // bracket it.
    if (sCG) ctx.save();
    ctx.addPath(path);
    ctx.clip();
    // The ramp runs along the diagonal from the origin of `rect` to its opposite corner.
    ctx.drawLinearGradient(cg::Gradient(C1, C2), rect.origin,
                           cg::Point(rect.origin.x + rect.size.width, rect.origin.y + rect.size.height), DO);
    if (sCG) ctx.restore();
}

void DrawTool::FPTCR(cg::Context& ctx, const cg::Path& path, const cg::Rect& rect, cg::Point radius, cg::Color C1,
                     cg::Color C2, unsigned DO) {
    ctx.save();
    ctx.addPath(path);
    ctx.clip();
    // `rect` is two centres here, not an area: its origin is the start centre and its size holds
    // the coordinates of the end centre. radius.x and radius.y are the radii at the start and at
    // the end.
    ctx.drawRadialGradient(cg::Gradient(C1, C2), rect.origin, radius.x,
                           cg::Point(rect.size.width, rect.size.height), radius.y, DO);
    ctx.restore();
}

void DrawTool::PRTL(cg::Context& ctx, const cg::Rect& linePos, cg::Color color, int width, cg::Size dash) {
    ctx.save();
    ctx.setLineWidth(width);
    // A zero dash size means a solid line.
    if (dash != cg::Size()) ctx.setLineDash(0, {dash.width, dash.height});
    ctx.setStrokeColor(color);
    ctx.moveTo(linePos.origin);
    // The size of linePos is the end point, not an extent: (10, 20, 110, 20) draws from (10, 20)
    // to (110, 20).
    ctx.lineTo(cg::Point(linePos.size.width, linePos.size.height));
    ctx.strokePath();
    ctx.restore();
}

// Antialiasing, line width and stroke colour are not restored and carry over to later drawing.
void DrawTool::SPWC(cg::Context& ctx, const cg::Path& path, cg::Color color, int width, bool antialia) {
    ctx.setShouldAntialias(antialia);
    ctx.setLineWidth(width);
    ctx.setStrokeColor(color);
    ctx.addPath(path);
    ctx.strokePath();
}

// rect2 and rect3 each carry four numbers for the left, top, right and bottom edges, in the order
// x, y, width, height: band widths in rect2, gradient lengths in rect3. rect1 is the panel itself.
void DrawTool::ShadowRectByColor(cg::Context& ctx, const cg::Rect& rect1, const cg::Rect& rect2,
                                 const cg::Rect& rect3, cg::Color color1, cg::Color color2, int round) {
    const cg::Gradient inward(color1, color2), outward(color2, color1);
    ctx.save();
    // `round` is only a switch; the corner radius is 6 whatever its value.
    if (round != 0) {
        cg::Path outline;
        CreateRectRoundedBtnPath(outline, rect1, cg::Rect(6, 6, 6, 6));
        ctx.addPath(outline);
        ctx.clip();
    } else {
        ctx.clipToRect(rect1);
    }
    const double x = rect1.origin.x, y = rect1.origin.y;
    // Each band's ramp is as long as the band and starts outside the edge by the gradient length less the
    // band width; painting on past the end leaves the rest of the panel to the later bands.
    const double left = x - (rect3.origin.x - rect2.origin.x);
    ctx.drawLinearGradient(inward, {left, y}, {left + rect2.origin.x, y}, cg::kGradientDrawsAfterEnd);
    const double top = y - (rect3.origin.y - rect2.origin.y);
    ctx.drawLinearGradient(inward, {x, top}, {x, top + rect2.origin.y}, cg::kGradientDrawsAfterEnd);
    // Mirrors the left band with the colours swapped: for width 100, band 8 and length 10 the ramp
    // runs from 94 to 102, reaching color1 beyond the edge.
    const double right = x + rect1.size.width - rect2.size.width + (rect3.size.width - rect2.size.width);
    ctx.drawLinearGradient(outward, {right, y}, {right + rect2.size.width, y}, cg::kGradientDrawsAfterEnd);
    const double bottom = y + rect1.size.height - rect2.size.height + (rect3.size.height - rect2.size.height);
    ctx.drawLinearGradient(outward, {x, bottom}, {x, bottom + rect2.size.height}, cg::kGradientDrawsAfterEnd);
    ctx.restore();
}

// ---- Text ----

void DrawTool::PRTT(cg::Context& ctx, const cg::Rect& rc, std::optional<std::string_view> tt, cg::Color color,
                    int align, const cg::Font& font, bool sd) {
    if (!tt) return;
    const cg::Size size = cg::measureText(*tt, font);
    cg::Rect box = rc;
    // A zero width or height takes the measured text size. With a fitted width the alignment no
    // longer moves the text.
    if (box.size.width == 0) box.size.width = size.width;
    if (box.size.height == 0) box.size.height = size.height;
    ctx.save();
    if (sd) setTextShadow(ctx);
    ctx.setFillColor(color);
    cg::drawText(ctx, *tt, box, font, cg::LineBreakMode::Clip, alignment(align));
    ctx.restore();
}

// `pos` is both input and output: it is where the text is drawn and is then moved on for the next
// call. Absent text draws nothing and counts as size zero, but the move still happens.
void DrawTool::PRTT(cg::Context& ctx, cg::Point& pos, cg::Point sp, std::optional<std::string_view> tt,
                    cg::Color color, int align, const cg::Font& font, bool sd) {
    const cg::Size size = measured(tt, font);
    if (tt) {
        ctx.save();
        if (sd) setTextShadow(ctx);
        ctx.setFillColor(color);
        cg::drawText(ctx, *tt, cg::Rect(pos, size), font, cg::LineBreakMode::WordWrap, alignment(align));
        ctx.restore();
    }
    // A step of 0 or more is a plain distance. A negative one moves past the text plus a gap of
    // its whole part less 1: for a text 30 wide, -1 moves by 30 and -5 by 34.
    auto step = [](double by, double extent) { return by >= 0 ? by : extent + std::abs(int(by)) - 1; };
    pos.x += step(sp.x, size.width);
    pos.y += step(sp.y, size.height);
}

// Lays out cells given as "text|width|hex colour|align|break", the last field being optional. A
// cell is drawn at the running position, which then moves right or to a new row.
void DrawTool::PRTT(cg::Context& ctx, cg::Point pos, const std::vector<std::string>& arr, int itemH,
                    const cg::Font& font, bool sd) {
    cg::Point at = pos;
    for (const std::string& item : arr) {
        const std::vector<std::string_view> f = splitFields(item);
        if (f.size() < 4) continue;  // not a cell: nothing to draw and no width to move by
        double width = ns::intValue(f[1]);
        // Width 0 means as wide as the text; it is measured here too because the next cell starts
        // after it.
        if (width == 0) width = f[0].empty() ? 0 : cg::measureText(f[0], font).width;
        const cg::Color color = ns::scanHexInt(f[2]).value_or(0);
        // Anything other than "L" or "R", an empty field included, centres the text.
        const int align = f[3] == "L" ? 0 : f[3] == "R" ? 2 : 1;
        const int brk = f.size() > 4 ? ns::intValue(f[4]) : 0;

        PRTT(ctx, cg::Rect(at.x, at.y, width, itemH), f[0], color, align, font, sd);
        if (brk == 0) {
            at.x += width;
        } else {
            at.x = pos.x;
            // A break starts a new row at the first column. With itemH 20, break 1 moves down by
            // 20, 3 by 22 and -2 by 18, so a negative value pulls the rows together.
            at.y += itemH + (brk > 0 ? brk - 1 : brk);
        }
    }
}

// ---- Images ----

void DrawTool::DIAW(cg::Context& ctx, const cg::ImageRef& imgref, const cg::Rect& drect, const cg::Rect& srect,
                    const cg::Path* path, bool Tiled) {
    if (!imgref) return;
    // srect selects the part of the image to show; if cropping yields no image, nothing is drawn.
    cg::ImageRef part = imgref->crop(srect);
    if (!part) return;
    ctx.save();
    // The clip is set before the axis is flipped below, so `path` is in the caller's coordinates.
    if (path && !path->isEmpty()) {
        ctx.addPath(*path);
        ctx.clip();
    }
    // Together with the scale this maps y to height - y, turning the image over: for height 40, y
    // 0 goes to 40 and 40 to 0.
    ctx.translate(0, drect.size.height);
    ctx.scale(1, -1);
    if (Tiled)
        ctx.drawTiledImage(drect, *part);
    else
        ctx.drawImage(drect, *part);
    ctx.restore();
}

// ---- Path builders ----

void DrawTool::APTP(cg::Path& path, cg::Point pt) {
    // The first point has to open the subpath, as a line needs a current point to start from.
    if (path.isEmpty())
        path.moveTo(pt);
    else
        path.lineTo(pt);
}

// `corners` holds four radii: size.width for the corner at max x, min y, size.height for max x,
// max y, origin.y for min x, max y and origin.x for min x, min y.
void DrawTool::CreateRectRoundedBtnPath(cg::Path& path, const cg::Rect& rect, const cg::Rect& corners) {
    const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY(), maxY = rect.maxY();
    // Starting in the middle of an edge leaves all four corners to arcs, each joined to the one
    // before by a straight side.
    path.moveTo({rect.midX(), minY});
    path.lineTo({leadEnd(rect, corners.size.width), minY});
    path.addArcToPoint({maxX, minY}, {maxX, maxY}, corners.size.width);
    path.addArcToPoint({maxX, maxY}, {minX, maxY}, corners.size.height);
    path.addArcToPoint({minX, maxY}, {minX, minY}, corners.origin.y);
    path.addArcToPoint({minX, minY}, {rect.midX(), minY}, corners.origin.x);
    path.closeSubpath();
}

// The tip lies at min x, half-way up, and headSize is how far the head reaches back from it. For a
// `way` other than 1 or 2 no outline is added.
void DrawTool::CreateArrowRoundedBtnPath(cg::Path& path, const cg::Rect& rect, int way, int headSize) {
    if (way == 1 || way == 2) {
        const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY(), maxY = rect.maxY();
        const double h = headSize;
        path.moveTo({rect.midX(), minY});
        path.lineTo({leadEnd(rect, 6), minY});
        path.addArcToPoint({maxX, minY}, {maxX, maxY}, 6);
        path.addArcToPoint({maxX, maxY}, {minX + h, maxY}, 6);
        // The two shoulders get radius 10 and the tip between them 4.
        path.addArcToPoint({minX + h, maxY}, {minX, rect.midY()}, 10);
        path.addArcToPoint({minX, rect.midY()}, {minX + h, minY}, 4);
        path.addArcToPoint({minX + h, minY}, {rect.midX(), minY}, 10);
    }
    path.closeSubpath();
}

// Returns the rectangle the outline was built in: `rect` itself, or the smaller one when insize is
// positive, so that content can be fitted to it.
cg::Rect DrawTool::CreatetTrapeziaPath(cg::Path& path, const cg::Rect& rect, float sw, int way, int corner,
                                       int insize) {
    cg::Rect r = rect;
    double s = sw;
    if (insize > 0) {
        constexpr double kDegree = std::numbers::pi / 180;
        const double width = rect.size.width;
        // A rectangle without width has no slant angle (and nothing to scale the slant by).
        const double a = width != 0 ? std::atan(sw / width) / kDegree : 0;
        const double t = std::tan((90 - a) / 2 * kDegree);
        // The corner at the long edge is 90 - a degrees wide, and an inset along both its sides
        // shifts it by insize / tan(half of that). With sw 20, width 100 and insize 5, a is about
        // 11.3 and dy about 6.1; with sw 0, dy equals insize.
        const double dy = insize / t;
        r = cg::Rect(rect.origin.x + insize, rect.origin.y + dy, width - 2.0 * insize, rect.size.height - 2 * dy);
        // Scales the slant with the width to keep the slope: in the same example 20 * 90 / 100 =
        // 18.
        s = width != 0 ? sw * r.size.width / width : 0;
    }
    const double minX = r.minX(), maxX = r.maxX(), minY = r.minY(), maxY = r.maxY();
    const double rad = corner;
    // `way` names the side the short edge lies on: 1 max x, 2 max y, 3 min x, 4 min y. Only the
    // two corners of the short edge are rounded; the long edge keeps sharp ones.
    switch (way) {
    case 1:
        path.moveTo({minX, minY});
        path.addArcToPoint({maxX, minY + s}, {maxX, maxY - s}, rad);
        path.addArcToPoint({maxX, maxY - s}, {minX, maxY}, rad);
        path.lineTo({minX, maxY});
        path.lineTo({minX, minY});
        break;
    case 2:
        path.moveTo({minX, minY});
        path.addArcToPoint({minX + s, maxY}, {maxX - s, maxY}, rad);
        path.addArcToPoint({maxX - s, maxY}, {maxX, minY}, rad);
        path.lineTo({maxX, minY});
        path.lineTo({minX, minY});
        break;
    case 3:
        path.moveTo({maxX, maxY});
        path.addArcToPoint({minX, maxY - s}, {minX, minY + s}, rad);
        path.addArcToPoint({minX, minY + s}, {maxX, minY}, rad);
        path.lineTo({maxX, minY});
        path.lineTo({maxX, maxY});
        break;
    case 4:
        path.moveTo({maxX, maxY});
        path.addArcToPoint({maxX - s, minY}, {minX + s, minY}, rad);
        path.addArcToPoint({minX + s, minY}, {minX, maxY}, rad);
        path.lineTo({minX, maxY});
        path.lineTo({maxX, maxY});
        break;
    default: break;
    }
    path.closeSubpath();
    return r;
}

void DrawTool::CreateTrianglePath(cg::Path& path, const cg::Rect& rect, int way) {
    const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY(), maxY = rect.maxY();
    const double midX = rect.midX(), midY = rect.midY();
    // The numbers follow the trapezium: the tip points to max x, max y, min x or min y for 1 to 4.
    // Other values add no lines.
    switch (way) {
    case 1: path.addLines({{minX, minY}, {maxX, midY}, {minX, maxY}}); break;
    case 2: path.addLines({{minX, minY}, {maxX, minY}, {midX, maxY}}); break;
    case 3: path.addLines({{minX, midY}, {maxX, minY}, {maxX, maxY}}); break;
    case 4: path.addLines({{midX, minY}, {maxX, maxY}, {minX, maxY}}); break;
    default: break;
    }
    path.closeSubpath();
}
