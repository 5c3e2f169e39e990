#include <cstdlib>

#include <gtest/gtest.h>

#include "net/proxy.h"
#include "net/reachability.h"

using namespace cf;

namespace {

ProxySettings on(std::string host, int port, bool auth = false, std::string user = "", std::string pw = "") {
    ProxySettings s;
    s.httpEnable = true;
    s.httpProxyType = 1;
    s.httpProxy = std::move(host);
    s.httpPort = port;
    s.httpProxyAuthenticated = auth;
    s.httpProxyUsername = std::move(user);
    s.httpProxyPassword = std::move(pw);
    return s;
}

struct EnvGuard {
    EnvGuard() { clear(); }
    ~EnvGuard() {
        clear();
        setProxyProvider(nullptr);
    }
    static void clear() {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"}) unsetenv(name);
    }
};

// What the environment provider answers: the settings with the loopback names as exceptions.
ProxySettings fromEnvironment(ProxySettings s, std::vector<std::string> noProxy = {}) {
    for (const char* loopback : {"localhost", "127.0.0.0/8", "::1"}) noProxy.emplace_back(loopback);
    s.exceptionsList = std::move(noProxy);
    return s;
}

}  // namespace

TEST(ProxyParse, Table) {
    struct Case {
        const char* text;
        std::optional<ProxySettings> want;
    };
    const Case cases[] = {
        {"http://proxy.local:3128", on("proxy.local", 3128)},
        {"HTTP://10.0.0.1:8080/", on("10.0.0.1", 8080)},
        {"  http://p:1  ", on("p", 1)},
        {"proxy:8080", on("proxy", 8080)},
        {"http://alice:s3cret@proxy:8080", on("proxy", 8080, true, "alice", "s3cret")},
        {"http://a%40b:p%3Aw%25@proxy:8080", on("proxy", 8080, true, "a@b", "p:w%")},
        {"http://user@pass@proxy:8080", on("proxy", 8080, true, "user@pass", "")},
        {"http://alice:@proxy:8080", on("proxy", 8080, true, "alice", "")},
        {"http://[::1]:3128", on("::1", 3128)},
        {"http://proxy", on("proxy", 0)},  // no port: the caller reports it and goes direct
        {"http://proxy:65535", on("proxy", 65535)},
        {"http://proxy:0", std::nullopt},
        {"http://proxy:65536", std::nullopt},
        {"http://proxy:80x", std::nullopt},
        {"http://:8080", std::nullopt},
        {"http://[::1", std::nullopt},
        {"socks5://proxy:1080", std::nullopt},
        {"https://proxy:443", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseHttpProxy(c.text), c.want) << c.text;
}

TEST(ProxyProvider, EnvironmentLowerCaseFirstAndOffWhenUnsetOrUnusable) {
    EnvGuard guard;
    EXPECT_EQ(copySystemProxySettings(), fromEnvironment({}));
    setenv("HTTP_PROXY", "http://upper:1", 1);
    EXPECT_EQ(copySystemProxySettings(), fromEnvironment(on("upper", 1)));
    setenv("http_proxy", "http://lower:2", 1);
    EXPECT_EQ(copySystemProxySettings(), fromEnvironment(on("lower", 2)));
    setenv("NO_PROXY", "upper.example", 1);
    EXPECT_EQ(copySystemProxySettings(), fromEnvironment(on("lower", 2), {"upper.example"}));
    setenv("no_proxy", " lower.example , .corp ,", 1);
    EXPECT_EQ(copySystemProxySettings(), fromEnvironment(on("lower", 2), {"lower.example", ".corp"}));
    setenv("http_proxy", "ftp://x:3", 1);
    EXPECT_EQ(copySystemProxySettings(), fromEnvironment({}, {"lower.example", ".corp"}));
}

TEST(ProxyProvider, NoProxyMatchesAsCurlDoes) {
    struct Case {
        const char* noProxy;
        const char* host;
        bool direct;
    };
    const Case cases[] = {
        {"example.com", "example.com", true},
        {"example.com", "www.example.com", true},  // a name covers the names under it
        {"example.com", "badexample.com", false},
        {".example.com", "example.com", true},      // a leading dot changes nothing
        {".example.com", "a.b.example.com", true},
        {"EXAMPLE.com.", "www.Example.COM.", true},  // case and a trailing dot do not count
        {"example.com", "example.com.cn", false},
        {"other.org, example.com", "example.com", true},
        {"*", "anything.at.all", true},
        {"*", "10.1.2.3", true},
        {"a.com,*", "b.com", false},  // "*" only as the whole value
        {"10.0.0.0/8", "10.20.30.40", true},
        {"10.0.0.0/8", "11.0.0.1", false},
        {"192.168.1.7", "192.168.1.7", true},
        {"192.168.1.7", "192.168.1.70", false},  // an address is not a suffix
        {"192.168.0.0/17", "192.168.127.255", true},
        {"192.168.0.0/17", "192.168.128.0", false},
        {"fd00::/8", "[fd12::1]", true},
        {"::1", "[::1]", true},
        {"example.com", "10.0.0.1", false},
        {"", "example.com", false},
        {"example.com", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bypassesProxy(parseNoProxy(c.noProxy), c.host), c.direct) << c.noProxy << " / " << c.host;
}

TEST(ProxyProvider, TargetsTheExceptionsNameGoDirect) {
    EnvGuard guard;
    setenv("http_proxy", "http://proxy.corp:3128", 1);
    setenv("no_proxy", "quotes.example", 1);
    EXPECT_EQ(copySystemProxySettings("trade.example")->httpProxy, "proxy.corp");
    EXPECT_EQ(copySystemProxySettings("pool.quotes.example"), ProxySettings{});
    // Loopback servers never go through the environment's proxy.
    for (const char* host : {"127.0.0.1", "127.8.9.10", "localhost", "::1", "[::1]"})
        EXPECT_EQ(copySystemProxySettings(host), ProxySettings{}) << host;
    // An injected provider's settings are taken as they are: tests tunnel to loopback servers.
    setProxyProvider(std::make_shared<FixedProxyProvider>(on("127.0.0.1", 8080)));
    EXPECT_EQ(copySystemProxySettings("127.0.0.1"), on("127.0.0.1", 8080));
}

TEST(ProxyProvider, InjectedProviderWins) {
    EnvGuard guard;
    setenv("http_proxy", "http://env:1", 1);
    setProxyProvider(std::make_shared<FixedProxyProvider>(std::nullopt));
    EXPECT_EQ(copySystemProxySettings(), std::nullopt);
    setProxyProvider(std::make_shared<FixedProxyProvider>(on("fixed", 9, true, "u", "p")));
    EXPECT_EQ(copySystemProxySettings(), on("fixed", 9, true, "u", "p"));
    setProxyProvider(nullptr);
    EXPECT_EQ(copySystemProxySettings(), fromEnvironment(on("env", 1)));
}

TEST(Reachability, LoopbackOnlyReachesLoopbackServers) {
    auto iface = [](const char* name, bool up, bool loopback, bool address = true) {
        return NetworkInterface{name, up, loopback, address};
    };
    struct Case {
        const char* what;
        std::vector<NetworkInterface> interfaces;
        bool loopbackServer, otherServer;
    };
    const Case cases[] = {
        {"offline: loopback alone", {iface("lo", true, true)}, true, false},
        {"online", {iface("lo", true, true), iface("eth0", true, false)}, true, true},
        {"cable out", {iface("lo", true, true), iface("eth0", false, false)}, true, false},
        {"up without an address", {iface("lo", true, true), iface("wlan0", true, false, false)}, true, false},
        {"no loopback", {iface("eth0", true, false)}, false, true},
        {"nothing", {}, false, false},
    };
    for (const auto& c : cases) {
        InterfaceReachability r([&] { return std::optional(c.interfaces); });
        for (const char* host : {"127.0.0.1", "localhost", "::1"})
            EXPECT_EQ(r.flags(host), c.loopbackServer ? ReachabilityReachable : 0u) << c.what << " " << host;
        for (const char* host : {"quotes.example", "192.0.2.10", "2001:db8::1", ""})
            EXPECT_EQ(r.flags(host), c.otherServer ? ReachabilityReachable : 0u) << c.what << " '" << host << "'";
    }
    InterfaceReachability unreadable([] { return std::optional<std::vector<NetworkInterface>>(); });
    EXPECT_EQ(unreadable.flags("127.0.0.1"), 0u);
}

TEST(Reachability, LoopbackHostNames) {
    for (const char* host : {"127.0.0.1", "127.255.0.9", "localhost", "LocalHost.", "db.localhost", "::1", "[::1]",
                             "::ffff:127.0.0.1"})
        EXPECT_TRUE(isLoopbackHost(host)) << host;
    for (const char* host : {"", "128.0.0.1", "notlocalhost", "localhost.example", "::2", "10.0.0.1", "[::1"})
        EXPECT_FALSE(isLoopbackHost(host)) << host;
}

TEST(Reachability, TheSystemsLoopbackAndInjection) {
    // The loopback interface is up in any environment that can run these tests.
    EXPECT_TRUE(reachabilityFlags("127.0.0.1") & ReachabilityReachable);
    setReachability(std::make_shared<FixedReachability>(0));
    EXPECT_EQ(reachabilityFlags("127.0.0.1"), 0u);
    setReachability(nullptr);
    EXPECT_TRUE(reachabilityFlags("127.0.0.1") & ReachabilityReachable);
}
