#pragma once
// The "委托设置" page of the system settings: change the trade login account (log out, then reopen the
// trade entry half a second later), or wipe every trade datum stored on the device (saved accounts,
// broker list, verified phone numbers with their communication passwords, trade settings) and end the
// process.
#include <functional>
#include <string>

#include "foundation/timer.h"
#include "trade/WTAccountManager.h"
#include "trade/WTTradeStore.h"
#include "ui/UIB.h"
#include "uikit/alert_view.h"

class HGroupTxtBtn;
class TradeDataEngine;

class DelegateTradeSetting : public UIB, public ui::AlertViewDelegate {
public:
    static constexpr int kTagChangeAccount = 2101, kTagClearData = 2102;
    static constexpr double kLoginDelay = 0.5;
    static ns::Ref<DelegateTradeSetting> create(const cg::Rect& frame);
    explicit DelegateTradeSetting(const cg::Rect& frame);  // use create

    ns::Weak<ui::AlertView> clearDataAlert;  // the confirmation being shown

    void changeAccount();
    void openLoginView(ns::Timer& timer);
    void cleanTradeData();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // Answers NO.
    int OnTRBtnClick(HGroupTxtBtn* group);

    // Wipes the stores (wtWipeTradeData), tells the application it terminates, then ends the process with status 0.
    // What the disk kept (a full disk, a folder that cannot be written) is told first, and the process ends once
    // the customer has read it.
    static void WipeAndExit();
    // Tells at start what a cut wipe finished then left (an alert; the application goes on).
    static void TellWhatStayed(const WTWipeLeft& left);
    // The words that name what a wipe left on the device, and what the next start does about it.
    static std::string LeftAfterWipe(const WTWipeLeft& left, bool atStart);

private:
    void build();
};
