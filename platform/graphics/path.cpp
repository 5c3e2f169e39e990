/*
 * Records drawing steps as a list of elements and computes the geometry they need: tangent arcs,
 * ellipse curves and bounds. The adding methods keep current_ and subpathStart_ in step with the
 * list, since later lines, tangent arcs and closes start from them. Shapes are composed from the
 * basic steps, so they follow the same rules. tangentArc stands apart from Path and keeps no
 * state.
 */
#include "graphics/path.h"

#include <algorithm>
#include <cmath>

namespace cg {

namespace {

constexpr double kTwoPi = 2 * M_PI;
// Control-point distance of a quarter-circle cubic Bezier, per unit radius.
constexpr double kKappa = 0.5522847498307936;

double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double length(Point a) { return std::hypot(a.x, a.y); }

Point onCircle(Point c, double r, double angle) { return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)}; }

}  // namespace

// For current (0, 0), corner (10, 0), toward (10, 10) and radius 2, the angle at the corner is 90
// degrees. The tangent points lie 2 / tan(45°) = 2 from the corner, at (8, 0) and (10, 2), and the
// centre is (8, 2). The angle runs from -pi/2 up to 0, so decreasing is false.
TangentArc tangentArc(Point current, Point corner, Point toward, double radius) {
    TangentArc t;
    t.start = t.end = corner;
    Point v1 = current - corner, v2 = toward - corner;
    double l1 = length(v1), l2 = length(v2);
    // Written as !(radius > 0) so that NaN is refused too. The zero lengths must go before the
    // divisions below; t still says isLine, with both ends at the corner.
    if (!(radius > 0) || l1 == 0 || l2 == 0 || !std::isfinite(radius)) return t;
    Point u1{v1.x / l1, v1.y / l1}, u2{v2.x / l2, v2.y / l2};
    double sinTheta = cross(u1, u2);
    if (std::fabs(sinTheta) < 1e-9) return t;  // collinear: no tangent circle
    // Rounding can push the dot product slightly past 1, where acos would give NaN.
    double theta = std::acos(std::clamp(dot(u1, u2), -1.0, 1.0));
    double d = radius / std::tan(theta / 2);
    t.start = {corner.x + u1.x * d, corner.y + u1.y * d};
    t.end = {corner.x + u2.x * d, corner.y + u2.y * d};
    // The centre lies on the bisector of the two directions. Its length is nonzero because
    // opposite directions were returned as collinear above.
    Point bis{u1.x + u2.x, u1.y + u2.y};
    double lb = length(bis);
    double h = radius / std::sin(theta / 2);
    t.center = {corner.x + bis.x / lb * h, corner.y + bis.y / lb * h};
    t.radius = radius;
    t.angle1 = std::atan2(t.start.y - t.center.y, t.start.x - t.center.x);
    t.angle2 = std::atan2(t.end.y - t.center.y, t.end.x - t.center.x);
    // Turning toward +y from the incoming direction means the angle grows along the arc.
    t.decreasing = cross(corner - current, toward - corner) < 0;
    t.isLine = false;
    return t;
}

void Path::moveTo(Point p) {
    elements_.push_back({Op::MoveTo, {p}});
    current_ = subpathStart_ = p;
    hasCurrent_ = true;
}

void Path::lineTo(Point p) {
    if (!hasCurrent_) return moveTo(p);
    elements_.push_back({Op::LineTo, {p}});
    current_ = p;
}

void Path::curveTo(Point c1, Point c2, Point end) {
    // With no current point the curve starts at its first control point.
    if (!hasCurrent_) moveTo(c1);
    elements_.push_back({Op::CurveTo, {c1, c2, end}});
    current_ = end;
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    // A radius of 0 is accepted, but a negative or NaN radius or a non-finite angle leaves the
    // path unchanged.
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
    Element e{Op::Arc, {center}};
    e.radius = radius;
    e.angle1 = startAngle;
    e.angle2 = endAngle;
    e.decreasing = clockwise;
    Point start = onCircle(center, radius, startAngle);
    // An arc that opens the path also sets where a close returns to. Otherwise the subpath keeps
    // its start, and no separate LineTo is recorded for the joining line.
    if (!hasCurrent_) subpathStart_ = start;
    elements_.push_back(e);
    current_ = onCircle(center, radius, endAngle);
    hasCurrent_ = true;
}

void Path::addArcToPoint(Point corner, Point toward, double radius) {
    if (!hasCurrent_) return moveTo(corner);
    TangentArc t = tangentArc(current_, corner, toward, radius);
    if (t.isLine) return lineTo(corner);
    lineTo(t.start);
    addArc(t.center, t.radius, t.angle1, t.angle2, t.decreasing);
    current_ = t.end;  // exact, without the round trip through the angle
}

void Path::addRect(const Rect& r) {
    moveTo({r.origin.x, r.origin.y});
    lineTo({r.origin.x + r.size.width, r.origin.y});
    lineTo({r.origin.x + r.size.width, r.origin.y + r.size.height});
    lineTo({r.origin.x, r.origin.y + r.size.height});
    closeSubpath();
}

void Path::addEllipseInRect(const Rect& r) {
    double cx = r.midX(), cy = r.midY(), rx = r.size.width / 2, ry = r.size.height / 2;
    double kx = rx * kKappa, ky = ry * kKappa;
    // Four quarter curves from the rightmost point toward +y. For a positive size this is the same
    // turning direction as addRect.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    closeSubpath();
}

void Path::addLines(const std::vector<Point>& points) {
    for (size_t i = 0; i < points.size(); ++i) i == 0 ? moveTo(points[i]) : lineTo(points[i]);
}

void Path::addPath(const Path& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
    // The current point and subpath start come from the appended path, so drawing goes on from its
    // end. An empty one changes nothing.
    if (other.hasCurrent_) {
        current_ = other.current_;
        subpathStart_ = other.subpathStart_;
        hasCurrent_ = true;
    }
}

void Path::closeSubpath() {
    if (!hasCurrent_) return;
    elements_.push_back({Op::Close, {}});
    // hasCurrent_ stays true, so a following lineTo starts from the subpath's start without a new
    // moveTo.
    current_ = subpathStart_;
}

Rect Path::boundingBox() const {
    if (elements_.empty()) return Rect::null();
    // Close is only recorded once there is a current point, so a non-empty list has a point to
    // replace these infinities.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto add = [&](Point p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    };
    for (const Element& e : elements_) {
        switch (e.op) {
        case Op::MoveTo:
        case Op::LineTo: add(e.p[0]); break;
        case Op::CurveTo: add(e.p[0]), add(e.p[1]), add(e.p[2]); break;
        case Op::Close: break;
        case Op::Arc: {
            // Sweep as an increasing interval [s, f].
            double s = e.decreasing ? e.angle2 : e.angle1, f = e.decreasing ? e.angle1 : e.angle2;
            while (f < s) f += kTwoPi;
            add(onCircle(e.p[0], e.radius, e.angle1));
            add(onCircle(e.p[0], e.radius, e.angle2));
            // Between its ends an arc can only reach an extreme at a multiple of a quarter turn.
            // From pi/4 to 3pi/4 the loop visits pi/2 alone, adding the point at the full radius,
            // which the ends miss.
            for (double q = std::ceil(s / (M_PI / 2)) * (M_PI / 2); q <= f; q += M_PI / 2)
                add(onCircle(e.p[0], e.radius, q));
            break;
        }
        }
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace cg
