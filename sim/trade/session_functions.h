#pragma once
// The functions of the session itself: heartbeat, verification code, login, column layouts.
namespace sim::trade {

class TradeService;
void addSessionFunctions(TradeService& service);

// Error codes (tag 1459) of the login.
constexpr int kLoginUnknownAccount = 1001;
constexpr int kLoginWrongPassword = 1002;
constexpr int kLoginWrongBranch = 1003;
constexpr int kBadCellNumber = 2001;

}  // namespace sim::trade
