#pragma once
// Stock trading functions: security look-up, capital, maximum quantity, orders and their
// cancellation, today's and earlier orders and trades, holdings, allotments and fund flow.
namespace sim::trade {
class TradeService;
void addStockFunctions(TradeService& service);
}  // namespace sim::trade
