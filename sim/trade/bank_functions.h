#pragma once
// Bank and fund-account functions: the bank list, transfers between bank and broker with their
// records, the bank balance, the customer's fund accounts at several banks with the transfers
// between them, and the login follow-up.
namespace sim::trade {
class TradeService;
void addBankFunctions(TradeService& service);
}  // namespace sim::trade
