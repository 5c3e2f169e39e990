#pragma once
// What the screens of the trade login tell the popup that hosts them. Each call passes the screen that
// makes it (the popup tells the screens apart by it where it needs to); the defaults do nothing, so a
// delegate implements only what it answers.
#include "foundation/object.h"

class WTAccount;
class WTTrader;

class WTTradeLoginDelegate {
public:
    virtual ~WTTradeLoginDelegate() = default;
    // Saved-account login.
    virtual void delegateTradeWillLogin(ns::Object* sender) { (void)sender; }
    virtual void delegateTradeDidLogin(ns::Object* sender) { (void)sender; }
    virtual void delegateTradeFailedLogin(ns::Object* sender) { (void)sender; }
    // New-account login.
    virtual void newAccountWillLogin(ns::Object* sender) { (void)sender; }
    virtual void newAccountDidLogin(ns::Object* sender) { (void)sender; }
    virtual void newAccountFailedLogin(ns::Object* sender) { (void)sender; }
    virtual void didEnableEntrustTrade(ns::Object* sender) { (void)sender; }
    // Phone verification.
    virtual void phoneNumWillVerify(ns::Object* sender) { (void)sender; }
    virtual void phoneNumDidVerify(ns::Object* sender) { (void)sender; }
    virtual void phoneNumVerifyFailed(ns::Object* sender) { (void)sender; }
    // The server refused the verification in words already shown: a failure that is not to be tried again
    // by itself.
    virtual void phoneNumVerifyRefused(ns::Object* sender) { phoneNumVerifyFailed(sender); }
    // Broker and branch selection.
    virtual void traderDidSelect(const ns::Ref<WTTrader>& trader) { (void)trader; }
    // The saved phone data of `account` (a saved account of the broker) did not open a session and the
    // customer asked to verify the phone: the broker's own verification, without trying the saved data once
    // more; the phone it verifies becomes the account's.
    virtual void phoneNeedsVerification(const ns::Ref<WTTrader>& trader, const ns::Ref<WTAccount>& account) {
        (void)account;
        traderDidSelect(trader);
    }
    virtual void departmentDidSelect(ns::Object* sender) { (void)sender; }
    // Check-code setting.
    virtual void checkCodeWillBeginSetting(ns::Object* sender) { (void)sender; }
    virtual void checkCodeDidEndSetting(ns::Object* sender) { (void)sender; }
    // The server refused the check code, or did not answer.
    virtual void checkCodeFailedSetting(ns::Object* sender) { (void)sender; }
    // The broker directory: false while the quote server's fresh list is on its way. A screen that uses a
    // broker's servers waits for it (WTTradeLoginScreen::brokerDirectoryDidSettle).
    virtual bool brokerDirectorySettled() const { return true; }
    // A login attempt is about to shake hands with a broker's servers: true when the popup has just asked the
    // quote server for the broker list (none came since it opened) and the screen is to wait for it.
    virtual bool refreshBrokerDirectory() { return false; }
    // Whether the quote server's broker list came since the login opened: only a list that came can say that a broker
    // is not in it.
    virtual bool brokerDirectoryCame() const { return true; }
};

// The delegate link of a screen of the trade login: the popup, not owned.
class WTTradeLoginScreen {
public:
    virtual ~WTTradeLoginScreen() = default;
    ns::Ref<WTTradeLoginDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(ns::Weak<WTTradeLoginDelegate> d) { delegate_ = std::move(d); }
    // The fresh broker directory has arrived (also one that came after the wait ran out), or none came in time (the
    // stored one stands).
    virtual void brokerDirectoryDidSettle() {}

private:
    ns::Weak<WTTradeLoginDelegate> delegate_;
};
