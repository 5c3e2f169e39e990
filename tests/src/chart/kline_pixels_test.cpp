// Drawing rules of the K-line chart read back from its pixels: the colours of rising, falling and level
// bars, rising bars hollow and falling ones filled, three decimals on the price scale below 9.99, and the
// ex-rights marks of both adjustment modes. Each drawing step paints the chart surface into a clear bitmap,
// so every lit pixel is the step's own.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/ChartCommon.h"
#include "chart/KLineCtrl.h"
#include "chart_fixture.h"
#include "graphics/context.h"
#include "graphics/image.h"
#include "toolkit/draw_tool.h"

namespace {

using namespace charttest;

constexpr cg::Color kRed = 0xFFFF5454, kCyan = 0xFF54FFFF, kMagenta = 0xFFFF00FF;

class KLinePixels : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        chart = KLineCtrl::create();
        place(*window, *chart, cg::Rect(0, 20, 768, 600));
    }
    void TearDown() override {
        chart->killObject();
        chart.reset();
        ChartTest::TearDown();
    }
    // An instrument with two decimals and these day bars, bars `width` points apart.
    void show(const std::vector<ns::Ref<KLineItem>>& bars, float width = 40) {
        chart->ChangeStock(stock("SH600000", 2, 1000));
        chart->UpdateLock = true;
        auto list = ns::Array::create();
        for (const auto& b : bars) list->addObject(b);
        chart->StkKLineDict->setObject("klist7", list);
        chart->m_ksize[0] = width;
        chart->RedrawView(true);
        ASSERT_EQ(chart->m_nIndexFrom, 0);
        ASSERT_EQ(chart->m_nIndexTo, int(bars.size()) - 1);
    }
    // One drawing step of the chart surface on a clear bitmap of its size.
    cg::ImageRef paint(void (KLineCtrl::*step)(cg::Context&, const cg::Rect&)) {
        const cg::Rect r = chart->m_frView->frame();
        auto ctx = cg::Context::createBitmap(int(r.width()), int(r.height()), cg::Origin::TopLeft);
        (chart.get()->*step)(*ctx, r);
        return ctx->makeImage();
    }
    // The row of a price in the bar area: linear, the highest shown price at the top, the lowest at the
    // bottom, truncated to a whole point.
    int row(int32_t price) const {
        const double top = chart->m_MainAct.minY(), bottom = chart->m_MainAct.maxY();
        const double max = chart->m_nMaxPrice, min = chart->m_nMinPrice;
        return int(bottom - (price - min) / (max - min) * (bottom - top));
    }
    // The left edge of bar i.
    double left(int i) const { return chart->m_MainAct.minX() + i * chart->m_ksize[0]; }
    // Pixels of colour c in the row y between x0 and x1 (excluded).
    static int count(const cg::Image& img, int y, int x0, int x1, cg::Color c) {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += img.pixel(x, y) == c;
        return n;
    }
    ns::Ref<KLineCtrl> chart;
};

}  // namespace

// A rising bar is a red outline, a falling one a filled cyan block; a level bar is a line, red after a bar
// that moved, and after a level bar red or cyan as its close is at or above the previous close or below.
TEST_F(KLinePixels, BarColoursAndBodies) {
    show({bar(20240102, 1200, 1700, 1100, 1600), bar(20240103, 1600, 1700, 1100, 1200),
          bar(20240104, 1400, 1500, 1300, 1400), bar(20240105, 1300, 1500, 1250, 1300),
          bar(20240108, 1350, 1500, 1250, 1350)});
    ASSERT_EQ(chart->m_nMaxPrice, 1700);
    ASSERT_EQ(chart->m_nMinPrice, 1100);
    const auto img = paint(&KLineCtrl::drawKVolLine);
    const int w = 40;
    // Across the middle of the bodies: the rising bar only at its two sides, the falling bar all across.
    const int rising = (row(1200) + row(1600)) / 2, falling = (row(1600) + row(1200)) / 2;
    const int x0 = int(left(0)), x1 = int(left(1));
    EXPECT_GE(count(*img, rising, x0, x0 + w, kRed), 2);
    EXPECT_LE(count(*img, rising, x0, x0 + w, kRed), 4);
    EXPECT_EQ(count(*img, rising, x0 + 4, x0 + w / 2 - 2, 0), w / 2 - 6) << "the rising body is hollow";
    EXPECT_GE(count(*img, falling, x1, x1 + w, kCyan), w - 4) << "the falling body is filled";
    EXPECT_EQ(count(*img, falling, x1, x1 + w, kRed), 0);
    // Level bars: a line along the row of the price (give or take the row the stroke falls on).
    auto lineColour = [&](int i, int32_t price) {
        for (int y = row(price) - 1; y <= row(price) + 1; ++y)
            if (const cg::Color c = img->pixel(int(left(i)) + w / 4, y)) return c;
        return cg::Color(0);
    };
    EXPECT_EQ(lineColour(2, 1400), kRed) << "level after a falling bar";
    EXPECT_EQ(lineColour(3, 1300), kCyan) << "level below a level bar";
    EXPECT_EQ(lineColour(4, 1350), kRed) << "level above a level bar";
}

// The price scale shows three decimals while the highest shown price is below 9.99, the instrument's two
// otherwise: the top label, drawn where the scale draws it, reads "8.500" for a high of 850 price units
// and "10.50" for one of 1050.
TEST_F(KLinePixels, ThreeDecimalsBelow999) {
    struct Case {
        int32_t high;
        const char* shown;
        const char* notShown;
    };
    const Case cases[] = {{850, "8.500", "8.50"}, {1050, "10.50", "10.500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        show({bar(20240102, 600, c.high, 500, 700), bar(20240103, 700, 750, 550, 650)});
        ASSERT_EQ(chart->m_nMaxPrice, c.high);
        const auto scale = paint(&KLineCtrl::drawPriceText);
        const cg::Rect box(-2, chart->m_MainAct.minY(), 66, 0);
        auto label = [&](const char* text) {
            const cg::Rect r = chart->m_frView->frame();
            auto ctx = cg::Context::createBitmap(int(r.width()), int(r.height()), cg::Origin::TopLeft);
            DrawTool::PRTT(*ctx, box, std::string(text), 0xFFFF5252, 2, chart::boldFont(), false);
            return ctx->makeImage();
        };
        auto differing = [&](const cg::Image& other) {
            int n = 0;
            for (int y = int(box.minY()); y < int(box.minY()) + 22; ++y)
                for (int x = 0; x < 66; ++x) n += scale->pixel(x, y) != other.pixel(x, y);
            return n;
        };
        EXPECT_EQ(differing(*label(c.shown)), 0);
        EXPECT_GT(differing(*label(c.notShown)), 10);
    }
}

// The ex-date bar of a forward adjustment carries a magenta triangle at the foot of the bar area in the
// bar's right 8 points, pointing left; that of a backward adjustment one in its left 8 points, pointing
// right. Other bars carry none.
TEST_F(KLinePixels, ExrightMarks) {
    auto forward = bar(20240103, 1600, 1700, 1500, 1650), backward = bar(20240104, 1650, 1700, 1500, 1600);
    forward->exrightFlag = 2;
    backward->exrightFlag = 3;
    show({bar(20240102, 1500, 1700, 1000, 1600), forward, backward, bar(20240105, 1600, 1700, 1500, 1650)});
    const auto img = paint(&KLineCtrl::drawKVolLine);
    const int bottom = int(chart->m_MainAct.maxY());
    // Magenta pixels of the 8-point box from x, split into its left and right halves.
    auto mark = [&](double x) {
        std::pair<int, int> halves{0, 0};
        for (int y = bottom - 11; y <= bottom - 1; ++y)
            for (int dx = 0; dx < 8; ++dx)
                (dx < 4 ? halves.first : halves.second) += img->pixel(int(x) + dx, y) == kMagenta;
        return halves;
    };
    const auto fwd = mark(left(1) + 40 - 8), back = mark(left(2));
    EXPECT_GT(fwd.first + fwd.second, 12);
    EXPECT_GT(fwd.second, fwd.first) << "the forward mark points left: its broad side is on the right";
    EXPECT_GT(back.first + back.second, 12);
    EXPECT_GT(back.first, back.second) << "the backward mark points right";
    for (auto [x, what] : {std::pair{left(1), "forward bar's left"}, std::pair{left(2) + 32, "backward bar's right"},
                           std::pair{left(0), "plain bar"}, std::pair{left(0) + 32, "plain bar"},
                           std::pair{left(3), "plain bar"}, std::pair{left(3) + 32, "plain bar"}}) {
        const auto none = mark(x);
        EXPECT_EQ(none.first + none.second, 0) << what;
    }
}
