#pragma once
// Network reachability: any interface up counts (loopback too, so local servers work offline).
// No request leaves the machine to find out.
#include <cstdint>
#include <memory>

namespace cf {

enum ReachabilityFlag : uint32_t {
    ReachabilityTransientConnection = 1,
    ReachabilityReachable = 2,
    ReachabilityConnectionRequired = 4,
};

class Reachability {
public:
    virtual ~Reachability();
    virtual uint32_t flags() = 0;
};

// Reachable when getifaddrs lists an interface that is up.
class InterfaceReachability : public Reachability {
public:
    uint32_t flags() override;
};

class FixedReachability : public Reachability {
public:
    explicit FixedReachability(uint32_t flags) : flags_(flags) {}
    uint32_t flags() override { return flags_; }

private:
    uint32_t flags_;
};

// Flags through the installed reachability; callable from any thread.
uint32_t reachabilityFlags();
// nullptr restores InterfaceReachability.
void setReachability(std::shared_ptr<Reachability> reachability);

}  // namespace cf
