/*
 * Keeps the trade pages by name and hands a page one value from a dictionary. Declaring a page
 * enters it in ScreenRegistry under its class name and in a local map under its page name; the
 * find and list functions return pointers into that map.
 */
#include "trade_kit/WTTradePages.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "foundation/value.h"
#include "trade_kit/WTPageProtocols.h"
#include "ui/ScreenRegistry.h"

namespace {

std::map<std::string, WTTradePage>& pages() {
    // Built on first use, so a page declared during static initialisation finds the map ready.
    static std::map<std::string, WTTradePage> all;
    return all;
}

}  // namespace

std::string WTClassName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free; if it fails, the raw type name
    // is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : type.name();
    // Cuts the namespaces off: "a::b::Page" becomes "Page".
    const size_t scope = full.rfind("::");
    return scope == std::string::npos ? full : full.substr(scope + 2);
}

void WTDeclareTradePage(WTTradePage page) {
    ScreenRegistry::RegisterPageClass(page.className, page.make);
    std::string name = page.name;
    // A second declaration of a name overwrites the first in place; pointers handed out earlier
    // stay valid, as map nodes do not move.
    pages()[name] = std::move(page);
}

const WTTradePage* WTFindTradePage(const std::string& name) {
    auto it = pages().find(name);
    return it == pages().end() ? nullptr : &it->second;
}

std::vector<const WTTradePage*> WTTradePages() {
    std::vector<const WTTradePage*> all;
    for (const auto& [name, page] : pages()) all.push_back(&page);
    return all;
}

void WTHandPageData(ui::ViewController& page, WTPageData kind, const ns::Ref<ns::Dictionary>& data) {
    if (kind == WTPageData::None || !data) return;
    const char* key = kind == WTPageData::CompanyName ? kWTFundCompanyName : kWTStockCode;
    // An absent key leaves the page as it was instead of setting an empty value.
    if (!data->contains(key)) return;
    const std::string value = data->stringForKey(key);
    switch (kind) {
    case WTPageData::StockCode:
        if (auto* p = dynamic_cast<WTStockCodePage*>(&page)) p->setStockCode(value);
        break;
    case WTPageData::FundCode:
        if (auto* p = dynamic_cast<WTFundCodePage*>(&page)) p->setFundCode(value);
        break;
    case WTPageData::CompanyName:
        if (auto* p = dynamic_cast<WTCompanyNamePage*>(&page)) p->setCompanyName(value);
        break;
    case WTPageData::None: break;
    }
}
