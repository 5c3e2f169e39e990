// The real client against the quote test server (and the CONNECT proxy) over loopback: navigation then
// pool, menus and code tables, the cache, the server's fault modes, the proxy, reconnection and the queue.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "net/proxy.h"
#include "net/reachability.h"
#include "quote/DataPool.h"
#include "quote/QuoteMessages.h"
#include "quote/QuoteRequester.h"
#include "quote_test_support.h"
#include "sim/common/connect_proxy.h"
#include "sim/quote/quote_sim.h"

using quotetest::MainFrame;
using quotetest::Recorder;
using quotetest::ScratchEnv;

namespace {

struct Integration : ::testing::Test {
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    sim::QuoteSim server;
    sim::QuoteSimPorts ports;
    std::unique_ptr<ScratchEnv> env;
    ns::Ref<DataPool> pool;
    ns::Ref<MainFrame> frame = std::make_shared<MainFrame>();
    ns::RunLoop& loop = ns::RunLoop::Current();

    void SetUp() override {
        ns::setClock(clock);
        cf::setProxyProvider(std::make_shared<cf::FixedProxyProvider>(std::nullopt));
    }
    void TearDown() override {
        pool.reset();
        server.stop();
        cf::setProxyProvider(nullptr);
        ns::setClock(nullptr);
    }
    void startServer(sim::QuoteSimOptions o = {}) {
        ports = server.start(o);
        env.reset();  // the old folders are given up before the new ones are set
        env = std::make_unique<ScratchEnv>(ports.nav, ports.nav);
    }
    void startClient() {
        pool = DataPool::create();
        frame->pool = pool;
        pool->setIO_Delegate(frame);
        pool->StartMainData();
    }
    bool runUntil(const std::function<bool()>& done, double seconds = 20) { return loop.runUntil(done, seconds); }
    bool loaded() { return runUntil([&] { return pool->loadingDone() && pool->isNetIdle(); }); }
    // Advances the client's clock in keep-alive steps until done (a bounded number of ticks).
    bool tickUntil(const std::function<bool()>& done, int ticks = 6) {
        for (int i = 0; i < ticks && !done(); ++i) {
            clock->advance(5.0);
            runUntil(done, 3);
        }
        return done();
    }
    size_t instruments(size_t market) const { return server.markets()[market].instruments.size(); }
    void expectTablesLoaded() {
        auto& lib = pool->IO_NetDataCenter->IO_MktStockCodeLib;
        for (auto& m : lib) {
            ASSERT_TRUE(m->Lib) << m->title;
            const sim::Market* sm = nullptr;
            for (auto& x : server.markets())
                if (x.title.substr(0, 2) == m->title) sm = &x;
            ASSERT_NE(nullptr, sm) << m->title;
            ASSERT_EQ(sm->instruments.size(), m->Lib->size()) << m->title;
            ASSERT_FALSE(m->Lib->empty()) << m->title;
            EXPECT_EQ(sm->crc, *m->crc) << m->title;
            EXPECT_EQ(sm->instruments.front().name, m->Lib->front().SName);
            EXPECT_EQ(sm->instruments.front().pinyin, m->Lib->front().SPinY);
        }
    }
    std::vector<sim::SeenRequest> seen(uint16_t type) const {
        std::vector<sim::SeenRequest> out;
        for (auto& r : server.requests())
            if (r.type == type) out.push_back(r);
        return out;
    }
};

}  // namespace

TEST_F(Integration, NavigationThenPoolLoadsMenusAndCodeTables) {
    startServer();
    startClient();
    ASSERT_TRUE(loaded());
    EXPECT_EQ((std::vector<int32_t>{1, 2, 1, 2}), frame->states);
    EXPECT_EQ(2, pool->GetNetUser());
    EXPECT_EQ(1, server.connections(sim::QuoteRole::Navigation));
    EXPECT_EQ(1, server.connections(sim::QuoteRole::Pool));
    ASSERT_EQ(1u, seen(1000).size());
    EXPECT_EQ(sim::QuoteRole::Navigation, seen(1000)[0].role);
    EXPECT_EQ("127.0.0.1:9100", pool->IO_IndexServerINF->wtserverAddrlist->at(0));
    // One frame per market, tagged with its position, each asking with CRC 0 (no cache yet).
    auto tables = seen(2956);
    ASSERT_EQ(5u, tables.size());
    const char* titles[] = {"SH", "SZ", "SC", "DC", "SF"};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(k + 1, tables[k].tag);
        EXPECT_EQ(4, tables[k].attr);
        EXPECT_EQ((ns::Data{uint8_t(titles[k][0]), uint8_t(titles[k][1]), 0, 0, 0, 0}), tables[k].body);
    }
    expectTablesLoaded();
    for (auto t : titles) EXPECT_TRUE(std::filesystem::exists(env->documents() + "/code/" + t + ".dat")) << t;
    // The menu grew under "期货市场" (id 7), without the excluded exchange and its products.
    size_t added = 0;
    for (auto& v : *pool->IO_StockListMenu) {
        auto item = v.dictionary();
        if (item->intForKey("id") <= 200) continue;
        ++added;
        EXPECT_NE(NetDataCenter::kExcludedMenuTitle, item->stringForKey("title"));
    }
    EXPECT_GT(added, 0u);
    EXPECT_FLOAT_EQ(2.0f, frame->progress_.back());
    EXPECT_TRUE(frame->replies.empty() || frame->replies.back() == 2956);
}

TEST_F(Integration, RestartReusesTheCacheWhenCrcsMatch) {
    startServer();
    startClient();
    ASSERT_TRUE(loaded());
    pool.reset();
    auto before = server.requests().size();
    frame = std::make_shared<MainFrame>();
    startClient();
    ASSERT_TRUE(loaded());
    auto all = server.requests();
    std::vector<sim::SeenRequest> tables;
    for (size_t i = before; i < all.size(); ++i)
        if (all[i].type == 2956) tables.push_back(all[i]);
    ASSERT_EQ(5u, tables.size());
    for (auto& t : tables) {
        uint32_t crc = t.body[2] | t.body[3] << 8 | t.body[4] << 16 | uint32_t(t.body[5]) << 24;
        EXPECT_NE(0u, crc);
    }
    expectTablesLoaded();
}

TEST_F(Integration, CorruptCacheIsAskedForAgain) {
    startServer();
    startClient();
    ASSERT_TRUE(loaded());
    pool.reset();
    // Cut one cache file in the middle of its entries.
    std::string path = env->documents() + "/code/SZ.dat";
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    auto before = server.requests().size();
    frame = std::make_shared<MainFrame>();
    startClient();
    ASSERT_TRUE(loaded());
    // The market is asked for again, as one without a cache (a zero check value).
    auto all = server.requests();
    std::vector<ns::Data> askedForSZ;
    for (size_t i = before; i < all.size(); ++i)
        if (all[i].type == 2956 && all[i].tag == 2) askedForSZ.push_back(all[i].body);
    EXPECT_EQ(std::vector<ns::Data>({ns::Data({'S', 'Z', 0, 0, 0, 0})}), askedForSZ);
    expectTablesLoaded();
}

TEST_F(Integration, FaultModesOfTheCodeTableReplyStillLoadEveryMarket) {
    const sim::Fault perWrite{.kind = sim::FaultKind::FramePerWrite, .types = {2956}, .pauseMs = 30};
    const sim::Fault unknownTag{.kind = sim::FaultKind::UnknownTag, .types = {2956}};
    struct Case {
        const char* name;
        std::vector<sim::Fault> faults;
    } cases[] = {
        {"frame per write", {perWrite}},
        {"split frames", {{.kind = sim::FaultKind::SplitFrames, .types = {2956, 1000, 2937}, .pauseMs = 20}}},
        {"unknown tag", {unknownTag}},
        {"unknown tag, frame per write", {unknownTag, perWrite}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::QuoteSimOptions o;
        o.faults = c.faults;
        startServer(o);
        frame = std::make_shared<MainFrame>();
        startClient();
        EXPECT_TRUE(loaded());
        expectTablesLoaded();
        pool.reset();
        server.stop();
    }
}

TEST_F(Integration, EmptyServerListReplyStillAdvancesAndReconnects) {
    sim::QuoteSimOptions o;
    o.faults = {{.kind = sim::FaultKind::EmptyBody, .types = {1000}, .times = 1}};
    startServer(o);
    startClient();
    // The empty reply is not parsed but still moves loading on and reconnects (to navigation again, as no
    // pool server is known); the second server list then leads to the pool.
    ASSERT_TRUE(runUntil([&] { return !frame->progress_.empty(); }));
    EXPECT_FLOAT_EQ(0.2f, frame->progress_[0]);
    ASSERT_TRUE(runUntil([&] { return pool->IO_IntProgress >= 0.39f && pool->GetNetUser() == 2; }));
    EXPECT_EQ(2, server.connections(sim::QuoteRole::Navigation));
}

TEST_F(Integration, DroppedOrLateRepliesReconnectOnTheKeepAliveTick) {
    struct Case {
        const char* name;
        sim::Fault fault;
    } cases[] = {
        {"dropped mid-reply", {.kind = sim::FaultKind::DropMidReply, .types = {2956}, .times = 1}},
        {"reply past the time-out", {.kind = sim::FaultKind::Delay, .types = {2956}, .times = 1, .delayMs = 60000}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::QuoteSimOptions o;
        o.faults = {c.fault};
        startServer(o);
        frame = std::make_shared<MainFrame>();
        startClient();
        ASSERT_TRUE(runUntil([&] { return !seen(2956).empty(); }));
        if (c.fault.kind == sim::FaultKind::Delay) {
            runUntil([] { return false; }, 0.1);
            clock->advance(10.5);  // the read time-out ends the connection
        }
        ASSERT_TRUE(runUntil([&] { return !pool->socket()->isConnected() && pool->isNetIdle(); }));
        EXPECT_FALSE(pool->loadingDone());
        // Nothing happens until the keep-alive timer's next tick.
        EXPECT_EQ(1, server.connections(sim::QuoteRole::Pool));
        EXPECT_TRUE(tickUntil([&] { return pool->loadingDone() && pool->isNetIdle(); }));
        EXPECT_EQ(2, server.connections(sim::QuoteRole::Pool));
        expectTablesLoaded();
        pool.reset();
        server.stop();
    }
}

// A reply whose header no reply can have (a line fault flipped its bytes) ends the link at once and the
// client connects again without waiting for the read time-out or the keep-alive tick: the clock stands
// still here, so neither can come. Until the next reply the figures are told not current, the screen's own
// only once its own reply has come. A server that keeps garbling gets one such reconnection per keep-alive
// period.
TEST_F(Integration, AGarbledReplyHeaderReconnectsAtOnceAndTheFiguresAreToldNotCurrentMeanwhile) {
    startServer();
    frame->loadOnce = true;
    startClient();
    ASSERT_TRUE(loaded());
    int replies = 0;
    std::vector<bool> told;
    QuoteRequester ticker(pool, "winStatu", [&](const QuoteReply&) { ++replies; });
    ticker.setCurrencyHandler([&](bool current) { told.push_back(current); });
    ticker.send(&NetDataCenter::RequestMarketIndex, ticker.appID());
    ASSERT_TRUE(runUntil([&] { return replies == 1 && pool->isNetIdle(); }));
    EXPECT_TRUE(pool->quoteCurrent());
    EXPECT_TRUE(ticker.figuresCurrent());

    server.setFaults({{.kind = sim::FaultKind::GarbledHeader, .types = {QuoteMsg::MarketIndex}, .times = 1}});
    ticker.send(&NetDataCenter::RequestMarketIndex, ticker.appID());
    ASSERT_TRUE(runUntil([&] { return !pool->quoteCurrent(); }, 5));
    EXPECT_FALSE(ticker.figuresCurrent());
    EXPECT_EQ((std::vector<bool>{false}), told);
    // Connected again and ready, the clock not moved.
    ASSERT_TRUE(runUntil([&] { return server.connections(sim::QuoteRole::Pool) == 2 && pool->isNetIdle() &&
                                      pool->socket()->isConnected(); }, 5));
    EXPECT_FALSE(ticker.figuresCurrent());  // nothing new has come yet
    // Another screen's reply makes the link current, not the ticker's old figures.
    auto other = std::make_shared<Recorder>();
    pool->IO_NetDataCenter->RequestMarketIndex(other, std::string("other"));
    ASSERT_TRUE(runUntil([&] { return other->replies.size() == 1; }, 5));
    EXPECT_TRUE(pool->quoteCurrent());
    EXPECT_FALSE(ticker.figuresCurrent());
    ticker.send(&NetDataCenter::RequestMarketIndex, ticker.appID());
    ASSERT_TRUE(runUntil([&] { return replies == 2; }, 5));
    EXPECT_TRUE(ticker.figuresCurrent());
    EXPECT_EQ((std::vector<bool>{false, true}), told);

    // Garbled again at once: this time the keep-alive tick brings the link back.
    server.setFaults({{.kind = sim::FaultKind::GarbledHeader, .types = {QuoteMsg::MarketIndex}, .times = 1}});
    ticker.send(&NetDataCenter::RequestMarketIndex, ticker.appID());
    ASSERT_TRUE(runUntil([&] { return !pool->socket()->isConnected() && pool->isNetIdle(); }, 5));
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(2, server.connections(sim::QuoteRole::Pool));
    EXPECT_TRUE(tickUntil([&] { return pool->socket()->isConnected() && pool->isNetIdle(); }));
    // The client is connected once the handshake is done; the server counts the link when its own thread
    // accepts it, which can come later.
    ASSERT_TRUE(runUntil([&] { return server.connections(sim::QuoteRole::Pool) >= 3; }, 5));
    EXPECT_EQ(3, server.connections(sim::QuoteRole::Pool));
}

TEST_F(Integration, DuplicatesAreRefusedAndOtherAppIDsQueued) {
    startServer();
    startClient();
    ASSERT_TRUE(loaded());
    auto screen = std::make_shared<Recorder>();
    auto& ndc = *pool->IO_NetDataCenter;
    auto menuFrame = [] {
        ns::Data f{0x7B, 0x79, 0x0B, 0, 0, 0, 0};
        return f;
    };
    ndc.CreateDirc(menuFrame(), screen, 100, 2937, "A", nullptr);
    ndc.CreateDirc(menuFrame(), screen, 100, 2937, "A", nullptr);  // same requester, type and appID
    ndc.CreateDirc(menuFrame(), screen, 100, 2937, "B", nullptr);
    ASSERT_EQ(2u, pool->IO_RequestGroups.size());
    EXPECT_NE(pool->IO_RequestGroups[0]->NetDNA, pool->IO_RequestGroups[1]->NetDNA);
    ASSERT_TRUE(runUntil([&] { return screen->replies.size() == 2; }));
    EXPECT_TRUE(runUntil([&] { return pool->isNetIdle(); }));
}

TEST_F(Integration, CancelByAppIDDropsTheReplyOfTheRequestInFlight) {
    startServer();
    startClient();
    ASSERT_TRUE(loaded());
    auto screen = std::make_shared<Recorder>();
    auto& ndc = *pool->IO_NetDataCenter;
    frame->replies.clear();
    ndc.CreateDirc(ns::Data{0x7B, 0x79, 0x0B, 0, 0, 0, 0}, screen, 100, 2937, "StockDetailSH600000", nullptr);
    ndc.CreateDirc(ns::Data{0x7B, 0x79, 0x0B, 0, 0, 0, 0}, frame, 100, 2937, "winStatu", nullptr);
    pool->DelRequestByAppID("StockDetailSH600000", nullptr);
    ASSERT_TRUE(runUntil([&] { return !frame->replies.empty(); }));
    EXPECT_TRUE(screen->replies.empty());
    EXPECT_EQ(2937, frame->replies.back());
}

TEST_F(Integration, ProxyTunnelWithAndWithoutAuthentication) {
    for (bool auth : {false, true}) {
        SCOPED_TRACE(auth ? "with authentication" : "without");
        sim::ConnectProxy proxy;
        uint16_t proxyPort = proxy.start({.user = auth ? "u" : "", .password = auth ? "p w" : ""});
        cf::ProxySettings s;
        s.httpEnable = true;
        s.httpProxyType = 1;
        s.httpProxy = "127.0.0.1";
        s.httpPort = proxyPort;
        s.httpProxyAuthenticated = auth;
        s.httpProxyUsername = auth ? "u" : "";
        s.httpProxyPassword = auth ? "p w" : "";
        cf::setProxyProvider(std::make_shared<cf::FixedProxyProvider>(s));
        startServer();
        frame = std::make_shared<MainFrame>();
        startClient();
        ASSERT_TRUE(loaded());
        EXPECT_EQ(2, pool->GetNetUser());  // the role saved before the tunnel, not -1
        auto reqs = proxy.seen();
        ASSERT_EQ(2u, reqs.size());
        EXPECT_EQ(200, reqs[0].status);
        EXPECT_EQ(ports.nav, reqs[0].targetPort);
        EXPECT_EQ(ports.pool, reqs[1].targetPort);
        if (auth) {
            EXPECT_EQ("HTTP/1.0", reqs[0].version);
            EXPECT_EQ("Basic dTpwIHc=", reqs[0].header("Proxy-Authorization"));
        } else {
            EXPECT_EQ("HTTP/1.1", reqs[0].version);
            EXPECT_EQ("127.0.0.1:" + std::to_string(proxyPort), reqs[0].header("HOST"));
        }
        expectTablesLoaded();
        pool.reset();
        server.stop();
        proxy.stop();
    }
}

TEST_F(Integration, RefusedOrUnreachableProxyDoesNotLeaveTheRoleAtMinusOne) {
    startServer();
    sim::ConnectProxy proxy;
    uint16_t proxyPort = proxy.start({.user = "u", .password = "right"});
    cf::ProxySettings s{.httpEnable = true, .httpProxyType = 1, .httpProxy = "127.0.0.1", .httpPort = proxyPort,
                        .httpProxyAuthenticated = true, .httpProxyUsername = "u", .httpProxyPassword = "wrong"};
    cf::setProxyProvider(std::make_shared<cf::FixedProxyProvider>(s));
    startClient();
    ASSERT_TRUE(runUntil([&] { return !proxy.seen().empty() && pool->isNetIdle() && !pool->socket()->isConnected(); }));
    EXPECT_EQ(407, proxy.seen()[0].status);
    EXPECT_EQ(1, pool->GetNetUser());

    // A proxy that cannot be reached at all: the attempt fails before any answer.
    proxy.stop();
    EXPECT_TRUE(tickUntil([&] { return pool->isNetIdle() && !pool->socket()->isConnected(); }, 1));
    EXPECT_EQ(1, pool->GetNetUser());

    // With the right password the next tick opens the tunnel and loading goes on with working writers.
    sim::ConnectProxy good;
    s.httpPort = good.start({.user = "u", .password = "right"});
    s.httpProxyPassword = "right";
    cf::setProxyProvider(std::make_shared<cf::FixedProxyProvider>(s));
    EXPECT_TRUE(tickUntil([&] { return pool->loadingDone() && pool->isNetIdle(); }));
    good.stop();
}

TEST_F(Integration, NoNetworkReportsStateZeroUntilItReturns) {
    startServer();
    cf::setReachability(std::make_shared<cf::FixedReachability>(0));
    startClient();
    EXPECT_EQ((std::vector<int32_t>{0}), frame->states);
    cf::setReachability(nullptr);
    EXPECT_TRUE(tickUntil([&] { return pool->loadingDone(); }, 3));
    EXPECT_EQ(1, frame->states[1]);
}

TEST_F(Integration, BorrowedServerAndBackToThePool) {
    startServer();
    startClient();
    ASSERT_TRUE(loaded());
    auto borrower = std::make_shared<Recorder>();
    pool->ChangeServerType(borrower, 3, "127.0.0.1:" + std::to_string(ports.nav));
    ASSERT_TRUE(runUntil([&] { return !borrower->states.empty() && borrower->states.back() == 2; }));
    EXPECT_EQ((std::vector<int32_t>{1, 2}), borrower->states);
    EXPECT_EQ(3, pool->GetNetUser());
    EXPECT_TRUE(runUntil([&] { return server.connections(sim::QuoteRole::Navigation) == 2; }));
    // Writers keep to their roles: the menu is a pool message, the server list is allowed here.
    auto& ndc = *pool->IO_NetDataCenter;
    ndc.RequestMerchandiseMenu(borrower);
    ndc.RequestHttpProxy(borrower, "CONNECT x:1 HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(pool->IO_RequestGroups.empty());
    auto inf = std::make_shared<IndexServerINF>();
    ndc.RequestServerAddress(borrower, ns::Dictionary::create({{"ServerINF", inf}}));
    ASSERT_TRUE(runUntil([&] { return !borrower->replies.empty(); }));
    EXPECT_TRUE(inf->hasQuoteServers());

    // Back: no borrower, role 1, no address; the known server list leads to the pool again.
    pool->ChangeServerType(nullptr, 1, std::nullopt);
    ASSERT_TRUE(runUntil([&] { return pool->GetNetUser() == 2 && pool->socket()->isConnected() && pool->isNetIdle(); }));
    EXPECT_TRUE(runUntil([&] { return server.connections(sim::QuoteRole::Pool) == 2; }));
    EXPECT_EQ(2u, borrower->states.size());  // no longer told
}

TEST_F(Integration, ChangeServerOnAClosedSocketWaitsForTheKeepAliveTick) {
    startServer();
    startClient();
    ASSERT_TRUE(loaded());
    pool->socket()->disconnect();
    ASSERT_TRUE(runUntil([&] { return pool->isNetIdle() && !pool->socket()->isConnected(); }));
    runUntil([] { return false; }, 0.1);
    pool->ChangeServerType(nullptr, 1, std::nullopt);
    runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(pool->socket()->isConnected());  // no disconnection event, so no reconnect yet
    EXPECT_TRUE(tickUntil([&] { return pool->socket()->isConnected() && pool->isNetIdle(); }, 1));
    EXPECT_EQ(2, pool->GetNetUser());
}

TEST_F(Integration, EmptyMenuAndCodeTableRepliesEndLoadingWithoutParsing) {
    sim::QuoteSimOptions o;
    o.faults = {{.kind = sim::FaultKind::EmptyBody, .types = {2937, 2956}}};
    startServer(o);
    startClient();
    ASSERT_TRUE(loaded());
    for (auto& m : pool->IO_NetDataCenter->IO_MktStockCodeLib) EXPECT_FALSE(m->Lib) << m->title;
    for (auto& v : *pool->IO_StockListMenu) EXPECT_LE(v.dictionary()->intForKey("id"), 200);
}
