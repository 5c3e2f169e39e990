#pragma once
// One stock order as both order forms make it (the buy and sell pages and the quick form of the order
// popover): the security a code's look-up described, the checks of the form in their order, the
// confirmation's text naming the side, and the order request (11116) with exactly the confirmed values.
//
//     if (auto refusal = WTStockOrder::check(form, lookedUp)) return WTShowAlert("提示信息", *refusal, "取消");
//     WTStockOrder order = WTStockOrder::of(form, lookedUp, side);
//     m_confirm.show("委托信息", order.confirmationText(), order, [this](const WTStockOrder& o) { ... o.request(...) });
#include <optional>
#include <string>

#include "trade_window/WTPageRequester.h"

class WTTextField;

// What the look-up of a code (11102, answered by R11103) said of it.
struct WTStockLookUp {
    std::string code, market, exchange;  // market tag 1021, exchange tag 1003
    // The latest look-up's fields for `code`.
    static WTStockLookUp latest(const std::string& code);
    // The price a form starts with: the last price, else the previous close.
    static std::string latestPrice();
    static std::string latestName();
};

// The fields of an order form; the price and quantity fields carry their WTWireField.
struct WTStockOrderForm {
    const WTTextField* account;
    const WTTextField* code;
    const WTTextField* price;
    const WTTextField* quantity;
    std::string name;  // as shown beside the code
};

struct WTStockOrder {
    int side = 0;  // 0 buy, 1 sell
    std::string account, name, code, price, quantity, market, exchange;

    static constexpr size_t kCodeLength = 6;
    // The side's name: "买入" or "卖出".
    static std::string sideName(int side);
    // The first check the form fails, as its message; nothing when it can be ordered. The code must be the
    // one `lookedUp` answered for, so that an order never pairs a code with another security's market.
    static std::optional<std::string> check(const WTStockOrderForm& form, const WTStockLookUp& lookedUp);
    // The order the form holds now.
    static WTStockOrder of(const WTStockOrderForm& form, const WTStockLookUp& lookedUp, int side);

    std::string confirmationText() const;
    // The order request (11116) as the kit's request, its caller tag `tag`; success shows the contract number.
    WTRequest request(int tag) const;
};
