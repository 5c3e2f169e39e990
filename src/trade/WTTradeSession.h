#pragma once
// What a page needs of the trade engine to follow the customer's session, without the engine itself: the names of
// the notifications the engine posts, and whether a customer is logged in, in which session. The engine
// (TradeDataEngine.h) answers the questions; a page that sends requests or reads results includes the engine.
#include <cstdint>

// Names of the notifications the engine posts (object: the engine).
inline constexpr const char* WTEntrustDidTimeoutNotification = "WTEntrustDidTimeoutNotification";
inline constexpr const char* WTEntrustDidLogoutNotification = "WTEntrustDidLogoutNotification";
// The logout notification's user info: whether a customer's session ended (false for a logout with no one logged
// in, which leaves what the login's road holds as it is). A notification without it tells of a session's end.
inline constexpr const char* kWTSessionEnded = "WTSessionEnded";
// Engine-internal, posted with no object; they drive the network activity indicator.
inline constexpr const char* WT_kRequestNotification = "WT_kRequestNotification";
inline constexpr const char* WT_kResponseNotification = "WT_kResponseNotification";
// Posted (object: the engine) after each batch of packets the trade server sent was handled: the link is
// up, whatever the packets answered (a page's request, the heartbeat).
inline constexpr const char* WTTradeServerDidAnswerNotification = "WTTradeServerDidAnswerNotification";

// Whether a customer is logged in (TradeDataEngine::isTradeLogin), and the number of his session (0: none;
// TradeDataEngine::session).
bool wtTradeLoggedIn();
uint64_t wtTradeSession();
