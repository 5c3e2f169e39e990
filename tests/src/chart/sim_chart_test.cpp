// Both charts against the quote test server over loopback: first pages, older pages, the eight periods,
// refreshes of a few bars (plain replies) beside pages of 200 (coded replies), and a day of minutes.
#include <gtest/gtest.h>

#include "../quote/quote_test_support.h"
#include "../ui/ui_fixture.h"
#include "chart/ChartDelegate.h"
#include "chart/KLineCtrl.h"
#include "chart/MinLineCtrl.h"
#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "net/proxy.h"
#include "quote/DataPool.h"
#include "quote/MarketTimes.h"
#include "quote/QuoteRequester.h"
#include "sim/quote/quote_sim.h"
#include "toolkit/global.h"
#include "ui/VGroupTxtBtn.h"

namespace {

class Container : public ns::Object, public DataPoolProtocol {
public:
    void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>&) override { replies.push_back(reqType); }
    std::vector<int32_t> replies;
};

// A container that hands the minute chart its own requester.
class HostContainer : public ns::Object, public ChartQuoteHost {
public:
    QuoteRequester quote{"StockDetail", [this](const QuoteReply& r) { replies.push_back(r.reqType); }};
    QuoteRequester& chartHostQuote() override { return quote; }
    std::vector<int32_t> replies;
};

class ChartsOnServer : public uifwtest::UiTest {
protected:
    void SetUp() override {
        uifwtest::UiTest::SetUp();
        cf::setProxyProvider(std::make_shared<cf::FixedProxyProvider>(std::nullopt));
        sim::QuoteSimOptions o;
        o.clock = [] { return int64_t(1767249000); };  // 14:30 of a trading day on the exchanges' clock
        auto ports = server.start(o);
        env = std::make_unique<quotetest::ScratchEnv>(ports.nav, ports.nav);
        pool = DataPool::create();
        frame->pool = pool;
        pool->setIO_Delegate(frame);
        pool->StartMainData();
        ASSERT_TRUE(loop.runUntil([&] { return pool->loadingDone() && pool->isNetIdle(); }, 20));
        Global::Instance()->IO_AppDPool = pool;
    }
    void TearDown() override {
        Global::Instance(true);
        pool.reset();
        server.stop();
        cf::setProxyProvider(nullptr);
        uifwtest::UiTest::TearDown();
    }
    // The static quote of the first instrument of market m, as a container holds it.
    ns::Ref<StockBasicInf> instrument(size_t m) {
        const auto& market = server.markets()[m];
        auto basic = std::make_shared<StockBasicInf>();
        basic->code = market.title.substr(0, 2) + market.instruments[0].code;
        auto params = ns::Dictionary::create({{"basicInf", basic}});
        auto asker = std::make_shared<Container>();
        pool->IO_NetDataCenter->RequestByStkCode(asker, basic->code, 2939, params);
        EXPECT_TRUE(loop.runUntil([&] { return !asker->replies.empty() && pool->isNetIdle(); }, 10));
        return basic;
    }
    // Puts a chart's view in the window and lays it out at `frame`.
    template <class Chart> void show(Chart& chart, const cg::Rect& frame) {
        window->addSubview(std::static_pointer_cast<ui::View>(chart.view()->shared_from_this()));
        chart.SetHorOrVer(frame);
    }
    bool settle(const std::function<bool()>& done) {
        return loop.runUntil([&] { return done() && pool->isNetIdle(); }, 10);
    }
    size_t seen(uint16_t type, uint16_t attr) const {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.type == type && r.attr == attr;
        return n;
    }

    sim::QuoteSim server;
    std::unique_ptr<quotetest::ScratchEnv> env;
    ns::Ref<DataPool> pool;
    ns::Ref<quotetest::MainFrame> frame = std::make_shared<quotetest::MainFrame>();
    ns::RunLoop& loop = ns::RunLoop::Current();
};

bool ascending(const KLineBars& bars) {
    for (size_t i = 1; i < bars.size(); ++i)
        if (bars[i - 1]->time >= bars[i]->time) return false;
    return true;
}

}  // namespace

TEST_F(ChartsOnServer, KLinePagesPeriodsAndRefresh) {
    auto chart = KLineCtrl::create();
    auto container = std::make_shared<Container>();
    chart->setTheDelegate(container);
    show(*chart, cg::Rect(0, 20, 768, 700));
    chart->ChangeStock(instrument(0));
    chart->UpdateLock = true;
    ASSERT_TRUE(settle([&] { return !chart->m_klineList->empty(); }));
    const size_t first = chart->m_klineList->size();
    EXPECT_GT(first, 20u);
    EXPECT_LE(first, 200u);
    EXPECT_TRUE(ascending(*chart->m_klineList));
    EXPECT_GE(seen(2944, 2), 1u);

    // Scrolled to the oldest end: an older page extends the cache at its front, or the server has no more.
    const int32_t oldest = chart->m_klineList->front()->time;
    chart->panOnChart(ui::GestureState::Began, {100, 300}, 2);
    chart->panOnChart(ui::GestureState::Changed, {100.0 + 8 * 5000, 300}, 2);
    chart->panOnChart(ui::GestureState::Ended, {100.0 + 8 * 5000, 300}, 2);
    auto info = chart->StkKLineDict->dictionaryForKey("kinfo7");
    ASSERT_TRUE(settle([&] {
        return chart->m_klineList->front()->time < oldest || info->boolForKey("isGetFirstKLine");
    }));
    EXPECT_TRUE(ascending(*chart->m_klineList));
    if (!info->boolForKey("isGetFirstKLine")) {
        EXPECT_GT(chart->m_klineList->size(), first);
    }

    // A refresh of a few bars comes back plain and merges at the newest end.
    const size_t before = chart->m_klineList->size();
    const int32_t newest = chart->m_klineList->back()->time;
    const size_t plain = seen(2944, 0);
    chart->m_UDSTime[7] = ns::clock().wallTime() - 3 * 86400;
    chart->RetrenchReqKline(true);
    ASSERT_TRUE(settle([&] { return seen(2944, 0) > plain; }));
    EXPECT_EQ(chart->m_klineList->back()->time, newest);
    EXPECT_EQ(chart->m_klineList->size(), before);

    // Every period of the list brings its own bars.
    for (int item = 0; item < 8; ++item) {
        chart->m_KLPMBtn->SelectID = item == 5 ? 6 : item;  // leave day bars for last
        chart->m_KLPMBtn->touchesEndedSEL(chart->m_KLPMBtn.get());
        const int ktype = chart->KLineType;
        ASSERT_TRUE(settle([&] {
            auto list = chart->StkKLineDict->arrayForKey("klist" + std::to_string(ktype));
            return list && !list->empty();
        })) << "period " << ktype;
        EXPECT_TRUE(ascending(*chart->m_klineList)) << "period " << ktype;
    }
    chart->killObject();
    pool->DelRequestByAppID(std::nullopt, chart.get());
}

TEST_F(ChartsOnServer, MinuteLineOfADay) {
    auto chart = MinLineCtrl::create();
    auto container = std::make_shared<Container>();
    chart->setTheDelegate(container);
    chart->SelfUpdateAble = true;
    show(*chart, cg::Rect(0, 20, 768, 500));
    auto basic = instrument(0);
    chart->ChangeStock(basic);
    ASSERT_TRUE(settle([&] { return chart->m_mlineList->count() > 10; }));
    EXPECT_NE(std::find(container->replies.begin(), container->replies.end(), 2940), container->replies.end());
    EXPECT_GT(basic->newprice, 0);
    EXPECT_EQ(chart->m_maxMinCount, MarketTimes::Instance().getMinCount(basic->code));
    EXPECT_EQ(chart->m_CurIndex, int(chart->m_mlineList->count()) - 1);
    EXPECT_GT(chart->m_nMaxPrice, basic->closeprice);
    EXPECT_LT(chart->m_nMinPrice, basic->closeprice);
    int previous = -1;
    for (size_t i = 0; i < chart->m_mlineList->count(); ++i) {
        const StkMinLineItem* m = chart->minute(i);
        EXPECT_GT(m->posX, previous) << "minute " << i;
        previous = m->posX;
    }
    // The next tick asks again from the server's position and keeps the minutes in order.
    const size_t count = chart->m_mlineList->count();
    advance(chart->m_RefurbishTime);
    ASSERT_TRUE(settle([&] { return chart->m_mlineList->count() >= count; }));
    EXPECT_GE(seen(2942, 2), 2u);
    chart->killObject();
    pool->DelRequestByAppID(std::nullopt, chart.get());
}

// The dynamic quote goes out through the requester the container hands over and its reply reaches that
// requester's handler; dropping the chart's requests by its address leaves the container's alone.
TEST_F(ChartsOnServer, MinuteChartAsksThroughTheContainersRequester) {
    auto chart = MinLineCtrl::create();
    auto container = std::make_shared<HostContainer>();
    chart->setTheDelegate(container);
    show(*chart, cg::Rect(0, 20, 768, 500));
    auto basic = instrument(0);
    ASSERT_EQ(0, basic->newprice);  // the static quote brings none
    chart->ChangeStock(basic);
    ASSERT_EQ(2u, pool->IO_RequestGroups.size());
    EXPECT_EQ(container->quote.delegate().lock().get(), pool->IO_RequestGroups[0]->delegateKey);
    EXPECT_EQ(static_cast<DataPoolProtocol*>(chart.get()), pool->IO_RequestGroups[1]->delegateKey);
    pool->DelRequestByAppID(std::nullopt, chart.get());
    ASSERT_EQ(1u, pool->IO_RequestGroups.size());
    ASSERT_TRUE(settle([&] { return !container->replies.empty(); }));
    EXPECT_EQ(std::vector<int32_t>{2940}, container->replies);
    EXPECT_GT(basic->newprice, 0);
    EXPECT_EQ(0u, chart->m_mlineList->count());

    chart->ReqNetData();
    ASSERT_TRUE(settle([&] { return chart->m_mlineList->count() > 10; }));
    EXPECT_EQ(2u, container->replies.size());
    chart->killObject();
}
