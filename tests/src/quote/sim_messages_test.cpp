// The client's message writers and parsers against the quote test server over loopback: each reply parsed
// into what the screens read, and the messages agreeing with one another (the server's prices stand still).
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "net/proxy.h"
#include "quote/DataPool.h"
#include "quote/StockBasicInf.h"
#include "quote/WTTrader.h"
#include "quote_test_support.h"
#include "sim/quote/quote_sim.h"

using quotetest::MainFrame;
using quotetest::Recorder;
using quotetest::ScratchEnv;

namespace {

// Runs each test against its own server and a client that has already loaded, so a test body
// starts with the pool idle on server role 2. Requests go out through ndc in the name of screen,
// whose record of reply types tells ask when an answer has come. Results are read from the
// dictionaries and objects the test passed in, or from the lists that ndc keeps.
struct Messages : ::testing::Test {
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    sim::QuoteSim server;
    std::unique_ptr<ScratchEnv> env;
    ns::Ref<DataPool> pool;
    ns::Ref<MainFrame> frame = std::make_shared<MainFrame>();
    ns::Ref<Recorder> screen = std::make_shared<Recorder>();
    ns::RunLoop& loop = ns::RunLoop::Current();
    NetDataCenter* ndc = nullptr;

    void SetUp() override {
        // The clock and the proxy provider are process-wide, so they are set before the pool
        // exists and TearDown puts them back. No test here advances this clock, so client time
        // stands still throughout.
        ns::setClock(clock);
        cf::setProxyProvider(std::make_shared<cf::FixedProxyProvider>(std::nullopt));
        sim::QuoteSimOptions o;
        o.clock = [] { return int64_t(1767231000); };  // a fixed moment of a trading day
        auto ports = server.start(o);
        // Both navigation entries name the same port, so the client finds the server whichever
        // entry its settings choose.
        env = std::make_unique<ScratchEnv>(ports.nav, ports.nav);
        pool = DataPool::create();
        frame->pool = pool;
        pool->setIO_Delegate(frame);
        pool->StartMainData();
        // A failed assertion in SetUp makes gtest skip the test body but still run TearDown, so no
        // test gets to use ndc while it is null.
        ASSERT_TRUE(loop.runUntil([&] { return pool->loadingDone() && pool->isNetIdle(); }, 20));
        ASSERT_EQ(2, pool->GetNetUser());
        // A plain pointer into an object held by the pool: it must not be used once the pool has
        // been reset.
        ndc = pool->IO_NetDataCenter.get();
    }
    void TearDown() override {
        // The client goes first, while the server, proxy provider and clock it works with are
        // still in place.
        pool.reset();
        server.stop();
        cf::setProxyProvider(nullptr);
        ns::setClock(nullptr);
    }
    // Sends with `send` and runs until the screen hears of `type` once more.
    bool ask(int32_t type, const std::function<void()>& send) {
        // Replies are counted, not just looked for, because a test may ask for one type several
        // times. With one 2944 already recorded, the next ask starts from 1 and waits for 2, so
        // the old reply cannot satisfy it. Waiting for the idle state as well keeps one request
        // from overlapping the next.
        auto count = [&] { return std::count(screen->replies.begin(), screen->replies.end(), type); };
        auto before = count();
        send();
        return loop.runUntil([&] { return count() > before && pool->isNetIdle(); }, 10);
    }
    // Joins the first two letters of the market title to the instrument code, so SH and 600000
    // give SH600000. Neither index is checked, so both must exist on the server.
    std::string code(size_t market, size_t i = 0) const {
        const auto& m = server.markets()[market];
        return m.title.substr(0, 2) + m.instruments[i].code;
    }
    // Requests get only a weak reference; the fixture's own screen member keeps the recorder alive
    // until the replies are in.
    ns::Weak<DataPoolProtocol> me() const { return screen; }
    // The first instrument of a kind in a market.
    std::string firstOf(size_t market, sim::InstrumentType type) const {
        const auto& m = server.markets()[market];
        for (const auto& i : m.instruments)
            if (i.type == type) return m.title.substr(0, 2) + i.code;
        // An empty string means the market has no instrument of that kind, so a caller should
        // check before asking for it.
        return {};
    }
};

}  // namespace

TEST_F(Messages, ListPageAndInstrumentQuotesAgree) {
    ASSERT_TRUE(ask(2955, [&] { ndc->RequestStockListCom(me(), "hqlist", 1, 4095, 0, 0, 0, 78); }));
    auto& page = *ndc->IO_StockListData;
    // allRecord is a string holding the size of the whole market, while nowRecord is a number
    // holding the rows of this page. Asking for 78 rows and getting 78 needs a market with at
    // least that many instruments.
    EXPECT_EQ(std::to_string(server.markets()[0].instruments.size()), page.stringForKey("allRecord"));
    auto rows = page.arrayForKey("data");
    ASSERT_EQ(78u, rows->count());
    EXPECT_EQ(78, page.intForKey("nowRecord"));
    auto row = rows->objectAtIndex(0).objectAs<StockBasicInf>();

    auto basic = std::make_shared<StockBasicInf>();
    // The same object goes into both instrument requests: code, name and closeprice are compared
    // after 2939, the current price and the price levels after 2940.
    auto params = ns::Dictionary::create({{"basicInf", basic}});
    ASSERT_TRUE(ask(2939, [&] { ndc->RequestByStkCode(me(), row->code, 2939, params); }));
    EXPECT_EQ(row->code, basic->code);
    EXPECT_EQ(row->name, basic->name);
    EXPECT_EQ(row->closeprice, basic->closeprice);
    ASSERT_TRUE(ask(2940, [&] { ndc->RequestByStkCode(me(), row->code, 2940, params); }));
    EXPECT_EQ(row->newprice, basic->newprice);
    EXPECT_EQ(row->sellPrice[0], basic->sellPrice[0]);
    EXPECT_EQ(row->buyPrice[0], basic->buyPrice[0]);
    EXPECT_GE(basic->sellPrice[0], basic->buyPrice[0]);
    EXPECT_GT(basic->buyPrice[9], 0);

    ASSERT_TRUE(ask(2938, [&] { ndc->RequestMerchandiseList(me(), "hqlist", 1, 1, 0, 0, 20); }));
    EXPECT_GT(ndc->IO_StockListData->arrayForKey("data")->count(), 0u);
    ASSERT_TRUE(ask(2207, [&] { ndc->RequestMarketIndex(me(), "winStatu"); }));
    EXPECT_GT(ndc->IO_MarketIndex->count(), 0u);
    ASSERT_TRUE(ask(2600, [&] { ndc->RequestRealInformation(me(), "winStatu"); }));
    EXPECT_GT(ndc->IO_RealNewsJP->lastid, 0);
    EXPECT_FALSE(ndc->IO_RealNewsJP->content.empty());
}

TEST_F(Messages, CodedAndPlainChartsGiveTheSameBars) {
    // Every call makes a new klist7 array, so the bars of the two requests cannot mix. The
    // requests differ only in their count, 200 against 10.
    auto kParams = [&](int count) {
        return ns::Dictionary::create({{"ktype", 7},
                                       {"reqCount", count},
                                       {"reqDate", 0},
                                       {"kinfo7", ns::Dictionary::create({{"code", code(0)}})},
                                       {"klist7", ns::Array::create()}});
    };
    auto coded = kParams(200), plain = kParams(10);
    ASSERT_TRUE(ask(2944, [&] { ndc->RequestKLine(me(), coded); }));
    ASSERT_TRUE(ask(2944, [&] { ndc->RequestKLine(me(), plain); }));
    auto c = coded->arrayForKey("klist7"), p = plain->arrayForKey("klist7");
    // Without this check, fewer than 10 bars would make the unsigned subtraction below wrap round
    // to a huge index.
    ASSERT_GE(c->count(), 10u);
    ASSERT_EQ(10u, p->count());
    for (size_t i = 0; i < 10; ++i) {
        // Lines up the ends of the two charts: if the long one has 200 bars, its bars 190 to 199
        // are compared with bars 0 to 9 of the short one.
        auto a = c->objectAtIndex(c->count() - 10 + i).objectAs<KLineItem>();
        auto b = p->objectAtIndex(i).objectAs<KLineItem>();
        EXPECT_EQ(b->time, a->time);
        EXPECT_EQ(b->openprice, a->openprice);
        EXPECT_EQ(b->highprice, a->highprice);
        EXPECT_EQ(b->lowprice, a->lowprice);
        EXPECT_EQ(b->closeprice, a->closeprice);
        EXPECT_EQ(b->vol, a->vol);
        EXPECT_EQ(b->amount, a->amount);
    }
    // The comparison is strict, so a repeated bar fails as well as one out of order.
    for (size_t i = 1; i < c->count(); ++i)
        EXPECT_LT(c->objectAtIndex(i - 1).objectAs<KLineItem>()->time, c->objectAtIndex(i).objectAs<KLineItem>()->time);

    auto basic = std::make_shared<StockBasicInf>();
    basic->code = code(2);  // a futures market
    auto m = ns::Dictionary::create({{"dataPos", 0}, {"minlist", ns::Array::create()}, {"basicInf", basic}});
    ASSERT_TRUE(ask(2942, [&] { ndc->RequestMinLine(me(), basic->code, m); }));
    auto points = m->arrayForKey("minlist");
    ASSERT_GT(points->count(), 0u);
    // Asking again from the position given sends the last point again: it replaces the old copy.
    const size_t count = points->count();
    // The dictionary is reused as the first reply left it. If the repeated point were appended,
    // the count would be one higher and two neighbours would share a time.
    ASSERT_TRUE(ask(2942, [&] { ndc->RequestMinLine(me(), basic->code, m); }));
    EXPECT_EQ(count, points->count());
    for (size_t i = 1; i < points->count(); ++i)
        EXPECT_LT(points->objectAtIndex(i - 1).objectAs<StkMinLineItem>()->time,
                  points->objectAtIndex(i).objectAs<StkMinLineItem>()->time);
    // vol belongs to a single point and totalVol runs on from the start: points of 3, 4 and 5 need
    // a last totalVol of 12. A point counted twice by the second request would break the equality.
    int64_t total = 0;
    for (auto& v : *points) total += v.objectAs<StkMinLineItem>()->vol;
    EXPECT_EQ(points->lastObject().objectAs<StkMinLineItem>()->totalVol, total);
}

TEST_F(Messages, DetailPanelsPageForward) {
    auto basic = std::make_shared<StockBasicInf>();
    basic->code = code(2);
    auto t = ns::Dictionary::create(
        {{"LastPos", 0}, {"reqcount", 30}, {"basicInf", basic}, {"strikelist", ns::Array::create()}});
    ASSERT_TRUE(ask(2970, [&] { ndc->RequestStkStrikeDetail(me(), t, "StockDetailReq" + basic->code); }));
    auto ticks = t->arrayForKey("strikelist");
    ASSERT_GT(ticks->count(), 0u);
    // The request started from 0, so a position above 0 shows that the reply moved it on for the
    // next page.
    EXPECT_GT(t->intForKey("LastPos"), 0);
    bool classified = false;
    for (auto& v : *ticks) classified |= v.objectAs<StkStrikeDetailItem>()->dealType != 0;
    EXPECT_TRUE(classified);

    auto stock = std::make_shared<StockBasicInf>();
    auto d = ns::Dictionary::create({{"dataPos", 0}, {"reqcount", 10}, {"basicInf", stock}, {"ddilist", ns::Array::create()}});
    ASSERT_TRUE(ask(2931, [&] { ndc->RequestStockDDDetail(me(), code(0, 1), d); }));
    // Starting from 0, the position ends up equal to the number of rows collected: seven rows
    // leave dataPos at 7.
    EXPECT_EQ(int(d->arrayForKey("ddilist")->count()), d->intForKey("dataPos"));
    // The limit is on the sum: 4000, 3000 and 3500 would each pass alone, but together make 10500
    // and fail.
    EXPECT_LE(stock->buyZDRate + stock->buyDDRate + stock->buyTDDRate, 10000);
}

TEST_F(Messages, LoginFavouritesAndBrokerDirectory) {
    ns::Ref<ns::Dictionary> login;
    ASSERT_TRUE(ask(2936, [&] { ndc->RequestUserInf(me(), "test", "123456"); }));
    auto inf = pool->GetUserConfigByKey("UserLoginInf").dictionary();
    EXPECT_EQ(0, screen->lastParams->intForKey("sendStatu"));
    EXPECT_EQ("0", inf->stringForKey("loginStatu"));
    EXPECT_EQ(0x13FF, inf->longLongForKey("powerPool"));
    EXPECT_EQ(3u, inf->arrayForKey("powerDateArr")->count());
    // A refused login is still an answered request, so ask succeeds here. The result is read
    // through the same inf, which therefore has to be updated in place and not replaced.
    ASSERT_TRUE(ask(2936, [&] { ndc->RequestUserInf(me(), "test", "wrong"); }));
    EXPECT_EQ("-1", inf->stringForKey("loginStatu"));

    // This is the pool's own favourites array, not a copy: the requests below take no list, so
    // editing it sets what is sent, and the fetched codes land in it.
    auto fav = pool->GetUserConfigByKey("SelfSelectStock").array();
    fav->removeAllObjects();
    fav->addObject(code(0));
    fav->addObject(code(1));
    ASSERT_TRUE(ask(2912, [&] { ndc->RequestSYNSelfStock(me(), "test", "123456", 1); }));
    fav->removeAllObjects();
    // The last argument gives the direction: 1 stored the list, 0 fetches it. The array was
    // emptied in between, so the two codes can only have come from the server.
    ASSERT_TRUE(ask(2912, [&] { ndc->RequestSYNSelfStock(me(), "test", "123456", 0); }));
    EXPECT_EQ(2u, fav->count());
    EXPECT_EQ(code(0), fav->stringAtIndex(0));
    EXPECT_EQ("2", screen->lastParams->stringForKey("AllRecord"));

    ASSERT_TRUE(ask(1003, [&] { ndc->RequestDelegateAddressInfo(me(), 0); }));
    EXPECT_NE(0, ndc->IO_CRC);
    ASSERT_EQ(9u, ndc->IO_SecuritiesTraderList->count());  // one of each verification kind among them
    auto first = ndc->IO_SecuritiesTraderList->objectAtIndex(0).objectAs<WTTrader>();
    EXPECT_EQ("演示证券", first->name);
    EXPECT_EQ("y", first->searchKey);
    ASSERT_FALSE(first->addressList.empty());
    EXPECT_EQ("127.0.0.1", first->addressList[0]->address);
    EXPECT_TRUE(first->attributeList->contains("4"));
}

TEST_F(Messages, LocalListsIndexBreadthContributionAndExRights) {
    auto fav = pool->GetUserConfigByKey("SelfSelectStock").array();
    fav->removeAllObjects();
    for (size_t i = 0; i < 5; ++i) fav->addObject(code(0, i + 1));
    // Newest first, the five favourites run 5, 4, 3, 2, 1. The page of two begins after the first
    // of them, so it opens with instrument 4, while allRecord still counts all five.
    ASSERT_TRUE(ask(2955, [&] { ndc->RequestSelfStockList(me(), "hqlist", 107, 4095, 1, 2, 1); }));
    auto rows = ndc->IO_StockListData->arrayForKey("data");
    ASSERT_EQ(2u, rows->count());
    EXPECT_EQ(code(0, 4), rows->objectAtIndex(0).objectAs<StockBasicInf>()->code);  // newest first
    EXPECT_EQ("5", ndc->IO_StockListData->stringForKey("allRecord"));
    // The codes are passed against market order on purpose: the first row must be the first code
    // asked for.
    ASSERT_TRUE(ask(2955, [&] { ndc->RequestPauseList(me(), "hqlist_1", 4095, {code(1), code(0)}); }));
    rows = ndc->IO_StockListData->arrayForKey("data");
    ASSERT_EQ(2u, rows->count());
    EXPECT_EQ(code(1), rows->objectAtIndex(0).objectAs<StockBasicInf>()->code);

    const std::string index = firstOf(0, sim::InstrumentType::Index);
    ASSERT_FALSE(index.empty());
    auto basic = std::make_shared<StockBasicInf>();
    auto b = ns::Dictionary::create({{"basicInf", basic}});
    ASSERT_TRUE(ask(2206, [&] { ndc->RequestByStkCode(me(), index, 2206, b); }));
    // Any one of the three counts may be zero, so only their sum is checked.
    EXPECT_GT(basic->riseCount + basic->planeCount + basic->fallCount, 0);

    // The count of 20 stands here, in the call's arguments and in the limit checked below; change
    // them together.
    auto g = ns::Dictionary::create({{"basicInf", basic}, {"orderType", 1}, {"reqCount", 20}, {"reqPos", 0},
                                     {"IGXlist", ns::Array::create()}});
    ASSERT_TRUE(ask(2929, [&] { ndc->RequestIndexGX(me(), g, index, 1, 20); }));
    auto igx = g->arrayForKey("IGXlist");
    ASSERT_GT(igx->count(), 0u);
    EXPECT_LE(igx->count(), 20u);
    EXPECT_FALSE(igx->objectAtIndex(0).objectAs<IndexGXItem>()->name.empty());

    auto d = ns::Dictionary::create({{"dataPos", 0}, {"reqcount", 10}, {"basicInf", basic}, {"ddilist", ns::Array::create()}});
    ASSERT_TRUE(ask(2932, [&] { ndc->RequestIndexDDDetail(me(), index, d); }));
    EXPECT_EQ(int(d->arrayForKey("ddilist")->count()), d->intForKey("dataPos"));

    auto exr = ns::Array::create();
    // The array sits one dictionary deeper than in the other requests, and the test reads it
    // through exr, so the parser must fill this very array.
    auto e = ns::Dictionary::create({{"StkKLineDict", ns::Dictionary::create({{"exrlist", exr}})}});
    ASSERT_TRUE(ask(2966, [&] { ndc->RequestByStkCode(me(), firstOf(0, sim::InstrumentType::Stock), 2966, e); }));
    EXPECT_GT(exr->count(), 0u);
    for (size_t i = 1; i < exr->count(); ++i)
        EXPECT_LT(exr->objectAtIndex(i - 1).objectAs<NewExrightItem>()->date, exr->objectAtIndex(i).objectAs<NewExrightItem>()->date);

    ASSERT_TRUE(ask(2908, [&] { ndc->RequestRecommUser(me(), "", "13800000000"); }));
    // Only the presence of a numeric status is checked, not which outcome it reports.
    EXPECT_TRUE(screen->lastParams->objectForKey("sendStatu").isNumber());
    fav->removeAllObjects();
    fav->addObject(code(0, 1));
    ASSERT_TRUE(ask(1902, [&] { ndc->RequestCrmSellStock(me(), "13800000000", "123456", 1); }));
    fav->removeAllObjects();
    // Here 2 is the value that fetches, where the 2912 request uses 0; 1 stores in both.
    ASSERT_TRUE(ask(1902, [&] { ndc->RequestCrmSellStock(me(), "13800000000", "123456", 2); }));
    ASSERT_EQ(1u, fav->count());
    EXPECT_EQ(code(0, 1), fav->stringAtIndex(0));
}

TEST_F(Messages, FundListsStaticDataAndNetValueLine) {
    // The market is found by title and not by a fixed index; the assertion after the loop stops
    // the test before a failed search could index past the end.
    size_t of = 0;
    while (of < server.markets().size() && server.markets()[of].title != "OF") ++of;
    ASSERT_LT(of, server.markets().size());
    // Summed over both fund types, so one of the lists may be empty as long as the other has rows.
    size_t listed = 0;
    for (int32_t type : {2300, 2301}) {
        ASSERT_TRUE(ask(type, [&] { ndc->RequestFundList(me(), "fund", type, 1, 0, 0, 400); }));
        auto rows = ndc->IO_StockListData->arrayForKey("data");
        ASSERT_TRUE(rows);
        listed += rows->count();
        for (auto& v : *rows) EXPECT_EQ("OF", v.objectAs<StockBasicInf>()->code.substr(0, 2));
    }
    EXPECT_GT(listed, 0u);

    const std::string fund = code(of);
    auto basic = std::make_shared<StockBasicInf>();
    ASSERT_TRUE(ask(2310, [&] { ndc->RequestByStkCode(me(), fund, 2310, ns::Dictionary::create({{"basicInf", basic}})); }));
    EXPECT_EQ(fund, basic->code);
    EXPECT_EQ(server.markets()[of].instruments[0].name, basic->name);
    auto klist = ns::Array::create();
    ASSERT_TRUE(ask(2311, [&] { ndc->RequestByStkCode(me(), fund, 2311, ns::Dictionary::create({{"klist7", klist}})); }));
    ASSERT_GT(klist->count(), 0u);
    auto bar = klist->objectAtIndex(0).objectAs<KLineItem>();
    // A net value line has a single figure per bar, so the open, close and oopenprice fields must
    // all agree.
    EXPECT_EQ(bar->openprice, bar->closeprice);
    EXPECT_EQ(bar->oopenprice, bar->closeprice);
}
