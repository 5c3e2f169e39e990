#pragma once
// The login phase before and around the trade login: phone verification by SMS instructions,
// by a checked number and automatically, the check-code setting, the account check of a phone,
// account types, areas and branches, shareholder accounts, and the self-selected list kept
// under a phone number.
#include <string>

namespace sim::trade {
class TradeService;
void addVerificationFunctions(TradeService& service);

// The verification data (hex pairs) from which a client derives `password` for `cell`: pair i
// XOR digit i of the cell gives digit i of the password. Empty when the password is not all
// digits or longer than the cell number.
std::string verificationData(const std::string& cell, const std::string& password);
}  // namespace sim::trade
