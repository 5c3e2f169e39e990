/*
 * Hands the registry a factory for the page, building none itself.
 */
#include "detail/RegisterDetailScreens.h"

#include "detail/StockDetailCtrl.h"
#include "ui/ScreenRegistry.h"

void RegisterDetailScreens() {
    ScreenRegistry::RegisterPageClass("StockDetailCtrl", [] { return StockDetailCtrl::create(); });
}
