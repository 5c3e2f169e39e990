#include "lists/RegisterListScreens.h"

#include "detail/StockDetailCtrl.h"
#include "lists/IndexCtrl.h"
#include "lists/ListSmallWindow.h"
#include "ui/ScreenRegistry.h"

void RegisterListScreens() {
    ScreenRegistry::RegisterPageClass("IndexCtrl", [] { return IndexCtrl::create(); });
    // The lists' small window is the detail screen's, and a double tap on it opens that screen on a tab.
    SmallDetailHooks::maker() = [](const ns::Weak<ns::Object>& owner) -> ns::Ref<VCtrlB> {
        return ListSmallWindow::create(owner);
    };
    SmallDetailHooks::detailTab() = [](int tab) { StockDetailCtrl::STRMSID(tab); };
}
