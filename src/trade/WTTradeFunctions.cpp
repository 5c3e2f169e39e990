/*
 * Holds the table of trade functions and answers questions about a function number from it. The
 * yes-or-no questions all look up the row through wtTradeFunction, so a number without a row
 * counts as false in each. wtFunctionOfText works from the other end, taking the number out of a
 * request text.
 */
#include "trade/WTTradeFunctions.h"

#include <algorithm>
#include <array>

namespace {

#define WT_FUNCTION_ROW(number, name, reply, kind, oneAtATime, askedAgain) \
    WTTradeFunction{number, name, reply, WTFunctionKind::kind, oneAtATime, askedAgain},
// The macro turns each X row of the header's list into one initializer, so a function added there
// needs no edit here.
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
    // The pointer leads into the constant table, so it stays valid and the caller does not own it.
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

int32_t wtFunctionOfText(std::string_view text) {
    constexpr std::string_view kTag = "21004=";
    int32_t function = 0;
    int fields = 0;
    for (size_t pos = 0; pos <= text.size();) {
        size_t end = text.find('\x01', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view field = text.substr(pos, end - pos);
        pos = end + 1;
        if (!field.starts_with(kTag)) continue;
        const std::string_view value = field.substr(kTag.size());
        // At most nine digits, so the sum below stays within int32_t.
        const bool number = !value.empty() && value.size() <= 9 &&
                            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        function = 0;
        if (number)
            for (char c : value) function = function * 10 + (c - '0');
        // Counted even when the value is not a number, so a malformed field beside a good one
        // makes two and gives 0.
        ++fields;
    }
    return fields == 1 ? function : 0;
}
