#pragma once
// Network reachability, answered from the interfaces alone (no request leaves the machine): a route
// to a host exists when an interface that can carry it is up. A loopback host needs only the
// loopback interface; any other host, and the question "is there any network at all" (no host),
// needs a non-loopback interface that is up and has an address.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

enum ReachabilityFlag : uint32_t {
    ReachabilityTransientConnection = 1,
    ReachabilityReachable = 2,
    ReachabilityConnectionRequired = 4,
};

// localhost (and names under .localhost), 127.0.0.0/8, ::1 and ::ffff:127.x.x.x; brackets allowed.
bool isLoopbackHost(std::string_view host);

class Reachability {
public:
    virtual ~Reachability();
    // host empty: whether any network is there.
    virtual uint32_t flags(std::string_view host) = 0;
};

struct NetworkInterface {
    std::string name;
    bool up = false;          // administratively up and running
    bool loopback = false;
    bool hasAddress = false;  // an IPv4 or IPv6 address is assigned
};
// The machine's interfaces (getifaddrs); nothing when they cannot be read.
std::optional<std::vector<NetworkInterface>> systemInterfaces();
using InterfaceLister = std::function<std::optional<std::vector<NetworkInterface>>()>;

class InterfaceReachability : public Reachability {
public:
    explicit InterfaceReachability(InterfaceLister lister = systemInterfaces) : lister_(std::move(lister)) {}
    uint32_t flags(std::string_view host) override;

private:
    InterfaceLister lister_;
};

class FixedReachability : public Reachability {
public:
    explicit FixedReachability(uint32_t flags) : flags_(flags) {}
    uint32_t flags(std::string_view) override { return flags_; }

private:
    uint32_t flags_;
};

// Flags through the installed reachability; callable from any thread.
uint32_t reachabilityFlags(std::string_view host = {});
// nullptr restores InterfaceReachability over the system's interfaces.
void setReachability(std::shared_ptr<Reachability> reachability);

}  // namespace cf
