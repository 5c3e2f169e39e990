/*
 * Builds a trading login form, checks its fields and drives one login at a time to an end the
 * delegate is told of. loadView makes the rows, viewDidLoad fills them, and layoutSubviews needs
 * both to have run. A tap goes through newAccountloginAction to login, with shakeHandsAgain and
 * handshakeDone in between once sessionEnded_ is set. Logins and enabling requests go out on
 * trade_, the handshake and its phone check on exchange_. loginAwaited_, handshaking_ and
 * afterKey_ carry the state from one callback to the next, and fail is the shared end of the
 * unsuccessful paths.
 */
#include "trade_login/WTNewAccountLoginController.h"

#include <utility>

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "graphics/font.h"
#include "trade/TradeDataEngine.h"
#include "trade/TradeHelper.h"
#include "trade/WTAccountManager.h"
#include "trade/WTConfigLoader.h"
#include "trade_kit/WTEngineText.h"
#include "trade_login/WTLoginExchange.h"
#include "uikit/button.h"

using namespace wtlogin;

WTNewAccountLoginController::WTNewAccountLoginController(int32_t loginType, WTTextList accountTypeCodes)
    : _LoginType(loginType), accountTypeCodes_(std::move(accountTypeCodes)) {
    // Both requesters are set up alike, because a login sent on trade_ may have to wait for a
    // handshake made on exchange_.
    UseLoginTimings(trade_);
    UseLoginTimings(exchange_);
    TakeUnknownKeys(trade_);
    TakeUnknownKeys(exchange_);
}

// The exchange and the notification center know this controller by its address, so both must let
// go of it before the address becomes invalid. An alert still open loses its delegate for the same
// reason.
WTNewAccountLoginController::~WTNewAccountLoginController() {
    WTLoginExchange::Instance().cancel(this);
    ns::NotificationCenter::Default().removeObserver(this);
    if (_LoginMsg) _LoginMsg->setDelegate({});
}

void WTNewAccountLoginController::loadViewConfig() {
    WTConfigLoader config;
    _HideTraderNameField = config.hideLoginTraderName();
    _HideDepartmetField = config.hideLoginDepartment();
}

// Rows are placed from top to bottom by the cursor y. The lambdas capture y by reference, so a
// label and a field made between two calls of next() share one row. loadViewConfig has to run
// first, as its two flags decide which rows take up space.
void WTNewAccountLoginController::loadView() {
    loadViewConfig();
    setTitle("新账号登录");
    auto root = wtlogin::ScreenView();
    auto me = std::static_pointer_cast<WTNewAccountLoginController>(ns::self(this));
    ns::Weak<WTTextFieldDelegate> wtDelegate = me;
    ns::Weak<ui::TextFieldDelegate> delegate = me;
    const auto font = cg::Font::systemFont(RowFontSize());
    double y = kRowTop;
    auto rowFrame = [&](double x, double w) { return cg::Rect(x, y, w, kRowHeight); };
    auto label = [&](const char* text) {
        auto l = RowLabel(text, rowFrame(kLabelX, kLabelWidth), font);
        root->addSubview(l);
        return l;
    };
    auto plain = [&](const cg::FontRef& f) {
        auto field = RowField(rowFrame(kFieldX, kFieldWidth), f, ui::TextBorderStyle::Bezel, delegate);
        root->addSubview(field);
        return field;
    };
    auto secret = [](ui::TextField& f) {
        f.setSecureTextEntry(true);
        f.setKeyboardType(ui::KeyboardType::NumberPad);
        f.setReturnKeyType(ui::ReturnKeyType::Done);
        f.setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    };
    auto next = [&] { y += kRowHeight + kLineSpace; };

    auto traderLabel = label("券商：");
    _TraderTextField = plain(font);
    // A hidden row is still created, since viewDidLoad sets its text and currentAccount reads the
    // department from it. Skipping next() lets the following row take its place: with both rows
    // hidden, the account type stands at kRowTop.
    if (_HideTraderNameField) {
        traderLabel->setHidden(true);
        _TraderTextField->setHidden(true);
    } else {
        next();
    }
    auto departmentLabel = label("营业部：");
    _DepartmentTextField = plain(font);
    if (_HideDepartmetField) {
        departmentLabel->setHidden(true);
        _DepartmentTextField->setHidden(true);
    } else {
        next();
    }
    label("账号类型：");
    _AccountTypeTextField = DropDownField(rowFrame(kFieldX, kFieldWidth), font, wtDelegate);
    _AccountTypeTextField->setBorderStyle(ui::TextBorderStyle::Bezel);
    root->addSubview(_AccountTypeTextField);
    next();
    label("账号：");
    _AccountTextField = plain(font);
    _AccountTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    _AccountTextField->setReturnKeyType(ui::ReturnKeyType::Done);
    _AccountTextField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    _AccountTextField->setPlaceholder("请填写登录账号");
    // Centres the 18-point box in its row: in a row 30 high it would start (30 - 18) / 2 = 6 below
    // the top.
    _RecordAccountBtn = ui::Button::buttonWithType(ui::ButtonType::Custom,
                                                   cg::Rect(kRandomCodeX, y + (kRowHeight - 18) / 2, 18, 18));
    _RecordAccountBtn->setImage(TradeImage("Btn_Selecter_unSelected.png"), ui::ControlStateNormal);
    _RecordAccountBtn->setImage(TradeImage("Btn_Selecter_Selected.png"), ui::ControlStateSelected);
    // Remembering is on from the start, so an account is stored unless the customer unticks the
    // box.
    _RecordAccountBtn->setSelected(true);
    // The controller owns the buttons and the buttons own these handlers. A strong reference here
    // would form a cycle that keeps the controller alive.
    ns::Weak<WTNewAccountLoginController> weak = me;
    _RecordAccountBtn->addTarget(
        this,
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->isRecordAccountAction();
        },
        ui::ControlEventTouchUpInside);
    root->addSubview(_RecordAccountBtn);
    auto remember = std::make_shared<ui::Label>(cg::Rect(kRandomCodeX + 18, y + (kRowHeight - 18) / 2, 120, 18));
    remember->setText("记住账号");
    remember->setTextColor(cg::kWhite);
    remember->setBackgroundColor(cg::kClear);
    remember->setFont(cg::Font::systemFont(12));
    root->addSubview(remember);
    next();
    label("密码：");
    _PasswordTextField = plain(font);
    secret(*_PasswordTextField);
    next();
    // From here on y no longer moves, so both check-code rows and the login button start on the
    // same line. layoutSubviews, called at the end of viewDidLoad, hands them to
    // LayoutCheckCodeRows to be arranged for the login type.
    _CheckCodeTypeLab = label("验证类型：");
    _CheckCodeTypeTextField = DropDownField(rowFrame(kFieldX, kFieldWidth), font, wtDelegate);
    _CheckCodeTypeTextField->setBorderStyle(ui::TextBorderStyle::Bezel);
    root->addSubview(_CheckCodeTypeTextField);
    _CheckCodeLab = label("验证码：");
    const auto helvetica = cg::Font::withName("Helvetica", RowFontSize());
    _CheckCodeTextField = plain(helvetica);
    secret(*_CheckCodeTextField);
    _RandomCheckCodeLab = std::make_shared<ui::Label>(rowFrame(kRandomCodeX, kRandomCodeWidth));
    _RandomCheckCodeLab->setFont(helvetica);
    _RandomCheckCodeLab->setTextColor(cg::kWhite);
    _RandomCheckCodeLab->setBackgroundColor(cg::kClear);
    root->addSubview(_RandomCheckCodeLab);

    _LoginBtn = ui::Button::buttonWithType(ui::ButtonType::RoundedRect, cg::Rect((kScreenWidth - 80) / 2, y, 80, 30));
    _LoginBtn->setTitle("登录", ui::ControlStateNormal);
    _LoginBtn->addTarget(
        this,
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->newAccountloginAction();
        },
        ui::ControlEventTouchUpInside);
    root->addSubview(_LoginBtn);
    setView(root);
}

// Needs the fields loadView made: the two lists take their widths from them, and the texts are
// written into them.
void WTNewAccountLoginController::viewDidLoad() {
    auto me = std::static_pointer_cast<WTNewAccountLoginController>(ns::self(this));
    _AccountTypeSelecter = MakeStringList(_AccountTextField->bounds().width(), ns::Weak<WTTableViewPopoverDelegate>(me));
    _CheckCodeTypeSelecter =
        MakeStringList(_CheckCodeTypeTextField->bounds().width(), ns::Weak<WTTableViewPopoverDelegate>(me));
    // Account types: the codes of reply 12011 that have a name, in reply order.
    accountTypes_.clear();
    std::vector<std::string> names;
    for (const auto& code : accountTypeCodes_) {
        auto name = TradeHelper::Instance().getAccountSupport({code});
        // A code without a name is left out of both lists, which therefore stay in step. Three
        // codes whose second has no name give two entries, the first and the third.
        if (name.empty()) continue;
        accountTypes_.emplace_back(code, name.front());
        names.push_back(name.front());
    }
    _AccountTypeSelecter.list->setContentData(names);
    auto entry = CurrentPhoneEntry();
    _TraderTextField->setText(entry ? entry->qsname : "");
    // The branch shown is read in the same way as the one currentAccount stores: PARAM12057 first,
    // and BranchCode() when that yields no text.
    const std::string branch =
        ns::readCString(PARAM12057, sizeof PARAM12057, ns::Encoding::GB18030).value_or(BranchCode());
    _DepartmentTextField->setText(BranchNameOf(branch));
    _AccountTypeTextField->setText(names.empty() ? "" : names.front());
    // The first named type is preselected, but no leading letter is demanded yet. The letter is
    // set when a type is picked from the list.
    _AccountDefaultCharacter.clear();
    if (_LoginType == 4) configureCheckCodeType();
    layoutSubviews();
}

// The two arrays are paired by index, and the first matching code decides. A code found at index 2
// while there are just two names gives the fallback, as an unknown code does.
std::string WTNewAccountLoginController::BranchNameOf(const std::string& code) {
    const auto& e = WTEngine();
    for (size_t i = 0; i < e.DepartArray1005.size(); ++i)
        if (e.DepartArray1005[i] == code) return i < e.Array1006.size() ? e.Array1006[i] : "证券交易中心";
    return "证券交易中心";
}

// Callbacks may still arrive after this, so methods that use these fields test them for null:
// login fails, layoutSubviews returns, and isSaveAccountData answers false.
void WTNewAccountLoginController::viewDidUnload() {
    _TraderTextField.reset();
    _DepartmentTextField.reset();
    _AccountTypeTextField.reset();
    _AccountTextField.reset();
    _PasswordTextField.reset();
    _CheckCodeTypeLab.reset();
    _CheckCodeTypeTextField.reset();
    _CheckCodeLab.reset();
    _CheckCodeTextField.reset();
    _RandomCheckCodeLab.reset();
    _LoginBtn.reset();
    _RecordAccountBtn.reset();
}

void WTNewAccountLoginController::observeAccountField(bool on) {
    auto& center = ns::NotificationCenter::Default();
    // Removing first keeps repeated calls from stacking up observers, so switching on twice still
    // gives one call per change.
    center.removeObserver(this, ui::kTextFieldTextDidChangeNotification, nullptr);
    if (!on || !_AccountTextField) return;
    ns::Weak<WTNewAccountLoginController> weak = std::static_pointer_cast<WTNewAccountLoginController>(ns::self(this));
    center.addObserver(this, ui::kTextFieldTextDidChangeNotification, _AccountTextField.get(),
                       [weak](const ns::Notification&) {
                           if (auto s = weak.lock()) s->accountTextDidChange();
                       });
}

void WTNewAccountLoginController::viewWillAppear(bool) {
    trade_.appear();
    exchange_.appear();
    observeAccountField(true);
}

// Leaves nothing running that could report to a screen no longer shown. sessionEnded_ is kept on
// purpose of the next tap: after a return to this screen it still starts with a handshake.
void WTNewAccountLoginController::viewWillDisappear(bool) {
    // The flag is cleared as it is read, so a second call cannot give up the same login again. A
    // login already answered has cleared it and is not given up.
    if (std::exchange(loginAwaited_, false)) GiveUpLogin();  // nobody would take its answer
    // The cancelled handshake will not reach handshakeDone, and a flag left set would make
    // newAccountloginAction ignore later taps.
    handshaking_ = false;
    afterKey_ = nullptr;
    WTLoginExchange::Instance().cancel(this);
    trade_.disappear();
    exchange_.disappear();
    observeAccountField(false);
}

void WTNewAccountLoginController::willRotateToInterfaceOrientation(int, double) {
    CloseStringList(_AccountTypeSelecter, false);
}

std::string WTNewAccountLoginController::getRandomCode() const { return WTAccountManager::getRandomCheckCode(4); }

void WTNewAccountLoginController::configureCheckCodeType() {
    ConfigureCheckCodeKinds(_CheckCodeTypeSelecter, *_CheckCodeTypeTextField, _CheckCodeType);
}

void WTNewAccountLoginController::selectNewCheckCodeType(const std::string& title) {
    // The rows are laid out again just when SelectCheckCodeKind answers true, because a layout
    // also brings a new random code.
    if (SelectCheckCodeKind(title, *_CheckCodeTypeTextField, _CheckCodeType)) layoutSubviews();
}

void WTNewAccountLoginController::layoutSubviews() {
    // The login button is the last control loadView creates, so its presence stands for a complete
    // form.
    if (!_LoginBtn) return;
    // Each call generates a new random code. No copy of it is kept here: newAccountloginAction
    // compares the input with the text of _RandomCheckCodeLab.
    LayoutCheckCodeRows({_PasswordTextField.get(), _CheckCodeTypeLab.get(), _CheckCodeTypeTextField.get(),
                         _CheckCodeLab.get(), _CheckCodeTextField.get(), _RandomCheckCodeLab.get(), _LoginBtn.get()},
                        _LoginType, _CheckCodeType, getRandomCode());
}

// Searches by the displayed name, so if two codes share a name the earlier one in the reply is
// returned. Callers turn a missing code into an empty string.
std::optional<std::string> WTNewAccountLoginController::typeCodeOfTypeName(const std::string& name) const {
    for (const auto& [code, n] : accountTypes_)
        if (n == name) return code;
    return std::nullopt;
}

void WTNewAccountLoginController::isRecordAccountAction() {
    if (_RecordAccountBtn) _RecordAccountBtn->setSelected(!_RecordAccountBtn->isSelected());
}

bool WTNewAccountLoginController::isSaveAccountData() const { return _RecordAccountBtn && _RecordAccountBtn->isSelected(); }

void WTNewAccountLoginController::accountTextDidChange() {
    // Reacts to the customer's typing, not to texts set by code while the field is not being
    // edited.
    if (!_AccountTextField || !_AccountTextField->isEditing()) return;
    const std::string& text = _AccountTextField->text();
    const std::string& letter = _AccountDefaultCharacter;
    // An account of a type with a letter begins with that letter.
    if (text.empty() || (!letter.empty() && text.compare(0, letter.size(), letter) != 0)) {
        // The observer is off while the text is replaced, so that this change does not call the
        // method again.
        observeAccountField(false);
        _AccountTextField->setText(letter);
        observeAccountField(true);
    }
}

// ---- login ------------------------------------------------------------------------------------------------

void WTNewAccountLoginController::fail() {
    // The password kept for enabling and a request waiting for a new key are dropped before the
    // delegate hears of the failure, so neither can leak into the next attempt.
    enablingPassword_.clear();
    afterKey_ = nullptr;
    if (auto d = delegate()) d->newAccountFailedLogin(this);
}

// Runs the checks that need no server, from missing input to a missing phone entry. Each one that
// fails shows its notice and returns before the delegate has been told of a login, so fail is not
// called for it.
void WTNewAccountLoginController::newAccountloginAction() {
    if (!_AccountTextField || !_PasswordTextField) return;
    const std::string accountText = _AccountTextField->text(), passwordText = _PasswordTextField->text();
    if (accountText.empty() || passwordText.empty()) {
        Notice("  交易账号，交易密码都必须填写。", "返回");
        return;
    }
    if (hasCheckCode() && _CheckCodeTextField->text().empty()) {
        Notice("  验证码必须填写。", "返回");
        return;
    }
    // Only for this login type and kind is the code compared on the device, as an exact text
    // match. In the other cases with a check code it just has to be filled in, and goes out with
    // the request.
    if (_LoginType == 4 && _CheckCodeType == 0 && _CheckCodeTextField->text() != _RandomCheckCodeLab->text()) {
        Notice("  验证码填写错误。", "取消");
        return;
    }
    auto entry = CurrentPhoneEntry();
    if (!entry) {
        Notice("  未找到该券商的手机验证信息，请重新验证。", "返回");
        return;
    }
    // Both tests are needed: during a handshake the traffic is on exchange_, so trade_ may not be
    // busy although a login is already under way.
    if (trade_.busy() || handshaking_) return;  // the login sent waits for its answer
    // No request waits in afterKey_ on this path, so handshakeDone goes on to login, which reads
    // the fields.
    if (sessionEnded_) return shakeHandsAgain();
    login();
}

void WTNewAccountLoginController::login() {
    auto entry = CurrentPhoneEntry();
    // Tested again because login may run long after the tap, when the handshake is done. The phone
    // entry or the view can be gone by then.
    if (!entry || !_AccountTextField || !_PasswordTextField) return fail();
    // After a handshake the delegate hears this a second time for one tap, as shakeHandsAgain has
    // told it already. It must bear the repeated call.
    if (auto d = delegate()) d->newAccountWillLogin(this);
    const std::string accountText = _AccountTextField->text(), passwordText = _PasswordTextField->text();
    const std::string phone = UTF8Field(entry->mobile, 100);
    const std::string branch = BranchCode();
    // A type name with no code does not stop the login; the field is then made from an empty text.
    const std::string typeCode = GBField(typeCodeOfTypeName(_AccountTypeTextField->text()).value_or(""), 20);
    const std::string account = GBField(accountText, 100), password = GBField(passwordText, 100);
    const std::string codeKind = CheckCodeKindValue(_LoginType, _CheckCodeType),
                      code = CheckCodeValue(_LoginType, _CheckCodeTextField->text());
    // The values are captured as copies, so a request sent again after a new handshake is the same
    // one, even if the customer has edited the fields meanwhile.
    WTRequest request{.send = [=] {
                          return WTEngine().request11100(password, branch, account, "15", phone, typeCode, account,
                                                         codeKind, code, "", "1", 1);
                      },
                      .onReply =
                          [this](const WTOutcome&) {
                              // Cleared before anything else: the delegate may close this screen
                              // in response, and viewWillDisappear would otherwise give up a login
                              // that has been answered.
                              loginAwaited_ = false;
                              // When EndLoginAcceptedAway answers true, the accepted login ends as
                              // a failure, and no account is stored for it.
                              if (EndLoginAcceptedAway()) return fail();
                              didEndLogin();
                          },
                      .onRefusal =
                          [this, account, password](const WTOutcome& refusal) {
                              loginAwaited_ = false;
                              // The account and password go on in the form they were sent in, so
                              // an enabling request names the same account as the login did.
                              loginRefused(refusal, account, password);
                          },
                      .onNoAnswer =
                          [this] {
                              loginAwaited_ = false;
                              fail();
                          },
                      .showsRefusal = false};
    loginSent(SendKeyedAgainOnce([this](WTRequest r) { return trade_.send(std::move(r)); }, std::move(request),
                                 [this](std::function<bool()> again) {
                                     // again() reports whether it could send, just as the first
                                     // attempt does, so passing it to loginSent gives both the
                                     // same notice and the same flag.
                                     keyAgainFor([this, again] { loginSent(again()); });
                                 }));
}

// Keeps loginAwaited_ in step with the sending, which viewWillDisappear relies on. A request that
// could not be sent gets no callback, so it is told and failed here.
void WTNewAccountLoginController::loginSent(bool sent) {
    loginAwaited_ = sent;
    if (sent) return;
    Notice("  登录请求无法发送。", "返回");
    fail();
}

void WTNewAccountLoginController::keyAgainFor(std::function<void()> sendAgain) {
    // The server could not read the request (the login, the enabling): it no longer knows the key it went under (it
    // restarted since the handshake), so nothing of it was carried out. As at a first login, the handshake goes, then
    // the same request.
    loginAwaited_ = false;
    sessionEnded_ = true;
    // Must be stored before shakeHandsAgain, which can reach handshakeDone at once when the
    // handshake cannot be sent. fail then drops it.
    afterKey_ = std::move(sendAgain);
    shakeHandsAgain();
}

// Sets the flag and never clears it, so a refusal without a session end does not hide an earlier
// one. handshakeDone clears it once a new key is made.
void WTNewAccountLoginController::sessionMayHaveEnded(const WTOutcome& refusal) {
    if (refusal.sessionEnded) sessionEnded_ = true;
}

void WTNewAccountLoginController::shakeHandsAgain() {
    if (auto d = delegate()) d->newAccountWillLogin(this);
    // Set before sending, so that handshakeDone finds it in place whether it is called by the
    // exchange or directly below.
    handshaking_ = true;
    ns::Weak<WTNewAccountLoginController> weak =
        std::static_pointer_cast<WTNewAccountLoginController>(ns::self(this));
    const bool sent = WTLoginExchange::Instance().keyWithVerifiedPhone(exchange_, this, [weak](bool keyed) {
        if (auto s = weak.lock()) s->handshakeDone(keyed);
    });
    // With nothing sent no callback will come. The direct call clears handshaking_ and fails the
    // login, where the form would otherwise wait for good.
    if (!sent) handshakeDone(false);
}

void WTNewAccountLoginController::handshakeDone(bool keyed) {
    handshaking_ = false;
    if (!keyed) return fail();  // told; the next tap shakes hands again
    sessionEnded_ = false;
    // Taken out before it runs, so that the member is free if the request sent again asks for
    // another key, and a later tap does not repeat an old request.
    const std::function<void()> again = std::exchange(afterKey_, nullptr);
    // As after the saved-account login's handshake: the phone's account check goes first.
    if (auto entry = CurrentPhoneEntry()) {
        ns::Weak<WTNewAccountLoginController> weak =
            std::static_pointer_cast<WTNewAccountLoginController>(ns::self(this));
        // The login follows without waiting for this check. A refusal of it merely notes an ended
        // session for the next tap and does not stop the login.
        WTLoginExchange::Instance().checkPhoneOfLogin(exchange_, this, entry->mobile, entry->password,
                                                      [weak](const WTOutcome& refusal) {
                                                          if (auto s = weak.lock()) s->sessionMayHaveEnded(refusal);
                                                      });
    }
    // A waiting request goes again with its captured values; without one, login builds a new
    // request from the fields.
    if (again) again();
    else login();
}

void WTNewAccountLoginController::loginRefused(const WTOutcome& refusal, const std::string& account,
                                               const std::string& password) {
    sessionMayHaveEnded(refusal);
    // The error code of tag 1459 only (the outcome's code falls back on 21008); the slot holds this refusal's
    // while it is told.
    if (refusal.sessionEnded || WTEngine().STR1459 != "1") {
        WTShowRefusal(refusal.words);
        fail();
        return;
    }
    // Error code "1": the account may be enabled for entrust trading.
    enablingAccount_ = account;
    enablingPassword_ = password;
    // Held so that the click handler can tell this alert from others by its address.
    _LoginMsg = std::make_shared<ui::AlertView>(
        "提示信息", refusal.words,
        ns::Weak<ui::AlertViewDelegate>(std::static_pointer_cast<WTNewAccountLoginController>(ns::self(this))), "取消",
        std::vector<std::string>{"确定"});
    _LoginMsg->show();
}

ns::Ref<WTAccount> WTNewAccountLoginController::currentAccount() const {
    auto entry = CurrentPhoneEntry();
    auto account = std::make_shared<WTAccount>();
    WTAccount& a = *account;
    // Read from the form at the time of the call, with blanks for fields that are gone. The text
    // is the one typed, not the encoded form that went to the server.
    a.accountID = _AccountTextField ? _AccountTextField->text() : "";
    a.accountType = _AccountTypeTextField ? _AccountTypeTextField->text() : "";
    a.accountTypeCode = typeCodeOfTypeName(a.accountType).value_or("");
    // A phone he was told is not kept (held for this run only) is saved with no account either: the account's next
    // login asks for the verification, as he read.
    if (entry && PhoneKept(*entry)) {
        a.phoneNumber = entry->mobile;
        a.verifyCode = entry->password;
    }
    a.traderName = entry ? entry->qsname : "";
    a.departmentName = _DepartmentTextField ? _DepartmentTextField->text() : "";
    // The branch the login was sent with.
    a.departmentCode = ns::readCString(PARAM12057, sizeof PARAM12057, ns::Encoding::GB18030).value_or(BranchCode());
    return account;
}

void WTNewAccountLoginController::holdPhoneForTheAccount() const {
    // Until the next start the phone held for the run serves this account's logins, as a kept one would.
    HoldPhoneFor(CurrentPhoneEntry(), *currentAccount());
}

void WTNewAccountLoginController::saveCurrentAccount() {
    const ns::Ref<WTAccount> account = currentAccount();
    const WTAccount& a = *account;
    // The account with its group and as the last used one: one write, taken whole or not at all.
    WTAccountManager accounts;
    if (accounts.addLatestUsedAccount(a)) {
        // Written, and still not among the saved accounts: its number is saved under another type. He is told, so that
        // he does not take that record for his at the next login.
        if (!accounts.isSavedAccount(a)) NotSaved(kAccountNumberNotSaved);
        return;
    }
    // Nothing of it was written. He is told what the disk holds: an account saved at an earlier login stays saved, and
    // only which account the next login shows first may differ from what he expects.
    if (!accounts.isSavedAccount(a)) NotSaved(kAccountNotSaved);
    else if (!accounts.showsFirst(a)) NotSaved(kLatestNotSaved);
}

void WTNewAccountLoginController::didEndLogin() {
    // Holding the phone and saving come before the delegate is told, because both read the form
    // and the delegate may take the screen down.
    holdPhoneForTheAccount();
    if (isSaveAccountData()) saveCurrentAccount();
    if (auto d = delegate()) d->newAccountDidLogin(this);
}

void WTNewAccountLoginController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (&alert != _LoginMsg.get()) return;
    // The alert is not used after this, since the member may have held its last reference.
    _LoginMsg.reset();
    if (index == 0) {
        fail();
        return;
    }
    // The login was refused: its password stays only with the enabling request, until that is answered.
    auto entry = CurrentPhoneEntry();
    // enablingSent(false) shows the notice and calls fail, which also clears the password that has
    // not been moved yet.
    if (!entry) return enablingSent(false);
    // The account is the one that was refused, not what the field says now. Moving the password
    // into the request leaves the member empty while the answer is awaited.
    WTRequest request{.send = [phone = UTF8Field(entry->mobile, 100), branch = BranchCode(), account = enablingAccount_,
                               password = std::exchange(enablingPassword_, {})] {
                          return WTEngine().request12120("15", "0", phone, branch, account, password);
                      },
                      .onReply =
                          [this](const WTOutcome& reply) {
                              auto alert = std::make_shared<ui::AlertView>("提示信息", WTReplyText(reply, 1208),
                                                                           ns::Weak<ui::AlertViewDelegate>(), "返回");
                              alert->show();
                              // The account is kept just as after a login, but it is not logged
                              // in: the delegate gets didEnableEntrustTrade instead of
                              // newAccountDidLogin.
                              holdPhoneForTheAccount();
                              if (isSaveAccountData()) saveCurrentAccount();
                              if (auto d = delegate()) d->didEnableEntrustTrade(this);
                          },
                      .onRefusal =
                          [this](const WTOutcome& refusal) {
                              WTShowRefusal(refusal.words);
                              // Noted before fail hands control to the delegate, so that the next
                              // tap on the login button starts with a handshake if the session has
                              // ended.
                              sessionMayHaveEnded(refusal);
                              fail();
                          },
                      .onNoAnswer = [this] { fail(); },
                      .showsRefusal = false};
    enablingSent(SendKeyedAgainOnce([this](WTRequest r) { return trade_.send(std::move(r)); }, std::move(request),
                                    [this](std::function<bool()> again) {
                                        keyAgainFor([this, again] { enablingSent(again()); });
                                    }));
}

// Unlike loginSent this sets no flag, so leaving the screen while an enabling request is out does
// not call GiveUpLogin.
void WTNewAccountLoginController::enablingSent(bool sent) {
    if (sent) return;
    Notice("  开通请求无法发送。", "返回");
    fail();
}

// ---- fields and lists -------------------------------------------------------------------------------------

bool WTNewAccountLoginController::textFieldShouldBeginEditing(ui::TextField& field) {
    // These four texts come from the configuration, the replies or the lists. Refusing to edit
    // them keeps the account type to a name that typeCodeOfTypeName can look up.
    return &field != _TraderTextField.get() && &field != _DepartmentTextField.get() &&
           &field != _AccountTypeTextField.get() && &field != _CheckCodeTypeTextField.get();
}

// The return key leads from the account to the password, and from the password or the check code
// straight to the login with its usual checks.
bool WTNewAccountLoginController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    if (&field == _AccountTextField.get()) {
        if (_PasswordTextField) _PasswordTextField->becomeFirstResponder();
    } else if (&field == _PasswordTextField.get() || &field == _CheckCodeTextField.get()) {
        newAccountloginAction();
    }
    return true;
}

void WTNewAccountLoginController::textField(WTTextField& field, int clickedButton) {
    if (clickedButton != 2) return;
    if (&field == _AccountTypeTextField.get()) OpenStringList(_AccountTypeSelecter, field, ui::PopoverArrowDirectionUp);
    else if (&field == _CheckCodeTypeTextField.get())
        OpenStringList(_CheckCodeTypeSelecter, field, ui::PopoverArrowDirectionAny);
}

void WTNewAccountLoginController::popoverTableViewController_didSelectString(WTTableViewPopoverController& list,
                                                                             const std::string& string) {
    if (&list == _AccountTypeSelecter.list.get()) {
        _AccountTypeTextField->setText(string);
        CloseStringList(_AccountTypeSelecter, true);
        // The letter is stored before the text is set, so a change notice caused by setText is
        // checked against the new type. What was typed is replaced: for a type with the letter
        // "A", "123" becomes "A"; for a type without one the field is emptied.
        _AccountDefaultCharacter = WTAccountManager::getFirstCharOfAccountType(string).value_or("");
        _AccountTextField->setText(_AccountDefaultCharacter);
    } else if (&list == _CheckCodeTypeSelecter.list.get()) {
        selectNewCheckCodeType(string);
        CloseStringList(_CheckCodeTypeSelecter, true);
    }
}
