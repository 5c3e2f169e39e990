/*
 * Pins down the arithmetic of rectangles, affine transforms and packed colours with small exact
 * cases. The functions take and return plain values, so the order of the checks does not matter.
 */
#include "graphics/geometry.h"

#include <gtest/gtest.h>

#include "graphics/color.h"
#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/path.h"
#include "graphics/text.h"

using namespace cg;

TEST(Geometry, RectSetOperations) {
    Rect a(0, 0, 10, 10), b(5, 5, 10, 10), far(20, 20, 1, 1);
    EXPECT_EQ(intersection(a, b), Rect(5, 5, 5, 5));
    EXPECT_TRUE(intersection(a, far).isNull());
    EXPECT_FALSE(intersects(a, far));
    EXPECT_EQ(unionRect(a, b), Rect(0, 0, 15, 15));
    // The null rectangle is neutral in a union, so a running union can start from it.
    EXPECT_EQ(unionRect(Rect::null(), b), b);
    // Edges move outward: 0.5 to 1.5 becomes 0 to 2, and so does 0.25 to 1.25.
    EXPECT_EQ(integral(Rect(0.5, 0.25, 1, 1)), Rect(0, 0, 2, 2));
    EXPECT_EQ(inset(a, 2, 3), Rect(2, 3, 6, 4));
    // Taking 6 from both sides of a width of 10 would leave -2, which gives null instead of a
    // negative size.
    EXPECT_TRUE(inset(a, 6, 0).isNull());
    EXPECT_EQ(offset(a, 1, -1), Rect(1, -1, 10, 10));
    // Half-open: the max edges are outside; a negative size is read standardised.
    EXPECT_TRUE(contains(a, Point(0, 0)));
    EXPECT_FALSE(contains(a, Point(10, 5)));
    EXPECT_TRUE(contains(Rect(10, 10, -10, -10), Point(1, 1)));
    EXPECT_EQ(Rect(10, 10, -4, -6).standardized(), Rect(6, 4, 4, 6));
    // The insets are top, left, bottom, right: width 10 - 2 - 4 = 4, height 10 - 1 - 3 = 6.
    EXPECT_EQ(insetRect(a, EdgeInsets{1, 2, 3, 4}), Rect(2, 1, 4, 6));
}

TEST(Geometry, TransformsComposeInPlatformOrder) {
    // Translate then rotate by a quarter turn: the translation is applied first.
    AffineTransform t = AffineTransform::makeRotation(M_PI / 2).translated(10, 0);
    Point p = apply(t, Point(0, 0));
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 10, 1e-9);
    AffineTransform s = AffineTransform::makeScale(2, 3).translated(1, 1);
    EXPECT_EQ(apply(s, Point(0, 0)), Point(2, 3));
    AffineTransform inv = s.inverted();
    Point back = apply(inv, apply(s, Point(7, -4)));
    EXPECT_NEAR(back.x, 7, 1e-12);
    EXPECT_NEAR(back.y, -4, 1e-12);
    EXPECT_FALSE(AffineTransform::makeScale(0, 1).isInvertible());
    EXPECT_EQ(apply(AffineTransform::makeScale(-1, 1), Rect(1, 1, 2, 2)), Rect(-3, 1, 2, 2));
    // The first argument is applied first, so the later scale doubles the translation to (2, 4).
    EXPECT_EQ(concat(AffineTransform::makeTranslation(1, 2), AffineTransform::makeScale(2, 2)),
              (AffineTransform{2, 0, 0, 2, 2, 4}));
}

TEST(Color, ComponentsAreBytesOver255) {
    RGBA c = toRGBA(0x80FF0040);
    EXPECT_DOUBLE_EQ(c.a, 128 / 255.0);
    EXPECT_DOUBLE_EQ(c.r, 1.0);
    EXPECT_DOUBLE_EQ(c.b, 64 / 255.0);
    EXPECT_EQ(fromRGBA(c), 0x80FF0040u);
    // Components are clamped to 0..1 and then rounded: 0.5 * 255 = 127.5 becomes 0x80.
    EXPECT_EQ(fromRGBA(2, -1, 0.5, 1), 0xFFFF0080u);
    EXPECT_EQ(withAlpha(0xFF123456, 0.5), 0x80123456u);
}
