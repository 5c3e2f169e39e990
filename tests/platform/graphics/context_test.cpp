#include "graphics/context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace cg;

namespace {

constexpr Color kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

std::unique_ptr<Context> bitmap(int w, int h, Origin origin = Origin::TopLeft) {
    auto ctx = Context::createBitmap(w, h, origin);
    EXPECT_TRUE(ctx);
    return ctx;
}

// An image whose pixel (x, y) is given by `f`.
template <class F> ImageRef makeImage(int w, int h, F f) {
    auto ctx = Context::createBitmap(w, h, Origin::TopLeft);
    ctx->setShouldAntialias(false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ctx->setFillColor(f(x, y));
            ctx->fillRect(Rect(x, y, 1, 1));
        }
    return ctx->makeImage();
}

bool near(Color a, Color b) {
    const int tolerance = 3;
    for (int shift : {0, 8, 16, 24})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

#define EXPECT_PIXEL(img, x, y, color)                                                                       \
    EXPECT_PRED2(near, (img)->pixel(x, y), Color(color))                                                  \
        << "pixel (" << (x) << ", " << (y) << ") is " << std::hex << (img)->pixel(x, y)

}  // namespace

TEST(Context, GradientsExtendOnlyOnTheRequestedSides) {
    // Before the start and after the end of a linear ramp from x 30 to 70, and inside the start
    // circle (radius 10) and outside the end circle (radius 30) of a radial one.
    struct Case {
        unsigned options;
        Color before, after;
    } cases[] = {
        {kGradientNone, kClear, kClear},
        {kGradientDrawsBeforeStart, kRed, kClear},
        {kGradientDrawsAfterEnd, kClear, kBlue},
        {kGradientDrawsBeforeStart | kGradientDrawsAfterEnd, kRed, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        auto lin = bitmap(100, 10);
        lin->drawLinearGradient(Gradient(kRed, kBlue), Point(30, 0), Point(70, 0), c.options);
        auto img = lin->makeImage();
        EXPECT_PIXEL(img, 5, 5, c.before);
        EXPECT_PIXEL(img, 28, 5, c.before);
        EXPECT_PIXEL(img, 72, 5, c.after);
        EXPECT_PIXEL(img, 95, 5, c.after);
        EXPECT_PIXEL(img, 30, 5, kRed);
        EXPECT_PIXEL(img, 69, 5, 0xFF0300FC);  // pixel centre 69.5: 39.5/40 of the way
        EXPECT_PIXEL(img, 50, 5, 0xFF7F0080);

        auto rad = bitmap(100, 100);
        rad->drawRadialGradient(Gradient(kRed, kBlue), Point(50, 50), 10, Point(50, 50), 30, c.options);
        img = rad->makeImage();
        EXPECT_PIXEL(img, 50, 50, c.before);
        EXPECT_PIXEL(img, 95, 50, c.after);
        EXPECT_PIXEL(img, 2, 2, c.after);
        EXPECT_PIXEL(img, 50 + 11, 50, 0xFFEC0013);  // radius 11.5: 1.5/20 of the way
        EXPECT_PIXEL(img, 50 + 29, 50, 0xFF0600F9);
    }
    // A ramp running down (zero width), and one with reversed stop locations.
    auto ctx = bitmap(10, 100);
    ctx->drawLinearGradient(Gradient(kRed, kBlue, 1, 0), Point(0, 0), Point(0, 100), kGradientNone);
    auto img = ctx->makeImage();
    EXPECT_PIXEL(img, 5, 0, kBlue);
    EXPECT_PIXEL(img, 5, 99, kRed);
    // Circles that do not share a centre still get their after-end side painted to the corners.
    auto off = bitmap(100, 100);
    off->drawRadialGradient(Gradient(kRed, kBlue), Point(40, 50), 0, Point(50, 50), 20, kGradientDrawsAfterEnd);
    EXPECT_PIXEL(off->makeImage(), 0, 0, kBlue);
    EXPECT_PIXEL(off->makeImage(), 99, 99, kBlue);
}

TEST(Context, GradientsRespectClipAndKeepThePath) {
    auto ctx = bitmap(50, 50);
    ctx->save();
    ctx->clipToRect(Rect(10, 10, 10, 10));
    ctx->moveTo(Point(1, 1));
    ctx->drawLinearGradient(Gradient(kRed, kRed), Point(0, 0), Point(50, 0), kGradientDrawsAfterEnd);
    EXPECT_EQ(ctx->currentPoint(), Point(1, 1));
    ctx->restore();
    auto img = ctx->makeImage();
    EXPECT_PIXEL(img, 15, 15, kRed);
    EXPECT_PIXEL(img, 25, 15, kClear);
}

TEST(Context, NestedClipsIntersectAndRestore) {
    auto ctx = bitmap(60, 60);
    ctx->save();
    ctx->clipToRect(Rect(0, 0, 40, 40));
    ctx->save();
    Path triangle;
    triangle.addLines({Point(20, 0), Point(60, 0), Point(60, 60)});
    triangle.closeSubpath();
    ctx->addPath(triangle);
    ctx->clip();
    ctx->clipToRect(Rect(10, 0, 50, 60));
    ctx->setFillColor(kRed);
    ctx->fillRect(Rect(0, 0, 60, 60));
    ctx->restore();
    // Back to the first clip only.
    ctx->setFillColor(kBlue);
    ctx->fillRect(Rect(0, 50, 60, 10));
    ctx->fillRect(Rect(0, 0, 5, 5));
    ctx->restore();
    ctx->setFillColor(kGreen);
    ctx->fillRect(Rect(55, 55, 5, 5));
    auto img = ctx->makeImage();
    EXPECT_PIXEL(img, 35, 5, kRed);     // inside all three
    EXPECT_PIXEL(img, 15, 5, kClear);   // inside the rects, left of the triangle
    EXPECT_PIXEL(img, 45, 5, kClear);   // in the triangle, outside the first rect
    EXPECT_PIXEL(img, 2, 2, kBlue);     // after one restore only the first rect clips
    EXPECT_PIXEL(img, 30, 55, kClear);
    EXPECT_PIXEL(img, 57, 57, kGreen);  // all clips gone
}

TEST(Context, ShadowIsAnOffsetCopyInBaseSpace) {
    auto ctx = bitmap(40, 40);
    ctx->setShouldAntialias(false);
    ctx->setShadow(Size(2, 3), 0, 0xFF000000);
    ctx->setFillColor(kRed);
    ctx->fillRect(Rect(10, 10, 10, 10));
    // The offset does not follow the transform.
    ctx->translate(20, 0);
    ctx->scale(2, 2);
    ctx->setFillColor(kBlue);
    ctx->fillRect(Rect(0, 12, 5, 2));
    auto img = ctx->makeImage();
    EXPECT_PIXEL(img, 10, 10, kRed);
    EXPECT_PIXEL(img, 19, 19, kRed);
    EXPECT_PIXEL(img, 21, 22, 0xFF000000);  // shadow beyond the right and bottom edges
    EXPECT_PIXEL(img, 12, 22, 0xFF000000);
    EXPECT_PIXEL(img, 11, 22, kClear);
    EXPECT_PIXEL(img, 12, 23, kClear);
    EXPECT_PIXEL(img, 12, 9, kClear);       // nothing above or left
    EXPECT_PIXEL(img, 9, 12, kClear);
    EXPECT_PIXEL(img, 29, 24, kBlue);
    EXPECT_PIXEL(img, 31, 30, 0xFF000000);  // 2 right and 3 down, not scaled
    EXPECT_PIXEL(img, 31, 31, kClear);
    EXPECT_PIXEL(img, 32, 30, kClear);

    // In a bitmap context with the origin at the bottom-left, positive y is up in its own space,
    // which is down on screen once the bitmap is shown flipped.
    auto up = bitmap(40, 40, Origin::BottomLeft);
    up->setShouldAntialias(false);
    up->setShadow(Size(2, 3), 0, 0x80000000);
    up->setFillColor(kRed);
    up->fillRect(Rect(10, 10, 10, 10));  // pixel rows 20..29
    auto uimg = up->makeImage();
    EXPECT_PIXEL(uimg, 15, 25, kRed);
    EXPECT_PIXEL(uimg, 21, 18, 0x80000000);  // rows 17..26 hold the shadow
    EXPECT_PIXEL(uimg, 21, 27, kClear);
}

TEST(Context, ShadowAndAlphaApplyToImagesAndStrokes) {
    auto img = makeImage(4, 4, [](int, int) { return kGreen; });
    auto ctx = bitmap(20, 20);
    ctx->setAlpha(0.5);
    ctx->setShadow(Size(1, 1), 0, 0xFF000000);
    ctx->drawImageUpright(Rect(2, 2, 4, 4), *img);
    auto out = ctx->makeImage();
    EXPECT_PIXEL(out, 3, 3, 0xBF00AA00);    // green at half over half of the black shadow
    EXPECT_PIXEL(out, 6, 6, 0x80000000);    // shadow alone, at the global alpha
    EXPECT_PIXEL(out, 1, 1, kClear);
}

TEST(Context, SaveRestoreCoversStateBeyondCairo) {
    auto ctx = bitmap(10, 10);
    ctx->setFillColor(kRed);
    ctx->setStrokeColor(kBlue);
    ctx->save();
    ctx->setFillColor(kGreen);
    ctx->setStrokeColor(kGreen);
    ctx->setAlpha(0.25);
    ctx->setShadow(Size(1, 1), 0, kBlack);
    ctx->setBlendMode(BlendMode::Multiply);
    ctx->setLineWidth(4);
    ctx->translate(3, 3);
    ctx->restore();
    ctx->restore();  // unmatched: no effect
    EXPECT_EQ(ctx->fillColor(), toRGBA(kRed));
    EXPECT_EQ(ctx->strokeColor(), toRGBA(kBlue));
    EXPECT_EQ(ctx->alpha(), 1);
    EXPECT_EQ(ctx->blendMode(), BlendMode::Normal);
    EXPECT_EQ(ctx->lineWidth(), 1);
    EXPECT_TRUE(ctx->ctm().isIdentity());
    ctx->fillRect(Rect(0, 0, 5, 5));
    auto img = ctx->makeImage();
    EXPECT_PIXEL(img, 0, 0, kRed);
    EXPECT_PIXEL(img, 5, 5, kClear);  // no shadow left over
}

TEST(Context, SingularTransformDrawsNothingUntilRestore) {
    auto ctx = bitmap(10, 10);
    ctx->setFillColor(kRed);
    ctx->save();
    ctx->scale(0, 1);
    ctx->fillRect(Rect(0, 0, 10, 10));
    ctx->restore();
    EXPECT_TRUE(ctx->ok());
    EXPECT_PIXEL(ctx->makeImage(), 5, 5, kClear);
    ctx->fillRect(Rect(0, 0, 10, 10));
    EXPECT_PIXEL(ctx->makeImage(), 5, 5, kRed);
}

TEST(Context, DashPatternsAndInvalidOnesStaySafe) {
    auto ctx = bitmap(20, 3);
    ctx->setShouldAntialias(false);
    ctx->setStrokeColor(kRed);
    ctx->setLineDash(0, {3, 1});
    ctx->beginPath();
    ctx->moveTo(Point(0, 0.5));
    ctx->lineTo(Point(20, 0.5));
    ctx->strokePath();
    // Patterns that cairo would reject draw solid lines.
    for (auto bad : {std::vector<double>{0, 0}, std::vector<double>{-1, 2}, std::vector<double>{}}) {
        ctx->setLineDash(0, bad);
        ctx->strokeLineSegments({Point(0, 2.5), Point(20, 2.5)});
    }
    EXPECT_TRUE(ctx->ok());
    auto img = ctx->makeImage();
    std::string on, solid;
    for (int x = 0; x < 12; ++x) {
        on += img->pixel(x, 0) == kRed ? '#' : '.';
        solid += img->pixel(x, 2) == kRed ? '#' : '.';
    }
    EXPECT_EQ(on, "###.###.###.");
    EXPECT_EQ(solid, "############");
}

TEST(Context, TangentArcsRoundCornersWithinTheRect) {
    // A rounded rectangle with a different radius at each corner, built with arcs to points.
    Rect r(10, 10, 60, 40);
    auto rounded = [&](double tl, double bl, double tr, double br) {
        Path p;
        p.moveTo(Point(r.midX(), r.minY()));
        p.lineTo(Point(r.midX() + 10, r.minY()));
        p.addArcToPoint(Point(r.maxX(), r.minY()), Point(r.maxX(), r.maxY()), tr);
        p.addArcToPoint(Point(r.maxX(), r.maxY()), Point(r.minX(), r.maxY()), br);
        p.addArcToPoint(Point(r.minX(), r.maxY()), Point(r.minX(), r.minY()), bl);
        p.addArcToPoint(Point(r.minX(), r.minY()), Point(r.midX(), r.minY()), tl);
        p.closeSubpath();
        return p;
    };
    Path p = rounded(10, 0, 0, 0);
    EXPECT_EQ(p.boundingBox(), r);
    auto ctx = bitmap(80, 60);
    ctx->addPath(p);
    Rect cb = ctx->pathBoundingBox();
    EXPECT_NEAR(cb.minX(), r.minX(), 0.01);
    EXPECT_NEAR(cb.maxY(), r.maxY(), 0.01);
    ctx->setFillColor(kRed);
    ctx->fillPath();
    EXPECT_TRUE(ctx->isPathEmpty());
    auto img = ctx->makeImage();
    EXPECT_PIXEL(img, 10, 10, kClear);  // the round top-left corner
    EXPECT_PIXEL(img, 69, 10, kRed);    // square corners
    EXPECT_PIXEL(img, 10, 49, kRed);
    EXPECT_PIXEL(img, 69, 49, kRed);
    EXPECT_PIXEL(img, 14, 14, kRed);

    // Every corner at radius 6: points on the arcs are exactly 6 from their centres.
    Path all = rounded(6, 6, 6, 6);
    EXPECT_EQ(all.boundingBox(), r);
    int arcs = 0;
    for (const auto& e : all.elements())
        if (e.op == Path::Op::Arc) {
            ++arcs;
            EXPECT_DOUBLE_EQ(e.radius, 6);
            EXPECT_NEAR(std::fabs(std::remainder(e.angle2 - e.angle1, 2 * M_PI)), M_PI / 2, 1e-9);
        }
    EXPECT_EQ(arcs, 4);
    // Collinear points and a zero radius give plain lines to the corner.
    Path line;
    line.moveTo(Point(0, 0));
    line.addArcToPoint(Point(10, 0), Point(20, 0), 5);
    line.addArcToPoint(Point(10, 10), Point(0, 10), 0);
    EXPECT_EQ(line.elements().size(), 3u);
    EXPECT_EQ(line.currentPoint(), Point(10, 10));
}

TEST(Context, ArcDirectionFollowsAngleOnScreen) {
    // Not clockwise: the angle grows, which turns clockwise on a y-down screen (0 to pi/2 covers
    // the lower right quarter).
    auto ctx = bitmap(40, 40);
    ctx->setFillColor(kRed);
    ctx->moveTo(Point(20, 20));
    ctx->addArc(Point(20, 20), 15, 0, M_PI / 2, false);
    ctx->closePath();
    ctx->fillPath();
    ctx->setFillColor(kBlue);
    ctx->moveTo(Point(20, 20));
    ctx->addArc(Point(20, 20), 15, 0, -M_PI / 2, true);
    ctx->closePath();
    ctx->fillPath();
    auto img = ctx->makeImage();
    EXPECT_PIXEL(img, 28, 28, kRed);
    EXPECT_PIXEL(img, 28, 12, kBlue);
    EXPECT_PIXEL(img, 12, 12, kClear);
    EXPECT_PIXEL(img, 12, 28, kClear);
}

TEST(Context, FillRulesStrokeAndClear) {
    auto ctx = bitmap(40, 40);
    ctx->setFillColor(kRed);
    ctx->setStrokeColor(kBlue);
    ctx->setLineWidth(2);
    ctx->addRect(Rect(5, 5, 30, 30));
    ctx->addRect(Rect(15, 15, 10, 10));
    ctx->drawPath(PathDrawingMode::EOFillStroke);
    ctx->clearRect(Rect(0, 0, 8, 8));
    auto img = ctx->makeImage();
    EXPECT_PIXEL(img, 10, 10, kRed);
    EXPECT_PIXEL(img, 20, 20, kClear);  // even-odd hole
    EXPECT_PIXEL(img, 35, 20, kBlue);   // outline on the edge
    EXPECT_PIXEL(img, 5, 5, kClear);    // cleared
    auto nz = bitmap(40, 40);
    nz->setFillColor(kRed);
    nz->addRect(Rect(5, 5, 30, 30));
    nz->addRect(Rect(15, 15, 10, 10));
    nz->fillPath();
    EXPECT_PIXEL(nz->makeImage(), 20, 20, kRed);  // same direction: no hole
}

TEST(Context, ImagesKeepThePlatformOrientation) {
    // Top row red, bottom row blue.
    auto img = makeImage(3, 2, [](int, int y) { return y == 0 ? kRed : kBlue; });
    // Context image drawing in a y-down context shows the image upside down ...
    auto down = bitmap(3, 2);
    down->drawImage(Rect(0, 0, 3, 2), *img);
    EXPECT_PIXEL(down->makeImage(), 1, 0, kBlue);
    // ... so callers flip about the destination's height to show it upright.
    down->save();
    down->translate(0, 2);
    down->scale(1, -1);
    down->drawImage(Rect(0, 0, 3, 2), *img);
    down->restore();
    EXPECT_PIXEL(down->makeImage(), 1, 0, kRed);
    // Upright in a bitmap context with a bottom-left origin (same pixels as the source).
    auto up = bitmap(3, 2, Origin::BottomLeft);
    up->drawImage(Rect(0, 0, 3, 2), *img);
    EXPECT_PIXEL(up->makeImage(), 1, 0, kRed);
    // The view toolkit's drawing is upright in a y-down context, scaled into the rect.
    auto view = bitmap(6, 4);
    view->drawImageUpright(Rect(0, 0, 6, 4), *img);
    EXPECT_PIXEL(view->makeImage(), 5, 0, kRed);
    EXPECT_PIXEL(view->makeImage(), 0, 3, kBlue);
}

TEST(Context, TiledImagesStartAtTheirOrigin) {
    // 2x2: red, green / blue, white.
    auto img = makeImage(2, 2, [](int x, int y) { return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kWhite); });
    // Context tiling: tiles of the rect's size anchored at the rect's origin, over the whole clip.
    auto ctx = bitmap(8, 8);
    ctx->save();
    ctx->translate(0, 8);
    ctx->scale(1, -1);  // flipped, as callers do for upright tiles
    ctx->drawTiledImage(Rect(1, 1, 2, 2), *img);
    ctx->restore();
    auto out = ctx->makeImage();
    // Flipped user y 1 is pixel row 7, so tile rows start at row 7 - 2k - 1 going up.
    EXPECT_PIXEL(out, 1, 5, kRed);
    EXPECT_PIXEL(out, 2, 5, kGreen);
    EXPECT_PIXEL(out, 1, 6, kBlue);
    EXPECT_PIXEL(out, 0, 5, kGreen);  // the tile left of the origin, covering the clip
    EXPECT_PIXEL(out, 0, 0, kWhite);
    // The view toolkit's pattern: image-size tiles anchored at the user-space origin.
    auto pat = bitmap(8, 8);
    pat->drawImagePatternUpright(Rect(3, 3, 4, 4), *img);
    auto p = pat->makeImage();
    EXPECT_PIXEL(p, 3, 3, kWhite);
    EXPECT_PIXEL(p, 4, 4, kRed);
    EXPECT_PIXEL(p, 2, 2, kClear);
    EXPECT_PIXEL(p, 7, 7, kClear);
}

TEST(Context, StretchableImagesKeepTheirCaps) {
    // 5x5: columns 0-1 red, 2 green, 3-4 blue; row 2 darker.
    auto img = makeImage(5, 5, [](int x, int y) {
        Color c = x < 2 ? kRed : x == 2 ? kGreen : kBlue;
        return y == 2 ? withAlpha(c, 0.5) : c;
    });
    auto ctx = bitmap(20, 12);
    ctx->drawImageStretchable(Rect(0, 0, 20, 12), *img, 2, 2);
    auto out = ctx->makeImage();
    std::string row, col;
    for (int x = 0; x < 20; ++x) {
        Color c = out->pixel(x, 0);
        row += c == kRed ? 'r' : c == kGreen ? 'g' : c == kBlue ? 'b' : '?';
    }
    for (int y = 0; y < 12; ++y) col += out->pixel(0, y) == kRed ? 'r' : 'h';
    EXPECT_EQ(row, "rrggggggggggggggggbb");
    EXPECT_EQ(col, "rrhhhhhhhhrr");
    // Without caps the whole image stretches.
    auto plain = bitmap(10, 5);
    plain->drawImageStretchable(Rect(0, 0, 10, 5), *img, 0, 0);
    EXPECT_PIXEL(plain->makeImage(), 1, 0, kRed);
    EXPECT_PIXEL(plain->makeImage(), 9, 0, kBlue);
}

TEST(Context, BlendModeAndAlphaForImages) {
    auto img = makeImage(2, 2, [](int, int) { return 0xFF808080; });
    auto ctx = bitmap(2, 2);
    ctx->setFillColor(0xFFFF8000);
    ctx->fillRect(Rect(0, 0, 2, 2));
    ctx->drawImageUpright(Rect(0, 0, 2, 2), *img, BlendMode::Multiply, 1.0);
    EXPECT_PIXEL(ctx->makeImage(), 0, 0, 0xFF804000);
    ctx->drawImageUpright(Rect(0, 0, 2, 2), *img, BlendMode::Normal, 0.0);
    EXPECT_PIXEL(ctx->makeImage(), 0, 0, 0xFF804000);
    EXPECT_EQ(ctx->alpha(), 1);
}

TEST(Context, AliasedOnePointLinesFillTheRowAboveTheirCoordinate) {
    // Separator pairs at y = 1, 2 (top edge) and H - 1, H (bottom edge) must all be visible
    // inside a view of height H, one pixel row each.
    const int H = 8;
    auto ctx = bitmap(4, H);
    ctx->setShouldAntialias(false);
    ctx->setStrokeColor(kRed);
    for (double y : {1.0, 2.0, H - 1.0, double(H)}) ctx->strokeLineSegments({Point(0, y), Point(4, y)});
    auto img = ctx->makeImage();
    std::string rows;
    for (int y = 0; y < H; ++y) rows += img->pixel(1, y) == kRed ? '#' : '.';
    EXPECT_EQ(rows, "##....##");
}
