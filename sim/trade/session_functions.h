#pragma once
// The functions of the session itself: heartbeat, verification code, login, column layouts.
namespace sim::trade {

class TradeService;
void addSessionFunctions(TradeService& service);

// Error codes (tag 1459) of the login.
// The account has not enabled entrust trading from a phone; request 12120 enables it.
constexpr int kLoginNotEnabled = 1;
constexpr int kLoginUnknownAccount = 1001;
constexpr int kLoginWrongPassword = 1002;
constexpr int kLoginWrongBranch = 1003;
constexpr int kBadCellNumber = 2001;

}  // namespace sim::trade
