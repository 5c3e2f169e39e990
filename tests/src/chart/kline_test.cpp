// K-line chart: requests and cache per period, layout, visible range, lists and gestures.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/KLineCtrl.h"
#include "chart_fixture.h"
#include "foundation/clock.h"
#include "host/headless_host.h"
#include "toolkit/util.h"
#include "ui/AidTxtBtn.h"
#include "ui/VGroupTxtBtn.h"

namespace {

using namespace charttest;

class KLineTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        container = std::make_shared<Container>();
        chart = KLineCtrl::create();
        chart->setTheDelegate(container);
    }
    void TearDown() override {
        chart->killObject();
        chart.reset();
        ChartTest::TearDown();
    }
    // The cached list of a period, filled with n day bars (closes rising from 1000).
    ns::Ref<ns::Array> fill(int ktype, int n, int32_t firstTime = 20200101) {
        auto list = ns::Array::create();
        for (int i = 0; i < n; ++i) list->addObject(bar(firstTime + i, 1000 + i, 1010 + i, 990 + i, 1000 + i, 100 + i));
        chart->StkKLineDict->setObject("klist" + std::to_string(ktype), list);
        return list;
    }
    // n day bars swinging about 1000 by up to 60 (most in the middle), each 2 high and low: the Bollinger
    // bands run wider than the bars and the averages, and come nearest the edges in the middle.
    void swing(int n) {
        auto list = ns::Array::create();
        for (int i = 0; i < n; ++i) {
            const int32_t c = 1000 + int32_t(60 * std::sin(M_PI * i / (n - 1))) * (i % 2 ? 1 : -1);
            list->addObject(bar(20200101 + i, c, c + 2, c - 2, c, 100));
        }
        chart->StkKLineDict->setObject("klist7", list);
        chart->RedrawView(true);
    }
    void show(double w = 768, double h = 768) { place(*window, *chart, cg::Rect(0, 20, w, h)); }
    // Picks item `i` of a drop-down list as a tap on it would.
    void choose(VGroupTxtBtn& list, int i) {
        list.SelectID = i;
        list.touchesEndedSEL(&list);
    }
    ns::Ref<Container> container;
    ns::Ref<KLineCtrl> chart;
};

}  // namespace

TEST_F(KLineTest, FirstPageThenRefreshCountsByElapsedTime) {
    chart->ChangeStock(stock("SH600000"));
    auto first = sentOfType(2944);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].code(), "SH600000");
    EXPECT_EQ(first[0].ktype(), 7);
    EXPECT_EQ(first[0].reqDate(), 0);
    EXPECT_EQ(first[0].reqCount(), 200);
    EXPECT_EQ(first[0].attr, 2);

    struct Case {
        int ktype;
        double elapsed;
        int count;
    };
    const Case cases[] = {{1, 30, 2},         {1, 3 * 3600, 180},      {1, 86400, 200},
                          {9, 86400 * 60, 2}, {8, 14 * 86400, 2},     {8, 21 * 86400, 3},
                          {7, 0, 2},          {5, 10 * 3600 + 5, 10}};
    for (const auto& c : cases) {
        sent.clear();
        chart->KLineType = c.ktype;
        fill(c.ktype, 10);
        chart->m_UDSTime[c.ktype] = ns::clock().wallTime() - c.elapsed;
        chart->RetrenchReqKline(true);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].ktype(), c.ktype);
        EXPECT_EQ(sent[0].reqDate(), 0);
        EXPECT_EQ(sent[0].reqCount(), c.count) << "ktype " << c.ktype << " after " << c.elapsed << " s";
        EXPECT_EQ(sent[0].attr, c.count > 10 ? 2 : 0);
    }
}

TEST_F(KLineTest, OlderPageOverlapsTheCacheAndShortListsAskForAFirstPage) {
    chart->ChangeStock(stock("SZ000001"));
    fill(7, 5, 20210101);
    sent.clear();
    chart->RetrenchReqKline(false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].reqDate(), 20210102);
    EXPECT_EQ(sent[0].reqCount(), 200);

    fill(7, 1);
    sent.clear();
    chart->RetrenchReqKline(true);
    EXPECT_EQ(sent[0].reqDate(), 0);
    EXPECT_EQ(sent[0].reqCount(), 200);
}

// Switching to a period whose cache is older than the last request of another period must not ask for two
// bars (which would not reach the cached ones and would replace the whole history).
TEST_F(KLineTest, SwitchingPeriodCountsFromThatPeriodsOwnLastRequest) {
    show();
    chart->ChangeStock(stock("SH600000"));
    chart->KLineType = 1;
    fill(1, 300);
    chart->UpdateLock = true;  // no timer refresh in between
    chart->RetrenchReqKline(true);  // 1-minute bars asked for now
    clock->advance(3 * 3600);
    chart->KLineType = 7;
    fill(7, 50);
    chart->RetrenchReqKline(true);  // day bars asked for 3 hours later
    sent.clear();
    clock->advance(1);
    choose(*chart->m_KLPMBtn, 0);  // back to 1-minute bars, one second after the day request
    auto req = sentOfType(2944);
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].ktype(), 1);
    EXPECT_EQ(req[0].reqCount(), 180);
    // The cached bars of the period show at once.
    EXPECT_EQ(chart->m_klineList->size(), 300u);
}

TEST_F(KLineTest, OpenEndFundFetchesItsWholeSeriesAndNeverOlderBars) {
    show();
    chart->ChangeStock(stock("OF110022", 4));
    auto req = sentOfType(2311);
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].code(), "OF110022");
    EXPECT_TRUE(sentOfType(2944).empty());
    EXPECT_EQ(chart->m_MainTechIndex, 2);
    EXPECT_EQ(*chart->m_TIBtn->ShowTitle, "MACD");
    EXPECT_TRUE(chart->StkKLineDict->dictionaryForKey("kinfo7")->boolForKey("isGetFirstKLine"));
    fill(7, 400);
    chart->RedrawView(true);
    sent.clear();
    chart->panOnChart(ui::GestureState::Began, {300, 300}, 2);
    chart->panOnChart(ui::GestureState::Changed, {900, 300}, 2);
    chart->panOnChart(ui::GestureState::Ended, {900, 300}, 2);
    EXPECT_TRUE(sent.empty());
    // Periods cannot change for a fund.
    choose(*chart->m_KLPMBtn, 0);
    EXPECT_EQ(chart->KLineType, 7);
    EXPECT_TRUE(sent.empty());
}

TEST_F(KLineTest, RepliesRebuildTheShownBarsAndLines) {
    show();
    chart->ChangeStock(stock("SH600000"));
    fill(7, 40);
    chart->OnNetDataBack(2940, nullptr);
    EXPECT_TRUE(chart->m_klineList->empty());
    chart->OnNetDataBack(2944, chart->StkKLineDict);
    ASSERT_EQ(chart->m_klineList->size(), 40u);
    EXPECT_EQ(chart->m_CurIndex, 39);
    EXPECT_EQ(chart->m_maList.getValue(39)->dMA[0], 1037.0f);
    EXPECT_EQ(chart->m_nMaxVol, 139);
    // An ex-rights reply adjusts the bars when an adjustment is chosen.
    auto e = std::make_shared<NewExrightItem>();
    e->date = 20200120;
    e->give = 10000;
    chart->StkKLineDict->setObject("exrlist", ns::Array::create({ns::Value(e)}));
    chart->m_exrightType = 1;
    chart->OnNetDataBack(2966, nullptr);
    EXPECT_EQ((*chart->m_klineList)[0]->closeprice, 500);
}

TEST_F(KLineTest, LayoutOfA768PointView) {
    show(1024, 768);
    EXPECT_EQ(chart->m_MainBox, cg::Rect(0, 23, 1024, 587));
    EXPECT_EQ(chart->m_VolBox, cg::Rect(0, 615, 1024, 130));
    EXPECT_EQ(chart->m_VolAct.minY(), 640);
    EXPECT_EQ(chart->m_ActBox, cg::Rect(68, 25, 1024 - 70, 718));
    EXPECT_EQ(chart->m_KLCQBtn->frame(), cg::Rect(1024 - 66, 1, 65, 22));
    EXPECT_EQ(chart->m_TIBtn->frame(), cg::Rect(1, 616, 65, 22));
}

// 500 bars in a 600-point plotting area at width 8: 75 fit, 425 can be scrolled; a two-finger scroll that
// ends within four bars of the oldest asks for older bars unless the oldest was received.
TEST_F(KLineTest, ScrollToTheOldestEndLoadsOlderBars) {
    show(670, 768);
    ASSERT_EQ(chart->m_MainAct.width(), 600);
    chart->ChangeStock(stock("SH600000"));
    fill(7, 500);
    chart->RedrawView(true);
    EXPECT_EQ(chart->getMaxOffset(), 425);
    EXPECT_EQ(chart->m_nIndexFrom, 425);
    EXPECT_EQ(chart->m_nIndexTo, 499);

    auto scrollTo = [&](int offset) {
        chart->m_offset = 0;
        chart->panOnChart(ui::GestureState::Began, {100, 300}, 2);
        chart->panOnChart(ui::GestureState::Changed, {100.0 + 8 * offset, 300}, 2);
        EXPECT_EQ(chart->m_offset, offset);
        chart->panOnChart(ui::GestureState::Ended, {100.0 + 8 * offset, 300}, 2);
    };
    sent.clear();
    scrollTo(420);
    EXPECT_TRUE(sentOfType(2944).empty());
    EXPECT_EQ(chart->m_nIndexFrom, 5);
    scrollTo(421);
    auto req = sentOfType(2944);
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].reqDate(), 20200102);
    EXPECT_EQ(req[0].reqCount(), 200);
    chart->StkKLineDict->dictionaryForKey("kinfo7")->setObject("isGetFirstKLine", true);
    sent.clear();
    scrollTo(425);
    EXPECT_TRUE(sent.empty());
}

TEST_F(KLineTest, PanThresholdsAndOneSwipePerGesture) {
    show(670, 768);
    chart->ChangeStock(stock("SH600000"));
    fill(7, 500);
    chart->RedrawView(true);
    struct Case {
        float width;
        int dx;
        int offset;
    };
    for (const Case c : {Case{8, 9, 0}, Case{12, 12, 0}, Case{12, 13, 1}, Case{12, 100, 8}}) {
        chart->m_ksize[0] = c.width;
        chart->m_offset = 0;
        chart->RedrawView(true);
        chart->panOnChart(ui::GestureState::Began, {300, 300}, 2);
        chart->panOnChart(ui::GestureState::Changed, {300.0 + c.dx, 300}, 2);
        EXPECT_EQ(chart->m_offset, c.offset) << "width " << c.width << " pan " << c.dx;
    }
    chart->panOnChart(ui::GestureState::Began, {300, 300}, 1);
    chart->panOnChart(ui::GestureState::Changed, {250, 300}, 1);
    EXPECT_TRUE(container->swipes.empty());
    chart->panOnChart(ui::GestureState::Changed, {249, 300}, 1);
    chart->panOnChart(ui::GestureState::Changed, {200, 300}, 1);
    EXPECT_EQ(container->swipes, std::vector<int>{51});
}

TEST_F(KLineTest, PinchStaysBetweenTheFittingWidthAnd15) {
    show(670, 768);
    chart->ChangeStock(stock("SH600000"));
    fill(7, 50);
    chart->RedrawView(true);
    EXPECT_EQ(chart->getMinKSize(), 12.0f);  // 600 / 50
    chart->pinchOnChart(ui::GestureState::Began, 1);
    chart->pinchOnChart(ui::GestureState::Changed, 0.5);
    EXPECT_EQ(chart->m_ksize[0], 12.0f);
    chart->pinchOnChart(ui::GestureState::Changed, 3);
    EXPECT_EQ(chart->m_ksize[0], 15.0f);
    // More bars than the area holds: zooming out widens the view to every bar.
    fill(7, 1200);
    chart->m_ksize[0] = 8;
    chart->RedrawView(true);
    chart->pinchOnChart(ui::GestureState::Began, 1);
    chart->pinchOnChart(ui::GestureState::Changed, 0.01);
    EXPECT_EQ(chart->m_ksize[0], 0.5f);
    EXPECT_EQ(chart->m_nIndexFrom, 0);
    EXPECT_EQ(chart->m_nIndexTo, 1199);
}

TEST_F(KLineTest, IndicatorAndOverlayLists) {
    show();
    chart->ChangeStock(stock("SH600000"));
    fill(7, 60);
    chart->RedrawView(true);
    choose(*chart->m_TIMBtn, 8);  // BOLL
    EXPECT_EQ(chart->m_AffixTechIndex, 12);
    EXPECT_EQ(chart->m_MainTechIndex, 1);
    EXPECT_EQ(*chart->m_TIBtn->ShowTitle, "BOLL");
    choose(*chart->m_TIMBtn, 1);  // MACD: the overlay returns to the averages
    EXPECT_EQ(chart->m_AffixTechIndex, KLineCtrl::kAffixMA);
    EXPECT_EQ(chart->m_MainTechIndex, 2);
    EXPECT_EQ(chart->m_techIndex.count(), 60);
    choose(*chart->m_TIMBtn, 0);  // VOL
    EXPECT_EQ(chart->m_MainTechIndex, 1);

    // Choosing an adjustment on day bars asks for the events once; other periods hide the button.
    sent.clear();
    choose(*chart->m_KLCQMBtn, 1);
    EXPECT_EQ(chart->m_exrightType, 1);
    EXPECT_EQ(sentOfType(2966).size(), 1u);
    choose(*chart->m_KLPMBtn, 2);
    EXPECT_EQ(chart->KLineType, 3);
    EXPECT_EQ(chart->m_exrightType, 0);
    EXPECT_TRUE(chart->m_KLCQBtn->isHidden());
    EXPECT_EQ(*chart->m_KLPBtn->ShowTitle, "15分钟");
}

// A tap in the bar area shows the cursor on the bar under it 0.15 s later; a tap on the cursor hides it;
// a double tap goes to the container and no single tap is reported.
TEST_F(KLineTest, TapsShowAndHideTheCursorAndDoubleTapGoesUp) {
    show(670, 768);
    chart->ChangeStock(stock("SH600000"));
    fill(7, 500);
    chart->RedrawView(true);
    render();
    tap({68 + 8 * 10 + 3, 20 + 200});
    EXPECT_FALSE(chart->cursorShown());
    advance(0.2);
    EXPECT_TRUE(chart->cursorShown());
    EXPECT_EQ(chart->m_CurIndex, 425 + 10);
    advance(1);
    tap({300, 20 + 200});
    advance(0.2);
    EXPECT_FALSE(chart->cursorShown());

    advance(1);
    tap({300, 220});
    advance(0.1);
    tap({300, 220});
    advance(0.3);
    EXPECT_EQ(container->doubleTaps, std::vector<ns::Object*>{chart.get()});
    EXPECT_FALSE(chart->cursorShown());
}

// Older bars put in front while the cursor is shown: the cursor stays on its bar (the same date) and where it
// stood on the screen; newer bars added behind it move nothing either.
TEST_F(KLineTest, TheCursorKeepsItsBarWhenOlderBarsArrive) {
    show(670, 768);
    chart->ChangeStock(stock("SH600000"));
    auto list = fill(7, 500, 20200000);
    chart->RedrawView(true);
    render();
    tap({68 + 8 * 10 + 3, 20 + 200});
    advance(0.2);
    ASSERT_TRUE(chart->cursorShown());
    ASSERT_EQ(chart->m_CurIndex, 435);
    const int column = chart->m_CurIndex - chart->m_nIndexFrom;
    const double x = chart->m_touchPos.x;

    for (int i = 0; i < 120; ++i) list->insertObject(bar(20190000 + i, 900, 910, 890, 900, 50), size_t(i));
    chart->OnNetDataBack(2944, chart->StkKLineDict);
    ASSERT_EQ(chart->m_klineList->size(), 620u);
    ASSERT_TRUE(chart->cursorShown());
    EXPECT_EQ(chart->m_CurIndex, 555);
    EXPECT_EQ((*chart->m_klineList)[size_t(chart->m_CurIndex)]->time, 20200435);
    EXPECT_EQ(chart->m_CurIndex - chart->m_nIndexFrom, column);
    EXPECT_EQ(chart->m_touchPos.x, x);

    list->addObject(bar(20200500, 1500, 1510, 1490, 1500, 600));
    chart->OnNetDataBack(2944, chart->StkKLineDict);
    EXPECT_EQ((*chart->m_klineList)[size_t(chart->m_CurIndex)]->time, 20200435);
}

// The detail window: change against the previous bar's close (the first bar against its own open), and
// turnover with and without circulating capital.
TEST_F(KLineTest, DetailRowsChangeReferenceAndTurnover) {
    show();
    auto s = stock("SH600000");
    s->totalCapital = 1000000;
    s->circulatedCapital = 0;
    chart->ChangeStock(s);
    auto list = fill(7, 3);
    chart->RedrawView(true);
    std::vector<std::string> t;
    std::vector<cg::Color> c;
    chart->detailRows(0, t, c);
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(t[3], "幅|0.00%");  // the first bar against its own open (1000)
    EXPECT_EQ(t[7], "换|--");
    chart->detailRows(2, t, c);
    EXPECT_EQ(t[3], "幅|0.10%");  // 1002 against 1001
    s->circulatedCapital = 200;
    chart->detailRows(2, t, c);
    EXPECT_EQ(t[7], "换|51.00%");  // volume 102
    s->totalCapital = 0;
    chart->detailRows(2, t, c);
    EXPECT_EQ(t[7], "换|0.00%");
}

// BOLL over the bars names its lines on every instrument, and each overlay scales the price box to its own
// lines the moment it is chosen: the bands fit the box instead of running flat along its edges, and the
// averages get their range back when BOLL is left.
TEST_F(KLineTest, BollingerLegendAndPriceRangeFollowTheOverlay) {
    show();
    auto rangeOfARebuild = [&] {
        const std::pair<int, int> shown{chart->m_nMaxPrice, chart->m_nMinPrice};
        chart->RedrawView(true);
        EXPECT_EQ(shown, std::make_pair(chart->m_nMaxPrice, chart->m_nMinPrice));
        return shown;
    };
    // Columns of the price box's top edge drawn in the upper band's colour.
    auto flatOnTop = [&] {
        render();
        const int y = 20 + int(chart->m_MainAct.minY());
        int n = 0;
        for (int x = int(chart->m_MainAct.minX()); x < int(chart->m_MainAct.maxX()); ++x)
            for (int dy = -1; dy <= 1; ++dy)
                if (uitest::near(rgbAt(x, y + dy), 0xFEE772, 40)) {
                    ++n;
                    break;
                }
        return n;
    };
    for (const char* code : {"SH600000", "SZ000002"}) {
        chart->ChangeStock(stock(code));
        swing(80);
        const auto averages = rangeOfARebuild();
        choose(*chart->m_TIMBtn, 8);  // BOLL
        EXPECT_LT(flatOnTop(), 150) << code;  // the peak only (all along it without the range: 424)
        const auto legend = chart->legendItems(chart->m_nIndexTo, false);
        ASSERT_EQ(legend.size(), 3u) << code;
        EXPECT_EQ(legend[0].text.substr(0, 4), "MID:") << code;
        EXPECT_EQ(legend[1].text.substr(0, 6), "UPPER:") << code;
        EXPECT_EQ(legend[2].text.substr(0, 6), "LOWER:") << code;
        const auto bands = rangeOfARebuild();
        EXPECT_GT(bands.first, averages.first + 20) << code;
        EXPECT_LT(bands.second, averages.second - 20) << code;

        choose(*chart->m_TIMBtn, 1);  // MACD below, the averages over the bars again
        EXPECT_EQ(rangeOfARebuild(), averages) << code;
        EXPECT_EQ(chart->legendItems(chart->m_nIndexTo, false)[0].text.substr(0, 4), "MA5:") << code;
        choose(*chart->m_TIMBtn, 8);
        EXPECT_EQ(rangeOfARebuild(), bands) << code;
        choose(*chart->m_TIMBtn, 0);  // VOL
        EXPECT_EQ(rangeOfARebuild(), averages) << code;
    }
}

// Day bars adjusted forward, then weekly bars (which are never adjusted), then day bars again: the
// adjustment was dropped with the change of period, and the adjustment button says so.
TEST_F(KLineTest, AdjustmentButtonFollowsTheAdjustmentThroughAChangeOfPeriod) {
    show();
    chart->ChangeStock(stock("SH600000"));
    fill(7, 40);
    fill(8, 20);
    auto e = std::make_shared<NewExrightItem>();
    e->date = 20200120;
    e->give = 10000;
    chart->StkKLineDict->setObject("exrlist", ns::Array::create({ns::Value(e)}));
    chart->RedrawView(true);
    choose(*chart->m_KLCQMBtn, 1);
    EXPECT_EQ(*chart->m_KLCQBtn->ShowTitle, "前复权");
    EXPECT_EQ((*chart->m_klineList)[0]->closeprice, 500);
    choose(*chart->m_KLPMBtn, 6);  // week
    choose(*chart->m_KLPMBtn, 5);  // day
    EXPECT_EQ(chart->m_exrightType, 0);
    EXPECT_EQ((*chart->m_klineList)[0]->closeprice, 1000);
    EXPECT_EQ(*chart->m_KLCQBtn->ShowTitle, "不复权");
    EXPECT_EQ(chart->m_KLCQMBtn->SelectID, 0);
    // Choosing the adjustment again adjusts again.
    choose(*chart->m_KLCQMBtn, 1);
    EXPECT_EQ((*chart->m_klineList)[0]->closeprice, 500);
}
// On a desktop, through the host's mouse and keys: the wheel zooms (plainly or with Ctrl), Shift+wheel and
// the sideways wheel scroll, step by step to the oldest bar, where older bars are asked for; a click gives
// the chart the arrow keys, which move the cursor bar by bar and scroll on past the shown bars.
TEST_F(KLineTest, AMouseZoomsScrollsAndMovesTheCursor) {
    show(670, 768);
    host::HeadlessHost host(window, clock);
    chart->ChangeStock(stock("SH600000"));
    fill(7, 500);
    chart->RedrawView(true);
    const ui::Point over(300, 20 + 300);  // over the bars

    host.wheel(over, 0, 1);  // away from the user: wider bars
    EXPECT_FLOAT_EQ(chart->m_ksize[0], 10);
    host.wheel(over, 0, -1, ui::ModifierControl);
    EXPECT_FLOAT_EQ(chart->m_ksize[0], 8);
    EXPECT_EQ(chart->m_nIndexTo, 499);

    // A notch scrolls as far as a two-finger pan of 60 points, older for a step left: 7 bars of 8 points,
    // then 15 after two (what is left of a bar carries over).
    host.wheel(over, 0, 1, ui::ModifierShift);
    EXPECT_EQ(chart->m_offset, 7);
    host.wheel(over, -1, 0);
    EXPECT_EQ(chart->m_offset, 15);
    host.wheel(over, 1, 0);
    EXPECT_EQ(chart->m_offset, 8);
    for (int i = 0; i < 8; ++i) host.wheel(over, 0.125, 0);  // a trackpad's small steps
    EXPECT_EQ(chart->m_offset, 0);
    sent.clear();
    for (int i = 0; i < 100 && chart->m_offset < chart->getMaxOffset(); ++i) host.wheel(over, -1, 0);
    EXPECT_EQ(chart->m_nIndexFrom, 0);
    auto older = sentOfType(2944);
    ASSERT_FALSE(older.empty());
    EXPECT_EQ(older[0].reqDate(), 20200102);
    // Zoomed out all the way, every bar shows.
    for (int i = 0; i < 30; ++i) host.wheel(over, 0, -1);
    EXPECT_EQ(chart->m_nIndexFrom, 0);
    EXPECT_EQ(chart->m_nIndexTo, 499);
    for (int i = 0; i < 6; ++i) host.wheel(over, 0, 1);
    const int from = chart->m_nIndexFrom, to = chart->m_nIndexTo;
    ASSERT_GT(from, 0);

    // Arrow keys before a click go nowhere; a click on a bar shows the cursor there and takes the keys.
    host.key(ui::Key::Left);
    EXPECT_FALSE(chart->cursorShown());
    const double k = chart->m_ksize[0];
    host.tap(ui::Point(68 + k * 3 + k / 2, 20 + 200));
    host.advance(0.2);
    ASSERT_TRUE(chart->cursorShown());
    EXPECT_EQ(chart->m_CurIndex, from + 3);
    host.key(ui::Key::Right);
    EXPECT_EQ(chart->m_CurIndex, from + 4);
    for (int i = 0; i < 6; ++i) host.key(ui::Key::Left);
    EXPECT_EQ(chart->m_CurIndex, from - 2);  // two bars past the left edge: scrolled by two
    EXPECT_EQ(chart->m_nIndexFrom, from - 2);
    EXPECT_EQ(chart->m_nIndexTo, to - 2);
    // The cross-hair stands on the cursor bar, where its price box reads the close.
    const KLineItem& bar = *(*chart->m_klineList)[size_t(chart->m_CurIndex)];
    EXPECT_NEAR(chart->m_touchPos.x, chart->m_ActBox.minX() + k / 2, 1);
    EXPECT_NEAR(Util::GetValueFromRectByPoint(chart->m_nMaxPrice, chart->m_nMinPrice, chart->m_MainAct,
                                              chart->m_touchPos, true),
                bar.closeprice, 0.01);
}
