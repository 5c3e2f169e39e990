// Minute-line chart: requests and refresh, the price scale, the layout, the session time axis (also across
// midnight), the cursor mapping and the gestures.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/MinLineCtrl.h"
#include "chart_fixture.h"
#include "quote/MarketTimes.h"

namespace {

using namespace charttest;

ns::Ref<StkMinLineItem> minuteAt(int32_t time, int32_t price, int32_t ave, int32_t vol = 10) {
    auto m = std::make_shared<StkMinLineItem>();
    m->time = time;
    m->price = price;
    m->ave = ave;
    m->vol = vol;
    return m;
}

// Trading sessions of the test markets "T1" (a stock exchange day) and "T2" (a night session through
// midnight, then a morning session).
struct Sessions {
    Sessions() {
        const int16_t day[] = {930, 1130, 1300, 1500};
        const int16_t night[] = {2100, 230, 900, 1130};
        MarketTimes::Instance().addItem(std::string("T1"), day, 2);
        MarketTimes::Instance().addItem(std::string("T2"), night, 2);
    }
    ~Sessions() {
        MarketTimes::Instance().delItems(std::string("T1"));
        MarketTimes::Instance().delItems(std::string("T2"));
    }
};

class MinLineTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        container = std::make_shared<Container>();
        chart = MinLineCtrl::create();
        chart->setTheDelegate(container);
        chart->SelfUpdateAble = true;
    }
    void TearDown() override {
        chart->killObject();
        chart.reset();
        ChartTest::TearDown();
    }
    void show(double w = 600, double h = 400) { place(*window, *chart, cg::Rect(0, 20, w, h)); }
    void setMinutes(const std::vector<ns::Ref<StkMinLineItem>>& minutes) {
        chart->m_mlineList->removeAllObjects();
        for (const auto& m : minutes) chart->m_mlineList->addObject(m);
        chart->RedrawView(true);
    }
    StkMinLineItem& at(size_t i) { return *chart->minute(i); }
    Sessions sessions;
    ns::Ref<Container> container;
    ns::Ref<MinLineCtrl> chart;
};

}  // namespace

TEST_F(MinLineTest, RequestsDynamicQuoteForTheContainerAndMinutesIncrementally) {
    show();
    chart->ChangeStock(stock("SH600000"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, 2940);
    EXPECT_EQ(sent[0].desc->delegateKey, static_cast<DataPoolProtocol*>(container.get()));
    EXPECT_EQ(sent[1].type, 2942);
    EXPECT_EQ(sent[1].desc->delegateKey, static_cast<DataPoolProtocol*>(chart.get()));
    EXPECT_EQ(sent[1].code(), "SH600000");
    EXPECT_EQ(sent[1].u16(2 + 8), 0);
    EXPECT_EQ(sent[1].desc->appID, "StockDetailSH600000");
    // The reply stores the server's position; the next tick asks from there.
    chart->StkMLineDict->setObject("dataPos", 17);
    sent.clear();
    advance(5);
    ASSERT_EQ(sentOfType(2942).size(), 1u);
    EXPECT_EQ(sentOfType(2942)[0].u16(2 + 8), 17);
    // Locked or hidden: the ticks send nothing.
    sent.clear();
    chart->UpdateLock = true;
    advance(5);
    chart->UpdateLock = false;
    chart->view()->setHidden(true);
    advance(5);
    EXPECT_TRUE(sent.empty());
}

// A refresh period of 0 in the settings would make the timer spin: the chart keeps its own period.
TEST_F(MinLineTest, RefreshPeriodOfZeroIsNotTaken) {
    pool->IO_UserConfig->setObject("StockDetailRefurbishTime", "0");
    show();
    EXPECT_EQ(chart->m_RefurbishTime, 50);
    chart->ChangeStock(stock("SH600000"));
    sent.clear();
    advance(1);
    EXPECT_TRUE(sent.empty());
}

TEST_F(MinLineTest, FundSeriesWithoutVolumeBoxAndNullInstrumentEmpties) {
    show();
    chart->ChangeStock(stock("OF110022", 4, 0));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 2311);
    EXPECT_FALSE(chart->m_VolFAble);
    EXPECT_EQ(chart->m_MainBox, cg::Rect(0, 23, 600, 354));
    setMinutes({minuteAt(20251211, 10100, 10500), minuteAt(20251212, 10000, 10200)});
    EXPECT_EQ(chart->m_nMaxPrice, 10500);
    EXPECT_EQ(chart->m_nMinPrice, 10000);
    // The cursor window of a net value: its date, net and accumulated values, and no change ("--").
    std::string head;
    for (const auto& item : chart->detailItems(1)) head += item.label + item.value + " ";
    EXPECT_EQ(head, "日:2025/12/12 净值:1.0000 累计:1.0200 幅:-- ");

    sent.clear();
    chart->ChangeStock(nullptr);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(chart->m_mlineList->count(), 0u);
    EXPECT_EQ(chart->m_CurIndex, -1);
    advance(5);
    EXPECT_TRUE(sent.empty());
}

// The container's choice of the volume box outlives instrument changes; a fund hides it only while shown.
TEST_F(MinLineTest, VolumeBoxKeepsTheContainersChoice) {
    show();
    struct Step {
        const char* code;
        bool box;
    };
    const Step off[] = {{"SH600000", false}, {"OF110022", false}, {"SZ000001", false}};
    const Step on[] = {{"SH600000", true}, {"OF110022", false}, {"SZ000001", true}};
    for (auto [wanted, steps] : {std::pair{false, off}, std::pair{true, on}}) {
        chart->m_VolFAble = wanted;
        for (int i = 0; i < 3; ++i) {
            chart->ChangeStock(stock(steps[i].code));
            EXPECT_EQ(chart->m_VolFAble, steps[i].box) << steps[i].code << " wanted " << wanted;
            // Without the box the price area takes the whole height.
            EXPECT_EQ(chart->m_MainBox == cg::Rect(0, 23, 600, 354), !steps[i].box) << steps[i].code;
        }
    }
}

TEST_F(MinLineTest, PriceScaleAroundThePreviousClose) {
    show();
    struct Case {
        const char* name;
        int type;
        int32_t close, high, low;
        std::vector<std::pair<int32_t, int32_t>> minutes;  // price, average
        int32_t max, min;
    };
    const Case cases[] = {
        {"no minutes: 10%", 1, 1000, 0, 0, {}, 1100, 900},
        {"moved under 1%: 1%", 1, 1000, 1005, 998, {{1003, 1001}, {999, 1000}}, 1010, 990},
        {"quote high and low, minutes not scanned", 1, 1000, 1030, 980, {{1000, 1100}, {990, 995}}, 1030, 970},
        {"no quote range yet: the minutes set it, no-trade minutes left out of the low", 1, 1000, 0, 0,
         {{0, 0}, {1040, 1020}, {985, 1000}}, 1040, 960},
        {"index moving 2.3%: 3%", 0, 100000, 101000, 99000, {{102300, 101000}, {100500, 100400}}, 103000, 97000},
    };
    for (const auto& c : cases) {
        auto s = stock("T1" + std::string("0001"), 2, c.close, c.type);
        s->highprice = c.high;
        s->lowprice = c.low;
        chart->ChangeStock(s);
        std::vector<ns::Ref<StkMinLineItem>> minutes;
        int t = 931;
        for (auto [p, a] : c.minutes) minutes.push_back(minuteAt(t++, p, a));
        setMinutes(minutes);
        EXPECT_EQ(chart->m_nMaxPrice, c.max) << c.name;
        EXPECT_EQ(chart->m_nMinPrice, c.min) << c.name;
    }
}

TEST_F(MinLineTest, LayoutExample) {
    show(600, 400);
    EXPECT_EQ(chart->m_MainBox, cg::Rect(0, 23, 600, 269));
    EXPECT_EQ(chart->m_MainAct, cg::Rect(68, 25, 530, 265));
    EXPECT_EQ(chart->m_VolBox, cg::Rect(0, 297, 600, 80));
    EXPECT_EQ(chart->m_VolAct, cg::Rect(68, 299, 530, 76));
    EXPECT_EQ(chart->m_ActBox, cg::Rect(68, 25, 530, 350));
}

// Two sessions of 120 minutes: minute g of the day lies at g / 240 of the width; the minute after the
// 240th is not placed.
TEST_F(MinLineTest, MinutesPlacedOnTheSessionAxis) {
    show(600, 400);
    chart->ChangeStock(stock("T10001"));
    EXPECT_EQ(chart->m_maxMinCount, 240);
    std::vector<ns::Ref<StkMinLineItem>> minutes;
    for (int m = 0; m <= 120; ++m) minutes.push_back(minuteAt(930 + m / 60 * 100 + m % 60, 1000, 1000));
    for (int m = 1; m <= 120; ++m) minutes.push_back(minuteAt(1300 + m / 60 * 100 + m % 60, 1000, 1000));
    ASSERT_EQ(minutes.size(), 241u);
    setMinutes(minutes);
    auto x = [](int g) { return int(68 + float(g) / 240 * 530); };
    EXPECT_EQ(at(0).posX, x(0));
    EXPECT_EQ(at(30).posX, x(30));
    EXPECT_EQ(at(120).posX, x(120));   // 11:30
    EXPECT_EQ(at(121).posX, x(121));   // 13:01
    EXPECT_EQ(at(239).posX, x(239));
    EXPECT_EQ(at(240).posX, 0);        // 15:00, the 241st minute
}

// A night session 21:00-02:30 (330 minutes) then 09:00-11:30: minutes after midnight continue the night
// session, 09:01 starts the second one.
TEST_F(MinLineTest, NightSessionAcrossMidnight) {
    show(600, 400);
    chart->ChangeStock(stock("T20001"));
    ASSERT_EQ(chart->m_maxMinCount, 480);
    setMinutes({minuteAt(2101, 1000, 1000), minuteAt(2359, 1000, 1000), minuteAt(1, 1000, 1000),
                minuteAt(230, 1000, 1000), minuteAt(901, 1000, 1000)});
    auto x = [](int g) { return int(68 + float(g) / 480 * 530); };
    EXPECT_EQ(at(0).posX, x(1));
    EXPECT_EQ(at(1).posX, x(179));
    EXPECT_EQ(at(2).posX, x(181));
    EXPECT_EQ(at(3).posX, x(330));
    EXPECT_EQ(at(4).posX, x(331));
}

// Minutes before the first trade are drawn at the previous close; a minute without a price keeps the last.
TEST_F(MinLineTest, LinesStartAtThePreviousCloseAndHoldThroughGaps) {
    show();
    chart->ChangeStock(stock("T10001", 2, 1000));
    setMinutes({minuteAt(931, 0, 0), minuteAt(932, 0, 0), minuteAt(933, 1010, 1005), minuteAt(934, 0, 0),
                minuteAt(935, 1020, 0)});
    std::vector<std::pair<int32_t, int32_t>> drawn;
    chart->placeMinutes([&](const StkMinLineItem&, float, int32_t P, int32_t A) { drawn.push_back({P, A}); });
    const std::vector<std::pair<int32_t, int32_t>> want = {
        {1000, 1000}, {1000, 1000}, {1010, 1005}, {1010, 1005}, {1020, 1005}};
    EXPECT_EQ(drawn, want);
}

// A tap in the minute area shows the cursor on the minute under it; right of the last minute it keeps the
// minute it had; a tap on the cursor hides it. Swipes of more than 50 points go up once per pan.
TEST_F(MinLineTest, CursorTapsAndSwipe) {
    show(600, 400);
    chart->ChangeStock(stock("T10001"));
    std::vector<ns::Ref<StkMinLineItem>> minutes;
    for (int m = 0; m < 60; ++m) minutes.push_back(minuteAt(930 + m, 1000 + m, 1000));
    setMinutes(minutes);
    ASSERT_EQ(chart->m_CurIndex, 59);
    render();
    const double x10 = at(10).posX;
    tap({x10 - 0.5, 20 + 100});
    advance(0.2);
    EXPECT_TRUE(chart->cursorShown());
    EXPECT_EQ(chart->m_CurIndex, 10);
    advance(1);
    tap({300, 120});  // on the cursor overlay
    advance(0.2);
    EXPECT_FALSE(chart->cursorShown());
    advance(1);
    tap({500, 120});  // right of the last minute
    advance(0.2);
    EXPECT_TRUE(chart->cursorShown());
    EXPECT_EQ(chart->m_CurIndex, 10);

    chart->panOnChart(ui::GestureState::Began, {300, 100});
    chart->panOnChart(ui::GestureState::Changed, {350, 100});
    EXPECT_TRUE(container->swipes.empty());
    chart->panOnChart(ui::GestureState::Changed, {351, 100});
    chart->panOnChart(ui::GestureState::Changed, {400, 100});
    EXPECT_EQ(container->swipes, std::vector<int>{-51});
}
