#include "net/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <mutex>

namespace cf {

Reachability::~Reachability() = default;

uint32_t InterfaceReachability::flags() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) up = (i->ifa_flags & IFF_UP) != 0;
    freeifaddrs(list);
    return up ? ReachabilityReachable : 0;
}

namespace {
std::mutex gMutex;
std::shared_ptr<Reachability> gReachability;
}  // namespace

uint32_t reachabilityFlags() {
    std::shared_ptr<Reachability> r;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        r = gReachability;
    }
    return r ? r->flags() : InterfaceReachability().flags();
}

void setReachability(std::shared_ptr<Reachability> reachability) {
    std::lock_guard<std::mutex> lock(gMutex);
    gReachability = std::move(reachability);
}

}  // namespace cf
