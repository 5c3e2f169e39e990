/*
 * Implements the rectangle and affine transform arithmetic as pure functions that return new
 * values. Most rectangle functions deal with null first, because its infinite origin would spoil
 * the arithmetic, and then work from the min and max edges so negative sizes need no special case.
 * The transform builders all reduce to concat, whose argument order decides which operation a
 * point meets first.
 */
#include "graphics/geometry.h"

#include <algorithm>

namespace cg {

Rect Rect::standardized() const {
    if (isNull()) return *this;
    return Rect(minX(), minY(), width(), height());
}

Rect inset(const Rect& r, double dx, double dy) {
    if (r.isNull()) return r;
    Rect s = r.standardized();
    double w = s.size.width - 2 * dx, h = s.size.height - 2 * dy;
    // A width of 10 with dx 5 leaves an empty rectangle of width 0 that keeps its position; dx 6
    // would give -2 and so returns null.
    if (w < 0 || h < 0) return Rect::null();
    return Rect(s.origin.x + dx, s.origin.y + dy, w, h);
}

Rect offset(const Rect& r, double dx, double dy) {
    if (r.isNull()) return r;
    return Rect(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

bool contains(const Rect& r, Point p) {
    if (r.isEmpty()) return false;
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

// Edges are inclusive here, unlike the point test, so a rectangle contains itself.
bool contains(const Rect& outer, const Rect& inner) {
    if (outer.isNull() || inner.isNull()) return false;
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

bool intersects(const Rect& a, const Rect& b) { return !intersection(a, b).isNull(); }

Rect intersection(const Rect& a, const Rect& b) {
    if (a.isNull() || b.isNull()) return Rect::null();
    double x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    double y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    // Touching edges meet in an empty rectangle, as on the platform; a gap gives null.
    if (x1 < x0 || y1 < y0) return Rect::null();
    // Spans 0..10 and 10..20 give x0 = x1 = 10, a zero-width result that is not null, so
    // intersects() is true for them.
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Only null is ignored: an empty rectangle with a finite origin still stretches the result to
// reach it.
Rect unionRect(const Rect& a, const Rect& b) {
    if (a.isNull()) return b.standardized();
    if (b.isNull()) return a.standardized();
    double x0 = std::min(a.minX(), b.minX()), x1 = std::max(a.maxX(), b.maxX());
    double y0 = std::min(a.minY(), b.minY()), y1 = std::max(a.maxY(), b.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect integral(const Rect& r) {
    if (r.isNull()) return r;
    // Rounds the edges rather than the size: 0.5..2.2 becomes 0..3, and -0.5 goes down to -1.
    double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    double x1 = std::ceil(r.maxX()), y1 = std::ceil(r.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Works on the stored origin and size without standardizing, and does not turn an over-large inset
// into null as inset() does.
Rect insetRect(const Rect& r, const EdgeInsets& e) {
    return Rect(r.origin.x + e.left, r.origin.y + e.top, r.size.width - e.left - e.right,
                r.size.height - e.top - e.bottom);
}

AffineTransform AffineTransform::makeRotation(double radians) {
    double s = std::sin(radians), c = std::cos(radians);
    // Turns +x toward +y: a quarter turn sends (1, 0) to (0, 1), which looks clockwise where y
    // grows downward.
    return {c, s, -s, c, 0, 0};
}

bool AffineTransform::isInvertible() const {
    double det = determinant();
    // The tolerance also rejects tiny scales: 1e-7 on both axes has determinant 1e-14.
    return std::isfinite(det) && std::isfinite(tx) && std::isfinite(ty) && std::fabs(det) > 1e-12;
}

AffineTransform AffineTransform::translated(double x, double y) const {
    return concat(makeTranslation(x, y), *this);
}
AffineTransform AffineTransform::scaled(double sx, double sy) const { return concat(makeScale(sx, sy), *this); }
AffineTransform AffineTransform::rotated(double radians) const { return concat(makeRotation(radians), *this); }

AffineTransform AffineTransform::inverted() const {
    if (!isInvertible()) return *this;
    double det = determinant();
    AffineTransform r{d / det, -b / det, -c / det, a / det, 0, 0};
    // Uses the already inverted a to d, so they must be set first. For scale 2 and tx 10, a is 0.5
    // and tx is -5: 3 maps to 16, and back to 8 - 5 = 3.
    r.tx = -(tx * r.a + ty * r.c);
    r.ty = -(tx * r.b + ty * r.d);
    return r;
}

// t1's translation passes through t2's linear part. Translating by 10 and then scaling by 2 gives
// tx = 20, so 1 maps to 22, the same as (1 + 10) * 2.
AffineTransform concat(const AffineTransform& t1, const AffineTransform& t2) {
    return {t1.a * t2.a + t1.b * t2.c,
            t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx,
            t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

Point apply(const AffineTransform& t, Point p) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

Size apply(const AffineTransform& t, Size s) {
    return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

Rect apply(const AffineTransform& t, const Rect& r) {
    if (r.isNull()) return r;
    // All four corners are needed because rotation or skew can make any of them the extreme one; a
    // 10 by 10 square turned 45 degrees gets a box about 14.14 wide.
    Point p[4] = {apply(t, Point(r.minX(), r.minY())), apply(t, Point(r.maxX(), r.minY())),
                  apply(t, Point(r.minX(), r.maxY())), apply(t, Point(r.maxX(), r.maxY()))};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace cg
