// Both charts on one screen in the headless host, in both orientations, with the cursors, the Bollinger
// overlay with MACD, the period list open and charts too small for their labels: rendered, with a few checks
// of what shows.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/KLineCtrl.h"
#include "chart/MinLineCtrl.h"
#include "chart_fixture.h"
#include "ui/AidTxtBtn.h"
#include "ui/VGroupTxtBtn.h"
#include "uikit/window.h"

namespace {

using namespace charttest;

// Deterministic bars: a drifting wave with noise-like wiggles.
void fillBars(KLineCtrl& chart, int n) {
    auto list = ns::Array::create();
    double p = 1500;
    for (int i = 0; i < n; ++i) {
        const double drift = 30 * std::sin(i / 17.0) + 12 * std::sin(i / 3.1);
        const int32_t open = int32_t(p);
        p = std::max(200.0, p + drift * 0.6 + ((i * 37) % 11 - 5) * 3);
        const int32_t close = int32_t(p);
        const int32_t high = std::max(open, close) + 5 + (i * 13) % 17;
        const int32_t low = std::min(open, close) - 5 - (i * 7) % 13;
        const int year = 2023 + i / 336, month = 1 + i / 28 % 12, day = 1 + i % 28;
        list->addObject(bar(year * 10000 + month * 100 + day, open, high, low, close, 20000 + (i * 7919) % 60000));
    }
    chart.StkKLineDict->setObject("klist7", list);
    chart.RedrawView(true);
}

void fillMinutes(MinLineCtrl& chart, int n) {
    chart.m_mlineList->removeAllObjects();
    double p = 1012, sum = 0;
    int total = 0;
    for (int m = 0; m < n; ++m) {
        // 09:30 to 11:30, then from 13:01.
        const int minutes = m <= 120 ? 9 * 60 + 30 + m : 13 * 60 + (m - 120);
        const int t = minutes / 60 * 100 + minutes % 60;
        p += 4 * std::sin(m / 9.0) + ((m * 31) % 7 - 3);
        const int vol = 500 + (m * 4513) % 3000;
        total += vol;
        sum += p * vol;
        auto item = std::make_shared<StkMinLineItem>();
        item->time = t;
        item->price = int32_t(p);
        item->ave = int32_t(sum / total);
        item->vol = vol;
        item->totalVol = total;
        chart.m_mlineList->addObject(item);
    }
    chart.RedrawView(true);
}

// The screen a detail page will give the charts: in landscape side by side, in portrait one above the
// other, inside a root controller that the window turns.
class SceneCtrl : public VCtrlB {
public:
    ns::Ref<KLineCtrl> kline = KLineCtrl::create();
    ns::Ref<MinLineCtrl> minline = MinLineCtrl::create();
    void loadView() override {
        VCtrlB::loadView();
        for (ui::View* v : {minline->view(), kline->view()})
            view()->addSubview(std::static_pointer_cast<ui::View>(v->shared_from_this()));
    }
    void layout() {
        const cg::Rect b = view()->bounds();
        if (b.width() > b.height()) {
            minline->SetHorOrVer(cg::Rect(0, 0, b.width() / 2, b.height()));
            kline->SetHorOrVer(cg::Rect(b.width() / 2, 0, b.width() / 2, b.height()));
        } else {
            minline->SetHorOrVer(cg::Rect(0, 0, b.width(), b.height() / 2));
            kline->SetHorOrVer(cg::Rect(0, b.height() / 2, b.width(), b.height() / 2));
        }
    }
};

class Scene : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        scene = std::make_shared<SceneCtrl>();
        kline = scene->kline;
        minline = scene->minline;
        minline->SelfUpdateAble = true;
        window->setRootViewController(scene);
        scene->layout();
        auto s = stock("SH600000", 2, 1000);
        s->totalCapital = 500000;
        s->circulatedCapital = 300000;
        kline->ChangeStock(s);
        minline->ChangeStock(s);
        kline->UpdateLock = minline->UpdateLock = true;
        fillBars(*kline, 400);
        fillMinutes(*minline, 200);
        pump();
    }
    void TearDown() override {
        kline->killObject();
        minline->killObject();
        ChartTest::TearDown();
    }
    void landscape() {
        window->setOrientation(ui::OrientationLandscapeRight, 0);
        pump();
        scene->layout();
        pump();
    }
    // A tap at a point of a chart's view, and the 0.15 s until it is handled.
    void tapIn(VCtrlB& chart, cg::Point p) {
        const cg::Point at = chart.view()->convertPointTo(p, nullptr);
        tap(cg::apply(window->windowToScreen(), at));
        advance(0.2);
    }
    ns::Ref<SceneCtrl> scene;
    ns::Ref<KLineCtrl> kline;
    ns::Ref<MinLineCtrl> minline;
};

}  // namespace

TEST_F(Scene, Portrait) {
    render();
    // Volume bars in the rising or falling colour stand on the bottom of the lower box.
    const int y = 20 + 502 + int(kline->m_VolAct.maxY()) - 2;
    bool volumeBar = false;
    for (int x = 70; x < 760 && !volumeBar; ++x) {
        const uint32_t c = rgbAt(x, y);
        volumeBar = uitest::near(c, 0xFF5454, 40) || uitest::near(c, 0x54FFFF, 40);
    }
    EXPECT_TRUE(volumeBar);
}

TEST_F(Scene, LandscapeWithCursors) {
    landscape();
    pump();
    render();
    // Cursors: a tap on each chart, shown 0.15 s later.
    tapIn(*kline, {300, 200});
    EXPECT_TRUE(kline->cursorShown());
    advance(1);
    tapIn(*minline, {250, 150});
    EXPECT_TRUE(minline->cursorShown());
    pump();
    render();
    // The cross-hair of the K-line cursor runs down the bar area at the tap.
    const cg::Point hair = kline->view()->convertPointTo(cg::Point(300, 300), nullptr);
    const cg::Point onScreen = cg::apply(window->windowToScreen(), hair);
    bool hairSeen = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            hairSeen |= uitest::near(rgbAt(int(onScreen.x) + dx, int(onScreen.y) + dy), 0xD07010, 40);
    EXPECT_TRUE(hairSeen);
}

TEST_F(Scene, BollingerOverlayAndMacd) {
    landscape();
    kline->m_TIMBtn->SelectID = 8;
    kline->m_TIMBtn->touchesEndedSEL(kline->m_TIMBtn.get());
    kline->RedrawView(true);
    kline->m_TIMBtn->SelectID = 1;
    kline->m_TIMBtn->touchesEndedSEL(kline->m_TIMBtn.get());
    kline->m_TIMBtn->SelectID = 8;
    kline->m_TIMBtn->touchesEndedSEL(kline->m_TIMBtn.get());
    kline->RedrawView(true);
    EXPECT_EQ(kline->m_AffixTechIndex, 12);
    EXPECT_EQ(kline->m_MainTechIndex, 2);
    pump();
    // The period list open over the chart.
    kline->OnMoveWinBtnClick(kline->m_KLPBtn.get());
    advance(0.5);
    EXPECT_FALSE(kline->m_KLPMBtn->isHidden());
    render();
}

// Very small charts still draw: a bar area too low for scale labels gets one interval, never a division
// by zero.
TEST_F(Scene, TinyChartsDraw) {
    kline->m_VolFAble = false;
    kline->SetHorOrVer(cg::Rect(0, 502, 300, 80));
    minline->SetHorOrVer(cg::Rect(0, 0, 300, 90));
    fillBars(*kline, 400);
    pump();
    render();
    EXPECT_LT(kline->m_ActBox.height(), 40);
    // The scales are numbers: each price range is a real range, and each price scale's labels stand beside
    // its bar area (a scale of no intervals would put them at an infinite row, that is nowhere); the minute
    // chart's top label is red and its bottom one green.
    EXPECT_GT(kline->m_nMinPrice, 0);
    EXPECT_GT(kline->m_nMaxPrice, kline->m_nMinPrice);
    EXPECT_GT(minline->m_nMinPrice, 0);
    EXPECT_GT(minline->m_nMaxPrice, minline->m_nMinPrice);
    auto labelPixels = [&](VCtrlB& chart, const cg::Rect& area, uint32_t colour) {
        int n = 0;
        for (int y = int(area.minY()) - 2; y < int(area.maxY()) + 2; ++y)
            for (int x = 0; x < 66; ++x) {
                const cg::Point p = cg::apply(window->windowToScreen(),
                                              chart.view()->convertPointTo(cg::Point(x + 0.5, y + 0.5), nullptr));
                n += uitest::near(rgbAt(int(p.x), int(p.y)), colour, 40);
            }
        return n;
    };
    EXPECT_GT(labelPixels(*kline, kline->m_MainAct, 0xFF5252), 20);
    EXPECT_GT(labelPixels(*minline, minline->m_MainAct, 0xFF5252), 20);
    EXPECT_GT(labelPixels(*minline, minline->m_MainAct, 0x52FF52), 20);
}

// Zoomed out until every one of 2,000 bars shows, the bars are narrower than a pixel column.
class ZoomedOut : public Scene {
protected:
    void zoomOut() {
        fillBars(*kline, 2000);
        kline->pinchOnChart(ui::GestureState::Began, 1);
        kline->pinchOnChart(ui::GestureState::Changed, 0.001);
        ASSERT_EQ(kline->m_nIndexTo - kline->m_nIndexFrom + 1, 2000);
        ASSERT_LT(kline->m_ksize[0], 1.0f);
        pump();
        render();
    }
    void save(const std::string& name) { cg::Image::fromSurface(surface)->writePNG(uifwtest::scratchPath(name)); }
    // The colour at a point of the chart's own coordinates (the screen may be turned).
    uint32_t colourAt(double x, double y) {
        const cg::Point p =
            cg::apply(window->windowToScreen(), kline->view()->convertPointTo(cg::Point(x + 0.5, y + 0.5), nullptr));
        return rgbAt(int(p.x), int(p.y));
    }
    bool isBar(double x, double y) {
        const uint32_t c = colourAt(x, y);
        return uitest::near(c, 0xFF5454, 40) || uitest::near(c, 0x54FFFF, 40);
    }
};

// The picture still spans the whole price range, and the volume bars stand without gaps and never rise
// above the top of their box (which is scaled to the largest single bar).
TEST_F(ZoomedOut, BarsSpanThePricesAndVolumesFitTheirBox) {
    for (bool wide : {false, true}) {
        if (wide) landscape();
        zoomOut();
        save(wide ? "kline_all_land.png" : "kline_all_port.png");
        const cg::Rect main = kline->m_MainAct, vol = kline->m_VolAct;
        double top = 1e9, bottom = -1e9;
        for (double x = main.minX(); x < main.maxX(); ++x)
            for (double y = main.minY() - 5; y < main.maxY() + 5; ++y)
                if (isBar(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
        EXPECT_NEAR(top, main.minY(), 2);
        EXPECT_NEAR(bottom, main.maxY(), 2);

        double volTop = 1e9;
        int gaps = 0;
        const double lastX = main.minX() + 2000 * double(kline->m_ksize[0]);
        for (double x = vol.minX() + 1; x < lastX - 2; ++x) {
            bool any = false;
            for (double y = vol.minY() - 5; y < vol.maxY(); ++y)
                if (isBar(x, y)) any = true, volTop = std::min(volTop, y);
            gaps += !any;
        }
        EXPECT_EQ(gaps, 0);
        EXPECT_NEAR(volTop, vol.minY() + 1, 2);
    }
}

// With Bollinger bands over the bars and MACD below: the bands and both colours of the histogram show.
TEST_F(ZoomedOut, BollingerBandsAndMacdHistogram) {
    landscape();
    for (int item : {1, 8}) {
        kline->m_TIMBtn->SelectID = item;
        kline->m_TIMBtn->touchesEndedSEL(kline->m_TIMBtn.get());
    }
    ASSERT_EQ(kline->m_AffixTechIndex, TechIndex::BOLL);
    ASSERT_EQ(kline->m_MainTechIndex, TechIndex::MACD);
    zoomOut();
    save("kline_all_boll_macd.png");
    const cg::Rect main = kline->m_MainAct, lower = kline->m_VolAct;
    int band = 0, up = 0, down = 0;
    for (double x = main.minX(); x < main.maxX(); ++x) {
        for (double y = main.minY(); y < main.maxY(); ++y) band += uitest::near(colourAt(x, y), 0xEEEEEE, 20);
        for (double y = lower.minY(); y < lower.maxY(); ++y) {
            up += colourAt(x, y) == 0xFF5252;
            down += colourAt(x, y) == 0x52FF52;
        }
    }
    EXPECT_GT(band, 500);
    EXPECT_GT(up, 500);
    EXPECT_GT(down, 500);
}
