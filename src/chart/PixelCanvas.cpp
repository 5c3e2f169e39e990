#include "chart/PixelCanvas.h"

#include <algorithm>
#include <cmath>

#include "chart/ChartCommon.h"
#include "graphics/context.h"
#include "graphics/image.h"

namespace chart {

namespace {

// The first pixel whose centre lies at or after `edge`, with the edge first rounded to 1/256 of a pixel as
// cairo's coordinates are: ceil(edge - 0.5) in whole numbers (std::ceil costs a library call on the
// baseline instruction set). For |edge| below a million.
int firstPixelFrom(double edge) {
    const int64_t fixed = int64_t(edge * 256 + 0.5 + 1073741824.0) - 1073741824;
    return int(-((128 - fixed) >> 8));
}

bool inRange(double v) { return v > -1e6 && v < 1e6; }  // also false for NaN

}  // namespace

PixelCanvas::PixelCanvas(std::vector<uint32_t>& buffer, const cg::Rect& area) : px_(buffer) {
    const cg::Rect r = cg::integral(area);
    const bool usable = !r.isNull() && r.size.width < 1e5 && r.size.height < 1e5;
    x0_ = usable ? int(r.minX()) - 2 : 0;
    y0_ = usable ? int(r.minY()) - 2 : 0;
    w_ = usable ? int(r.size.width) + 4 : 0;
    h_ = usable ? int(r.size.height) + 4 : 0;
    px_.assign(size_t(w_) * size_t(h_), 0);
}

bool PixelCanvas::pixelsOf(const cg::Rect& r, int& x1, int& y1, int& x2, int& y2) const {
    // A pixel is in when its centre is.
    if (!inRange(r.minX()) || !inRange(r.minY()) || !inRange(r.maxX()) || !inRange(r.maxY())) return false;
    x1 = std::max(firstPixelFrom(r.minX()), x0_);
    y1 = std::max(firstPixelFrom(r.minY()), y0_);
    x2 = std::min(firstPixelFrom(r.maxX()), x0_ + w_);
    y2 = std::min(firstPixelFrom(r.maxY()), y0_ + h_);
    return x2 > x1 && y2 > y1;
}

void PixelCanvas::paint(int x1, int y1, int x2, int y2, cg::Color c) {
    if (x2 <= x1 || y2 <= y1) return;
    if (c != colour_) colour_ = c, pixel_ = premultiplied(c);
    // Mostly one or two pixels wide: row by row.
    const int n = x2 - x1;
    uint32_t* p = px_.data() + size_t(y1 - y0_) * size_t(w_) + size_t(x1 - x0_);
    for (int y = y1; y < y2; ++y, p += w_)
        for (int i = 0; i < n; ++i) p[i] = pixel_;
    empty_ = false;
}

void PixelCanvas::fill(const cg::Rect& r, cg::Color c) {
    int x1, y1, x2, y2;
    if (pixelsOf(r, x1, y1, x2, y2)) paint(x1, y1, x2, y2, c);
}

void PixelCanvas::fillBehind(const cg::Rect& r, cg::Color c) {
    int x1, y1, x2, y2;
    if (!pixelsOf(r, x1, y1, x2, y2)) return;
    if (tops_.empty()) tops_.assign(size_t(w_), y0_ + h_);
    for (int x = x1; x < x2; ++x) {
        int& top = tops_[size_t(x - x0_)];
        paint(x, y1, x + 1, std::min(y2, top), c);
        top = std::min(top, y1);
    }
}

void PixelCanvas::draw(cg::Context& ctx) const {
    if (empty_) return;
    if (cg::ImageRef img = cg::Image::fromPixels(w_, h_, px_.data(), size_t(w_)))
        ctx.drawImageUpright(cg::Rect(x0_, y0_, w_, h_), *img);
}

void ColumnLine::add(float x, float y) {
    if (!inRange(x) || !inRange(y)) return;
    if (!points_.empty() && points_.back().x == x && points_.back().y == y) return;
    points_.push_back({x, y});
}

void ColumnLine::draw(PixelCanvas& canvas, cg::Color c) const {
    if (points_.empty() || !inRange(points_.front().x) || !inRange(points_.back().x)) return;
    // Where the stroke crosses the centre line of each pixel column: without antialiasing a pixel is lit
    // when its centre lies in the stroke. The stroke is the union of each segment widened by half a pixel
    // to either side and of the joins filling the outer corners (mitred, or bevelled beyond the miter limit
    // of 10); each of these shapes is convex, so it crosses a centre line in one interval.
    const int first = int(std::floor(points_.front().x)) - 1, last = int(std::floor(points_.back().x)) + 1;
    if (last < first || last - first > 100000) return;  // x must not decrease
    struct Span {
        double lo = INFINITY, hi = -INFINITY;
    };
    std::vector<Span> spans(size_t(last - first + 1));
    auto columnsOf = [&](double minX, double maxX, int& from, int& to) {
        // Centres on the left edge are in, on the right edge out.
        from = std::max(first, firstPixelFrom(minX));
        to = std::min(last, firstPixelFrom(maxX) - 1);
    };
    auto extend = [&](int col, double lo, double hi) {
        Span& s = spans[size_t(col - first)];
        s.lo = std::min(s.lo, lo);
        s.hi = std::max(s.hi, hi);
    };
    // A segment from p to q in direction u (x not decreasing) widened by half a pixel: between its two
    // long edges and its two square ends.
    auto segment = [&](cg::Point p, cg::Point q, cg::Point u) {
        int from, to;
        columnsOf(p.x - std::abs(u.y) / 2, q.x + std::abs(u.y) / 2, from, to);
        if (u.x < 1e-12) {
            for (int col = from; col <= to; ++col) extend(col, std::min(p.y, q.y), std::max(p.y, q.y));
            return;
        }
        const double m = u.y / u.x, across = std::abs(u.y) > 1e-12 ? u.x / u.y : 0;
        for (int col = from; col <= to; ++col) {
            const double x = col + 0.5;
            const double y1 = p.y + u.x / 2 + (x - p.x + u.y / 2) * m, y2 = p.y - u.x / 2 + (x - p.x - u.y / 2) * m;
            double lo = std::min(y1, y2), hi = std::max(y1, y2);
            if (across != 0) {
                const double atP = p.y - (x - p.x) * across, atQ = q.y - (x - q.x) * across;
                lo = std::max(lo, u.y > 0 ? atP : atQ);
                hi = std::min(hi, u.y > 0 ? atQ : atP);
            }
            if (lo <= hi) extend(col, lo, hi);
        }
    };
    // A convex shape, crossing each centre line in one interval.
    auto cover = [&](std::initializer_list<cg::Point> shape) {
        double minX = INFINITY, maxX = -INFINITY;
        for (const cg::Point& p : shape) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        int from, to;
        columnsOf(minX, maxX, from, to);
        for (int col = from; col <= to; ++col) {
            const double x = col + 0.5;
            Span& s = spans[size_t(col - first)];
            const cg::Point* prev = &*(shape.end() - 1);
            for (const cg::Point& p : shape) {
                const cg::Point& a = *prev;
                prev = &p;
                if ((a.x < x && p.x < x) || (a.x > x && p.x > x)) continue;
                const double y = a.x == p.x ? a.y : a.y + (x - a.x) * (p.y - a.y) / (p.x - a.x);
                const double y2 = a.x == p.x ? p.y : y;
                s.lo = std::min({s.lo, y, y2});
                s.hi = std::max({s.hi, y, y2});
            }
        }
    };
    cg::Point v;  // the direction coming into the current point
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        const cg::Point p = points_[i], q = points_[i + 1];
        const double dx = q.x - p.x, dy = q.y - p.y, l = std::sqrt(dx * dx + dy * dy);
        const cg::Point u(dx / l, dy / l);
        segment(p, q, u);
        const cg::Point in = v;
        v = u;
        if (i == 0) continue;
        // Where the line turns by less than about 25 degrees the join stays within a twentieth of a pixel
        // of the two segments. sin^2 of half the angle between the two directions:
        const double sin2 = (1 + in.x * u.x + in.y * u.y) / 2;
        if (sin2 > 0.91 * 0.91) continue;
        // The join fills the outer corner, the side the difference of the two directions points to.
        const double bx = in.x - u.x, by = in.y - u.y, lb = std::sqrt(bx * bx + by * by);
        const double side = bx * -in.y + by * in.x < 0 ? -1 : 1;
        const cg::Point a(p.x - side * in.y / 2, p.y + side * in.x / 2), b(p.x - side * u.y / 2, p.y + side * u.x / 2);
        const double sinHalf = std::sqrt(std::max(0.0, sin2));
        if (sinHalf * 10 >= 1) {
            const double reach = 0.5 / sinHalf / lb;
            cover({p, a, {p.x + bx * reach, p.y + by * reach}, b});
        } else {
            cover({p, a, b});
        }
    }
    for (size_t i = 0; i < spans.size(); ++i)
        if (spans[i].lo <= spans[i].hi)
            canvas.fill(cg::Rect(first + int(i), spans[i].lo, 1, spans[i].hi - spans[i].lo), c);
}

}  // namespace chart
