#pragma once
// What a request is, read from the function it writes, never from the road its caller chose.
//
// A confirmed-only function changes the customer's orders, money, accounts or passwords: it goes only as a
// confirmed request (TradeDataEngine::call refuses it otherwise) and is never asked again by itself after its
// link was lost. Everything else (queries, the login's exchange, the favourites list) goes as a plain request.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

bool wtConfirmedOnly(int32_t function);

// The functions a confirmed request may be written as: the confirmed step's kind declares them, and the engine
// refuses a confirmed request that writes another, so that what goes out is what the step guards. Only the page
// kit's confirmed road makes one, from the customer's "确定": no page marks a request confirmed by itself.
class WTConfirmedFunctions {
public:
    const std::vector<int32_t>& functions() const { return functions_; }
    bool allows(int32_t function) const { return std::find(functions_.begin(), functions_.end(), function) != functions_.end(); }

private:
    friend class WTPageRequester;
    friend struct WTConfirmedFunctionsForTests;
    explicit WTConfirmedFunctions(std::vector<int32_t> functions) : functions_(std::move(functions)) {}
    std::vector<int32_t> functions_;
};
