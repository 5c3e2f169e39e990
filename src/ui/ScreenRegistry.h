#pragma once
// The screens of the feature areas by name, so that the main frame (and the trade window's page
// registry) can build them without linking or including the areas.
//
// Page classes are registered under their class name ("IndexCtrl", "StockDetailCtrl",
// "WTContainerViewController", "WTEntrustBuyViewController", ...); popups of the main frame under their
// id (101-109). Each feature area has one function that registers everything it provides, and the
// application calls each of those once at start-up (explicit calls: a static initialiser in a static
// library can be dropped by the linker):
//
//     void RegisterListScreens() {
//         ScreenRegistry::RegisterPageClass("IndexCtrl", [] { return IndexCtrl::create(); });
//     }
//     void RegisterPopupScreens() {
//         ScreenRegistry::RegisterPopupClass(kStockSearchPopup, [] { return std::make_shared<SeachStockPOPCtrl>(); });
//     }
//
// A maker answers a fresh, initialised controller. The creator then gives it what the page needs through
// the interfaces of ui/ScreenProtocols.h. Main thread only.
#include <functional>
#include <string>

#include "foundation/object.h"
#include "uikit/view_controller.h"

class POPCtrlB;

class ScreenRegistry {
public:
    using PageMaker = std::function<ns::Ref<ui::ViewController>()>;
    using PopupMaker = std::function<ns::Ref<POPCtrlB>()>;

    // Registers (or, with an empty maker, removes) the maker of a page class.
    static void RegisterPageClass(const std::string& className, PageMaker maker);
    static bool HasPageClass(const std::string& className);
    // A new page of the class; null (and a console line) when no area provides it.
    static ns::Ref<ui::ViewController> MakePage(const std::string& className);
    // The same, as the type the caller needs; null when the page is not one.
    template <class T> static ns::Ref<T> MakePageAs(const std::string& className) {
        return std::dynamic_pointer_cast<T>(MakePage(className));
    }

    // Registers (or, with an empty maker, removes) the maker of the main frame's popup `id`.
    static void RegisterPopupClass(int id, PopupMaker maker);
    static bool HasPopupClass(int id);
    // A new popup of the id; null when no area provides it.
    static ns::Ref<POPCtrlB> MakePopup(int id);
};
