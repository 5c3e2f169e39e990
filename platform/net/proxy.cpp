/*
 * Works out which HTTP proxy applies to a target host. Settings come from the installed provider
 * or, without one, from environment variables, which parseHttpProxy() and parseNoProxy() turn into
 * a proxy and a list of exceptions. copySystemProxySettings() then checks the host against that
 * list through bypassesProxy(), which compares addresses by their bits and names by their domain
 * suffix. The provider pointer is the shared state here, read and replaced under one mutex.
 */
#include "net/proxy.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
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

// Turns "p%40ss" into "p@ss". A "%" without two hex digits after it is kept as it stands, so
// malformed input passes through instead of failing.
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

// The casts matter: std::tolower is undefined for a negative char other than EOF.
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

// Guards gProvider, where null means that the environment is used.
std::mutex gMutex;
std::shared_ptr<ProxyProvider> gProvider;

std::string_view stripBrackets(std::string_view s) {
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
    return s;
}

// The address of text in `bytes` (4 or 16 of them), or 0 when it is neither form.
int parseAddress(std::string_view text, uint8_t bytes[16]) {
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string t(text);
    if (inet_pton(AF_INET, t.c_str(), bytes) == 1) return 4;
    if (inet_pton(AF_INET6, t.c_str(), bytes) == 1) return 16;
    return 0;
}

// An address entry, with "/bits" or without (then the whole address), against the host's address.
bool addressMatches(std::string_view entry, const uint8_t* host, int size) {
    int bits = size * 8;
    if (auto slash = entry.find('/'); slash != std::string_view::npos) {
        std::string_view b = entry.substr(slash + 1);
        entry = entry.substr(0, slash);
        int value = 0;
        for (char c : b) {
            // Checking the value before each multiplication keeps it at 1289 or below, so a long
            // run of digits cannot overflow it.
            if (c < '0' || c > '9' || value > 128) return false;
            value = value * 10 + (c - '0');
        }
        if (b.empty() || value > size * 8) return false;
        if (value > 0) bits = value;
    }
    uint8_t net[16];
    // An entry of the other address family has a different size and does not match.
    if (parseAddress(stripBrackets(entry), net) != size) return false;
    const int whole = bits / 8, rest = bits % 8;
    if (std::memcmp(net, host, size_t(whole)) != 0) return false;
    // Needed before the masked compare: with all 128 bits used, `whole` is 16 and net[16] would be
    // past the array.
    if (!rest) return true;
    const uint8_t mask = uint8_t(0xFF << (8 - rest));
    return (net[whole] & mask) == (host[whole] & mask);
}

}  // namespace

std::vector<std::string> parseNoProxy(std::string_view value) {
    value = trim(value);
    if (value == "*") return {"*"};
    std::vector<std::string> out;
    size_t at = 0;
    // Blank entries are dropped, so "a, ,b" gives "a" and "b". An empty value takes one turn and
    // gives an empty list.
    while (at <= value.size()) {
        size_t end = value.find(',', at);
        if (end == std::string_view::npos) end = value.size();
        std::string_view entry = trim(value.substr(at, end - at));
        // A lone "*" counts only as the whole value.
        if (!entry.empty() && entry != "*") out.emplace_back(entry);
        at = end + 1;
    }
    return out;
}

bool bypassesProxy(const std::vector<std::string>& exceptions, std::string_view host) {
    host = stripBrackets(trim(host));
    // A final dot marks a fully qualified name; without it "example.com." compares like
    // "example.com".
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    if (host.empty()) return false;
    uint8_t address[16];
    const int size = parseAddress(host, address);
    for (std::string_view entry : exceptions) {
        if (entry == "*") return true;
        // A host given as an address is compared with address entries alone, so a name-style
        // suffix cannot match part of its digits.
        if (size) {
            if (addressMatches(entry, address, size)) return true;
            continue;
        }
        if (!entry.empty() && entry.back() == '.') entry.remove_suffix(1);
        if (!entry.empty() && entry.front() == '.') entry.remove_prefix(1);
        if (entry.empty() || entry.size() > host.size()) continue;
        const std::string_view tail = host.substr(host.size() - entry.size());
        if (equalsNoCase(tail, entry) && (tail.size() == host.size() || host[host.size() - entry.size() - 1] == '.'))
            return true;
    }
    return false;
}

std::optional<ProxySettings> parseHttpProxy(std::string_view url) {
    url = trim(url);
    if (auto p = url.find("://"); p != std::string_view::npos) {
        if (!equalsNoCase(url.substr(0, p), "http")) return std::nullopt;
        url.remove_prefix(p + 3);
    }
    // Cut the path off before looking for "@", or one in the path would be taken as the end of the
    // credentials.
    url = url.substr(0, url.find_first_of("/?#"));
    ProxySettings s;
    // The last "@" ends the credentials and the first ":" splits them, so "me:a@b@proxy:80" gives
    // user "me" and password "a@b". Decoding comes after the split, so an escaped colon stays part
    // of the name.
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
    // An IPv6 host has colons of its own, so the brackets decide where it ends: "[::1]:3128" gives
    // host "::1" and port "3128".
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
        // Five digits keep the value at 99999 at most, within int, before the range check. An
        // empty port leaves httpPort at its default.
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
    ProxySettings s;
    for (const char* name : {"http_proxy", "HTTP_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && !trim(value).empty()) {
            if (auto parsed = parseHttpProxy(value)) s = *parsed;
            // The first variable that is not blank decides, even when its value does not parse;
            // the upper-case name is then not tried.
            break;
        }
    }
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && !trim(value).empty()) {
            s.exceptionsList = parseNoProxy(value);
            break;
        }
    }
    // Loopback hosts are added whatever the variables say, so local connections bypass the proxy.
    for (const char* loopback : {"localhost", "127.0.0.0/8", "::1"}) s.exceptionsList.emplace_back(loopback);
    return s;
}

std::optional<ProxySettings> copySystemProxySettings(std::string_view targetHost) {
    std::shared_ptr<ProxyProvider> provider;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // The copy keeps the provider alive during the call below, which runs outside the lock so
        // that a provider may itself call setProxyProvider() without deadlock.
        provider = gProvider;
    }
    auto settings = provider ? provider->systemProxySettings() : EnvironmentProxyProvider().systemProxySettings();
    // An excepted host gets default-constructed settings, not nullopt; nullopt is passed on when
    // the provider returns it.
    if (settings && !targetHost.empty() && bypassesProxy(settings->exceptionsList, targetHost)) return ProxySettings{};
    return settings;
}

void setProxyProvider(std::shared_ptr<ProxyProvider> provider) {
    std::lock_guard<std::mutex> lock(gMutex);
    gProvider = std::move(provider);
}

}  // namespace cf
