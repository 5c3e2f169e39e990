#pragma once
// The login with an account the device has not stored yet, after the phone verification (and, where the
// broker asks for it, the branch selection). The customer picks an account type (from the codes of reply
// 12011 the verification was answered with), types the account and password and, by the login type, a check
// code; login request 11100 goes out with login kind 1. When the server refuses with error code "1" it offers to enable entrust trading
// for the account (12120). An account that logs in or is enabled is stored when "记住账号" is on; when it cannot be
// (the disk, or its number saved under another type), he is told that it was not saved. A login the
// server could not read, as it no longer knows the key the verification's handshake made (it restarted since), goes
// again once after a new handshake, as at a first login, with no word of a session's end: no one is logged in. So
// does an enabling request the server could not read.
//
// The branch of the login is PARAM12057: the one the customer chose or the one the verification named.
// The stored account and the enabling request carry that same code.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "trade/records.h"
#include "trade_login/WTLoginForm.h"
#include "trade_login/WTLoginSupport.h"
#include "trade_login/WTTradeLoginDelegate.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTTableViewPopoverController.h"
#include "trade_kit/WTTextField.h"
#include "uikit/alert_view.h"
#include "uikit/view_controller.h"

namespace ui {
class Button;
}

class WTNewAccountLoginController : public ui::ViewController,
                                    public WTTradeLoginScreen,
                                    public WTTextFieldDelegate,
                                    public WTTableViewPopoverDelegate,
                                    public ui::AlertViewDelegate {
public:
    WTNewAccountLoginController(int32_t loginType, WTTextList accountTypeCodes);
    ~WTNewAccountLoginController() override;

    ns::Ref<ui::TextField> _TraderTextField;
    ns::Ref<ui::TextField> _DepartmentTextField;
    ns::Ref<WTTextField> _AccountTypeTextField;
    ns::Ref<ui::TextField> _AccountTextField;
    ns::Ref<ui::TextField> _PasswordTextField;
    ns::Ref<ui::Label> _CheckCodeTypeLab;
    ns::Ref<WTTextField> _CheckCodeTypeTextField;
    ns::Ref<ui::Label> _CheckCodeLab;
    ns::Ref<ui::TextField> _CheckCodeTextField;
    ns::Ref<ui::Label> _RandomCheckCodeLab;
    ns::Ref<ui::Button> _LoginBtn;
    ns::Ref<ui::Button> _RecordAccountBtn;
    wtlogin::StringList _AccountTypeSelecter, _CheckCodeTypeSelecter;
    int32_t _CheckCodeType = 0;
    int32_t _LoginType;
    std::string _AccountDefaultCharacter;
    ns::Ref<ui::AlertView> _LoginMsg;
    bool _HideTraderNameField = false, _HideDepartmetField = false;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }
    void willRotateToInterfaceOrientation(int orientation, double duration) override;

    void newAccountloginAction();
    void isRecordAccountAction();
    bool isSaveAccountData() const;
    // The account-type code paired with the name in the last reply 12011; none for an unknown name.
    std::optional<std::string> typeCodeOfTypeName(const std::string& name) const;
    // The account as the form names it, with the phone the device keeps for its broker (none when it keeps none).
    ns::Ref<WTAccount> currentAccount() const;
    // A phone held for the run (not kept) serves this account's later logins of the run.
    void holdPhoneForTheAccount() const;
    void saveCurrentAccount();
    void didEndLogin();
    std::string getRandomCode() const;
    bool hasCheckCode() const { return _LoginType != 1; }
    void configureCheckCodeType();
    void selectNewCheckCodeType(const std::string& title);
    void loadViewConfig();
    void layoutSubviews();
    void accountTextDidChange();

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textField(WTTextField& field, int clickedButton) override;
    void popoverTableViewController_didSelectString(WTTableViewPopoverController& list,
                                                    const std::string& string) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // The branch name for a code: the name of the last reply 12057 paired with the code, or
    // "证券交易中心".
    static std::string BranchNameOf(const std::string& code);

private:
    void fail();
    // Sends the login of the fields as they stand (their checks passed; wtlogin::SendKeyedAgainOnce).
    void login();
    // A login refused at once is told, and fails.
    void loginSent(bool sent);
    // The same of the enabling request.
    void enablingSent(bool sent);
    // The server could not read a request (the login, the enabling; it no longer knows its key): a new handshake,
    // then `sendAgain` sends it again.
    void keyAgainFor(std::function<void()> sendAgain);
    // The server no longer knows the session the verification keyed (it restarted): the next tap on "登录" shakes
    // hands anew with the verified phone, and the login follows.
    void sessionMayHaveEnded(const WTOutcome& refusal);
    void shakeHandsAgain();
    void handshakeDone(bool keyed);
    // The login's refusal: error code "1" offers enabling the account, any other is shown.
    void loginRefused(const WTOutcome& refusal, const std::string& account, const std::string& password);
    void observeAccountField(bool on);
    WTTextList accountTypeCodes_;                                    // the verification's reply 12011
    std::vector<std::pair<std::string, std::string>> accountTypes_;  // code and name, in reply order
    std::string enablingAccount_, enablingPassword_;
    wtlogin::LoginRequester trade_;
    wtlogin::LoginRequester exchange_;  // the handshake after the session ended, and its account check
    bool loginAwaited_ = false;
    bool sessionEnded_ = false;
    bool handshaking_ = false;
    // The handshake that runs is for a request the server could not read (the login, the enabling): sends it again.
    std::function<void()> afterKey_;
};
