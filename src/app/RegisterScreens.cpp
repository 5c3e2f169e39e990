#include "app/RegisterScreens.h"

#include "detail/RegisterDetailScreens.h"
#include "funds/RegisterFundScreens.h"
#include "lists/RegisterListScreens.h"
#include "orders/RegisterOrderScreens.h"
#include "popups/RegisterPopups.h"
#include "trade_login/RegisterTradeLoginScreens.h"
#include "trade_window/RegisterTradeWindowScreens.h"

// One call per feature area, each to the area's own registration function (for example
// RegisterListScreens() of lists/), added here as the area lands; the area's library is linked by
// src/app/CMakeLists.txt as soon as it exists. Areas: chart, detail, lists, popups, trade_window,
// trade_login, orders, funds. Calling them twice is harmless: a class registered again keeps one maker.
void RegisterScreens() {
    RegisterDetailScreens();
    RegisterListScreens();
    RegisterPopupScreens();
    RegisterTradeWindowScreens();
    RegisterTradeLoginScreens();
    RegisterOrderScreens();
    RegisterFundScreens();
}
