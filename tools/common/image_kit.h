#pragma once
// Drawing helpers shared by the image generators: a bitmap written to PNG, rounded plates, gradient fills.
#include <cstdio>
#include <functional>
#include <string>

#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/path.h"
#include "graphics/text.h"

namespace imagekit {

using Draw = std::function<void(cg::Context&)>;

// Draws a w x h image (top-left origin) and writes it as folder/name.
inline bool write(const std::string& folder, const std::string& name, int w, int h, const Draw& draw) {
    auto ctx = cg::Context::createBitmap(w, h, cg::Origin::TopLeft);
    if (!ctx) return false;
    draw(*ctx);
    std::string path = folder + "/" + name;
    bool ok = ctx->makeImage()->writePNG(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

inline cg::Path rounded(const cg::Rect& r, double radius) {
    cg::Path p;
    p.moveTo({r.midX(), r.minY()});
    p.addArcToPoint({r.maxX(), r.minY()}, {r.maxX(), r.midY()}, radius);
    p.addArcToPoint({r.maxX(), r.maxY()}, {r.midX(), r.maxY()}, radius);
    p.addArcToPoint({r.minX(), r.maxY()}, {r.minX(), r.midY()}, radius);
    p.addArcToPoint({r.minX(), r.minY()}, {r.midX(), r.minY()}, radius);
    p.closeSubpath();
    return p;
}

// A vertical gradient from top (at y0) to bottom (at y1), clipped to the path and extended both ways.
inline void fillGradient(cg::Context& c, const cg::Path& clip, cg::Color top, cg::Color bottom, double y0, double y1) {
    c.save();
    c.addPath(clip);
    c.clip();
    c.drawLinearGradient(cg::Gradient(top, bottom), {0, y0}, {0, y1},
                         cg::kGradientDrawsBeforeStart | cg::kGradientDrawsAfterEnd);
    c.restore();
}

// A caption in bold, centred in r (both ways).
inline void label(cg::Context& c, const std::string& s, const cg::Rect& r, double size, cg::Color color) {
    auto f = cg::Font::withName("bold system", size);
    c.setFillColor(color);
    double h = cg::measureText(s, *f).height;
    cg::drawText(c, s, cg::Rect(r.minX(), r.minY() + (r.height() - h) / 2, r.width(), h + 2), *f,
                 cg::LineBreakMode::Clip, cg::TextAlignment::Center);
}

// A rounded plate with a vertical gradient and a one-point rim.
inline void plate(cg::Context& c, const cg::Rect& r, double radius, cg::Color top, cg::Color bottom, cg::Color rim) {
    fillGradient(c, rounded(r, radius), top, bottom, r.minY(), r.maxY());
    c.setStrokeColor(rim);
    c.setLineWidth(1);
    c.beginPath();
    c.addPath(rounded(cg::Rect(r.minX() + 0.5, r.minY() + 0.5, r.width() - 1, r.height() - 1), radius));
    c.strokePath();
}

}  // namespace imagekit
