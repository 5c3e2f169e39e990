#pragma once
// Margin trading functions, answered from the customer's one book: credit orders are orders,
// their tables are the order, trade, holding and flow tables, plus the credit figures.
namespace sim::trade {
class TradeService;
void addMarginFunctions(TradeService& service);
}  // namespace sim::trade
