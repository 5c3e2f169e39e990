#pragma once
// One row of the five-level ask and bid list beside the order forms: label, price and quantity texts
// with their colours (ARGB).
#include <cstdint>
#include <string>

#include "foundation/object.h"

class WTSellBuyItem : public ns::Object {
public:
    static constexpr uint32_t kWhite = 0xFFFFFFFF;
    static constexpr uint32_t kYellow = 0xFFFFFF00;

    WTSellBuyItem() = default;
    WTSellBuyItem(std::string name, std::string price, std::string quantity)
        : name(std::move(name)), price(std::move(price)), quantity(std::move(quantity)) {}

    std::string name;      // for example "卖一"
    std::string price;     // as displayed
    std::string quantity;  // as displayed
    uint32_t nameColor = kWhite;
    uint32_t priceColor = kWhite;
    uint32_t quantityColor = kYellow;
};
