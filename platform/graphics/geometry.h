#pragma once
// Points, sizes, rectangles, edge insets and affine transforms in user-space floats.
// Rectangles may have negative sizes; the min/max/mid helpers and the set operations work on the
// standardised rectangle, and an empty intersection is the null rectangle.
#include <cmath>

namespace cg {

struct Point {
    double x = 0, y = 0;
    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}
    friend constexpr bool operator==(const Point&, const Point&) = default;
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Size {
    double width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}
    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    // The result of intersecting disjoint rectangles.
    static Rect null() { return Rect(INFINITY, INFINITY, 0, 0); }
    static constexpr Rect zero() { return Rect(); }

    double minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
    double maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
    double midX() const { return origin.x + size.width / 2; }
    double minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
    double maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return std::fabs(size.width); }
    double height() const { return std::fabs(size.height); }
    Point center() const { return {midX(), midY()}; }

    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    // Null, or zero width or height.
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }
    Rect standardized() const;
};

// Each side moved inward by dx / dy (outward when negative); a rectangle that would turn
// inside out becomes the null rectangle.
Rect inset(const Rect& r, double dx, double dy);
Rect offset(const Rect& r, double dx, double dy);
// Half-open: the max edges are outside.
bool contains(const Rect& r, Point p);
bool contains(const Rect& outer, const Rect& inner);
bool intersects(const Rect& a, const Rect& b);
Rect intersection(const Rect& a, const Rect& b);
// Smallest rectangle holding both; the null rectangle is ignored.
Rect unionRect(const Rect& a, const Rect& b);
// Smallest rectangle with whole-number edges that holds r.
Rect integral(const Rect& r);

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};
Rect insetRect(const Rect& r, const EdgeInsets& e);

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (the row-vector convention of the platform).
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform makeTranslation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static constexpr AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform makeRotation(double radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    double determinant() const { return a * d - b * c; }
    // A transform with a zero determinant (or non-finite entries) maps the plane onto a line.
    bool isInvertible() const;

    // Each of these applies the new operation first, then this transform (the platform's
    // Translate/Scale/Rotate(t, ...) functions).
    AffineTransform translated(double tx, double ty) const;
    AffineTransform scaled(double sx, double sy) const;
    AffineTransform rotated(double radians) const;
    // Unchanged when not invertible.
    AffineTransform inverted() const;
};

// t1 first, then t2.
AffineTransform concat(const AffineTransform& t1, const AffineTransform& t2);
Point apply(const AffineTransform& t, Point p);
// Vectors: the translation is ignored.
Size apply(const AffineTransform& t, Size s);
// The bounding box of the transformed corners.
Rect apply(const AffineTransform& t, const Rect& r);

}  // namespace cg
