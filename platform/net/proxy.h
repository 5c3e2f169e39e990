#pragma once
// The system HTTP proxy. Both connections that may tunnel (quote and trade) read it through one
// provider, which tests replace. The default provider reads http_proxy, then HTTP_PROXY, in the form
// "http://[user:password@]host:port", and the hosts that go direct from no_proxy, then NO_PROXY, read
// as curl reads them:
//   - a comma-separated list (blanks around entries ignored); the whole value "*" matches every host;
//   - a name matches itself and every name under it ("example.com" and ".example.com" both match
//     "www.example.com", never "badexample.com"), without regard to case or a trailing dot;
//   - an IP address matches that address, an address with "/bits" the addresses of that network.
// Loopback hosts always go direct: a proxy elsewhere cannot reach this machine's loopback.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // Hosts reached without the proxy ("ExceptionsList"), in the no_proxy forms above.
    std::vector<std::string> exceptionsList{};

    bool operator==(const ProxySettings&) const = default;
};

// Settings for an enabled HTTP proxy from "http://[user:password@]host:port" (the scheme may be
// left out; user and password are percent-decoded; "[v6]" hosts lose their brackets). nullopt when
// the text is not a usable HTTP proxy URL (other scheme, empty host, bad port).
std::optional<ProxySettings> parseHttpProxy(std::string_view url);

// Whether a connection to host goes direct under these exceptions (a no_proxy list already split).
bool bypassesProxy(const std::vector<std::string>& exceptions, std::string_view host);
// The entries of a no_proxy value.
std::vector<std::string> parseNoProxy(std::string_view value);

class ProxyProvider {
public:
    virtual ~ProxyProvider();
    // nullopt: the system has no proxy settings at all.
    virtual std::optional<ProxySettings> systemProxySettings() = 0;
};

// Reads the environment afresh on every call. With no usable proxy variable the answer is settings
// with the proxy off. The exceptions are the no_proxy entries, then the loopback names.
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

// The current settings through the installed provider; callable from any thread. With a target host
// that the settings' exceptions name, the answer is the proxy off.
std::optional<ProxySettings> copySystemProxySettings(std::string_view targetHost = {});
// nullptr restores the environment provider.
void setProxyProvider(std::shared_ptr<ProxyProvider> provider);

}  // namespace cf
