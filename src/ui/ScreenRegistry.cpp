/*
 * Keeps two tables of factory functions, pages by class name and popups by id, for the whole run
 * of the program. Registration writes to a table, while the queries and makers only look entries
 * up, so a screen can be built only after its maker has been registered.
 */
#include "ui/ScreenRegistry.h"

#include <map>

#include "foundation/log.h"
#include "ui/POPCtrlB.h"

namespace {

// A function-local static is built at its first use, so the table exists however early the first
// registration comes.
std::map<std::string, ScreenRegistry::PageMaker>& pageMakers() {
    static std::map<std::string, ScreenRegistry::PageMaker> m;
    return m;
}

std::map<int, ScreenRegistry::PopupMaker>& popupMakers() {
    static std::map<int, ScreenRegistry::PopupMaker> m;
    return m;
}

}  // namespace

void ScreenRegistry::RegisterPageClass(const std::string& className, PageMaker maker) {
    // A second maker under the same name replaces the first, and erasing an unknown name does
    // nothing.
    if (maker) pageMakers()[className] = std::move(maker);
    else pageMakers().erase(className);
}

bool ScreenRegistry::HasPageClass(const std::string& className) { return pageMakers().count(className) != 0; }

ns::Ref<ui::ViewController> ScreenRegistry::MakePage(const std::string& className) {
    auto it = pageMakers().find(className);
    if (it == pageMakers().end()) {
        ns::Log("页面类%s尚未提供,不创建", className.c_str());
        return nullptr;
    }
    return it->second();
}

void ScreenRegistry::RegisterPopupClass(int id, PopupMaker maker) {
    if (maker) popupMakers()[id] = std::move(maker);
    else popupMakers().erase(id);
}

bool ScreenRegistry::HasPopupClass(int id) { return popupMakers().count(id) != 0; }

ns::Ref<POPCtrlB> ScreenRegistry::MakePopup(int id) {
    auto it = popupMakers().find(id);
    return it == popupMakers().end() ? nullptr : it->second();
}
