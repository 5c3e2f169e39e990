#pragma once
// Open-end fund functions: fund information and companies, subscription, purchase, redemption,
// conversion, cancellation, dividend mode, fund holdings, orders and trades, fund accounts and
// their opening, the exchange-listed fund orders, and the customer data of the opening form.
#include <string>

#include "sim/trade/trade_service.h"

namespace sim::trade {
void addFundFunctions(TradeService& service);
// 11116 with direction "70" -> 11117: merges or splits shares of a listed fund held under the shareholder
// account of its exchange; the shares stay the customer's.
std::string mergeOrSplit(TradeService::Context& ctx);
}  // namespace sim::trade
