#include "trade_login/RegisterTradeLoginScreens.h"

#include "trade_login/TradeLoginPOPCtrl.h"
#include "ui/ScreenRegistry.h"

void RegisterTradeLoginScreens() {
    ScreenRegistry::RegisterPopupClass(108, [] { return std::make_shared<TradeLoginPOPCtrl>(); });
}
