#pragma once
// The small detail window that a quote list opens under a tapped row: the instrument's minute line and K-line
// side by side. It belongs to the detail screen's area; the list reaches it through this interface only and
// gets it from a maker: RegisterListScreens installs the detail screen's (ListSmallWindow), tests their own.
// Without a maker the list opens no window, and a tap only selects.
#include <functional>
#include <string>

#include "foundation/object.h"

class VCtrlB;

// What the list uses of the window, beside the page contract of its controller (SetHorOrVer, ContentHiddened,
// killObject, its view).
class SmallDetailWindow {
public:
    virtual ~SmallDetailWindow() = default;
    virtual bool openStatus() const = 0;
    virtual void setOpenStatus(bool open) = 0;
    // Shows the instrument of the code.
    virtual void openStock(const std::string& code) = 0;
};

// What the window tells the list that opened it (its owner): a double tap on one of its charts, with the
// detail tab to open (2 minute line, 3 K-line, -1 another).
class SmallDetailOwner {
public:
    virtual ~SmallDetailOwner() = default;
    virtual void OnSmallDetailDblClick(int tab) = 0;
};

struct SmallDetailHooks {
    // Makes a window (a controller that is a SmallDetailWindow) for the list `owner`.
    using Maker = std::function<ns::Ref<VCtrlB>(const ns::Weak<ns::Object>& owner)>;
    static Maker& maker();
    // Sets the tab every detail page shows first (before the list opens one).
    static std::function<void(int tab)>& detailTab();
};
