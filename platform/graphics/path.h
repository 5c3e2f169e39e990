#pragma once
// A mutable path owned by its maker, replayed into a context by Context::addPath.
// Arcs are kept exactly (not flattened), so bounding boxes and redrawing stay precise.
#include <vector>

#include "graphics/geometry.h"

namespace cg {

class Path {
public:
    enum class Op { MoveTo, LineTo, CurveTo, Arc, Close };
    struct Element {
        Op op;
        Point p[3];             // MoveTo/LineTo: p[0]; CurveTo: two controls, end
        double radius = 0;      // Arc: centre in p[0]
        double angle1 = 0, angle2 = 0;
        bool decreasing = false;  // angle runs from angle1 down to angle2
    };

    bool isEmpty() const { return elements_.empty(); }
    // The end of the last element; (0, 0) for an empty path. After a close it is the
    // subpath's start.
    Point currentPoint() const { return current_; }
    bool hasCurrentPoint() const { return hasCurrent_; }

    void moveTo(Point p);
    // Without a current point a line starts a new subpath there.
    void lineTo(Point p);
    void curveTo(Point c1, Point c2, Point end);
    // Circular arc about `center`. Angles in radians, measured from the +x axis toward +y.
    // `clockwise` false makes the angle increase from start to end, which is clockwise on a
    // screen whose y grows downward. A current point is joined to the arc's start by a line.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    // Tangent arc: a line from the current point toward `corner`, then an arc of `radius`
    // tangent to both (current point -> corner) and (corner -> toward). Degenerate cases
    // (no current point, zero radius, collinear points) add a line to `corner`.
    void addArcToPoint(Point corner, Point toward, double radius);
    void addRect(const Rect& r);
    void addEllipseInRect(const Rect& r);
    void addLines(const std::vector<Point>& points);
    void addPath(const Path& other);
    void closeSubpath();

    const std::vector<Element>& elements() const { return elements_; }
    // Bounds of every point the path touches (arcs exact, curves by their control points).
    // The null rectangle for an empty path.
    Rect boundingBox() const;
    bool operator==(const Path&) const = default;

private:
    std::vector<Element> elements_;
    Point current_, subpathStart_;
    bool hasCurrent_ = false;
};

// Geometry of a tangent arc, shared by paths and contexts.
struct TangentArc {
    bool isLine = true;     // when true, just a line to the corner
    Point start;            // first tangent point
    Point center;
    double radius = 0, angle1 = 0, angle2 = 0;
    bool decreasing = false;
    Point end;              // second tangent point
};
TangentArc tangentArc(Point current, Point corner, Point toward, double radius);

}  // namespace cg
