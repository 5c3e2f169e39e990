#pragma once
// The two device services of the toolkit the quote side needs, reached through one place.
#include <string>

#include "net/reachability.h"
#include "toolkit/util.h"

namespace quote_bridge {

// The device id sent with the server-list request.
template <class U = Util>
std::string deviceID() {
    if constexpr (requires { U::setDeviceID(); })
        return std::string(U::setDeviceID());
    else
        return std::string();
}

// Whether any network is there to connect through.
template <class U = Util>
bool networkAvailable() {
    if constexpr (requires { U::CheckNetworkStatus(); }) {
        return U::CheckNetworkStatus();
    } else {
        uint32_t f = cf::reachabilityFlags();
        return (f & cf::ReachabilityReachable) && !(f & cf::ReachabilityConnectionRequired);
    }
}

}  // namespace quote_bridge
