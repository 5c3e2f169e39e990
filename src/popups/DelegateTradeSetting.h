#pragma once
// The "委托设置" page of the system settings: change the trade login account (log out, then reopen the
// trade entry half a second later), or wipe every trade datum stored on the device (saved accounts,
// broker list, verified phone numbers with their communication passwords, trade settings) and end the
// process.
#include <functional>

#include "foundation/timer.h"
#include "ui/UIB.h"
#include "uikit/alert_view.h"

class HGroupTxtBtn;

class DelegateTradeSetting : public UIB, public ui::AlertViewDelegate {
public:
    static constexpr int kTagChangeAccount = 2101, kTagClearData = 2102;
    static constexpr double kLoginDelay = 0.5;
    // The user-defaults keys of the trade side that the wipe removes.
    static constexpr const char* kTradeKeys[] = {"qelAccountGroups", "qelLatestUsedAccount", "QelWTDepartmentCode",
                                                 "QelTraderCRC",     "QelTraderList",        "QelCurrentTrader",
                                                 "QelWTTimeoutValue", "QelIsCommonVersion"};

    static ns::Ref<DelegateTradeSetting> create(const cg::Rect& frame);
    explicit DelegateTradeSetting(const cg::Rect& frame);  // use create

    ns::Weak<ui::AlertView> clearDataAlert;  // the confirmation being shown

    void changeAccount();
    void openLoginView(ns::Timer& timer);
    void cleanTradeData();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // Answers NO.
    int OnTRBtnClick(HGroupTxtBtn* group);

    // Removes the trade keys, forgets the verified phone accounts, tells the application it terminates,
    // then ends the process with status 0.
    [[noreturn]] static void WipeAndExit();

private:
    void build();
};
