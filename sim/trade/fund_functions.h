#pragma once
// Open-end fund functions: fund information and companies, subscription, purchase, redemption,
// conversion, cancellation, dividend mode, fund holdings, orders and trades, fund accounts and
// their opening, the exchange-listed fund orders, and the customer data of the opening form.
namespace sim::trade {
class TradeService;
void addFundFunctions(TradeService& service);
}  // namespace sim::trade
