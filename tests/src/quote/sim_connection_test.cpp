// Server choice and the proxy verdict of the quote connection.
#include <gtest/gtest.h>

#include "foundation/plist.h"
#include "foundation/run_loop.h"
#include "net/proxy.h"
#include "net/reachability.h"
#include "quote/DataPool.h"
#include "quote_test_support.h"
#include "sim/quote/quote_sim.h"

using quotetest::Recorder;
using quotetest::ScratchEnv;

namespace {

struct ProxyGuard {
    explicit ProxyGuard(std::optional<cf::ProxySettings> s) {
        cf::setProxyProvider(std::make_shared<cf::FixedProxyProvider>(std::move(s)));
    }
    ~ProxyGuard() { cf::setProxyProvider(nullptr); }
};

// A pool whose settings name the navigation server at this index, started once.
ns::Ref<DataPool> startWithStartIP(int index, const ns::Ref<Recorder>& rec) {
    EXPECT_TRUE(ns::ensureDocumentsFolder());
    EXPECT_TRUE(ns::writePropertyList(ns::Value(ns::Dictionary::create({{"DefaultStartIP", index}})),
                                      DataPool::userConfigPath()));
    auto pool = DataPool::create();
    pool->setIO_Delegate(rec);
    pool->StartNetwork();
    return pool;
}

}  // namespace

TEST(QuoteConnection, ProxyVerdicts) {
    ScratchEnv env;
    auto pool = DataPool::create();
    cf::ProxySettings usable;
    usable.httpEnable = true;
    usable.httpProxyType = 1;
    usable.httpProxy = "127.0.0.1";
    usable.httpPort = 3128;
    struct Case {
        const char* what;
        std::optional<cf::ProxySettings> settings;
        bool proxy;
    };
    auto with = [&](auto change) {
        auto s = usable;
        change(s);
        return std::optional<cf::ProxySettings>(s);
    };
    const Case cases[] = {
        {"no settings at all", std::nullopt, false},
        {"usable", usable, true},
        {"type other than 1", with([](auto& s) { s.httpProxyType = 0; }), false},
        {"no host", with([](auto& s) { s.httpProxy.clear(); }), false},
        {"port 0", with([](auto& s) { s.httpPort = 0; }), false},
        {"authentication without password",
         with([](auto& s) { s.httpProxyAuthenticated = true, s.httpProxyUsername = "u"; }), false},
        {"authentication with user and password",
         with([](auto& s) { s.httpProxyAuthenticated = true, s.httpProxyUsername = "u", s.httpProxyPassword = "p"; }),
         true},
        {"disabled flag plays no part", with([](auto& s) { s.httpEnable = false; }), true},
    };
    for (auto& c : cases) {
        ProxyGuard g(c.settings);
        pool->IO_ProxyInfo = ProxyInfo{};
        EXPECT_EQ(c.proxy, pool->IsProxyAble(false)) << c.what;
    }
}

TEST(QuoteConnection, DefaultStartIPPicksTheNavigationServer) {
    sim::QuoteSim server;
    auto ports = server.start({});
    // The first navigation server is a port nobody listens on; the setting picks the second.
    ScratchEnv env(1, ports.nav);
    ProxyGuard g(std::nullopt);
    auto rec = std::make_shared<Recorder>();
    auto pool = startWithStartIP(1, rec);
    EXPECT_EQ(1, pool->GetNetUser());
    ASSERT_TRUE(ns::RunLoop::Current().runUntil([&] { return !rec->states.empty() && rec->states.back() == 2; }, 5));
    EXPECT_EQ(ports.nav, pool->socket()->connectedPort());
    pool.reset();
    server.stop();
}

TEST(QuoteConnection, AStartIPOutsideTheListMakesNoAttempt) {
    ScratchEnv env;
    ProxyGuard g(std::nullopt);
    auto rec = std::make_shared<Recorder>();
    auto pool = startWithStartIP(5, rec);
    EXPECT_EQ((std::vector<int32_t>{1}), rec->states);
    EXPECT_TRUE(pool->isNetIdle());
    EXPECT_FALSE(pool->IO_ServersIPinf.has_value());
    EXPECT_EQ(0, pool->GetNetUser());
    // An address without a port is no address either.
    pool->IO_ServersIPinf = "127.0.0.1";
    pool->StartNetwork();
    EXPECT_TRUE(pool->isNetIdle());
}

TEST(QuoteConnection, AStartMeetingAnAttemptUnderWayLeavesIt) {
    ScratchEnv env;
    quotetest::LoopbackPeer peer;
    ProxyGuard g(std::nullopt);
    auto pool = DataPool::create();
    pool->IO_ServersIPinf = "127.0.0.1:" + std::to_string(peer.port);
    pool->StartNetwork();
    EXPECT_NO_THROW(pool->StartNetwork());  // still opening: refused by the socket, not thrown out of the pool
    EXPECT_TRUE(ns::RunLoop::Current().runUntil([&] { return pool->socket()->isConnected() && pool->isNetIdle(); }, 5));
    EXPECT_TRUE(ns::RunLoop::Current().runUntil([&] { return peer.accepted() == 1; }, 5));

    // Through a proxy: a second start while the first tunnel opens must not save -1 as the role to restore.
    cf::ProxySettings s;
    s.httpProxyType = 1;
    s.httpProxy = "127.0.0.1";
    s.httpPort = peer.port;
    ProxyGuard viaProxy(s);
    pool->ChangeServerType(nullptr, 2, "127.0.0.1:1");
    ASSERT_TRUE(ns::RunLoop::Current().runUntil([&] { return pool->GetNetUser() == -1; }, 5));
    pool->StartNetwork();
    ASSERT_TRUE(ns::RunLoop::Current().runUntil([&] { return peer.accepted() == 2; }, 5));
    peer.closeAll();  // the "proxy" goes away before answering
    EXPECT_TRUE(ns::RunLoop::Current().runUntil([&] { return !pool->socket()->isConnected() && pool->isNetIdle(); }, 5));
    EXPECT_EQ(2, pool->GetNetUser());
}

TEST(QuoteConnection, AnOfflineMachineReachesOnlyLoopbackServers) {
    ScratchEnv env;
    quotetest::LoopbackPeer peer;
    auto rec = std::make_shared<Recorder>();
    auto pool = DataPool::create();
    pool->setIO_Delegate(rec);
    // Only the loopback interface is up; a proxy elsewhere is set.
    cf::setReachability(std::make_shared<cf::InterfaceReachability>(
        [] { return std::optional<std::vector<cf::NetworkInterface>>({{"lo", true, true, true}}); }));
    cf::ProxySettings s;
    s.httpProxyType = 1;
    s.httpProxy = "proxy.example";
    s.httpPort = 3128;
    s.exceptionsList = {"127.0.0.0/8"};
    ProxyGuard g(s);

    pool->IO_ServersIPinf = "quotes.example:9000";
    pool->StartNetwork();
    EXPECT_EQ((std::vector<int32_t>{0}), rec->states);  // no network: the popup's state
    EXPECT_TRUE(pool->isNetIdle());

    // A loopback server goes direct, past the proxy, and loopback alone reaches it.
    pool->IO_ServersIPinf = "127.0.0.1:" + std::to_string(peer.port);
    pool->StartNetwork();
    EXPECT_EQ((std::vector<int32_t>{0, 1}), rec->states);
    EXPECT_TRUE(ns::RunLoop::Current().runUntil([&] { return peer.accepted() == 1; }, 5));
    cf::setReachability(nullptr);
}
