#pragma once
// Sends a request through the trade engine's one door (TradeDataEngine::call) with no caller awaiting its outcome,
// as a test does that lays the server's book or reads the bytes written: the request's id, 0 when it was refused. A
// change the customer confirms goes only with its confirmed functions (sendConfirmed).
#include <cstdint>
#include <utility>
#include <vector>

#include "trade/TradeDataEngine.h"

// A confirmed request's functions, as the page kit's confirmed step makes them from the customer's "确定". Only
// tests make one otherwise: the layering check refuses a file of src/ or platform/ that names this maker.
struct WTConfirmedFunctionsForTests {
    static WTConfirmedFunctions of(std::vector<int32_t> functions) { return WTConfirmedFunctions(std::move(functions)); }
};

namespace testsupport {

inline uint64_t send(TradeDataEngine& engine, const WTMakeRequest& make, const WTConfirmedFunctions* confirmed = nullptr) {
    return engine.call(nullptr, make, confirmed);
}
// A change of `function` the customer confirmed.
inline uint64_t sendConfirmed(TradeDataEngine& engine, int32_t function, const WTMakeRequest& make) {
    const WTConfirmedFunctions key = WTConfirmedFunctionsForTests::of({function});
    return engine.call(nullptr, make, &key);
}

}  // namespace testsupport
