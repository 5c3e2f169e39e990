#include "app/RegisterScreens.h"

#include "detail/NewsCtrl.h"
#include "detail/RegisterDetailScreens.h"
#include "detail/StockDetailCtrl.h"
#include "funds/RegisterFundScreens.h"
#include "lists/RegisterListScreens.h"
#include "orders/RegisterOrderScreens.h"
#include "popups/RegisterPopups.h"
#include "quote/DataPool.h"
#include "toolkit/xml_center.h"
#include "trade_login/RegisterTradeLoginScreens.h"
#include "trade_window/RegisterTradeWindowScreens.h"

// One call per feature area, each to the area's own registration function (for example
// RegisterListScreens() of lists/). Calling them twice is harmless: a class registered again keeps one maker.
void RegisterScreens() {
    RegisterDetailScreens();
    RegisterListScreens();
    RegisterPopupScreens();
    RegisterTradeWindowScreens();
    RegisterTradeLoginScreens();
    RegisterOrderScreens();
    RegisterFundScreens();
}

void ConfigureWebHosts(const DataPool& pool) {
    if (!pool.IO_XmlCenter) return;
    auto items = ns::Array::create();
    pool.IO_XmlCenter->GBPS("/ROOT/WebHosts/item", items);
    for (const auto& v : *items) {
        auto item = v.dictionary();
        if (!item || item->stringForKey("value").empty()) continue;
        const std::string title = item->stringForKey("title"), host = item->stringForKey("value");
        if (title == "news") NewsCtrl::setNewsHost(host);
        if (title == "profile") StockDetailCtrl::setProfileHost(host);
    }
}
