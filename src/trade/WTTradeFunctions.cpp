#include "trade/WTTradeFunctions.h"

#include <algorithm>
#include <array>

namespace {

#define WT_FUNCTION_ROW(number, name, reply, kind, oneAtATime, askedAgain) \
    WTTradeFunction{number, name, reply, WTFunctionKind::kind, oneAtATime, askedAgain},
constexpr WTTradeFunction kFunctions[] = {WT_TRADE_FUNCTIONS(WT_FUNCTION_ROW)};
#undef WT_FUNCTION_ROW

// A change is never asked again; a query goes one request after another.
constexpr bool consistent() {
    for (const WTTradeFunction& f : kFunctions) {
        if (f.kind == WTFunctionKind::Change && f.askedAgain) return false;
        if (f.kind == WTFunctionKind::Query && f.oneAtATime) return false;
    }
    return true;
}
static_assert(consistent(), "a change is never asked again, and only a change goes one at a time");

}  // namespace

std::span<const WTTradeFunction> wtTradeFunctions() { return kFunctions; }

const WTTradeFunction* wtTradeFunction(int32_t number) {
    const auto it = std::find_if(std::begin(kFunctions), std::end(kFunctions),
                                 [number](const WTTradeFunction& f) { return f.number == number; });
    return it == std::end(kFunctions) ? nullptr : &*it;
}

bool wtConfirmedOnly(int32_t function) {
    const WTTradeFunction* f = wtTradeFunction(function);
    return f && f->kind == WTFunctionKind::Change;
}

bool wtOneAtATime(std::span<const int32_t> functions) {
    return std::any_of(functions.begin(), functions.end(), [](int32_t n) {
        const WTTradeFunction* f = wtTradeFunction(n);
        return f && f->oneAtATime;
    });
}

bool wtOneAtATime(std::initializer_list<int32_t> functions) {
    return wtOneAtATime(std::span<const int32_t>(functions.begin(), functions.size()));
}

bool wtAskedAgain(int32_t function) {
    const WTTradeFunction* f = wtTradeFunction(function);
    return f && f->askedAgain;
}
