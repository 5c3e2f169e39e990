#pragma once
// The "委托设置" page of the system settings: change the trade login account (log out, then reopen the
// trade entry half a second later), or wipe every trade datum stored on the device (saved accounts,
// broker list, verified phone numbers with their communication passwords, trade settings) and end the
// process.
#include <functional>
#include <string>

#include "foundation/timer.h"
#include "trade/WTAccountManager.h"
#include "ui/UIB.h"
#include "uikit/alert_view.h"

class HGroupTxtBtn;

class DelegateTradeSetting : public UIB, public ui::AlertViewDelegate {
public:
    static constexpr int kTagChangeAccount = 2101, kTagClearData = 2102;
    static constexpr double kLoginDelay = 0.5;
    // The user-defaults keys of the trade side that the wipe removes; the last is the copy the account store kept
    // of saved accounts it could not read.
    static constexpr const char* kTradeKeys[] = {"qelAccountGroups",  "qelLatestUsedAccount", "QelWTDepartmentCode",
                                                 "QelTraderCRC",      "QelTraderList",        "QelCurrentTrader",
                                                 "QelWTTimeoutValue", "QelIsCommonVersion",   kWTAccountGroupsAsideKey};

    static ns::Ref<DelegateTradeSetting> create(const cg::Rect& frame);
    explicit DelegateTradeSetting(const cg::Rect& frame);  // use create

    ns::Weak<ui::AlertView> clearDataAlert;  // the confirmation being shown

    void changeAccount();
    void openLoginView(ns::Timer& timer);
    void cleanTradeData();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // Answers NO.
    int OnTRBtnClick(HGroupTxtBtn* group);

    // Removes the trade keys, forgets the verified phone accounts (their file removed), removes every copy the
    // stores set aside of either (files they could not read, cut writes), tells the application it terminates,
    // then ends the process with status 0. What the disk kept (a full disk, a folder that cannot be written) is
    // told first, and the process ends once the customer has read it.
    static void WipeAndExit();
    // The words that name what a wipe left on the device: the saved accounts, which carry their phones and
    // communication passwords, and the trade settings (the user defaults or a copy of them), the verified phones
    // (their file or a copy of it).
    static std::string LeftAfterWipe(bool keysLeft, bool phonesLeft);

private:
    void build();
};
