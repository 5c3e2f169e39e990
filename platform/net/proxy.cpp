#include "net/proxy.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

namespace cf {

ProxyProvider::~ProxyProvider() = default;

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::mutex gMutex;
std::shared_ptr<ProxyProvider> gProvider;

}  // namespace

std::optional<ProxySettings> parseHttpProxy(std::string_view url) {
    url = trim(url);
    if (auto p = url.find("://"); p != std::string_view::npos) {
        if (!equalsNoCase(url.substr(0, p), "http")) return std::nullopt;
        url.remove_prefix(p + 3);
    }
    url = url.substr(0, url.find_first_of("/?#"));
    ProxySettings s;
    if (auto at = url.rfind('@'); at != std::string_view::npos) {
        std::string_view user = url.substr(0, at), password;
        if (auto colon = user.find(':'); colon != std::string_view::npos) {
            password = user.substr(colon + 1);
            user = user.substr(0, colon);
        }
        s.httpProxyAuthenticated = true;
        s.httpProxyUsername = percentDecode(user);
        s.httpProxyPassword = percentDecode(password);
        url.remove_prefix(at + 1);
    }
    std::string_view host = url, port;
    if (!url.empty() && url.front() == '[') {
        auto close = url.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = url.substr(1, close - 1);
        std::string_view rest = url.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
        }
    } else if (auto colon = url.rfind(':'); colon != std::string_view::npos) {
        host = url.substr(0, colon);
        port = url.substr(colon + 1);
    }
    if (host.empty()) return std::nullopt;
    if (!port.empty()) {
        if (port.size() > 5) return std::nullopt;
        int value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return std::nullopt;
        s.httpPort = value;
    }
    s.httpProxy = std::string(host);
    s.httpEnable = true;
    s.httpProxyType = 1;
    return s;
}

std::optional<ProxySettings> EnvironmentProxyProvider::systemProxySettings() {
    for (const char* name : {"http_proxy", "HTTP_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && !trim(value).empty()) {
            if (auto s = parseHttpProxy(value)) return s;
            return ProxySettings{};
        }
    }
    return ProxySettings{};
}

std::optional<ProxySettings> copySystemProxySettings() {
    std::shared_ptr<ProxyProvider> provider;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        provider = gProvider;
    }
    if (!provider) return EnvironmentProxyProvider().systemProxySettings();
    return provider->systemProxySettings();
}

void setProxyProvider(std::shared_ptr<ProxyProvider> provider) {
    std::lock_guard<std::mutex> lock(gMutex);
    gProvider = std::move(provider);
}

}  // namespace cf
