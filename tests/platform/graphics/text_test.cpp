/*
 * Tests font lookup and the measuring, drawing and caching of text. Names are resolved to fonts,
 * text is measured or drawn into small bitmaps, and the ink found there is compared with the
 * measured sizes. Measuring and drawing have to agree exactly, since callers size a rectangle with
 * one and fill it with the other. The family checks need the expected fonts installed, and the
 * layout cache is shared between tests, so the test that resizes it must run its last line.
 */
#include "graphics/text.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <string>

using namespace cg;

namespace {

// Too long for one line at the widths used below, so every mode has to wrap, cut or shorten it.
const char* kLong = "one two three four five six seven eight nine ten eleven twelve";

// Horizontal extent of the non-transparent pixels: {min x, max x}, or {-1, -1}.
std::pair<int, int> inkColumns(const Image& img) {
    int lo = -1, hi = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(x, y) != kClear) {
                // Columns are scanned from left to right: the first with ink sets lo, and each
                // later one moves hi. One inked pixel settles a column, hence the break.
                if (lo < 0) lo = x;
                hi = x;
                break;
            }
    return {lo, hi};
}

// Asks Pango which font it really loads, because the description holds only what was requested.
// The context and the loaded font are owned here and must be released; the default font map
// belongs to Pango and must not be.
std::string loadedFamily(const Font& font) {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* ctx = pango_font_map_create_context(map);
    PangoFont* f = pango_context_load_font(ctx, font.description());
    std::string family;
    // If nothing loads, the family stays empty and the caller's comparison fails instead of
    // crashing.
    if (f) {
        PangoFontDescription* d = pango_font_describe(f);
        // The returned name belongs to the description, so it is copied into the string before the
        // description is freed.
        family = pango_font_description_get_family(d);
        pango_font_description_free(d);
        g_object_unref(f);
    }
    g_object_unref(ctx);
    return family;
}

}  // namespace

TEST(Font, NamesMapToInstalledFamilies) {
    struct Case {
        const char* name;
        const char* family;
        bool bold;
    } cases[] = {
        {"Helvetica", "Liberation Sans", false}, {"Helvetica-Bold", "Liberation Sans", true},
        {"Arial", "Liberation Sans", false},     {"Arial-BoldMT", "Liberation Sans", true},
        {"system", "WenQuanYi Micro Hei", false}, {"bold system", "WenQuanYi Micro Hei", true},
        {"NoSuchFont", "WenQuanYi Micro Hei", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontRef f = Font::withName(c.name, 15);
        // An unknown name falls back to the same family as the system font.
        EXPECT_EQ(loadedFamily(*f), c.family);
        EXPECT_EQ(f->isBold(), c.bold);
        EXPECT_EQ(f->pointSize(), 15);
        EXPECT_GT(f->ascender(), 0);
        EXPECT_LT(f->descender(), 0);
        // The descender is negative, so subtracting it adds the part below the baseline.
        EXPECT_GE(f->lineHeight(), f->ascender() - f->descender());
        EXPECT_LT(f->lineHeight(), 15 * 2);
        EXPECT_GT(f->xHeight(), 15 * 0.3);
        EXPECT_LT(f->xHeight(), f->ascender());
    }
    // Compares the references: asking again for the same name and size gives the same font object.
    EXPECT_EQ(Font::withName("Arial", 14), Font::withName("Arial", 14));
    // A size of 0 is replaced by 12.
    EXPECT_EQ(Font::boldSystemFont(0)->pointSize(), 12);
    EXPECT_GT(measureText("Wide words", *Font::withName("Helvetica-Bold", 20)).width,
              measureText("Wide words", *Font::withName("Helvetica", 20)).width);
}

TEST(Text, ChineseIsMeasuredAndDrawnInEveryFamily) {
    for (FontRef f : {Font::systemFont(16), Font::boldSystemFont(16), Font::withName("Helvetica", 16),
                      Font::withName("Arial-BoldMT", 16)}) {
        SCOPED_TRACE(f->name());
        Size s = measureText("中文测试", *f);
        // Square glyphs one em wide, not missing-glyph boxes.
        EXPECT_NEAR(s.width, 64, 3);
        EXPECT_GE(s.height, 16);
        auto ctx = Context::createBitmap(80, 30, Origin::TopLeft);
        drawText(*ctx, "中文测试", Point(2, 2), *f);
        // The temporary image lives until the end of this statement, and the column numbers are
        // returned by value, so nothing dangles.
        auto [lo, hi] = inkColumns(*ctx->makeImage());
        EXPECT_GE(lo, 2);
        // Four glyphs of 16 starting at x 2 reach to about 66, so ink beyond 50 shows that the
        // last ones were drawn too.
        EXPECT_GT(hi, 50);
    }
    // Empty text has no height either, not the height of an empty line.
    EXPECT_EQ(measureText("", *Font::systemFont(16)), Size());
}

TEST(Text, MeasuringMatchesDrawing) {
    FontRef font = Font::withName("Helvetica", 14);
    Rect rect(3, 4, 90, 200);
    for (auto mode : {LineBreakMode::WordWrap, LineBreakMode::CharacterWrap, LineBreakMode::Clip,
                      LineBreakMode::HeadTruncation, LineBreakMode::TailTruncation, LineBreakMode::MiddleTruncation}) {
        SCOPED_TRACE(int(mode));
        auto ctx = Context::createBitmap(100, 210, Origin::TopLeft);
        Size drawn = drawText(*ctx, kLong, rect, *font, mode, TextAlignment::Left);
        EXPECT_EQ(drawn, measureText(kLong, *font, rect.size, mode));
        bool wraps = mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharacterWrap;
        EXPECT_LE(drawn.width, 90);
        // At a width of 90 the two wrapping modes need several lines and the others stay on one;
        // 1.5 line heights separates the cases.
        EXPECT_EQ(drawn.height > font->lineHeight() * 1.5, wraps);
    }
    // Drawing in a rectangle of the measured single-line size keeps the text on one line.
    auto ctx = Context::createBitmap(400, 30, Origin::TopLeft);
    for (const char* text : {"Single line", "两个 words", "0.125%"}) {
        // If the measured width were even slightly too small, word wrapping would push the last
        // word onto a second line and the sizes below would differ.
        Size one = measureText(text, *font);
        EXPECT_EQ(drawText(*ctx, text, Point(0, 0), *font), one);
        EXPECT_EQ(drawText(*ctx, text, Rect(Point(0, 0), one), *font, LineBreakMode::WordWrap, TextAlignment::Left), one);
    }
}

TEST(Text, WrappedHeightGrowsWithLinesAndStopsAtTheLimit) {
    FontRef font = Font::systemFont(15);
    Size one = measureText("x", *font);
    // A height of 0 means no limit: the text still wraps to as many lines as it needs.
    Size narrow = measureText(kLong, *font, Size(80, 0), LineBreakMode::WordWrap);
    Size wide = measureText(kLong, *font, Size(200, 0), LineBreakMode::WordWrap);
    EXPECT_LE(narrow.width, 80);
    EXPECT_GT(narrow.height, wide.height);
    EXPECT_GE(wide.height, 2 * one.height - 1);
    // Only whole lines that fit the height count, but at least one.
    EXPECT_NEAR(measureText(kLong, *font, Size(80, one.height * 2.5), LineBreakMode::WordWrap).height,
                2 * one.height, 2);
    // A limit of 1 is less than a line, yet one full line is still counted.
    EXPECT_EQ(measureText(kLong, *font, Size(80, 1), LineBreakMode::WordWrap).height, one.height);
    // A word wider than the line is broken between characters.
    EXPECT_LE(measureText("Supercalifragilistic", *font, Size(40, 0), LineBreakMode::WordWrap).width, 40);
    // Line breaks in the text start lines in every mode but the single-line measure.
    EXPECT_NEAR(measureText("a\nb", *font, Size(100, 0), LineBreakMode::Clip).height, 2 * one.height, 2);
    // The single-line measure treats the line break as a space.
    EXPECT_EQ(measureText("a\nb", *font), measureText("a b", *font));
}

TEST(Text, TruncationAndClipStayInsideTheWidth) {
    FontRef font = Font::withName("Arial", 16);
    for (auto mode : {LineBreakMode::Clip, LineBreakMode::HeadTruncation, LineBreakMode::TailTruncation,
                      LineBreakMode::MiddleTruncation}) {
        SCOPED_TRACE(int(mode));
        auto ctx = Context::createBitmap(200, 30, Origin::TopLeft);
        ctx->setFillColor(kBlack);
        Size s = drawText(*ctx, kLong, Rect(10, 2, 60, 26), *font, mode, TextAlignment::Left);
        EXPECT_LE(s.width, 60);
        auto [lo, hi] = inkColumns(*ctx->makeImage());
        EXPECT_GE(lo, 10);
        // The rectangle covers x 10 to 70, so neither an overlong line nor an ellipsis may leave
        // ink beyond it.
        EXPECT_LE(hi, 70);
        EXPECT_GT(hi, 50);  // the width is used
    }
    // Drawing at a point with a width fits the same way.
    auto ctx = Context::createBitmap(200, 30, Origin::TopLeft);
    Size s = drawText(*ctx, kLong, Point(5, 0), 50, *font, LineBreakMode::TailTruncation);
    EXPECT_LE(s.width, 50);
    // Start 5 plus width 50 puts the limit at 55.
    EXPECT_LE(inkColumns(*ctx->makeImage()).second, 55);
}

TEST(Text, AlignmentPlacesEachLine) {
    FontRef font = Font::boldSystemFont(20);
    double w = measureText("Hi", *font).width;
    struct Case {
        TextAlignment align;
        double left;
    } cases[] = {{TextAlignment::Left, 0}, {TextAlignment::Center, (100 - w) / 2}, {TextAlignment::Right, 100 - w}};
    for (const Case& c : cases) {
        auto ctx = Context::createBitmap(120, 30, Origin::TopLeft);
        drawText(*ctx, "Hi", Rect(10, 0, 100, 30), *font, LineBreakMode::Clip, c.align);
        auto [lo, hi] = inkColumns(*ctx->makeImage());
        EXPECT_NEAR(lo, 10 + c.left, 3) << int(c.align);
        EXPECT_NEAR(hi, 10 + c.left + w, 3) << int(c.align);
    }
}

TEST(Text, ColourShadowAndBitmapOrientation) {
    FontRef font = Font::boldSystemFont(24);
    // Text takes the fill colour; the shadow is drawn beside it.
    auto ctx = Context::createBitmap(60, 40, Origin::TopLeft);
    ctx->setShouldAntialias(false);
    ctx->setFillColor(0xFFFF0000);
    ctx->setShadow(Size(3, 3), 0, 0xFF0000FF);
    drawText(*ctx, "I", Point(10, 5), *font);
    auto img = ctx->makeImage();
    int red = 0, blue = 0, partial = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            red += img->pixel(x, y) == 0xFFFF0000;
            blue += img->pixel(x, y) == 0xFF0000FF;
            partial += img->pixel(x, y) != kClear && (img->pixel(x, y) >> 24) != 0xFF;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 10);
    EXPECT_EQ(partial, 0);  // antialiasing off covers text too

    // Text rendered into a bottom-left bitmap and shown with context image drawing in a view looks
    // the same as text drawn in the view directly.
    auto direct = Context::createBitmap(80, 30, Origin::TopLeft);
    drawText(*direct, "Ab中", Rect(2, 3, 70, 25), *font, LineBreakMode::Clip, TextAlignment::Center);
    auto offscreen = Context::createBitmap(80, 30, Origin::BottomLeft);
    drawText(*offscreen, "Ab中", Rect(2, 3, 70, 25), *font, LineBreakMode::Clip, TextAlignment::Center);
    auto view = Context::createBitmap(80, 30, Origin::TopLeft);
    view->drawImage(Rect(0, 0, 80, 30), *offscreen->makeImage());
    // Glyph rasterisation may put the flipped copy one row off; upside-down text would differ far more.
    auto a = direct->makeImage(), b = view->makeImage();
    int ink = 0, best = 1 << 30;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) ink += a->pixel(x, y) != kClear;
    for (int shift : {-1, 0, 1}) {
        int differ = 0;
        for (int y = 1; y < 29; ++y)
            for (int x = 0; x < 80; ++x)
                differ += std::abs(int(a->pixel(x, y) >> 24) - int(b->pixel(x, y + shift) >> 24)) > 40;
        best = std::min(best, differ);
    }
    EXPECT_GT(ink, 50);
    EXPECT_LE(best, ink / 20);
}

TEST(Text, LayoutCacheKeepsResultsAndBoundsItsSize) {
    FontRef font = Font::withName("Helvetica", 13);
    setTextLayoutCacheCapacity(0);
    Size uncached = measureText(kLong, *font, Size(70, 0), LineBreakMode::WordWrap);
    EXPECT_EQ(textLayoutCacheSize(), 0u);
    setTextLayoutCacheCapacity(4);
    for (int i = 0; i < 10; ++i) measureText(std::to_string(i), *font);
    EXPECT_EQ(textLayoutCacheSize(), 4u);
    EXPECT_EQ(measureText(kLong, *font, Size(70, 0), LineBreakMode::WordWrap), uncached);
    EXPECT_EQ(measureText(kLong, *font, Size(70, 0), LineBreakMode::WordWrap), uncached);
    setTextLayoutCacheCapacity(512);
}
