#pragma once
// An item of the trade window's header menu: a bar button that knows the page it opens (actionData),
// the side-menu item it belongs to (menuID) and whether it may show as the current one.
#include <string>

#include "uikit/toolbar.h"

class WTBarButtonItem : public ui::BarButtonItem {
public:
    WTBarButtonItem(const std::string& title, ui::BarButtonItemStyle style, Action action = nullptr)
        : ui::BarButtonItem(title, style, std::move(action)) {}

    bool canSelected = false;
    std::string actionData;  // the page name
    std::string menuID;      // the side-menu item id; empty when the entry names none
};
