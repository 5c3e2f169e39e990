/*
 * Decides whether a host can be reached by looking at the state of the machine's network
 * interfaces. A query goes to the installed process-wide object, which a mutex guards, or to a
 * fresh interface check when none is installed. That check folds the getifaddrs records into one
 * entry per interface name, then looks for a usable interface of the kind the host needs: loopback
 * for a loopback host, non-loopback otherwise.
 */
#include "net/reachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cctype>
#include <map>
#include <mutex>

namespace cf {

Reachability::~Reachability() = default;

namespace {

// The suffix must be given in lower case, because only s is folded.
bool endsWithNoCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i]) return false;
    return true;
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    if (host.empty()) return false;
    // The byte before the suffix must be a dot: "a.localhost" has 11 bytes and a dot at index 1,
    // so it matches, while "mylocalhost" has "y" there and does not.
    if (endsWithNoCase(host, "localhost") &&
        (host.size() == 9 || host[host.size() - 10] == '.'))
        return true;
    const std::string text(host);
    in_addr v4;
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6;
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

std::optional<std::vector<NetworkInterface>> systemInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    // getifaddrs lists an interface once per address (and once for its link layer).
    std::map<std::string, NetworkInterface> byName;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        NetworkInterface& n = byName[i->ifa_name ? i->ifa_name : ""];
        n.name = i->ifa_name ? i->ifa_name : "";
        n.up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
        n.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        if (i->ifa_addr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6))
            n.hasAddress = true;
    }
    freeifaddrs(list);
    std::vector<NetworkInterface> out;
    for (auto& [name, n] : byName) out.push_back(std::move(n));
    return out;
}

uint32_t InterfaceReachability::flags(std::string_view host) {
    auto interfaces = lister_ ? lister_() : std::nullopt;
    if (!interfaces) return 0;
    const bool loopbackOnly = isLoopbackHost(host);
    for (const auto& i : *interfaces) {
        if (!i.up || !i.hasAddress) continue;
        if (i.loopback == loopbackOnly) return ReachabilityReachable;
    }
    return 0;
}

namespace {
std::mutex gMutex;
std::shared_ptr<Reachability> gReachability;
}  // namespace

uint32_t reachabilityFlags(std::string_view host) {
    std::shared_ptr<Reachability> r;
    {
        // The lock covers just the copy: flags() runs unlocked, and the copy keeps the object
        // alive if another thread replaces it.
        std::lock_guard<std::mutex> lock(gMutex);
        r = gReachability;
    }
    return r ? r->flags(host) : InterfaceReachability().flags(host);
}

void setReachability(std::shared_ptr<Reachability> reachability) {
    std::lock_guard<std::mutex> lock(gMutex);
    gReachability = std::move(reachability);
}

}  // namespace cf
