#pragma once
// What the trade engine shows on screen by itself: its network alert (a failed or lost trade connection,
// with one button whose press goes back to the engine) and the network activity spinner in the status
// bar while a request waits for its reply. The application installs it once at start-up.
//
// One dialog per failure of the trade link: the network alert and the pages' words for a query that could
// not be sent or went unanswered (WTShowLinkFailure) share one place on screen. While one of them is up (or
// waits in the alert queue), another failure adds no dialog, except that a page's words take the network
// alert's place: they say what became of the user's request. The network alert's button press goes back to
// the engine as before; the alert taken away for a page's words counts as closed without a press.
#include <string>

class TradeDataEngine;

// Shows a page's words for a failure of the trade link in "提示信息" with one button, unless such a
// dialog is up already.
void WTShowLinkFailure(const std::string& text, const std::string& button = "返回");
// Takes a page's words shown by WTShowLinkFailure down (or out of the alert queue) while they are that text: the
// failure they tell is over (a login keyed after all), and nothing is left to read of it.
void WTTakeDownLinkFailure(const std::string& text);

// Wires the engine's display hooks (TradeDataEngine::ui) to an alert and a status-bar spinner on the key
// window. Installing again replaces the earlier hooks.
void WTInstallTradeEngineDisplay(TradeDataEngine& engine);
// The same for the process-wide engine.
void WTInstallTradeEngineDisplay();
