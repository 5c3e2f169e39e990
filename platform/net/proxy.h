#pragma once
// The system HTTP proxy. Both connections that may tunnel (quote and trade) read it through one
// provider, which tests replace. The default provider reads http_proxy, then HTTP_PROXY, in the form
// "http://[user:password@]host:port".
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cf {

// One field per key of the system settings: "HTTPEnable", "HTTPProxyType", "HTTPProxy",
// "HTTPPort", "HTTPProxyAuthenticated", "HTTPProxyUsername", "HTTPProxyPassword".
struct ProxySettings {
    bool httpEnable = false;
    int httpProxyType = 0;  // 1: HTTP proxy
    std::string httpProxy;  // host
    int httpPort = 0;       // 0 when the setting names no port
    bool httpProxyAuthenticated = false;
    std::string httpProxyUsername;
    std::string httpProxyPassword;

    bool operator==(const ProxySettings&) const = default;
};

// Settings for an enabled HTTP proxy from "http://[user:password@]host:port" (the scheme may be
// left out; user and password are percent-decoded; "[v6]" hosts lose their brackets). nullopt when
// the text is not a usable HTTP proxy URL (other scheme, empty host, bad port).
std::optional<ProxySettings> parseHttpProxy(std::string_view url);

class ProxyProvider {
public:
    virtual ~ProxyProvider();
    // nullopt: the system has no proxy settings at all.
    virtual std::optional<ProxySettings> systemProxySettings() = 0;
};

// Reads the environment afresh on every call. With no usable variable the answer is settings with
// the proxy off.
class EnvironmentProxyProvider : public ProxyProvider {
public:
    std::optional<ProxySettings> systemProxySettings() override;
};

// Always answers what it was given (tests).
class FixedProxyProvider : public ProxyProvider {
public:
    explicit FixedProxyProvider(std::optional<ProxySettings> settings) : settings_(std::move(settings)) {}
    std::optional<ProxySettings> systemProxySettings() override { return settings_; }

private:
    std::optional<ProxySettings> settings_;
};

// The current settings through the installed provider; callable from any thread.
std::optional<ProxySettings> copySystemProxySettings();
// nullptr restores the environment provider.
void setProxyProvider(std::shared_ptr<ProxyProvider> provider);

}  // namespace cf
