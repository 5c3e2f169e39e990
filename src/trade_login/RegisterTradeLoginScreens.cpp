/*
 * Ties the popup's identifier to a maker that builds a new controller per call.
 */
#include "trade_login/RegisterTradeLoginScreens.h"

#include "trade_login/TradeLoginPOPCtrl.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/ScreenRegistry.h"

void RegisterTradeLoginScreens() {
    ScreenRegistry::RegisterPopupClass(kTradeLoginPopup, [] { return std::make_shared<TradeLoginPOPCtrl>(); });
}
