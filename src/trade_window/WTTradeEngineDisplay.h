#pragma once
// What the trade engine shows on screen by itself: its network alert (a failed or lost trade connection,
// with one button whose press goes back to the engine) and the network activity spinner in the status
// bar while a request waits for its reply. The application installs it once at start-up.
class TradeDataEngine;

// Wires the engine's display hooks (TradeDataEngine::ui) to an alert and a status-bar spinner on the key
// window. Installing again replaces the earlier hooks.
void WTInstallTradeEngineDisplay(TradeDataEngine& engine);
// The same for the process-wide engine.
void WTInstallTradeEngineDisplay();
