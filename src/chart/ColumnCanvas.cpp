#include "chart/ColumnCanvas.h"

#include <algorithm>
#include <cmath>

#include "graphics/context.h"
#include "graphics/image.h"

namespace chart {

ColumnCanvas::ColumnCanvas(std::vector<uint32_t>& buffer, const cg::Rect& area) : px_(buffer) {
    const cg::Rect r = cg::integral(area);
    const bool usable = !r.isNull() && r.size.width < 1e5 && r.size.height < 1e5;
    x0_ = usable ? int(r.minX()) - 2 : 0;
    y0_ = usable ? int(r.minY()) - 2 : 0;
    w_ = usable ? int(r.size.width) + 4 : 0;
    h_ = usable ? int(r.size.height) + 4 : 0;
    px_.assign(size_t(w_) * size_t(h_), 0);
}

void ColumnCanvas::run(int x, double top, double bottom, cg::Color c) {
    if (x < x0_ || x >= x0_ + w_) return;
    top = std::max(std::ceil(top), double(y0_));
    bottom = std::min(std::ceil(bottom), double(y0_ + h_));
    if (!(bottom > top)) return;  // also NaN
    // Premultiplied: the canvas is meant for opaque colours, but a translucent one must not read as brighter.
    const uint32_t a = c >> 24;
    auto pm = [a](uint32_t v) { return (v * a + 127) / 255; };
    const uint32_t pixel = a << 24 | pm(c >> 16 & 0xFF) << 16 | pm(c >> 8 & 0xFF) << 8 | pm(c & 0xFF);
    uint32_t* p = px_.data() + size_t(int(top) - y0_) * size_t(w_) + size_t(x - x0_);
    for (int y = int(top); y < int(bottom); ++y, p += w_) *p = pixel;
    empty_ = false;
}

void ColumnCanvas::verticalLine(int x, double y1, double y2, cg::Color c) {
    // Without antialiasing a pixel is lit when its centre lies in the stroke, [y, y') across the line.
    run(x, std::ceil(std::min(y1, y2) - 0.5), std::ceil(std::max(y1, y2) - 0.5), c);
}

void ColumnCanvas::draw(cg::Context& ctx) const {
    if (empty_) return;
    if (cg::ImageRef img = cg::Image::fromPixels(w_, h_, px_.data(), size_t(w_)))
        ctx.drawImageUpright(cg::Rect(x0_, y0_, w_, h_), *img);
}

void ColumnLine::add(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const int col = int(std::floor(x));
    if (columns_.empty() || columns_.back().col != col) {
        columns_.push_back({col, y, y, y, y});
        return;
    }
    Entry& e = columns_.back();
    e.last = y;
    e.lo = std::min(e.lo, y);
    e.hi = std::max(e.hi, y);
}

void ColumnLine::draw(ColumnCanvas& canvas, cg::Color c) const {
    if (columns_.empty()) return;
    struct Span {
        double lo = INFINITY, hi = -INFINITY;
    };
    const int first = columns_.front().col;
    std::vector<Span> spans(size_t(columns_.back().col - first + 1));
    auto extend = [&](int col, double a, double b) {
        Span& s = spans[size_t(col - first)];
        s.lo = std::min({s.lo, a, b});
        s.hi = std::max({s.hi, a, b});
    };
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Entry& e = columns_[i];
        extend(e.col, e.lo, e.hi);
        if (i == 0) continue;
        // The join from the previous column's last point, at its centre, to this one's first, cut at the
        // column edges.
        const Entry& p = columns_[i - 1];
        const double x0 = p.col + 0.5, slope = double(e.first - p.last) / (e.col - p.col);
        for (int col = p.col; col <= e.col; ++col) {
            const double a = std::max<double>(col, x0), b = std::min<double>(col + 1, e.col + 0.5);
            extend(col, p.last + slope * (a - x0), p.last + slope * (b - x0));
        }
    }
    // Without antialiasing a pixel is lit when its centre lies in the stroke. A one-pixel line rising d
    // rows across a column covers, on the column's centre line, sqrt(1 + d^2) rows around its middle.
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        if (s.lo > s.hi) continue;
        const double middle = (s.lo + s.hi) / 2, half = std::sqrt(1 + (s.hi - s.lo) * (s.hi - s.lo)) / 2;
        canvas.run(first + int(i), std::ceil(middle - half - 0.5), std::ceil(middle + half - 0.5), c);
    }
}

}  // namespace chart
