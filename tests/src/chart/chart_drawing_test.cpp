// The charts' own drawing shortcuts against what the drawing library draws the plain way: tiled grid
// dashes against stroked ones, and the canvas of bars narrower than a pixel against the bars' outlines,
// wicks and lines stroked without antialiasing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "chart/ChartCommon.h"
#include "chart/PixelCanvas.h"
#include "graphics/context.h"
#include "graphics/image.h"
#include "graphics/text.h"

namespace {

constexpr int kW = 64, kH = 48;

cg::ImageRef draw(const std::function<void(cg::Context&)>& paint) {
    auto ctx = cg::Context::createBitmap(kW, kH, cg::Origin::TopLeft);
    paint(*ctx);
    return ctx->makeImage();
}

// The pixels that differ, as "x,y" strings (empty when the pictures match).
std::vector<std::string> differences(const cg::Image& a, const cg::Image& b) {
    std::vector<std::string> out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
}

int lit(const cg::Image& img) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) n += img.pixel(x, y) != cg::kClear;
    return n;
}

void strokeWithoutAntialiasing(cg::Context& ctx, const std::vector<cg::Point>& points, cg::Color c, bool dashed) {
    ctx.save();
    ctx.setShouldAntialias(false);
    if (dashed) ctx.setLineDash(0, {2, 2});
    ctx.setStrokeColor(c);
    for (size_t i = 0; i < points.size(); ++i) i ? ctx.lineTo(points[i]) : ctx.moveTo(points[i]);
    ctx.strokePath();
    ctx.restore();
}

}  // namespace

// Grid dashes are tiled from a small image where they can be; either way they are the stroked dashes,
// pixel for pixel: every phase of the 4-pixel period, lengths ending inside a dash or a gap, colours
// that are translucent, coloured or opaque, and lines the tiles cannot take (fractional, reversed).
TEST(ChartDrawing, GridDashesAreTheStrokedDashes) {
    struct Case {
        double x1, y1, x2, y2;
        cg::Color c;
    } cases[] = {
        {3, 10, 60, 10, 0x22FFFFFF}, {4, 11, 61, 11, 0x55FFFFFF}, {5, 12, 58, 12, 0x33FFFFFF},
        {6, 13, 57, 13, 0xFFD07010}, {10, 0, 10, 47, 0x22FFFFFF}, {11, 1, 11, 46, 0x55FF5252},
        {12, 2, 12, 45, 0x8054FFFF}, {13, 3, 13, 44, 0xFF000000}, {2.5, 20, 60, 20, 0x22FFFFFF},
        {3, 30.4, 60, 30.4, 0x55FFFFFF}, {60, 40, 3, 40, 0x22FFFFFF}, {20, 45, 20, 2, 0x55FFFFFF},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x1) + "," + std::to_string(k.y1) + " -> " + std::to_string(k.x2) + "," +
                     std::to_string(k.y2));
        auto tiled = draw([&](cg::Context& ctx) { chart::line(ctx, k.x1, k.y1, k.x2, k.y2, k.c, true); });
        auto stroked = draw([&](cg::Context& ctx) {
            strokeWithoutAntialiasing(ctx, {{k.x1, k.y1}, {k.x2, k.y2}}, k.c, true);
        });
        EXPECT_GT(lit(*stroked), 20);
        EXPECT_EQ(differences(*tiled, *stroked), std::vector<std::string>{});
    }
}

// What the canvas fills for a bar narrower than a pixel is what the library lights for it: the outline of
// its body (stroked, or filled and stroked), a level bar's line and the wick, at every fraction of a pixel
// the bars fall on. A fill is cut at the canvas's margin of two pixels.
TEST(ChartDrawing, CanvasFillsWhatNarrowBarsLight) {
    for (double X = 10; X < 12; X += 0.23) {
        const float w = 0.47f;
        SCOPED_TRACE(X);
        std::vector<uint32_t> buffer;
        auto canvas = draw([&](cg::Context& ctx) {
            chart::PixelCanvas c(buffer, cg::Rect(8, 2, 40, 40));
            c.fill(cg::Rect(X - 0.5, 5 - 0.5, w + 1, 20 - 5 + 1), 0xFFFF5454);
            c.fill(cg::Rect(X + 3 - 0.5, 30 - 0.5, w + 1, 8 + 1), 0xFF54FFFF);
            c.fill(cg::Rect(X + 6, 12 - 0.5, w, 1), 0xFFFF5454);
            const double xm = std::trunc(X + 9 + w / 2);
            c.fill(cg::Rect(xm - 0.5, 3, 1, 22), 0xFF54FFFF);
            c.fill(cg::Rect(X + 12 - 0.5, 7.3, 1, 20.6), 0xFFFF5252);
            c.draw(ctx);
        });
        auto stroked = draw([&](cg::Context& ctx) {
            ctx.setShouldAntialias(false);
            ctx.setStrokeColor(0xFFFF5454);
            ctx.addRect(cg::Rect(X, 5, w, 20 - 5));
            ctx.strokePath();
            ctx.setStrokeColor(0xFF54FFFF);
            ctx.setFillColor(0xFF54FFFF);
            ctx.addRect(cg::Rect(X + 3, 38, w, -8));
            ctx.drawPath(cg::PathDrawingMode::FillStroke);
            strokeWithoutAntialiasing(ctx, {{X + 6, 12}, {X + 6 + w, 12}}, 0xFFFF5454, false);
            const double xm = std::trunc(X + 9 + w / 2);
            strokeWithoutAntialiasing(ctx, {{xm, 25}, {xm, 3}}, 0xFF54FFFF, false);
            strokeWithoutAntialiasing(ctx, {{X + 12, 7.3}, {X + 12, 27.9}}, 0xFFFF5252, false);
        });
        EXPECT_GT(lit(*stroked), 60);
        EXPECT_EQ(differences(*canvas, *stroked), std::vector<std::string>{});
    }
    std::vector<uint32_t> buffer;
    auto img = draw([&](cg::Context& ctx) {
        chart::PixelCanvas c(buffer, cg::Rect(10, 10, 20, 20));
        c.fill(cg::Rect(12, 15, 1, 3), 0xFF00FF00);    // rows 15, 16, 17
        c.fill(cg::Rect(13, 0, 1, 100), 0xFF00FF00);   // cut to rows 8..31
        c.fill(cg::Rect(5, 20, 3, 1), 0xFF00FF00);     // columns 5..7 are outside: nothing
        c.fill(cg::Rect(14, NAN, 1, 5), 0xFF00FF00);   // nothing
        c.draw(ctx);
    });
    EXPECT_EQ(lit(*img), 3 + 24);
    EXPECT_EQ(img->pixel(12, 15), 0xFF00FF00u);
    EXPECT_EQ(img->pixel(12, 18), cg::kClear);
    EXPECT_EQ(img->pixel(13, 8), 0xFF00FF00u);
    EXPECT_EQ(img->pixel(13, 31), 0xFF00FF00u);
    EXPECT_EQ(img->pixel(13, 32), cg::kClear);
}

// A line drawn by columns lights, in each column, the rows the stroked line lights there: flat, gently
// sloping, steep and wavy lines through points a pixel apart, and wavy and jagged ones through points
// crowded two to a column as zoomed-out bars put them. Stroked jagged lines fill a little more, where the
// library's outline of a tight zigzag winds over the gaps between its arms.
TEST(ChartDrawing, ColumnLinesLightTheStrokedLinesRows) {
    // Points every `step` pixels from x = 5.5 up to 58.
    auto through = [](std::function<double(int)> y, double step) {
        std::vector<cg::Point> pts;
        for (int i = 0; 5.5 + i * step < 58; ++i) pts.push_back({5.5 + i * step, y(i)});
        return pts;
    };
    const struct {
        std::vector<cg::Point> points;
        double tolerance;  // the share of the lit pixels that may differ
    } cases[] = {
        {through([](int) { return 20.3; }, 1), 0},
        {through([](int i) { return 10 + i * 0.37; }, 1), 0.03},
        {through([](int i) { return 4 + i * 4.6; }, 1), 0},
        {through([](int i) { return 24 + 15 * std::sin(i / 3.0); }, 1), 0.05},
        {through([](int i) { return 24 + 15 * std::sin(i / 7.0); }, 0.47), 0.02},
        {through([](int i) { return i % 2 ? 18.2 : 23.7; }, 0.47), 0.02},
        {through([](int i) { return 20 + (i * 37 % 11) * 1.3; }, 0.47), 0.1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto& points = cases[i].points;
        std::vector<uint32_t> buffer;
        auto columns = draw([&](cg::Context& ctx) {
            chart::PixelCanvas c(buffer, cg::Rect(0, 0, kW, kH));
            chart::ColumnLine l;
            for (const cg::Point& p : points) l.add(float(p.x), float(p.y));
            l.draw(c, 0xFFEEEEEE);
            c.draw(ctx);
        });
        auto stroked = draw([&](cg::Context& ctx) { strokeWithoutAntialiasing(ctx, points, 0xFFEEEEEE, false); });
        EXPECT_GT(lit(*stroked), 40);
        EXPECT_LE(double(differences(*columns, *stroked).size()), cases[i].tolerance * lit(*stroked) + 1);
    }
}

// A head strip shows whole values only: an item that would run past the strip's end is left out with
// every item after it, even a short one that would fit.
TEST(ChartDrawing, HeadStripItemsShowWholeOrNotAtAll) {
    const cg::Font& font = chart::plainFont(16);
    constexpr double kRight = 40;
    cg::Point at(2, 2);
    auto img = draw([&](cg::Context& ctx) {
        chart::HeadItems head(ctx, at, kRight, font);
        head("M5", 0xFFFFFFFF);
        head("MA10:76.51", 0xFFFFFFFF);
        head("1", 0xFFFFFFFF);
    });
    const double first = 2 + cg::measureText("M5", font).width + 4;
    EXPECT_DOUBLE_EQ(at.x, first);
    int left = 0, beyond = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) (x < first ? left : beyond) += img->pixel(x, y) != cg::kClear;
    EXPECT_GT(left, 10);
    EXPECT_EQ(beyond, 0);
}
