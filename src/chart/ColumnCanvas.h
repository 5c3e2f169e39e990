#pragma once
// Drawing by pixel columns, for a K-line chart zoomed out until its bars are narrower than a column.
//
// There the bars are merged one per column, and they and the lines over them come down to runs of rows in
// single pixel columns: a few hundred thousand pixels in all. Cairo fills such runs a row at a time, at
// several nanoseconds a row, and rasterises a line zigzagging across hundreds of rows no faster, which
// added up to milliseconds per redraw. A ColumnCanvas takes the runs in opaque colours into a pixel
// buffer and is then drawn as one image.
#include <cstdint>
#include <vector>

#include "graphics/color.h"
#include "graphics/geometry.h"

namespace cg {
class Context;
}

namespace chart {

class ColumnCanvas {
public:
    // A transparent canvas over `area` rounded outward to whole pixels with a margin of two, using (and
    // growing) `buffer` for its pixels.
    ColumnCanvas(std::vector<uint32_t>& buffer, const cg::Rect& area);
    // The rows y (whole numbers) with top <= y < bottom of pixel column x in colour c (opaque); the part
    // outside the canvas is cut.
    void run(int x, double top, double bottom, cg::Color c);
    // The rows a one-pixel vertical line at x + 0.5 from y1 to y2 lights (y1 and y2 in either order).
    void verticalLine(int x, double y1, double y2, cg::Color c);
    void draw(cg::Context& ctx) const;

private:
    std::vector<uint32_t>& px_;
    int x0_, y0_, w_, h_;
    bool empty_ = true;
};

// A polyline through points of increasing x, drawn on a ColumnCanvas as the rows a one-pixel line lights
// in each pixel column: those of its points in the column and of the joins to its neighbours as far as
// they run inside it.
class ColumnLine {
public:
    void add(float x, float y);
    void draw(ColumnCanvas& canvas, cg::Color c) const;

private:
    struct Entry {
        int col;
        float first, last, lo, hi;
    };
    std::vector<Entry> columns_;
};

}  // namespace chart
