#pragma once
// The trade login: popup 108 of the main frame, through which a customer who is not logged in to the trade
// service chooses a broker, passes the broker's phone verification, picks a branch and logs in. It is a
// small navigation host: one screen at a time in its work area, its own stack of screens, a back button
// and a two-segment title button ("添加账号", "删除账号") in its title bar, and a waiting veil. It answers
// every report of its screens (WTTradeLoginDelegate) and, after a login, asks the main frame for the trade
// window.
//
// It also keeps the broker directory of the common version up to date (quote message 1003 with the stored
// CRC, asked when the popup opens and, until a list came, again at a login attempt and at "添加账号" with no list
// stored, which waits for it briefly and says so when none came), chooses each broker's verification by its
// attribute "4" and login form by its attribute "5", and repeats a verification without a screen when the broker's
// phone data is saved. A list that comes tells every screen; the broker list shows it once nothing covers it, so
// that the broker chosen from it stays the one that is verified. The broker he chose is held by name: a list that
// comes late gives the steps he has still to take (the code, the verification, the branch lists, the login) the
// servers it names for that broker, and a step waiting at a server it no longer names goes there too; a list that comes
// once he is logged in serves the next login only. Under the saved-account login, which keys its own account's broker,
// the broker he chose (one he only looked at in 添加账号) takes the list's record and no servers. An answer
// that holds no list is no list come: the stored one stays in use, and without one he is told that none could be had.
#include <string>
#include <vector>

#include "quote/QuoteRequester.h"
#include "trade/records.h"
#include "trade_login/WTLoginSupport.h"
#include "trade_login/WTTradeLoginDelegate.h"
#include "ui/POPCtrlB.h"
#include "uikit/alert_view.h"

class WTTrader;
class WTVerifyViewController;
class WTVerifyType4ViewController;
class WTWaitingView;
namespace ui {
class Button;
class SegmentedControl;
}  // namespace ui

class TradeLoginPOPCtrl : public POPCtrlB, public WTTradeLoginDelegate, public ui::AlertViewDelegate {
public:
    static constexpr double kDialogWidth = 610, kDialogHeight = 490;
    // Automatic verifications of a broker run one after another at most this many times.
    static constexpr int kMaxAutoVerifications = 3;

    TradeLoginPOPCtrl();
    ~TradeLoginPOPCtrl() override;

    ns::Ref<ui::ViewController> _ContentViewCtrl;
    std::vector<ns::Ref<ui::ViewController>> _ViewCtrls;
    ns::Ref<ui::SegmentedControl> _LeftTitleBtn;
    ns::Ref<ui::Button> _BackBtn;
    ns::Ref<ui::AlertView> _CreateAccountAlert;
    ns::Ref<WTWaitingView> _WaitingView;
    ns::Ref<WTTrader> _CurrentTrader;
    ns::Ref<WTVerifyViewController> _AutoVerifyViewCtrl;

    void loadView() override;
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    void killObject() override;

    // ---- stack and display ------------------------------------------------------------------------
    void setContentViewController(const ns::Ref<ui::ViewController>& controller);
    void pushViewController(const ns::Ref<ui::ViewController>& controller);
    void popViewController();
    void popToRootViewController();
    void backViewAction();
    void hideLeftTitleButton(bool hide);
    void showWaitingView();
    void hideWaitingView();
    bool isWaitingViewShown() const;
    void leftTitlebtnAction(int segment);

    // ---- screens ----------------------------------------------------------------------------------
    void loadLoginView();
    void loadNewAccountLoginView();
    void loadTraderlistView();
    void loadDepartmentListView();
    void loadDeleteAccountView();
    void loadCheckCodeSettingView();
    void loadVerifyView();
    void loadVarnelVerifyView();
    void loadMorvekVerifyView();
    void loadPellumVerifyView();
    void loadTradeView();

    // ---- brokers ----------------------------------------------------------------------------------
    // The verification step for a broker: its saved phone data re-verified without a screen, else its
    // own verification.
    void verifyTrader(const ns::Ref<WTTrader>& trader);
    // Starts the re-verification with the broker's saved phone data; false when there is none.
    bool isTraderVerified(const std::string& traderName);
    void loadVerifyViewOfTrader(const ns::Ref<WTTrader>& trader);
    // The login type of the current broker, for the new-account login.
    int loginType() const;

    // ---- reports of the screens -------------------------------------------------------------------
    void delegateTradeWillLogin(ns::Object* sender) override;
    void delegateTradeDidLogin(ns::Object* sender) override;
    void delegateTradeFailedLogin(ns::Object* sender) override;
    void newAccountWillLogin(ns::Object* sender) override;
    void newAccountDidLogin(ns::Object* sender) override;
    void newAccountFailedLogin(ns::Object* sender) override;
    void didEnableEntrustTrade(ns::Object* sender) override;
    void phoneNumWillVerify(ns::Object* sender) override;
    void phoneNumDidVerify(ns::Object* sender) override;
    void phoneNumVerifyFailed(ns::Object* sender) override;
    void phoneNumVerifyRefused(ns::Object* sender) override;
    void traderDidSelect(const ns::Ref<WTTrader>& trader) override;
    void phoneNeedsVerification(const ns::Ref<WTTrader>& trader, const ns::Ref<WTAccount>& account) override;
    void departmentDidSelect(ns::Object* sender) override;
    void checkCodeWillBeginSetting(ns::Object* sender) override;
    void checkCodeDidEndSetting(ns::Object* sender) override;
    void checkCodeFailedSetting(ns::Object* sender) override;

    // The broker directory reply.
    void responseDelegateAddressInfo(const NetDataCenter& center);
    // How long the saved-account login waits for the quote server's broker list before it uses the stored
    // one.
    static constexpr double kDirectoryWaitSeconds = 3;
    bool brokerDirectorySettled() const override;
    bool refreshBrokerDirectory() override;
    bool brokerDirectoryCame() const override;

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    void keyboardWasShown();
    void keyboardWillBeHidden();
    void SetHorOrVer(const cg::Rect& rect) override;
    using POPCtrlB::SetHorOrVer;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void willAnimateRotationToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int from) override;

private:
    void createLeftTitleButton();
    void createBackButton();
    // Puts a new screen on the stack as the loaders do: the work area as its frame, the popup as its
    // delegate.
    template <class T> ns::Ref<T> prepare(ns::Ref<T> screen);
    // Lets go of an object after the call that reported through it has returned.
    void releaseLater(ns::Ref<ns::Object> object);
    // Ends a running re-verification.
    void dropAutoVerifier();
    void centreDialog();
    // Detaches what runs and lets go of the screens (killObject and destruction).
    void tearDown();
    // Asks the quote server for the broker list when it can answer; true when asked.
    bool requestDirectory();
    // The broker list is on its way, or asked for now (none came since the popup opened): true, and the wait runs.
    bool awaitDirectory();
    // "添加账号" in the common version: the broker list, once there is one to show.
    void addAccountFromTheList();
    // The list came, or the wait ended: the screens use the directory as it now stands.
    void directorySettled();
    // A list came: the broker he chose, by name, takes its record and the servers it names.
    void followTheList();
    // "添加账号" found no list to show: he is told, until a list comes.
    void tellDirectoryNotFetched();
    ns::Ref<ui::AlertView> _DirectoryNotice;
    bool tornDown_ = false;

    QuoteRequester m_quote;
    wtlogin::ReplyTimer directoryWait_;  // runs while the broker list is on its way
    bool directoryVeil_ = false;         // the waiting view is up for it
    bool directoryCame_ = false;         // the quote server's list came since the popup opened
    bool listAwaited_ = false;           // "添加账号" waits for a list: none is stored
    ns::Weak<WTVerifyType4ViewController> autoVerifier4_;
    int autoVerifications_ = 0;
    WTTextList verifiedAccountTypes_;  // the account types the last verified phone was answered with
    // The saved account whose failed login asked for the verification now running; null for "添加账号" and a
    // broker chosen from the list.
    ns::Ref<WTAccount> verifyingAccount_;
};
