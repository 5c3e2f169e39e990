#pragma once
// Drawing for a K-line chart zoomed out until its bars are narrower than a pixel.
//
// There two thousand bars, their volumes and the lines over them come down to a few hundred thousand
// pixels in one- and two-pixel columns. Cairo composites such shapes a row at a time, at several
// nanoseconds a row, and rasterises a line zigzagging across hundreds of rows no faster: milliseconds per
// redraw. A PixelCanvas instead writes them, in opaque colours, into a pixel buffer that is then drawn as
// one image, lighting the very pixels cairo lights without antialiasing: those whose centres lie in the
// shape (a one-point line or outline covering half a point to either side of its path).
#include <cstdint>
#include <vector>

#include "graphics/color.h"
#include "graphics/geometry.h"

namespace cg {
class Context;
}

namespace chart {

class PixelCanvas {
public:
    // A transparent canvas over `area` rounded outward to whole pixels with a margin of two, using (and
    // growing) `buffer` for its pixels.
    PixelCanvas(std::vector<uint32_t>& buffer, const cg::Rect& area);
    // The pixels whose centres lie in r (its left and top edges in, its right and bottom edges out), in
    // colour c (opaque); those outside the canvas are left out.
    void fill(const cg::Rect& r, cg::Color c);
    // fill() for rectangles standing on one bottom edge, given from the last to be drawn to the first: each
    // lights only the pixels above those already lit in its columns. The same picture as filling them in
    // order, later over earlier, with every pixel written once.
    void fillBehind(const cg::Rect& r, cg::Color c);
    void draw(cg::Context& ctx) const;

private:
    // The first column and row, and the ends, of the pixels whose centres lie in r; false when none do.
    bool pixelsOf(const cg::Rect& r, int& x1, int& y1, int& x2, int& y2) const;
    void paint(int x1, int y1, int x2, int y2, cg::Color c);
    std::vector<uint32_t>& px_;
    std::vector<int> tops_;  // for fillBehind: per column, the highest row lit
    int x0_, y0_, w_, h_;
    bool empty_ = true;
    cg::Color colour_ = 0;  // the last colour and its pixel
    uint32_t pixel_ = 0;
};

// A polyline through points of increasing x, drawn on a PixelCanvas as the rows a one-pixel line without
// antialiasing lights in each pixel column: the rows its segments and mitred joins cover there.
class ColumnLine {
public:
    void add(float x, float y);
    void draw(PixelCanvas& canvas, cg::Color c) const;

private:
    std::vector<cg::Point> points_;
};

}  // namespace chart
