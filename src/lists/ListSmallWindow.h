#pragma once
// The detail screen's small window (two small charts under a row) as a quote list uses it: the list sees it
// through SmallDetailWindow and hears its double taps as SmallDetailOwner. RegisterListScreens installs it
// as the lists' small window.
#include <string>

#include "detail/SmallStockDetailCtrl.h"
#include "lists/SmallDetailWindow.h"

class ListSmallWindow : public SmallStockDetailCtrl, public SmallDetailWindow, public SmallStockDetailDelegate {
public:
    // A window reporting to the list `owner`.
    static ns::Ref<ListSmallWindow> create(const ns::Weak<ns::Object>& owner);

    bool openStatus() const override { return SmallStockDetailCtrl::openStatus(); }
    void setOpenStatus(bool open) override { SmallStockDetailCtrl::setOpenStatus(open); }
    void openStock(const std::string& code) override { SmallStockDetailCtrl::openStock(code); }
    using SmallStockDetailCtrl::EvtDblClick;
    // A chart of the window was double-tapped: the list opens the detail page on that tab.
    void EvtDblClick(SmallStockDetailCtrl& window, int tab) override;

private:
    ns::Weak<ns::Object> m_owner;
};
