// The tab button skins: both looks rendered into the W x 2H bitmap, read back pixel by pixel.
#include <gtest/gtest.h>

#include "../ui/ui_fixture.h"
#include "detail/KlineBtnA.h"
#include "detail/KlineBtnB.h"
#include "detail/KlineBtnC.h"

namespace {

uint32_t alpha(cg::Color c) { return c >> 24; }

TEST(Skins, FlatTabBodyAndSeparatorSide) {
    // The selected look (lower band) shows the body; its top row is the gradient's top colour.
    auto b = AidTxtBtn::initWithFrame<KlineBtnB>(cg::Rect(0, 0, 32, 40), std::string("分"));
    ASSERT_TRUE(b->BtnBgBit);
    ASSERT_EQ(80, b->BtnBgBit->height());
    struct Case {
        int way;
        int bodyFrom, bodyTo;  // pixel columns of the body
        int dark, light;       // columns of the separator's lines, -1 for none
    } cases[] = {{1, 0, 29, 30, 31}, {-1, 2, 31, 0, 1}, {0, 0, 31, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        b->setBgWay(c.way);
        b->ResetData(std::nullopt);
        const auto& img = *b->BtnBgBit;
        for (int x = 0; x < 32; ++x) {
            const cg::Color top = img.pixel(x, 40);
            if (x == c.dark) {
                EXPECT_EQ(0x55000000u, top) << x;
            } else if (x == c.light) {
                EXPECT_EQ(0x11FFFFFFu, top) << x;
            } else if (x >= c.bodyFrom && x <= c.bodyTo) {
                EXPECT_EQ(0xFFFFFFu, top & 0xFFFFFF) << x;  // white, nearly 0x18 at the top
                EXPECT_NEAR(0x18, int(alpha(top)), 2) << x;
            } else {
                EXPECT_EQ(0u, top) << x;
            }
            // The normal look is transparent but for the separator.
            const bool line = x == c.dark || x == c.light;
            EXPECT_EQ(line, alpha(img.pixel(x, 0)) > 0) << x;
        }
    }
}

TEST(Skins, MainTabTakesTheOwnersColourOnlyWhenRenderedAgain) {
    auto a = AidTxtBtn::initWithFrame<KlineBtnA>(cg::Rect(0, 0, 90, 28), std::string("资讯"));
    const cg::Color before = a->BtnBgBit->pixel(8, 20);
    a->MBColor = 0xFF0000FF;
    EXPECT_EQ(before, a->BtnBgBit->pixel(8, 20));
    a->ResetData(std::nullopt);
    const cg::Color after = a->BtnBgBit->pixel(8, 20);
    EXPECT_NE(before, after);
    EXPECT_GT(after & 0xFF, (after >> 16) & 0xFF);  // blue under the white gradient
    EXPECT_TRUE(a->IsShadow);
    // Square top corners, rounded bottom ones (the body ends one point short of the frame).
    EXPECT_EQ(0xFFu, alpha(a->BtnBgBit->pixel(0, 2)));
    EXPECT_EQ(0u, alpha(a->BtnBgBit->pixel(0, 26)));
}

TEST(Skins, OutlinedSubTabShowsOnlyItsTextUntilSelected) {
    auto c = AidTxtBtn::initWithFrame<KlineBtnC>(cg::Rect(0, 0, 90, 25), std::string("公告"));
    const auto& img = *c->BtnBgBit;
    // Normal look: nothing but the text; the selected look has a faint body and outline.
    EXPECT_EQ(0u, alpha(img.pixel(3, 12)));
    EXPECT_EQ(0u, alpha(img.pixel(86, 12)));
    EXPECT_GT(alpha(img.pixel(3, 25 + 12)), 0u);
    EXPECT_GT(alpha(img.pixel(86, 25 + 12)), 0u);
}

TEST(Skins, TitlesWithADollarAreNeverRendered) {
    auto b = AidTxtBtn::initWithFrame<KlineBtnB>(cg::Rect(0, 0, 60, 40), std::string("$$PR"));
    EXPECT_FALSE(b->BtnBgBit);
    b->ResetData(std::string("分 时"));
    auto first = b->BtnBgBit;
    ASSERT_TRUE(first);
    b->ResetData(std::string("a$b"));
    EXPECT_EQ(first, b->BtnBgBit);
    // Selecting shows the other look without rendering again.
    b->setIsSelected(true);
    EXPECT_EQ(first, b->BtnBgBit);
}

}  // namespace
