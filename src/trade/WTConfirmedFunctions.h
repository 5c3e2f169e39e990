#pragma once
// The key of a confirmed request: the functions it may write. What a function is (a change the customer
// confirms or a query) is the table's (WTTradeFunctions.h).
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "trade/WTTradeFunctions.h"

// The functions a confirmed request may be written as: the confirmed step's kind declares them, and the engine
// refuses a confirmed request that writes another, so that what goes out is what the step guards. Only the page
// kit's confirmed road makes one, from the customer's "确定": no page marks a request confirmed by itself.
class WTConfirmedFunctions {
public:
    const std::vector<int32_t>& functions() const { return functions_; }
    bool allows(int32_t function) const { return std::find(functions_.begin(), functions_.end(), function) != functions_.end(); }

private:
    friend class WTPageRequester;
    friend struct WTConfirmedFunctionsForTests;  // the tests' (tests/common/send_request.h): no file of src/ names it
    explicit WTConfirmedFunctions(std::vector<int32_t> functions) : functions_(std::move(functions)) {}
    std::vector<int32_t> functions_;
};
