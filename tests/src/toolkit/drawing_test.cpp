// Text sizing and the rounded outlines and images of Util, rendered into bitmaps.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/text.h"
#include "toolkit/hq_util.h"
#include "toolkit/util.h"

namespace {

double widthAt(std::string_view text, int size) {
    return std::trunc(cg::measureText(text, *cg::Font::boldSystemFont(size), cg::Size(1e6, 0), cg::LineBreakMode::Clip).width);
}

bool opaque(const cg::Image& img, int x, int y) { return cg::alphaByte(img.pixel(x, y)) > 200; }
bool clear(const cg::Image& img, int x, int y) { return cg::alphaByte(img.pixel(x, y)) < 50; }

// Fills the context's current path in opaque black and answers the picture.
cg::ImageRef fillAndSnapshot(cg::Context& ctx) {
    ctx.setFillColor(cg::rgb(0, 0, 0));
    ctx.fillPath();
    return ctx.makeImage();
}

}  // namespace

TEST(UtilText, AutoSizeShrinksUntilTheTextFits) {
    const std::string text = "上证指数 深证成指 创业板指";
    const int width = int(widthAt(text, 20) / 2);
    int size = 20;
    Util::GetTextAutoSize(text, width, size);
    EXPECT_LT(size, 20);
    EXPECT_GT(size, 8);
    EXPECT_LE(widthAt(text, size), width);
    EXPECT_GT(widthAt(text, size + 1), width);  // the first size that fits, not a smaller one

    int fits = 20;
    Util::GetTextAutoSize("A", 500, fits);
    EXPECT_EQ(fits, 20);
    int floor = 8;
    Util::GetTextAutoSize(text, 1, floor);
    EXPECT_EQ(floor, 8);
    int tiny = 12;
    Util::GetTextAutoSize(text, 1, tiny);
    EXPECT_EQ(tiny, 8);
    int absent = 20;
    Util::GetTextAutoSize(std::nullopt, 1, absent);
    EXPECT_EQ(absent, 20);

    EXPECT_EQ(HQUtil::GetSysFontWidth(16), 16);
    // A capital stands taller than a lower-case x; both are inside the font's ascender.
    auto helvetica = cg::Font::withName("Helvetica", 16);
    EXPECT_GT(helvetica->capHeight(), helvetica->xHeight());
    EXPECT_LT(helvetica->capHeight(), helvetica->ascender());
    EXPECT_FLOAT_EQ(HQUtil::GetSysFontHeight(), float(helvetica->xHeight() + helvetica->capHeight()));
}

// In a bitmap context y grows upwards, so the "top-right" corner value rounds the image's top-right.
TEST(UtilPaths, RoundedRectCornersByName) {
    struct Row {
        int lt, lb, rt, rb;
    };
    const Row rows[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (const auto& r : rows) {
        auto ctx = cg::Context::createBitmap(40, 40);
        Util::addRoundedRectToPath(*ctx, cg::Rect(0, 0, 40, 40), 12, 12, r.lt, r.lb, r.rt, r.rb);
        auto img = fillAndSnapshot(*ctx);
        // Image rows run from the top of the picture.
        EXPECT_EQ(clear(*img, 0, 0), r.lt == 1) << r.lt << r.lb << r.rt << r.rb;
        EXPECT_EQ(clear(*img, 0, 39), r.lb == 1) << r.lt << r.lb << r.rt << r.rb;
        EXPECT_EQ(clear(*img, 39, 0), r.rt == 1) << r.lt << r.lb << r.rt << r.rb;
        EXPECT_EQ(clear(*img, 39, 39), r.rb == 1) << r.lt << r.lb << r.rt << r.rb;
        EXPECT_TRUE(opaque(*img, 20, 20));
        EXPECT_TRUE(opaque(*img, 20, 0));  // edges stay straight between the corners
    }

    // An oval of 0 is the plain rectangle.
    auto ctx = cg::Context::createBitmap(40, 40);
    Util::addRoundedRectToPath(*ctx, cg::Rect(5, 5, 30, 30), 0, 10, 1, 1, 1, 1);
    auto img = fillAndSnapshot(*ctx);
    EXPECT_TRUE(opaque(*img, 5, 5));
    EXPECT_TRUE(opaque(*img, 34, 34));
    EXPECT_TRUE(clear(*img, 4, 20));
}

TEST(UtilPaths, RoundedFrameFillsOnlyTheBand) {
    auto ctx = cg::Context::createBitmap(60, 40);
    Util::AddRoundedRectFrameToPath(*ctx, cg::Rect(0, 0, 60, 40), 10, 5);
    auto img = fillAndSnapshot(*ctx);
    EXPECT_TRUE(opaque(*img, 30, 2));   // in the band
    EXPECT_TRUE(opaque(*img, 2, 20));
    EXPECT_TRUE(clear(*img, 30, 20));   // the hole
    EXPECT_TRUE(clear(*img, 0, 0));     // a rounded outer corner

    // A frame thicker than half the rectangle adds nothing.
    auto none = cg::Context::createBitmap(20, 20);
    Util::AddRoundedRectFrameToPath(*none, cg::Rect(0, 0, 20, 10), 4, 5);
    EXPECT_TRUE(none->isPathEmpty());
    Util::AddRoundedRectFrameToPath(*none, cg::Rect(0, 0, 0, 10), 4, 1);
    EXPECT_TRUE(none->isPathEmpty());
}

TEST(UtilImages, RoundedImageClipsTheCorners) {
    auto source = cg::Context::createBitmap(80, 80);
    source->setFillColor(cg::rgb(200, 10, 10));
    source->fillRect(cg::Rect(0, 0, 80, 80));
    auto picture = source->makeImage();

    auto rounded = Util::createRoundedRectImage(*picture, cg::Size(40, 30));
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->width(), 40);
    EXPECT_EQ(rounded->height(), 30);
    EXPECT_TRUE(opaque(*rounded, 20, 15));
    EXPECT_EQ(rounded->pixel(20, 15), cg::rgb(200, 10, 10));
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}}) EXPECT_TRUE(clear(*rounded, x, y)) << x << "," << y;
    EXPECT_FALSE(Util::createRoundedRectImage(*picture, cg::Size(0, 30)));
}
