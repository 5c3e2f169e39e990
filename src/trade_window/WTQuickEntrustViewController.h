#pragma once
// The compact order entry the instrument detail screen shows in a popover (460 x 380): a segmented
// control across the top (entries of the trade configuration's "WTQuickEntrustMenu") offering the buy
// form (0), the sell form (1), the order-cancel page (2) and a jump to the full trade window (3), and a
// close button. Each opening starts with a fresh page: the host calls setStockCode, then
// setContentViewIndex, and, from a price in the order book, setEntrustPrice. It serves the customer's trade
// session it was opened in: his logout takes its page away (with his accounts, holdings and figures) and asks
// the host to close it.
#include <string>

#include "foundation/value.h"
#include "uikit/button.h"
#include "uikit/segmented_control.h"
#include "uikit/view_controller.h"

// Posted (object: the controller) when its close button is pressed; the host closes the popover.
inline constexpr const char* WTQuickEntrustViewWillClosedNotification = "WTQuickEntrustViewWillClosedNotification";

class WTQuickEntrustViewController : public ui::ViewController {
public:
    static constexpr double kHeaderHeight = 32;

    ~WTQuickEntrustViewController() override;

    // Keeps a copy for the buy and sell forms made afterwards; the page shown keeps its own.
    void setStockCode(const std::string& code) { stockCode_ = code; }
    const std::string& stockCode() const { return stockCode_; }
    // 0, 1 or 2 selects that segment and loads its page as a tap would; anything else is ignored.
    void setContentViewIndex(int index);
    // Passed on to a buy or sell form shown.
    void setEntrustPrice(const std::string& price);
    void closeAction(ui::Control* sender);
    void selectPageAction(ui::Control* sender);
    void loadQuickView(int index);
    void setupPageItems(const ns::Ref<ns::Array>& items);
    // Shows the page in the content area (the old one disappears and goes).
    void setContentViewCtrl(const ns::Ref<ui::ViewController>& page);

    ui::ViewController* contentViewCtrl() const { return _ContentViewCtrl.get(); }
    ui::SegmentedControl* pageSelecter() const { return _PageSelecter.get(); }
    ui::View* contentView() const { return _ContentView.get(); }
    ui::Button* closeButton() const { return closeButton_.get(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // The customer logged out: nothing of his stays on screen.
    void sessionEnded();

    ns::Ref<ui::View> _HeaderView;
    ns::Ref<ui::SegmentedControl> _PageSelecter;
    ns::Ref<ui::View> _ContentView;
    ns::Ref<ui::ViewController> _ContentViewCtrl;
    ns::Ref<ui::Button> closeButton_;
    std::string stockCode_;
};
