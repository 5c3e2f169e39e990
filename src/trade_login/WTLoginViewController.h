#pragma once
// The first screen of the trade login: the login with an account saved on the device by an earlier
// new-account login. The saved brokers and their accounts are offered in drop-down lists; the customer
// types the trading password and, by the broker's login type, a check code. Each appearance repeats the
// broker's phone handshake with the account's saved phone number and verify code (then request 13008),
// so that the session is keyed for login request 11100 (login kind 0); a login tapped while the handshake
// runs goes once it holds. On success the account becomes the last used one and the popup opens the trade
// window.
//
// The broker's servers are taken from the directory as the quote server sends it when the popup opens:
// while that list is on its way (briefly), the screen waits, so that no handshake goes to a server that
// has moved. A list that comes only after that wait keys an account whose broker the stored list lacked (or whose
// stored servers could not be reached). A popup opened before the quote connection could answer asks again at each
// login attempt whose handshake did not get through, or whose broker the stored list lacks, until a list has come;
// the login waits for it (briefly), and is told when that list has no such broker, or that no list could be had: a
// broker the stored list lacks is said to be missing only once the quote server's list has come without it. Once the
// account is keyed, with a list that came late, what he was told of the server it replaced, or of the list that had
// not come, is taken down: no failure stands over a login that works. A handshake waiting at servers the list that came
// no longer names for the account's broker goes to those it names, without a time-out or a "重试" first. Once a list
// came, "未能取得券商列表" goes, or says what the list says (a broker it lacks). A handshake the server does not accept stops
// the login here: the customer is told and offered the phone verification again. A handshake that never reached the
// server (none could be connected) or got no answer stops it too, but offers to try again: the phone data may well be
// right. When the server no longer knows the key a login went under (it restarted
// since the handshake), it could not read the login: the handshake goes again and the same login follows, once,
// as at a first login; the key check refused so ends the key, and the next login tap shakes hands anew. No word
// of a session's end: no one is logged in. A login accepted while the application is away (its window
// minimised) is ended at once and told (wtlogin::EndLoginAcceptedAway).
//
// A phone of the account's broker verified in this run that the device could not keep (he read that the next start
// asks for its verification again) is held for the run: it keys and logs in his account saved without it (or with an
// older code of that number) until the application ends, with no new verification; another customer's account of the
// broker is not given it (wtlogin::HeldPhoneServes).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "trade_login/WTLoginExchange.h"
#include "trade_login/WTLoginForm.h"
#include "trade_login/WTLoginSupport.h"
#include "trade_login/WTTradeLoginDelegate.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTTableViewPopoverController.h"
#include "trade_kit/WTTextField.h"
#include "uikit/alert_view.h"
#include "uikit/view_controller.h"

class WTAccount;
class WTTrader;
namespace ui {
class Button;
}

class WTLoginViewController : public ui::ViewController,
                              public WTTradeLoginScreen,
                              public WTTextFieldDelegate,
                              public WTTableViewPopoverDelegate,
                              public ui::AlertViewDelegate {
public:
    WTLoginViewController();
    ~WTLoginViewController() override;

    ns::Ref<ui::TextField> _TraderTextField;
    ns::Ref<ui::TextField> _DepartmentTextField;
    ns::Ref<ui::TextField> _AccountTypeTextField;
    ns::Ref<WTTextField> _AccountTextField;
    ns::Ref<ui::TextField> _PasswordTextField;
    ns::Ref<ui::Button> _LoginBtn;
    ns::Ref<ui::Label> _CheckCodeTypeLab;
    ns::Ref<WTTextField> _CheckCodeTypeTextField;
    ns::Ref<ui::Label> _CheckCodeLab;
    ns::Ref<ui::TextField> _CheckCodeTextField;
    ns::Ref<ui::Label> _RandomCheckCodeLab;
    wtlogin::StringList _AccountSelecter, _TraderSelecter, _CheckCodeTypeSelecter;
    int _CheckCodeType = 0;
    ns::Ref<WTAccount> _Account;
    int _LoginType = 0;
    bool _HideTraderNameField = false, _HideDepartmetField = false;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }
    void willRotateToInterfaceOrientation(int orientation, double duration) override;

    bool hasCheckCode() const { return _LoginType != 1; }
    std::string getRandomCode() const;
    void configureTrader(const std::string& name);
    void configureSpecialTrader(const ns::Ref<WTTrader>& trader);
    void configureLoginView(const ns::Ref<WTTrader>& trader, bool animated);
    void configureCheckCodeType();
    void layoutSubviews();
    void loadViewConfig();

    void loginAction();
    void sendRequestD(const ns::Ref<WTAccount>& account);
    void selectNewAccount(const std::string& accountID);
    void selectNewTrader(const std::string& name);
    void selectNewCheckCodeType(const std::string& title);

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textField(WTTextField& field, int clickedButton) override;
    void popoverTableViewController_didSelectString(WTTableViewPopoverController& list,
                                                    const std::string& string) override;

    void brokerDirectoryDidSettle() override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // The handshake of the shown account: not sent yet (or none), waiting, keyed, refused by the server
    // (Failed), not sent for want of a reachable server (NotSent), sent and not answered (Unreachable: no
    // answer in time, or its link ended twice before the result), or keyed once and no longer known by the server
    // (Ended: a request was refused as of an unknown session, the server restarted). Each but the last with a
    // text. After NotSent and Ended the login tap shakes hands again, and the login follows.
    enum class Handshake { None, Waiting, Keyed, Failed, NotSent, Unreachable, Ended };
    Handshake handshakeState() const { return handshake_; }
    // False when the account's broker is not in the stored directory (common version).
    bool traderKnown() const { return traderKnown_; }

private:
    void fillFields();
    void handshakeDone(const WTOutcome& result);
    void handshakeResult(const WTOutcome& result);
    // A login tapped while the handshake ran (or after one that could not be sent, which it sends again) goes
    // once it is keyed; after a failed one it ends (the failure is what the customer reads).
    void holdLogin();
    void takeHeldLogin();
    // Another handshake for the login: with the newest broker list (asked first when none came since the
    // popup opened).
    void shakeHandsAgain();
    // The handshake's failure: re-verification after a refusal, another try when the server was not reached.
    void offerVerification();
    void offerRetry();
    // The handshake's error with the question, "取消" and the button; replaces the slot's alert.
    void offer(ns::Ref<ui::AlertView>& slot, const std::string& question, const std::string& button);
    // Sends the login of the saved account as the tap made it (wtlogin::SendKeyedAgainOnce).
    void sendLogin(const ns::Ref<WTAccount>& saved, WTMakeRequest login);
    // A login refused at once is told, and ends.
    void loginSent(bool sent);
    // The server could not read the login (it no longer knows its key): a new handshake, then `login` sends it again.
    void keyAgainFor(std::function<bool()> login);
    void loginEnded(bool entered);
    // The account's broker is not in the broker list (or no list came): the customer is told what to do.
    void tellBrokerUnknown();
    void dismissDirectoryNotice();
    // The trade servers the broker list's record of the account's broker names; none without an account or a record.
    std::optional<std::vector<std::string>> listedServersOfAccount() const;
    // The handshake waits at a server the broker list's record of the account's broker no longer names (one that
    // names no trade server moves nothing).
    bool waitsAtMovedServers() const;
    // The handshake keyed, its link no longer up, and the broker list's record of the account's broker naming other
    // trade servers than those taken before it (one that names none moves nothing): the login would open a link at a
    // server the list no longer names.
    bool keyedAtMovedServers() const;
    // The phone and code the login of the account shakes hands and logs in with.
    struct LoginPhone {
        std::string number, code;
    };
    static LoginPhone loginPhoneOf(const WTAccount& account);
    // A refusal of the account check or of the login: one of a session the server no longer knows ends the key.
    void sessionMayHaveEnded(const WTOutcome& refusal);
    // The account of a login that got through becomes the last used one; when the disk does not take it and the
    // next login would show another account, the customer is told.
    void rememberAccount(const WTAccount& account);

    Handshake handshake_ = Handshake::None;
    std::string handshakeError_;
    bool traderKnown_ = true;
    bool shown_ = false;
    bool awaitingDirectory_ = false;  // the broker and the handshake wait for the fresh directory
    bool loginHeld_ = false;          // the login was tapped for the handshake that runs
    std::function<bool()> loginAgain_;  // held: sends again the login the server could not read, once keyed
    ns::Ref<ui::AlertView> _VerifyOffer, _RetryOffer;
    ns::Ref<ui::AlertView> _DirectoryNotice;  // no broker list could be had: taken down once the account is keyed
    std::string notSentTold_;                 // the words of a handshake that found no server, while they may show
    wtlogin::LoginRequester exchange_;  // the handshake and the account check (through the login exchange)
    wtlogin::LoginRequester trade_;     // the login request
};
