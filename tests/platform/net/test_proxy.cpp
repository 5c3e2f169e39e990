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
    EnvGuard() {
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
    }
    ~EnvGuard() {
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
        setProxyProvider(nullptr);
    }
};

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
    EXPECT_EQ(copySystemProxySettings(), ProxySettings{});
    setenv("HTTP_PROXY", "http://upper:1", 1);
    EXPECT_EQ(copySystemProxySettings(), on("upper", 1));
    setenv("http_proxy", "http://lower:2", 1);
    EXPECT_EQ(copySystemProxySettings(), on("lower", 2));
    setenv("http_proxy", "ftp://x:3", 1);
    EXPECT_EQ(copySystemProxySettings(), ProxySettings{});
}

TEST(ProxyProvider, InjectedProviderWins) {
    EnvGuard guard;
    setenv("http_proxy", "http://env:1", 1);
    setProxyProvider(std::make_shared<FixedProxyProvider>(std::nullopt));
    EXPECT_EQ(copySystemProxySettings(), std::nullopt);
    setProxyProvider(std::make_shared<FixedProxyProvider>(on("fixed", 9, true, "u", "p")));
    EXPECT_EQ(copySystemProxySettings(), on("fixed", 9, true, "u", "p"));
    setProxyProvider(nullptr);
    EXPECT_EQ(copySystemProxySettings(), on("env", 1));
}

TEST(Reachability, LoopbackCountsAndInjectionWorks) {
    // The loopback interface is up in any environment that can run these tests.
    EXPECT_TRUE(reachabilityFlags() & ReachabilityReachable);
    setReachability(std::make_shared<FixedReachability>(0));
    EXPECT_EQ(reachabilityFlags(), 0u);
    setReachability(nullptr);
    EXPECT_TRUE(reachabilityFlags() & ReachabilityReachable);
}
