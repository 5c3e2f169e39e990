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
class TradeDataEngine;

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

    // What a wipe of the trade data left on the device, read from the disk after it.
    struct WipeLeft {
        bool accounts = false;  // saved accounts, with the phones and communication passwords they carry
        bool phones = false;    // verified phones with their communication passwords
        bool settings = false;  // the other trade settings
        bool pictures = false;  // pictures of the screen
        bool marked = false;    // the wipe's mark stands: the next start finishes it
        bool any() const { return accounts || phones || settings || pictures; }
    };

    // Wipes the stores (WipeTradeStores), tells the application it terminates, then ends the process with status 0.
    // What the disk kept (a full disk, a folder that cannot be written) is told first, and the process ends once
    // the customer has read it.
    static void WipeAndExit();
    // Marks the wipe begun, then removes the verified phones (their file and every copy of it; the engine, when
    // given, forgets them), the trade keys with the saved accounts (one write of the settings file) and the copies
    // of the settings file, what cut writes left of either, and the screen pictures; the mark goes once nothing
    // stayed. Each step may be stopped: the next start runs it all again (FinishCutWipe).
    static WipeLeft WipeTradeStores(TradeDataEngine* engine);
    // At start, before anything reads the stores: a wipe that a stop cut short is finished. Answers what stayed;
    // the engine made after it reads no phone while the mark stands.
    static WipeLeft FinishCutWipe();
    // Tells at start what a cut wipe finished then left (an alert; the application goes on).
    static void TellWhatStayed(const WipeLeft& left);
    // The words that name what a wipe left on the device, and what the next start does about it.
    static std::string LeftAfterWipe(const WipeLeft& left, bool atStart);

private:
    void build();
};
