#pragma once
// The phone verification every broker requires before a new account logs in, and the base of its four
// screens (SMS code, the broker's quote server, sending an SMS, automatic). It holds the broker under
// verification, the delegate (the login popup), the handshake with the saved phone entry and the closing
// chain: handshake of type 2, then request 13008, then request 12010; reply 12011 means the phone is
// verified. Used bare, without a view, it is the automatic re-verification with saved phone data.
//
// The chain's replies come through the login exchange (WTLoginExchange.h), so only the verification that
// asked hears them. Every step waits at most wtlogin::kReplyTimeout; a failure of any step (a wrong
// communication password, a refusal, a server error, no answer) is shown and reported as
// phoneNumVerifyFailed. Subclasses add their own steps in responseC and fall back on this class.
#include <string>

#include "trade/WTDataEngineObserver.h"
#include "trade_login/WTLoginExchange.h"
#include "trade_login/WTLoginSupport.h"
#include "trade_login/WTTradeLoginDelegate.h"
#include "uikit/view_controller.h"

class WTTrader;

class WTVerifyViewController : public ui::ViewController,
                               public WTTradeLoginScreen,
                               public WTDataEngineOberverInterface,
                               public WTLoginExchangeOwner {
public:
    // The plain initialiser: no broker.
    WTVerifyViewController();
    // initWithTrader.
    explicit WTVerifyViewController(ns::Ref<WTTrader> trader);
    ~WTVerifyViewController() override;

    ns::Ref<WTTrader> verifiedTrader;

    // The handshake (type 2) for a phone number, keyed with the selected phone entry's password.
    void requestDWithPhoneNum(const std::string& phone, const std::string& traderName);
    // Attaches to the engine, then the handshake with the selected phone entry's number and broker.
    void requestDWithSavedData();
    // Detaches from the engine; the running exchange is given up.
    void removeObserver();

    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }
    // A verification screen hears the engine while it is shown.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Engine callbacks outside the exchange: the handshake result and the chain's replies come through
    // exchangeHandshakeDone and exchangeReply instead.
    void responseD(int32_t result, void* userobj) override;
    void responseC(int32_t function, void* userobj) override;
    void exchangeHandshakeDone() override;
    void exchangeReply(int32_t function) override;

protected:
    // Shows the server's refusal text (Str21009) with "返回", then fails.
    void failWithServerText();
    // Shows the message with "返回", then fails.
    void failWith(const std::string& message);
    // Ends the exchange (detached, timer stopped) and reports phoneNumVerifyFailed / phoneNumDidVerify.
    void reportFailed();
    void reportVerified();
    void reportWillVerify();
    // Stops waiting and gives up the exchange; leaves the engine's observer list unless shown.
    void finish();
    // Arms the reply timer for the step just sent.
    void awaitReply() { replyTimer_.start(); }
    void stopWaiting() { replyTimer_.stop(); }
    bool replyTimerRunning() const { return replyTimer_.running(); }
    // No answer in time: the message, then a failure. Subclasses with more to undo extend it.
    virtual void replyTimedOut();
    // Whether reply 13009 goes on to request 12010 (the account check this verification sent).
    virtual bool takeAccountCheck();
    // The communication password derived from verification data and the phone number goes, with the
    // number, into the selected phone entry and its file. A misfit (or no entry) fails the verification
    // with a message and answers false.
    bool storeDerivedPassword(const std::string& hex, const std::string& phone, size_t maxChars);
    void attach();
    ns::Ref<WTVerifyViewController> selfRef() { return ns::self(this); }

    bool onScreen() const { return onScreen_; }

private:
    bool onScreen_ = false;
    wtlogin::ReplyTimer replyTimer_;
};
