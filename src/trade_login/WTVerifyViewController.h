#pragma once
// The phone verification every broker requires before a new account logs in, and the base of its four
// screens (SMS code, the broker's quote server, sending an SMS, automatic). It holds the broker under
// verification, the delegate (the login popup), the handshake and the closing chain: handshake, then
// request 13008, then request 12010; reply 12011 means the phone is verified. Used bare, without a view,
// it is the automatic re-verification with saved phone data.
//
// The chain goes through the login exchange (WTLoginExchange.h), so only the verification that is running
// hears its answers; the chain and the screens' own requests go through the verification's requester. Every
// step waits at most wtlogin::kReplyTimeout; a failure of any step (a refusal, a server error, no answer) is
// shown and reported as phoneNumVerifyFailed, but a handshake the server answered without a key (a wrong
// communication password, the server's refusal) as phoneNumVerifyRefused: it is not to be tried again by
// itself. A verified phone's account check and account types are the ones its own chain was answered with.
//
// The verification's requests go through a requester that takes unknown keys (wtlogin::TakeUnknownKeys): no one is
// logged in, so nothing of it speaks of a session. A request of the closing chain the server could not read, as it
// no longer knows the key the handshake made (it restarted since), goes again once after a new handshake keyed as the
// first, as at a first verification (wtlogin::SendKeyedAgainOnce); if the server cannot be reached, the handshake's
// words say so and the verification fails. The screens' own requests (a code, instructions, verification data) go
// before any handshake in clear: no key of theirs can be unknown, and none of them goes twice by itself.
//
// A communication password the customer typed or a verification derived is kept in the phone entry (and
// its file, "mobileaccount.qel") only once a handshake keyed with it has succeeded. When the file or the saved
// accounts cannot be written, the customer is told that the next start asks for the verification again.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "trade_login/WTLoginExchange.h"
#include "trade_login/WTLoginSupport.h"
#include "trade/account_records.h"
#include "trade/records.h"
#include "trade_login/WTTradeLoginDelegate.h"
#include "trade_kit/WTPageRequester.h"
#include "uikit/view_controller.h"

class WTAccount;
class WTTrader;

class WTVerifyViewController : public ui::ViewController, public WTTradeLoginScreen {
public:
    // The plain initialiser: no broker.
    WTVerifyViewController();
    // initWithTrader.
    explicit WTVerifyViewController(ns::Ref<WTTrader> trader);
    ~WTVerifyViewController() override;

    ns::Ref<WTTrader> verifiedTrader;
    // The saved account whose login asked for this verification (its saved phone data no longer opened a
    // session), or null: once the phone is verified, that account logs in with it. Other saved accounts of
    // the broker take the new code only when they were saved with the same phone.
    ns::Ref<WTAccount> verifyingAccount;

    // The handshake (type 2) for a phone number, keyed with the selected phone entry's password.
    void requestDWithPhoneNum(const std::string& phone, const std::string& traderName);
    // The handshake with the selected phone entry's number and broker; the verification keeps itself
    // alive until it ends.
    void requestDWithSavedData();
    // Gives the verification up: nothing more is heard of its requests.
    void removeObserver();

    // What the chain of a verified phone was answered with: the account check (reply 13009), whose first
    // record decides the branch, and the account types (codes of reply 12011) the new-account login offers.
    const WTRecordList<JudgeNewAccountList>& accountCheck() const { return accountCheck_; }
    const WTTextList& accountTypes() const { return accountTypes_; }

    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }
    // A verification screen hears the engine while it is shown.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A broker list came: the broker under verification is the one it names by that name.
    void brokerDirectoryDidSettle() override;

protected:
    // Shows the message with "返回", then fails.
    void failWith(const std::string& message);
    // Shows the message with "返回", then reports the refusal.
    void refuseWith(const std::string& message);
    // Ends the verification and reports phoneNumVerifyFailed / phoneNumDidVerify.
    void reportFailed();
    // Ends the verification refused by the server (its words shown) and reports phoneNumVerifyRefused.
    void reportRefused();
    void reportVerified();
    void reportWillVerify();
    // The handshake of `type` keyed with `code` for `phone` of the selected phone entry's broker; once it
    // holds, the entry takes phone and code and the phone file is written, then the closing chain runs.
    // Until then the entry (and the file) keep what they had.
    void verifyWithCode(const std::string& phone, const std::string& code, int32_t type);
    // The communication password derived from verification data and the phone number, verified by
    // verifyWithCode (type 2). A misfit (or no entry) fails the verification with a message.
    void verifyDerivedPassword(const std::string& hex, const std::string& phone, size_t maxChars);
    // An answer of the login exchange for this verification: onReply while it lives; a refusal (shown by
    // the exchange) fails it; no answer (told by the requester) goes to exchangeUnanswered.
    WTLoginExchange::Answer answer(std::function<void(const WTOutcome&)> onReply);
    // No answer (the customer was told): a failure. Subclasses with more to undo extend it.
    virtual void exchangeUnanswered();
    // Keeps a verification without a screen alive until it ends.
    void holdUntilEnd() { hold_ = selfRef(); }
    ns::Ref<WTVerifyViewController> selfRef() { return ns::self(this); }

    bool onScreen() const { return onScreen_; }

    // The screen's own requests (codes, instructions, verification data) and, through the exchange, the
    // chain's.
    wtlogin::LoginRequester trade_;
    WTRecordList<JudgeNewAccountList> accountCheck_;
    WTTextList accountTypes_;

private:
    // Sends the verification's handshake with the answer given: the same keying each time it is called.
    using Handshake = std::function<void(WTLoginExchange::Answer)>;
    // The handshake of `type`, kept for a new key (keyAgain); with `keep`, the phone and code kept once it held.
    void shakeHands(Handshake handshake, int32_t type, const std::optional<std::pair<std::string, std::string>>& keep);
    // The handshake again, for a request of the chain the server could not read: once keyed, `sendAgain` sends it.
    void keyAgain(std::function<bool()> sendAgain);
    wtlogin::KeyAgain keysAgain();
    // The handshake keyed the session: true. Else its failure was told and the verification ended: false.
    bool keyed(const WTOutcome& result, int32_t type);
    void finish();
    // The handshake's result; with `code`, the phone and code to keep once it held.
    void handshakeDone(const WTOutcome& result, int32_t type,
                       const std::optional<std::pair<std::string, std::string>>& keep);
    void checkAccount(int32_t type);
    // The phone file or the saved accounts did not take the verified phone: told once a verification, in the words
    // of what was not kept (wtlogin::kPhoneNotSaved and the like).
    void tellPhoneNotSaved(const char* words);

    bool onScreen_ = false;
    bool phoneNotSavedTold_ = false;
    bool phoneFileUnsaved_ = false;  // the phone file did not take the phone just verified: told at the chain's end
    ns::Ref<WTVerifyViewController> hold_;
    Handshake handshake_;  // the latest handshake of this verification
    int32_t handshakeType_ = 0;
};
