#pragma once
// The trade window's pages, each declared once by the area that provides it: its page name (what menus
// and other pages ask for), its class name, whether the window's header menu shows above it, which page
// data it takes, and how it is made. The trade window builds its page actions from these declarations;
// the declaration also registers the maker under the class name with the screen registry.
//
//     void RegisterOrderScreens() {
//         WTDeclareTradePage<WTTransferB2TViewController>("TransferB2T");
//         WTDeclareTradePage<WTEntrustBuyViewController>("EntrustBuy", WTMenuBar::Shown, WTPageData::StockCode);
//     }
//
// The class name is the class's own. A new page of a menu is then its class, this one line, and its menu
// item. A name asked for that no area declared changes nothing (WTContainerViewController): the credit menu's
// first page "MarginCapital" has none, and a test of the application checks that every other name the trade
// menus carry was declared. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/value.h"
#include "uikit/view_controller.h"

enum class WTMenuBar { Hidden, Shown };

// The page data a page takes when it is asked for (WTPageProtocols.h), from the request's user info.
enum class WTPageData {
    None,
    StockCode,    // kWTStockCode, to WTStockCodePage
    FundCode,     // kWTStockCode, to WTFundCodePage
    CompanyName,  // kWTFundCompanyName, to WTCompanyNamePage
};

struct WTTradePage {
    std::string name;
    std::string className;
    WTMenuBar headerMenu = WTMenuBar::Hidden;
    WTPageData data = WTPageData::None;
    std::function<ns::Ref<ui::ViewController>()> make;
};

// Declares (or declares again, replacing) the page of that name.
void WTDeclareTradePage(WTTradePage page);
// The name of a class as written in the code (no namespace).
std::string WTClassName(const std::type_info& type);
template <class Page>
void WTDeclareTradePage(std::string name, WTMenuBar menu = WTMenuBar::Hidden, WTPageData data = WTPageData::None) {
    WTDeclareTradePage({std::move(name), WTClassName(typeid(Page)), menu, data, [] { return std::make_shared<Page>(); }});
}
// The page of that name; null when no area declared it.
const WTTradePage* WTFindTradePage(const std::string& name);
// Every declared page, by name.
std::vector<const WTTradePage*> WTTradePages();

// Hands the page data of the request to the page, when the page takes it and the request carries it.
void WTHandPageData(ui::ViewController& page, WTPageData kind, const ns::Ref<ns::Dictionary>& data);
