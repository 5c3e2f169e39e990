/*
 * Puts outlines, gradients, lines and image pieces into the caller's context and keeps no state of
 * its own. Some rectangles are only carriers for four numbers, such as corner radii or the two
 * ends of a line. Clips and line settings are undone before returning, except for the clip of
 * FPTCL without sCG.
 */
#include "ui/UIDraw.h"

void UIDraw::CreateRectRoundedBtnPath(cg::Path& path, const cg::Rect& r, const cg::Rect& k) {
    double x0 = r.minX(), x1 = r.maxX(), y0 = r.minY(), y1 = r.maxY();
    // Starting in the middle of an edge keeps the start point clear of the corners; each arc call
    // adds the straight piece leading to its corner, and closing the path draws the last half
    // edge.
    path.moveTo({r.midX(), y0});
    path.addArcToPoint({x1, y0}, {x1, r.midY()}, k.size.width);
    path.addArcToPoint({x1, y1}, {r.midX(), y1}, k.size.height);
    path.addArcToPoint({x0, y1}, {x0, r.midY()}, k.origin.y);
    path.addArcToPoint({x0, y0}, {r.midX(), y0}, k.origin.x);
    path.closeSubpath();
}

void UIDraw::FPTCL(cg::Context& c, const cg::Path& path, const cg::Rect& r, cg::Color c1, cg::Color c2, bool sCG,
                   unsigned options) {
    if (sCG) c.save();
    c.addPath(path);
    c.clip();
    // A zero width or height keeps the colours constant along that axis: {0, 0, 0, 40} shades from
    // top to bottom only.
    c.drawLinearGradient(cg::Gradient(c1, c2), r.origin, {r.origin.x + r.size.width, r.origin.y + r.size.height},
                         options);
    if (sCG) c.restore();
}

void UIDraw::FPTCR(cg::Context& c, const cg::Path& path, const cg::Rect& r, cg::Point radius, cg::Color c1,
                   cg::Color c2, unsigned options) {
    c.save();
    c.addPath(path);
    c.clip();
    c.drawRadialGradient(cg::Gradient(c1, c2), r.origin, radius.x, {r.size.width, r.size.height}, radius.y, options);
    c.restore();
}

void UIDraw::FPOCL(cg::Context& c, const cg::Path& path, cg::Color color) {
    c.setFillColor(color);
    c.addPath(path);
    c.fillPath();
}

void UIDraw::PRTL(cg::Context& c, const cg::Rect& p, cg::Color color, int width, cg::Size dash) {
    c.save();
    c.setLineWidth(width);
    if (dash.width != 0 || dash.height != 0) c.setLineDash(0, {dash.width, dash.height});
    c.setStrokeColor(color);
    c.beginPath();
    c.moveTo(p.origin);
    c.lineTo({p.size.width, p.size.height});
    c.strokePath();
    c.restore();
}

void UIDraw::DIAW(cg::Context& c, const cg::Image& image, const cg::Rect& drect, const cg::Rect& srect,
                  const cg::Path* path, bool tiled) {
    cg::ImageRef piece = image.crop(srect);
    // Leaving before save keeps the save and restore calls paired.
    if (!piece) return;
    c.save();
    // The clip is set before the flip below, so the path is read in the caller's coordinates. An
    // empty path is passed over, since clipping to it would hide the whole image.
    if (path && !path->isEmpty()) {
        c.addPath(*path);
        c.clip();
    }
    c.translate(0, drect.size.height);
    c.scale(1, -1);
    if (tiled) c.drawTiledImage(drect, *piece);
    else c.drawImage(drect, *piece);
    c.restore();
}
