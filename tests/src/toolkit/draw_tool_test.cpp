// The drawing routines rendered into view-like bitmaps (y down); pixels are checked where a fault would
// show: gradient extents, clips left in force or not, shadow offset, image orientation and tiling origin.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"
#include "toolkit/hq_util.h"

namespace {

std::unique_ptr<cg::Context> view(int w, int h) { return cg::Context::createBitmap(w, h, cg::Origin::TopLeft); }

int alpha(const cg::Image& img, int x, int y) { return cg::alphaByte(img.pixel(x, y)); }
bool opaque(const cg::Image& img, int x, int y) { return alpha(img, x, y) > 200; }
bool clear(const cg::Image& img, int x, int y) { return alpha(img, x, y) < 50; }

// Each channel within `tol` of the expected colour's.
::testing::AssertionResult near(cg::Color got, cg::Color want, int tol = 6) {
    for (int shift : {24, 16, 8, 0}) {
        int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > tol) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08X is not near 0x%08X", unsigned(got), unsigned(want));
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult nearRect(const cg::Rect& got, const cg::Rect& want) {
    const double eps = 1e-6;
    if (std::abs(got.minX() - want.minX()) > eps || std::abs(got.minY() - want.minY()) > eps ||
        std::abs(got.maxX() - want.maxX()) > eps || std::abs(got.maxY() - want.maxY()) > eps)
        return ::testing::AssertionFailure() << "(" << got.origin.x << ", " << got.origin.y << ", " << got.size.width
                                             << ", " << got.size.height << ")";
    return ::testing::AssertionSuccess();
}

bool samePath(const cg::Path& a, const cg::Path& b) {
    if (a.elements().size() != b.elements().size()) return false;
    for (size_t i = 0; i < a.elements().size(); ++i) {
        const auto &x = a.elements()[i], &y = b.elements()[i];
        if (x.op != y.op || x.p[0] != y.p[0] || x.radius != y.radius || x.angle1 != y.angle1 || x.angle2 != y.angle2)
            return false;
    }
    return true;
}

cg::ImageRef filled(const cg::Path& path, int w, int h) {
    auto ctx = view(w, h);
    DrawTool::FPOCL(*ctx, path, cg::kBlack);
    return ctx->makeImage();
}

const cg::Font& font() { return *cg::Font::boldSystemFont(16); }

}  // namespace

// ---- Path builders ----

TEST(DrawToolPaths, TrianglesByWay) {
    struct Row {
        int way;
        std::vector<cg::Point> corners;
    };
    const cg::Rect r(10, 20, 40, 30);  // minX 10, midX 30, maxX 50; minY 20, midY 35, maxY 50
    const Row rows[] = {{1, {{10, 20}, {50, 35}, {10, 50}}},
                        {2, {{10, 20}, {50, 20}, {30, 50}}},
                        {3, {{10, 35}, {50, 20}, {50, 50}}},
                        {4, {{30, 20}, {50, 50}, {10, 50}}}};
    for (const Row& row : rows) {
        cg::Path path;
        DrawTool::CreateTrianglePath(path, r, row.way);
        const auto& e = path.elements();
        ASSERT_EQ(e.size(), 4u) << row.way;
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(e[i].p[0], row.corners[i]) << row.way << " corner " << i;
        EXPECT_EQ(e[3].op, cg::Path::Op::Close);
    }
    // Other ways add no points: an empty path stays empty, a started one is only closed.
    for (int way : {0, 5}) {
        cg::Path empty;
        DrawTool::CreateTrianglePath(empty, r, way);
        EXPECT_TRUE(empty.isEmpty());
        cg::Path started;
        started.moveTo({1, 1});
        started.lineTo({5, 5});
        DrawTool::CreateTrianglePath(started, r, way);
        ASSERT_EQ(started.elements().size(), 3u);
        EXPECT_EQ(started.elements().back().op, cg::Path::Op::Close);
    }
}

TEST(DrawToolPaths, AppendPointStartsThenExtends) {
    cg::Path path;
    DrawTool::APTP(path, {3, 4});
    DrawTool::APTP(path, {7, 9});
    ASSERT_EQ(path.elements().size(), 2u);
    EXPECT_EQ(path.elements()[0].op, cg::Path::Op::MoveTo);
    EXPECT_EQ(path.elements()[1].op, cg::Path::Op::LineTo);
    EXPECT_EQ(path.elements()[1].p[0], cg::Point(7, 9));
}

// Each radius field rounds its own corner (in a view, min y is the top).
TEST(DrawToolPaths, RoundedRectRadiiByCorner) {
    struct Row {
        cg::Rect corners;
        bool topLeft, bottomLeft, topRight, bottomRight;
    };
    const Row rows[] = {{{0, 0, 0, 0}, false, false, false, false},
                        {{10, 0, 0, 0}, true, false, false, false},
                        {{0, 10, 0, 0}, false, true, false, false},
                        {{0, 0, 10, 0}, false, false, true, false},
                        {{0, 0, 0, 10}, false, false, false, true}};
    for (const Row& row : rows) {
        cg::Path path;
        DrawTool::CreateRectRoundedBtnPath(path, cg::Rect(5, 5, 50, 30), row.corners);
        EXPECT_TRUE(nearRect(path.boundingBox(), cg::Rect(5, 5, 50, 30)));
        auto img = filled(path, 60, 40);
        const std::string at = "corners " + std::to_string(int(row.corners.origin.x)) +
                               std::to_string(int(row.corners.origin.y)) +
                               std::to_string(int(row.corners.size.width)) +
                               std::to_string(int(row.corners.size.height));
        EXPECT_EQ(clear(*img, 5, 5), row.topLeft) << at;
        EXPECT_EQ(clear(*img, 5, 34), row.bottomLeft) << at;
        EXPECT_EQ(clear(*img, 54, 5), row.topRight) << at;
        EXPECT_EQ(clear(*img, 54, 34), row.bottomRight) << at;
        EXPECT_TRUE(opaque(*img, 30, 20)) << at;
        EXPECT_TRUE(clear(*img, 4, 20)) << at;
    }
}

// The opening run along the top edge must not carry the top-right arc outside a narrow rectangle.
TEST(DrawToolPaths, NarrowOutlinesStayInsideTheirRectangle) {
    const cg::Rect r(4, 4, 14, 12);
    cg::Path rounded;
    DrawTool::CreateRectRoundedBtnPath(rounded, r, cg::Rect(3, 3, 3, 3));
    EXPECT_TRUE(nearRect(rounded.boundingBox(), r));
    cg::Path arrow;
    DrawTool::CreateArrowRoundedBtnPath(arrow, r, 1, 5);
    EXPECT_LE(arrow.boundingBox().maxX(), r.maxX() + 1e-9);

    // Wide enough, the outline keeps its 10-point opening run.
    cg::Path wide;
    DrawTool::CreateRectRoundedBtnPath(wide, cg::Rect(0, 0, 100, 40), cg::Rect(6, 6, 6, 6));
    EXPECT_EQ(wide.elements()[1].p[0], cg::Point(60, 0));
}

TEST(DrawToolPaths, ArrowButtonPointsToMinX) {
    const cg::Rect r(0, 0, 80, 40);
    cg::Path one, two;
    DrawTool::CreateArrowRoundedBtnPath(one, r, 1, 15);
    DrawTool::CreateArrowRoundedBtnPath(two, r, 2, 15);
    EXPECT_TRUE(samePath(one, two));
    auto img = filled(one, 80, 40);
    EXPECT_TRUE(opaque(*img, 3, 20));    // the tip, at mid y
    EXPECT_TRUE(clear(*img, 3, 3));      // cut away above and below the head
    EXPECT_TRUE(clear(*img, 3, 36));
    EXPECT_TRUE(opaque(*img, 24, 1));    // the body behind the head is full height
    EXPECT_TRUE(opaque(*img, 78, 20));
    EXPECT_TRUE(clear(*img, 79, 0));     // rounded max-x corners

    for (int way : {0, 3}) {
        cg::Path none;
        DrawTool::CreateArrowRoundedBtnPath(none, r, way, 15);
        EXPECT_TRUE(none.isEmpty());
    }
}

TEST(DrawToolPaths, TrapeziumShortSideByWay) {
    struct Row {
        int way;
        cg::Rect rect;
        float sw;
        std::vector<cg::Point> inside, outside;
    };
    const Row rows[] = {
        // The tab's defaults on a 40 x 80 view: the short right side runs from y 20 to y 60.
        {1, {0, 0, 40, 80}, 20, {{38, 40}, {1, 1}, {1, 78}}, {{38, 12}, {38, 68}}},
        // Slant 20 on a 100 x 40 view: the bottom edge runs from x 20 to x 80.
        {2, {0, 0, 100, 40}, 20, {{50, 38}, {1, 1}, {98, 1}}, {{12, 38}, {88, 38}}},
        {3, {0, 0, 40, 80}, 20, {{2, 40}, {38, 1}, {38, 78}}, {{2, 12}, {2, 68}}},
        {4, {0, 0, 100, 40}, 20, {{50, 2}, {1, 38}, {98, 38}}, {{12, 2}, {88, 2}}},
    };
    for (const Row& row : rows) {
        cg::Path path;
        EXPECT_EQ(DrawTool::CreatetTrapeziaPath(path, row.rect, row.sw, row.way, 8, 0), row.rect);
        auto img = filled(path, 100, 80);
        for (cg::Point p : row.inside) EXPECT_TRUE(opaque(*img, int(p.x), int(p.y))) << row.way << " " << p.x << "," << p.y;
        for (cg::Point p : row.outside) EXPECT_TRUE(clear(*img, int(p.x), int(p.y))) << row.way << " " << p.x << "," << p.y;
    }
    cg::Path none;
    DrawTool::CreatetTrapeziaPath(none, cg::Rect(0, 0, 40, 80), 20, 5, 8, 0);
    EXPECT_TRUE(none.isEmpty());
}

// The inset rectangle is centred in the given one, wherever that lies, and the slant shrinks with the width.
TEST(DrawToolPaths, TrapeziumInsetIsCentredAndScalesTheSlant) {
    const double kDeg = 3.14159265358979323846 / 180;
    const cg::Rect given(30, 50, 40, 80);
    const double t = std::tan((90 - std::atan(20.0 / 40) / kDeg) / 2 * kDeg);
    cg::Path path;
    const cg::Rect fitted = DrawTool::CreatetTrapeziaPath(path, given, 20, 1, 0, 3);
    EXPECT_DOUBLE_EQ(fitted.origin.x, 33);
    EXPECT_DOUBLE_EQ(fitted.origin.y, 50 + 3 / t);
    EXPECT_DOUBLE_EQ(fitted.size.width, 34);
    EXPECT_DOUBLE_EQ(fitted.size.height, 80 - 6 / t);
    EXPECT_NEAR(fitted.midX(), given.midX(), 1e-9);
    EXPECT_NEAR(fitted.midY(), given.midY(), 1e-9);
    // With no corner the short side's ends are plain points: the scaled slant shows in the outline.
    const double s = 20.0 * 34 / 40;
    EXPECT_EQ(path.elements()[1].p[0], cg::Point(fitted.maxX(), fitted.minY() + s));

    // No slant: the vertical inset equals the horizontal one (tan 45 degrees).
    cg::Path flat;
    EXPECT_TRUE(nearRect(DrawTool::CreatetTrapeziaPath(flat, cg::Rect(0, 0, 40, 80), 0, 1, 8, 2), cg::Rect(2, 2, 36, 76)));
    // A rectangle without width gives a finite rectangle, not an infinite inset.
    cg::Path thin;
    const cg::Rect none = DrawTool::CreatetTrapeziaPath(thin, cg::Rect(0, 0, 0, 80), 20, 1, 8, 2);
    EXPECT_TRUE(std::isfinite(none.origin.y) && std::isfinite(none.size.height));
}

// ---- Fills and strokes ----

TEST(DrawToolFill, LinearGradientExtentsAndClip) {
    cg::Path path;
    path.addRect(cg::Rect(10, 10, 40, 40));

    // Width 0: top to bottom over the rectangle's height, the same along x.
    auto ctx = view(60, 60);
    DrawTool::FPTCL(*ctx, path, cg::Rect(10, 10, 0, 40), 0xFFFF0000, 0xFF0000FF, true, cg::kGradientNone);
    auto img = ctx->makeImage();
    EXPECT_TRUE(near(img->pixel(12, 10), 0xFFFF0000, 12));
    EXPECT_TRUE(near(img->pixel(47, 49), 0xFF0000FF, 12));
    EXPECT_EQ(img->pixel(12, 30), img->pixel(47, 30));
    EXPECT_TRUE(clear(*img, 5, 30));  // clipped to the path

    // Without extension nothing beyond the end; with option 2 the end colour fills the rest of the path.
    for (unsigned options : {unsigned(cg::kGradientNone), unsigned(cg::kGradientDrawsAfterEnd)}) {
        auto half = view(60, 60);
        DrawTool::FPTCL(*half, path, cg::Rect(10, 10, 0, 20), 0xFFFF0000, 0xFF0000FF, true, options);
        auto pic = half->makeImage();
        EXPECT_TRUE(near(pic->pixel(30, 10), 0xFFFF0000, 12)) << options;
        if (options == cg::kGradientNone)
            EXPECT_TRUE(clear(*pic, 30, 40));
        else
            EXPECT_TRUE(near(pic->pixel(30, 40), 0xFF0000FF));
    }
}

TEST(DrawToolFill, SaveFlagDecidesWhetherTheClipStays) {
    cg::Path path;
    path.addRect(cg::Rect(10, 10, 20, 20));
    for (bool sCG : {false, true}) {
        auto ctx = view(40, 40);
        DrawTool::FPTCL(*ctx, path, cg::Rect(10, 10, 20, 20), 0xFF00FF00, 0xFF00FF00, sCG, 0);
        ctx->setFillColor(0xFFFF0000);
        ctx->fillRect(cg::Rect(0, 0, 40, 40));
        auto img = ctx->makeImage();
        EXPECT_TRUE(near(img->pixel(20, 20), 0xFFFF0000)) << sCG;
        EXPECT_EQ(clear(*img, 2, 2), !sCG) << "the path's clip outlives the call only without sCG";
    }
}

TEST(DrawToolFill, RadialGradientBetweenTwoCircles) {
    cg::Path path;
    path.addRect(cg::Rect(0, 0, 60, 60));
    for (unsigned options : {unsigned(cg::kGradientNone), unsigned(cg::kGradientDrawsAfterEnd)}) {
        auto ctx = view(60, 60);
        // Centres at (30, 30) for both circles: rect.x/y and rect.width/height.
        DrawTool::FPTCR(*ctx, path, cg::Rect(30, 30, 30, 30), cg::Point(0, 20), 0xFFFFFFFF, 0xFF000000, options);
        auto img = ctx->makeImage();
        EXPECT_TRUE(near(img->pixel(30, 30), 0xFFFFFFFF, 20)) << options;
        EXPECT_TRUE(near(img->pixel(30, 40), 0xFF808080, 20)) << options;
        if (options == cg::kGradientNone)
            EXPECT_TRUE(clear(*img, 2, 2));
        else
            EXPECT_TRUE(near(img->pixel(2, 2), 0xFF000000));
        // The state was saved: the clip is gone.
        ctx->setFillColor(0xFFFF0000);
        ctx->fillRect(cg::Rect(0, 0, 60, 60));
        EXPECT_TRUE(near(ctx->makeImage()->pixel(2, 2), 0xFFFF0000)) << options;
    }
}

TEST(DrawToolFill, OneColourFillLeavesTheColourSet) {
    auto ctx = view(20, 20);
    cg::Path path;
    DrawTool::CreateTrianglePath(path, cg::Rect(0, 0, 20, 20), 2);
    DrawTool::FPOCL(*ctx, path, 0xFF336699);
    EXPECT_EQ(cg::fromRGBA(ctx->fillColor()), 0xFF336699u);
    auto img = ctx->makeImage();
    EXPECT_TRUE(near(img->pixel(10, 3), 0xFF336699));
    EXPECT_TRUE(clear(*img, 2, 18));
}

TEST(DrawToolStroke, SolidAndDashedLines) {
    auto ctx = view(40, 10);
    DrawTool::PRTL(*ctx, cg::Rect(0, 2.5, 40, 2.5), 0xFFFFFFFF, 1, cg::Size(0, 0));
    DrawTool::PRTL(*ctx, cg::Rect(0, 6.5, 40, 6.5), 0xFFFFFFFF, 1, cg::Size(3, 2));
    EXPECT_DOUBLE_EQ(ctx->lineWidth(), 1);
    auto img = ctx->makeImage();
    for (int x = 0; x < 40; ++x) {
        EXPECT_TRUE(opaque(*img, x, 2)) << x;
        EXPECT_EQ(opaque(*img, x, 6), x % 5 < 3) << x;  // 3 on, 2 off from phase 0
    }
    // Width and dash were inside a saved state.
    auto wide = view(20, 20);
    DrawTool::PRTL(*wide, cg::Rect(0, 10, 20, 10), 0xFFFFFFFF, 6, cg::Size(3, 2));
    EXPECT_DOUBLE_EQ(wide->lineWidth(), 1);
    EXPECT_TRUE(opaque(*wide->makeImage(), 1, 7));
}

TEST(DrawToolStroke, PathStrokeKeepsItsSettings) {
    cg::Path path;
    path.moveTo({2, 3});
    path.lineTo({37, 29});
    for (bool antialias : {false, true}) {
        auto ctx = view(40, 32);
        DrawTool::SPWC(*ctx, path, 0xFF00FF00, 3, antialias);
        EXPECT_DOUBLE_EQ(ctx->lineWidth(), 3);
        EXPECT_EQ(cg::fromRGBA(ctx->strokeColor()), 0xFF00FF00u);
        auto img = ctx->makeImage();
        int partial = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 40; ++x) partial += alpha(*img, x, y) % 255 != 0;
        EXPECT_EQ(partial == 0, !antialias) << "antialias " << antialias;
    }
}

TEST(DrawToolFill, ShadedEdgesRunInwardFromEachSide) {
    // Dark at every edge, fading to nothing inward over 6 points.
    auto ctx = view(60, 60);
    DrawTool::ShadowRectByColor(*ctx, cg::Rect(0, 0, 60, 60), cg::Rect(6, 6, 6, 6), cg::Rect(6, 6, 6, 6),
                                0xFF000000, 0x00000000, 0);
    auto img = ctx->makeImage();
    for (auto [x, y] : {std::pair{0, 30}, {30, 0}, {59, 30}, {30, 59}}) EXPECT_GT(alpha(*img, x, y), 190) << x << "," << y;
    for (auto [x, y] : {std::pair{8, 30}, {30, 8}, {51, 30}, {30, 51}, {30, 30}}) EXPECT_TRUE(clear(*img, x, y)) << x << "," << y;
    EXPECT_GT(alpha(*img, 3, 30), alpha(*img, 5, 30));
    EXPECT_GT(alpha(*img, 56, 30), alpha(*img, 54, 30));

    // A gradient length past the band width starts the ramp that much outside the edge.
    auto shifted = view(60, 60);
    DrawTool::ShadowRectByColor(*shifted, cg::Rect(0, 0, 60, 60), cg::Rect(6, 6, 6, 6), cg::Rect(9, 9, 9, 9),
                                0xFF000000, 0x00000000, 0);
    auto pic = shifted->makeImage();
    EXPECT_LT(alpha(*pic, 0, 30), 140);
    EXPECT_LT(alpha(*pic, 59, 30), 140);
    EXPECT_TRUE(clear(*pic, 4, 30));

    // Rounded: the corners stay clear; the state was saved.
    auto round = view(60, 60);
    DrawTool::ShadowRectByColor(*round, cg::Rect(0, 0, 60, 60), cg::Rect(6, 6, 6, 6), cg::Rect(6, 6, 6, 6),
                                0xFF000000, 0x00000000, 1);
    EXPECT_TRUE(clear(*round->makeImage(), 0, 0));
    round->setFillColor(0xFFFF0000);
    round->fillRect(cg::Rect(0, 0, 60, 60));
    EXPECT_TRUE(near(round->makeImage()->pixel(0, 0), 0xFFFF0000));
}

TEST(DrawToolFill, ChartValueBox) {
    auto ctx = view(80, 40);
    HQUtil::DrawBox(*ctx, cg::Rect(10, 5, 60, 30));
    auto img = ctx->makeImage();
    EXPECT_TRUE(near(img->pixel(40, 6), 0xFF666666, 4));    // the inset edge, at the top
    EXPECT_TRUE(near(img->pixel(40, 4 + 3), 0xFF636363, 6));  // gradient starts at the top edge
    EXPECT_TRUE(near(img->pixel(40, 32), 0xFF363636, 6));     // and ends at the bottom edge
    EXPECT_EQ(img->pixel(20, 20), img->pixel(60, 20));         // vertical only
    EXPECT_TRUE(clear(*img, 10, 5));                           // rounded corner
    EXPECT_TRUE(clear(*img, 40, 2));
    // The fill's clip was restored; the stroke's antialiasing stays on.
    ctx->setFillColor(0xFFFF0000);
    ctx->fillRect(cg::Rect(0, 0, 80, 40));
    EXPECT_TRUE(near(ctx->makeImage()->pixel(1, 1), 0xFFFF0000));
}

// ---- Text ----

TEST(DrawToolText, RectangleTextClipsAndMeasuresZeroSides) {
    const std::string text = "WWWW 1234";
    const cg::Size size = cg::measureText(text, font());

    auto ctx = view(200, 40);
    DrawTool::PRTT(*ctx, cg::Rect(0, 0, 30, 30), text, 0xFFFFFFFF, 0, font(), false);
    auto img = ctx->makeImage();
    int beyond = 0, within = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) (x >= 31 ? beyond : within) += alpha(*img, x, y) > 0;
    EXPECT_EQ(beyond, 0);
    EXPECT_GT(within, 0);

    // Zero sides take the measured size: the whole line shows; right alignment in a wider box ends at its edge.
    auto whole = view(200, 40);
    DrawTool::PRTT(*whole, cg::Rect(0, 0, 0, 0), text, 0xFFFFFFFF, 0, font(), false);
    DrawTool::PRTT(*whole, cg::Rect(0, 20, 199, 0), "I", 0xFFFFFFFF, 2, font(), false);
    auto pic = whole->makeImage();
    int right = 0, leftHalf = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = int(size.width) - 12; x < int(size.width); ++x) right += alpha(*pic, x, y) > 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 0; x < 150; ++x) leftHalf += alpha(*pic, x, y) > 0;
    EXPECT_GT(right, 0);
    EXPECT_EQ(leftHalf, 0);

    // No text draws nothing.
    auto none = view(20, 20);
    DrawTool::PRTT(*none, cg::Rect(0, 0, 20, 20), std::nullopt, 0xFFFFFFFF, 0, font(), true);
    EXPECT_TRUE(clear(*none->makeImage(), 5, 5));
}

// The shadow is the text's own shape one point right and one down, in opaque black.
TEST(DrawToolText, ShadowOffsetIsOnePoint) {
    auto plain = view(120, 40);
    DrawTool::PRTT(*plain, cg::Rect(4, 4, 0, 0), "HIL", 0xFFFFFFFF, 0, font(), false);
    auto shadowed = view(120, 40);
    DrawTool::PRTT(*shadowed, cg::Rect(4, 4, 0, 0), "HIL", 0xFFFFFFFF, 0, font(), true);
    auto a = plain->makeImage(), b = shadowed->makeImage();
    int shadowOnly = 0;
    for (int y = 1; y < 40; ++y)
        for (int x = 1; x < 120; ++x) {
            // Wherever the text would lie shifted by (1, 1), the shadowed picture is at least as covered.
            EXPECT_GE(alpha(*b, x, y) + 8, alpha(*a, x - 1, y - 1)) << x << "," << y;
            if (opaque(*a, x - 1, y - 1) && clear(*a, x, y)) {
                ++shadowOnly;
                EXPECT_TRUE(near(b->pixel(x, y), 0xFF000000, 64)) << x << "," << y;
            }
        }
    EXPECT_GT(shadowOnly, 0);
    // The shadow went with the restored state.
    shadowed->setFillColor(0xFFFFFFFF);
    shadowed->fillRect(cg::Rect(100, 30, 5, 5));
    EXPECT_TRUE(clear(*shadowed->makeImage(), 105, 35));
}

TEST(DrawToolText, RunningPointSteps) {
    const std::string text = "Ab 12";
    const cg::Size size = cg::measureText(text, font());
    struct Row {
        cg::Point sp;
        double dx, dy;
    };
    const Row rows[] = {{{-1, 0}, size.width, 0},
                        {{-3, 0}, size.width + 2, 0},
                        {{5, 0}, 5, 0},
                        {{0, -1}, 0, size.height},
                        {{-2.7, 4}, size.width + 1, 4}};
    for (const Row& row : rows) {
        auto ctx = view(100, 40);
        cg::Point pos(10, 5);
        DrawTool::PRTT(*ctx, pos, row.sp, text, 0xFFFFFFFF, 0, font(), false);
        EXPECT_DOUBLE_EQ(pos.x, 10 + row.dx) << row.sp.x;
        EXPECT_DOUBLE_EQ(pos.y, 5 + row.dy) << row.sp.x;
    }
    // No text measures nothing but still steps.
    auto ctx = view(20, 20);
    cg::Point pos(0, 0);
    DrawTool::PRTT(*ctx, pos, cg::Point(-3, 2), std::nullopt, 0xFFFFFFFF, 0, font(), false);
    EXPECT_EQ(pos, cg::Point(2, 2));
}

TEST(DrawToolText, CellRuns) {
    const int itemH = 20;
    const double wA = cg::measureText("A", font()).width;
    auto ctx = view(200, 80);
    DrawTool::PRTT(*ctx, cg::Point(10, 10),
                   {"A|0|0xFFFFFFFF|L", "B|40|FF00FF00|R|1", "C|0|0xFF0000FF|X", "short|5", "D|0|FFFF0000|L|-5"},
                   itemH, font(), false);
    auto img = ctx->makeImage();
    auto colourIn = [&](int x0, int x1, int y0, int y1, cg::Color want) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += opaque(*img, x, y) && near(img->pixel(x, y), want, 40);
        return n;
    };
    // A at its own width, B right-aligned in the 40-wide cell after it.
    EXPECT_GT(colourIn(10, 10 + int(wA), 10, 30, 0xFFFFFFFF), 0);
    const int bCell = 10 + int(wA);
    EXPECT_GT(colourIn(bCell + 25, bCell + 41, 10, 30, 0xFF00FF00), 0);
    EXPECT_EQ(colourIn(bCell, bCell + 20, 10, 30, 0xFF00FF00), 0);
    // B's break of 1 starts the next line one itemH lower at the start x; C's unknown alignment is centred
    // in its own width; the two-field item is skipped; D's break of -5 is C's line, so D follows C.
    const double wC = cg::measureText("C", font()).width;
    EXPECT_GT(colourIn(10, 10 + int(wC), 30, 50, 0xFF0000FF), 0);
    EXPECT_GT(colourIn(10 + int(wC), 10 + int(wC) + 20, 30, 50, 0xFFFF0000), 0);
    EXPECT_EQ(colourIn(0, 200, 50, 80, 0xFFFF0000), 0);
}

// ---- Images ----

namespace {

// 20 x 20: top half red, bottom half blue, left half of the bottom green.
cg::ImageRef quadrants() {
    auto ctx = view(20, 20);
    ctx->setFillColor(0xFFFF0000);
    ctx->fillRect(cg::Rect(0, 0, 20, 10));
    ctx->setFillColor(0xFF0000FF);
    ctx->fillRect(cg::Rect(0, 10, 20, 10));
    ctx->setFillColor(0xFF00FF00);
    ctx->fillRect(cg::Rect(0, 10, 10, 10));
    return ctx->makeImage();
}

}  // namespace

TEST(DrawToolImage, UprightAtZeroAndRaisedByTheDestinationY) {
    auto img = quadrants();
    auto ctx = view(20, 20);
    DrawTool::DIAW(*ctx, img, cg::Rect(0, 0, 20, 20), cg::Rect(0, 0, 20, 20), nullptr, false);
    auto pic = ctx->makeImage();
    EXPECT_EQ(pic->pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(pic->pixel(5, 15), 0xFF00FF00u);
    EXPECT_EQ(pic->pixel(15, 15), 0xFF0000FFu);

    // A destination y of 10 puts the image's top edge at -10: the bottom half shows at the top.
    auto raised = view(20, 20);
    DrawTool::DIAW(*raised, img, cg::Rect(0, 10, 20, 20), cg::Rect(0, 0, 20, 20), nullptr, false);
    auto up = raised->makeImage();
    EXPECT_EQ(up->pixel(5, 5), 0xFF00FF00u);
    EXPECT_TRUE(clear(*up, 5, 15));

    // The source part is cut from the image's top-left; a clip path limits the drawing.
    cg::Path clipPath;
    clipPath.addRect(cg::Rect(0, 0, 10, 20));
    auto part = view(20, 20);
    DrawTool::DIAW(*part, img, cg::Rect(0, 0, 20, 20), cg::Rect(0, 10, 20, 10), &clipPath, false);
    auto cut = part->makeImage();
    EXPECT_EQ(cut->pixel(5, 2), 0xFF00FF00u);
    EXPECT_TRUE(clear(*cut, 15, 2));
    // An empty path does not clip.
    cg::Path empty;
    auto unclipped = view(20, 20);
    DrawTool::DIAW(*unclipped, img, cg::Rect(0, 0, 20, 20), cg::Rect(0, 0, 20, 20), &empty, false);
    EXPECT_EQ(unclipped->makeImage()->pixel(15, 15), 0xFF0000FFu);
    // Nothing to draw: no image, or a part outside it.
    DrawTool::DIAW(*unclipped, nullptr, cg::Rect(0, 0, 20, 20), cg::Rect(0, 0, 20, 20), nullptr, false);
    DrawTool::DIAW(*unclipped, img, cg::Rect(0, 0, 20, 20), cg::Rect(40, 40, 5, 5), nullptr, false);
    EXPECT_EQ(unclipped->makeImage()->pixel(15, 15), 0xFF0000FFu);
}

TEST(DrawToolImage, TilesStartAtTheDestinationAndStayUpright) {
    auto img = quadrants();
    auto ctx = view(50, 50);
    cg::Path area;
    area.addRect(cg::Rect(0, 0, 40, 40));
    DrawTool::DIAW(*ctx, img, cg::Rect(0, 0, 10, 10), cg::Rect(0, 0, 20, 20), &area, true);
    auto pic = ctx->makeImage();
    for (int t = 0; t < 40; t += 10) {
        EXPECT_TRUE(near(pic->pixel(t + 7, t + 2), 0xFFFF0000)) << t;  // red top of each tile
        EXPECT_TRUE(near(pic->pixel(t + 2, t + 7), 0xFF00FF00)) << t;
        EXPECT_TRUE(near(pic->pixel(t + 7, t + 7), 0xFF0000FF)) << t;
    }
    EXPECT_TRUE(clear(*pic, 45, 45));  // clipped to the path
}
