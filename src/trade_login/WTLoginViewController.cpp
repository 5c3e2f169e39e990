#include "trade_login/WTLoginViewController.h"

#include <utility>

#include "foundation/log.h"
#include "graphics/font.h"
#include "quote/WTTrader.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTTradeEngineDisplay.h"
#include "trade/WTAccountManager.h"
#include "trade/WTConfigLoader.h"
#include "trade_login/WTTraderDirectory.h"
#include "trade_kit/WTEngineText.h"
#include "uikit/button.h"

using namespace wtlogin;

WTLoginViewController::WTLoginViewController() {
    UseLoginTimings(exchange_);
    UseLoginTimings(trade_);
    TakeUnknownKeys(exchange_);
    TakeUnknownKeys(trade_);
}

WTLoginViewController::~WTLoginViewController() { WTLoginExchange::Instance().cancel(this); }

void WTLoginViewController::loadViewConfig() {
    WTConfigLoader config;
    _HideTraderNameField = config.hideLoginTraderName();
    _HideDepartmetField = config.hideLoginDepartment();
}

void WTLoginViewController::loadView() {
    loadViewConfig();
    setTitle("账号登录");
    auto root = wtlogin::ScreenView();
    auto me = std::static_pointer_cast<WTLoginViewController>(ns::self(this));
    ns::Weak<WTTextFieldDelegate> wtDelegate = me;
    ns::Weak<ui::TextFieldDelegate> delegate = me;
    const auto font = cg::Font::withName("Helvetica", RowFontSize());
    double y = kRowTop;
    auto rowFrame = [&](double x, double w) { return cg::Rect(x, y, w, kRowHeight); };
    auto label = [&](const char* text, const cg::FontRef& f) {
        auto l = RowLabel(text, rowFrame(kLabelX, kLabelWidth), f);
        root->addSubview(l);
        return l;
    };
    auto plain = [&](const char* placeholder) {
        auto f = RowField(rowFrame(kFieldX, kFieldWidth), font, ui::TextBorderStyle::RoundedRect, delegate);
        f->setPlaceholder(placeholder);
        root->addSubview(f);
        return f;
    };
    auto next = [&] { y += kRowHeight + kLineSpace; };

    // Broker: a drop-down in the common version, where the customer may have accounts with several.
    auto traderLabel = label("券商：", font);
    if (IsCommonVersion()) {
        auto f = DropDownField(rowFrame(kFieldX, kFieldWidth), font, wtDelegate);
        root->addSubview(f);
        _TraderTextField = f;
    } else {
        _TraderTextField = plain("");
    }
    _TraderTextField->setPlaceholder("未选择券商");
    if (_HideTraderNameField) {
        traderLabel->setHidden(true);
        _TraderTextField->setHidden(true);
    } else {
        next();
    }
    auto departmentLabel = label("营业部：", font);
    _DepartmentTextField = plain("未选择营业部");
    if (_HideDepartmetField) {
        departmentLabel->setHidden(true);
        _DepartmentTextField->setHidden(true);
    } else {
        next();
    }
    label("账号类型：", font);
    _AccountTypeTextField = plain("未选择账号类型");
    next();
    label("账号：", font);
    _AccountTextField = DropDownField(rowFrame(kFieldX, kFieldWidth), font, wtDelegate);
    _AccountTextField->setPlaceholder("未选择登录账号");
    _AccountTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    root->addSubview(_AccountTextField);
    next();
    label("密码：", font);
    _PasswordTextField = plain("");
    _PasswordTextField->setSecureTextEntry(true);
    _PasswordTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    _PasswordTextField->setReturnKeyType(ui::ReturnKeyType::Done);
    _PasswordTextField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    next();

    ns::Weak<WTLoginViewController> weak = me;
    _LoginBtn = SubmitButton("登录", cg::Point(-1, y), [weak] {
        if (auto s = weak.lock()) s->loginAction();
    });
    root->addSubview(_LoginBtn);

    // The check-code rows: placed and shown by the layout of the login type.
    _CheckCodeTypeLab = label("校验类型：", cg::Font::systemFont(RowFontSize()));
    _CheckCodeTypeTextField = DropDownField(rowFrame(kFieldX, kFieldWidth), font, wtDelegate);
    root->addSubview(_CheckCodeTypeTextField);
    _CheckCodeLab = label("校验码：", font);
    _CheckCodeTextField = plain("");
    _CheckCodeTextField->setSecureTextEntry(true);
    _CheckCodeTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    _CheckCodeTextField->setReturnKeyType(ui::ReturnKeyType::Done);
    _CheckCodeTextField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    _RandomCheckCodeLab = std::make_shared<ui::Label>(rowFrame(kRandomCodeX, kRandomCodeWidth));
    _RandomCheckCodeLab->setTextColor(cg::kWhite);
    _RandomCheckCodeLab->setBackgroundColor(cg::kClear);
    _RandomCheckCodeLab->setFont(font);
    root->addSubview(_RandomCheckCodeLab);
    for (ui::View* v : std::initializer_list<ui::View*>{_CheckCodeTypeLab.get(), _CheckCodeTypeTextField.get(),
                                                        _CheckCodeLab.get(), _CheckCodeTextField.get(),
                                                        _RandomCheckCodeLab.get()})
        v->setHidden(true);
    setView(root);
}

void WTLoginViewController::viewDidLoad() {
    auto me = std::static_pointer_cast<WTLoginViewController>(ns::self(this));
    _AccountSelecter = MakeStringList(_AccountTextField->bounds().width(), ns::Weak<WTTableViewPopoverDelegate>(me));
    _TraderSelecter = MakeStringList(_TraderTextField->bounds().width(), ns::Weak<WTTableViewPopoverDelegate>(me));
    _CheckCodeTypeSelecter =
        MakeStringList(_CheckCodeTypeTextField->bounds().width(), ns::Weak<WTTableViewPopoverDelegate>(me));
}

void WTLoginViewController::viewDidUnload() {
    _TraderTextField.reset();
    _DepartmentTextField.reset();
    _AccountTypeTextField.reset();
    _AccountTextField.reset();
    _PasswordTextField.reset();
    _LoginBtn.reset();
    _CheckCodeTypeLab.reset();
    _CheckCodeTypeTextField.reset();
    _CheckCodeLab.reset();
    _CheckCodeTextField.reset();
    _RandomCheckCodeLab.reset();
}

void WTLoginViewController::fillFields() {
    if (!_TraderTextField) return;
    _TraderTextField->setText(_Account ? _Account->traderName : "");
    _DepartmentTextField->setText(_Account ? _Account->departmentName : "");
    _AccountTypeTextField->setText(_Account ? _Account->accountType : "");
    _AccountTextField->setText(_Account ? _Account->accountID : "");
    _PasswordTextField->setText("");
}

void WTLoginViewController::viewWillAppear(bool) {
    exchange_.appear();
    trade_.appear();
    WTAccountManager accounts;
    _TraderSelecter.list->setContentData(accounts.allValidGroupNames());
    _Account = WTAccountManager::latestUsedAccount();
    if (!_Account || !accounts.isSavedAccount(*_Account)) _Account = accounts.lastAccount();
    std::vector<std::string> ids;
    if (_Account)
        if (auto list = accounts.accountsOfGroup(_Account->traderName))
            for (const auto& a : *list) ids.push_back(a->accountID);
    _AccountSelecter.list->setContentData(ids);
    fillFields();
    shown_ = true;
    if (IsCommonVersion()) {
        if (auto d = delegate(); d && !d->brokerDirectorySettled()) {
            awaitingDirectory_ = true;  // brokerDirectoryDidSettle goes on
            return;
        }
        if (_Account) configureTrader(_Account->traderName);
    } else {
        configureSpecialTrader(WTConfigLoader().configTrader());
    }
    sendRequestD(_Account);
}

void WTLoginViewController::brokerDirectoryDidSettle() {
    const bool awaited = std::exchange(awaitingDirectory_, false);
    if (!shown_) return;
    // What he read of a list not had no longer holds once one came: it goes, or says what the list says.
    auto d = delegate();
    const bool listCame = d && d->brokerDirectoryCame();
    const bool toldNotFetched = listCame && _DirectoryNotice;
    if (listCame) dismissDirectoryNotice();
    if (!awaited) {
        // A list that came after the wait ended (a slow network): the account whose broker the stored list did not
        // hold, or whose stored servers could not be reached, is keyed with it now. A handshake waiting at servers the
        // list no longer names for its broker goes to those it names (the engine leaves the server it waits at, and the
        // handshake goes again on the next link). A handshake the server answered stands.
        if (!_Account) return;
        const bool moved = waitsAtMovedServers();
        if (traderKnown_ && handshake_ != Handshake::NotSent && !moved) return;
        configureTrader(_Account->traderName);
        if (moved) return;
        sendRequestD(_Account);
        if (toldNotFetched && !traderKnown_) tellBrokerUnknown();
        return;
    }
    if (_Account) configureTrader(_Account->traderName);
    sendRequestD(_Account);
    if (!loginHeld_) {
        if (toldNotFetched && !traderKnown_) tellBrokerUnknown();
        return;
    }
    // A login tapped for this handshake waits for its answer (under the veil the list's wait took down); with
    // no handshake sent it ends here, told when the list has no such broker.
    if (handshake_ == Handshake::Waiting) {
        if (d) d->delegateTradeWillLogin(this);
    } else if (!traderKnown_) {
        loginHeld_ = false;
        loginAgain_ = nullptr;
        loginEnded(false);
        tellBrokerUnknown();
    } else {
        takeHeldLogin();
    }
}

void WTLoginViewController::tellBrokerUnknown() {
    // Only a list that came can lack his broker: without one he learns that none could be had, and that a later tap
    // asks for it again.
    auto d = delegate();
    if (IsCommonVersion() && d && !d->brokerDirectoryCame()) {
        dismissDirectoryNotice();
        _DirectoryNotice = Notice(kDirectoryNotFetched, "返回");
        return;
    }
    Notice("  该账号所属券商不在券商列表中，请通过“添加账号”重新选择券商。", "返回");
}

std::optional<std::vector<std::string>> WTLoginViewController::listedServersOfAccount() const {
    auto listed = _Account ? StoredTrader(_Account->traderName) : nullptr;
    if (!listed) return std::nullopt;
    return TradeServerAddresses(*listed);
}

bool WTLoginViewController::waitsAtMovedServers() const {
    if (handshake_ != Handshake::Waiting) return false;
    const auto servers = listedServersOfAccount();
    return servers && WTEngine().leavesServerInUse(*servers);
}

bool WTLoginViewController::keyedAtMovedServers() const {
    if (handshake_ != Handshake::Keyed || WTEngine().linkUp()) return false;
    const auto servers = listedServersOfAccount();
    return servers && wtNamesTradeServers(*servers) && *servers != WTEngine().getServerAddressList();
}

void WTLoginViewController::dismissDirectoryNotice() {
    if (auto notice = std::exchange(_DirectoryNotice, nullptr)) notice->dismissWithClickedButtonIndex(0, false);
}

WTLoginViewController::LoginPhone WTLoginViewController::loginPhoneOf(const WTAccount& account) {
    // A phone of its broker verified in this run that the device did not keep (he read that the next start asks for
    // its verification) serves the run: his account, saved without it, or with an older code of that number; not
    // another customer's.
    for (const auto& entry : WTEngine().MobileAccountArray)
        if (entry && HeldPhoneServes(*entry, account)) return {entry->mobile, entry->password};
    return {account.phoneNumber, account.verifyCode};
}

void WTLoginViewController::viewWillDisappear(bool) {
    shown_ = false;
    loginHeld_ = false;
    loginAgain_ = nullptr;
    CloseStringList(_AccountSelecter, false);
    CloseStringList(_TraderSelecter, false);
    CloseStringList(_CheckCodeTypeSelecter, false);
    if (trade_.busy()) GiveUpLogin();  // nobody would take its answer
    trade_.disappear();
    exchange_.disappear();
    WTLoginExchange::Instance().cancel(this);
}

std::string WTLoginViewController::getRandomCode() const { return WTAccountManager::getRandomCheckCode(4); }

void WTLoginViewController::configureTrader(const std::string& name) {
    int position = -1;
    auto trader = StoredTrader(name, &position);
    traderKnown_ = trader != nullptr;
    if (!trader) {
        ns::Log("broker %s of the saved account is not in the broker list", name.c_str());
        return;
    }
    UseTradeServersOf(*trader);
    // The broker's own phone entry (by name, made when it has none).
    SelectPhoneEntry(trader->name);
    configureLoginView(trader, false);
}

void WTLoginViewController::configureSpecialTrader(const ns::Ref<WTTrader>& trader) {
    traderKnown_ = true;
    configureLoginView(trader, false);
    if (trader && _TraderTextField) _TraderTextField->setText(trader->name);
}

void WTLoginViewController::configureLoginView(const ns::Ref<WTTrader>& trader, bool) {
    ns::Log("LoginType: %d", trader && trader->attributeList ? trader->attributeList->intForKey("5") : 0);
    _LoginType = LoginTypeOf(trader.get());
    if (_LoginType == 4) configureCheckCodeType();
    layoutSubviews();
}

void WTLoginViewController::configureCheckCodeType() {
    ConfigureCheckCodeKinds(_CheckCodeTypeSelecter, *_CheckCodeTypeTextField, _CheckCodeType);
}

void WTLoginViewController::selectNewCheckCodeType(const std::string& title) {
    if (SelectCheckCodeKind(title, *_CheckCodeTypeTextField, _CheckCodeType)) layoutSubviews();
}

void WTLoginViewController::layoutSubviews() {
    if (!_LoginBtn) return;
    LayoutCheckCodeRows({_PasswordTextField.get(), _CheckCodeTypeLab.get(), _CheckCodeTypeTextField.get(),
                         _CheckCodeLab.get(), _CheckCodeTextField.get(), _RandomCheckCodeLab.get(), _LoginBtn.get()},
                        _LoginType, _CheckCodeType, getRandomCode());
}

void WTLoginViewController::selectNewAccount(const std::string& accountID) {
    WTAccountManager accounts;
    if (_TraderTextField)
        if (auto list = accounts.accountsOfGroup(_TraderTextField->text()))
            for (const auto& a : *list)
                if (a->accountID == accountID) {
                    _Account = a;
                    fillFields();
                    break;
                }
    sendRequestD(_Account);
}

void WTLoginViewController::selectNewTrader(const std::string& name) {
    WTAccountManager accounts;
    auto list = accounts.accountsOfGroup(name);
    if (list && !list->empty()) {
        _Account = list->front();
        fillFields();
        std::vector<std::string> ids;
        for (const auto& a : *list) ids.push_back(a->accountID);
        _AccountSelecter.list->setContentData(ids);
    }
    configureTrader(name);
    sendRequestD(_Account);
}

// ---- handshake -------------------------------------------------------------------------------------------

void WTLoginViewController::sendRequestD(const ns::Ref<WTAccount>& account) {
    handshake_ = Handshake::None;
    handshakeError_.clear();
    if (!account || awaitingDirectory_) return;
    // Without the broker's servers there is nobody to shake hands with.
    if (IsCommonVersion() && !traderKnown_) return;
    handshake_ = Handshake::Waiting;
    ns::Weak<WTLoginViewController> weak = std::static_pointer_cast<WTLoginViewController>(ns::self(this));
    const LoginPhone phone = loginPhoneOf(*account);
    WTLoginExchange::Instance().requestD(exchange_, this, UTF8Field(account->traderName, 100), 0,
                                         UTF8Field(phone.number, 100), phone.code, 2,
                                         {.onReply =
                                              [weak](const WTOutcome& result) {
                                                  if (auto s = weak.lock()) s->handshakeDone(result);
                                              },
                                          .onNoAnswer =
                                              [weak] {
                                                  auto s = weak.lock();
                                                  if (!s) return;
                                                  s->handshake_ = Handshake::Unreachable;
                                                  s->handshakeError_ = kTimeoutMessage;
                                                  s->offerRetry();
                                                  s->takeHeldLogin();
                                              },
                                          .showsTimeout = false});
}

void WTLoginViewController::shakeHandsAgain() {
    if (IsCommonVersion()) {
        // The broker's servers may have moved since the list in use came: the newest list first.
        if (auto d = delegate(); d && d->refreshBrokerDirectory()) {
            handshake_ = Handshake::None;
            awaitingDirectory_ = true;  // brokerDirectoryDidSettle goes on
            return;
        }
        if (_Account) configureTrader(_Account->traderName);
    }
    sendRequestD(_Account);
}

void WTLoginViewController::handshakeDone(const WTOutcome& result) {
    if (handshake_ != Handshake::Waiting) return;
    handshakeResult(result);
    takeHeldLogin();
}

void WTLoginViewController::holdLogin() {
    if (!std::exchange(loginHeld_, true))
        if (auto d = delegate()) d->delegateTradeWillLogin(this);
}

void WTLoginViewController::takeHeldLogin() {
    if (!std::exchange(loginHeld_, false)) return;
    const std::function<bool()> again = std::exchange(loginAgain_, nullptr);
    if (handshake_ != Handshake::Keyed) loginEnded(false);
    else if (again) loginSent(again());
    else loginAction();
}

void WTLoginViewController::handshakeResult(const WTOutcome& result) {
    if (result.kind == WTOutcome::Kind::NotSent) {
        // No trade server to shake hands with: an outage, not a bad phone. Told once, in the place the
        // engine's network alert shares; the login tap shakes hands again.
        handshake_ = Handshake::NotSent;
        handshakeError_ = "  " + result.words;
        WTShowLinkFailure(result.words);
        notSentTold_ = result.words;
        return;
    }
    if (result.kind == WTOutcome::Kind::LinkLost) {
        // Its link ended twice before the result came: as good as no answer, told at once.
        handshake_ = Handshake::Unreachable;
        handshakeError_ = "  " + result.words;
        offerRetry();
        return;
    }
    if (result.handshake != 1) {
        // The saved phone data no longer opens a session: the login cannot go on until it is verified.
        handshake_ = Handshake::Failed;
        handshakeError_ = result.handshake == 0 ? "  通信密码错误。" : result.words;
        offerVerification();
        return;
    }
    handshake_ = Handshake::Keyed;
    // What he was told of a server the list has since replaced, or of a list that had not come, is over: his login
    // works, and no failure stands over it.
    if (!notSentTold_.empty()) WTTakeDownLinkFailure(std::exchange(notSentTold_, {}));
    dismissDirectoryNotice();
    if (!_Account) return;
    ns::Weak<WTLoginViewController> weak = std::static_pointer_cast<WTLoginViewController>(ns::self(this));
    const LoginPhone phone = loginPhoneOf(*_Account);
    WTLoginExchange::Instance().checkPhoneOfLogin(exchange_, this, phone.number, phone.code,
                                                  [weak](const WTOutcome& refusal) {
                                                      if (auto s = weak.lock()) s->sessionMayHaveEnded(refusal);
                                                  });
}

void WTLoginViewController::offer(ns::Ref<ui::AlertView>& slot, const std::string& question, const std::string& button) {
    if (slot) slot->dismissWithClickedButtonIndex(0, false);
    slot = std::make_shared<ui::AlertView>(
        "提示信息", handshakeError_ + "\n" + question,
        ns::Weak<ui::AlertViewDelegate>(std::static_pointer_cast<WTLoginViewController>(ns::self(this))), "取消",
        std::vector<std::string>{button});
    slot->show();
}

void WTLoginViewController::offerVerification() { offer(_VerifyOffer, "是否重新验证手机号码？", "验证"); }

void WTLoginViewController::offerRetry() { offer(_RetryOffer, "是否重新连接？", "重试"); }

void WTLoginViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (&alert == _RetryOffer.get()) {
        _RetryOffer.reset();
        if (index == 1 && shown_) shakeHandsAgain();
        return;
    }
    if (&alert != _VerifyOffer.get()) return;
    _VerifyOffer.reset();
    if (index != 1 || !_Account) return;
    // The popup runs the broker's own verification: the saved phone data just failed, and trying it once more
    // would only tell the same again.
    auto trader = IsCommonVersion() ? StoredTrader(_Account->traderName) : WTConfigLoader().configTrader();
    if (auto d = delegate(); d && trader) d->phoneNeedsVerification(trader, _Account);
}

// ---- login ----------------------------------------------------------------------------------------------

void WTLoginViewController::loginAction() {
    if (!_AccountTextField || !_PasswordTextField) return;
    if (_AccountTextField->text().empty() || _PasswordTextField->text().empty()) {
        Notice("  交易账号，交易密码都必须填写。", "返回");
        return;
    }
    if (awaitingDirectory_) {
        holdLogin();  // brokerDirectoryDidSettle goes on with it
        return;
    }
    if (!traderKnown_) {
        // The stored list has no such broker, and the quote server's may still be on its way (a slow network, a
        // popup opened before the quote connection could answer): the login waits for it, else is told.
        if (auto d = delegate(); d && IsCommonVersion() && d->refreshBrokerDirectory()) {
            awaitingDirectory_ = true;
            holdLogin();
            return;
        }
        tellBrokerUnknown();
        return;
    }
    if (hasCheckCode() && _CheckCodeTextField->text().empty()) {
        Notice("  验证码必须填写。", "取消");
        return;
    }
    _PasswordTextField->resignFirstResponder();
    if (_LoginType == 4 && _CheckCodeType == 0 && _CheckCodeTextField->text() != _RandomCheckCodeLab->text()) {
        Notice("  验证码填写错误。", "取消");
        return;
    }
    if (handshake_ == Handshake::Failed) {
        offerVerification();
        return;
    }
    if (handshake_ == Handshake::NotSent || handshake_ == Handshake::Ended || keyedAtMovedServers()) {
        // The server may be back, or no longer knows the key, or went with the link the key was made on while the list
        // named another: the handshake goes again (at the servers the list names), and the login follows its answer.
        holdLogin();
        shakeHandsAgain();
        if (handshake_ == Handshake::None && !awaitingDirectory_) takeHeldLogin();  // nothing went out
        return;
    }
    if (handshake_ == Handshake::Unreachable) {
        offerRetry();
        return;
    }
    if (handshake_ == Handshake::Waiting) {
        // The session is not keyed yet: a login sent now could not be read. It goes once the handshake holds.
        holdLogin();
        return;
    }
    if (!_Account || trade_.busy()) return;
    if (auto d = delegate()) d->delegateTradeWillLogin(this);
    const std::string password = GBField(_PasswordTextField->text(), 100);
    const std::string account = GBField(_AccountTextField->text(), 100);
    const ns::Ref<WTAccount> saved = _Account;
    const std::string codeKind = CheckCodeKindValue(_LoginType, _CheckCodeType),
                      code = CheckCodeValue(_LoginType, _CheckCodeTextField->text());
    const std::string phone = UTF8Field(loginPhoneOf(*saved).number, 100);
    sendLogin(saved, [=] {
        return WTEngine().request11100(password, UTF8Field(saved->departmentCode, 20), account, "15", phone,
                                       GBField(saved->accountTypeCode, 20), account, codeKind, code, "", "1", 0);
    });
}

void WTLoginViewController::sendLogin(const ns::Ref<WTAccount>& saved, WTMakeRequest login) {
    loginSent(SendKeyedAgainOnce([this](WTRequest r) { return trade_.send(std::move(r)); },
                                 WTRequest{.send = std::move(login),
                                           .onReply =
                                               [this, saved](const WTOutcome&) {
                                                   if (EndLoginAcceptedAway()) return loginEnded(false);
                                                   rememberAccount(*saved);
                                                   loginEnded(true);
                                               },
                                           .onRefusal =
                                               [this](const WTOutcome& refusal) {
                                                   WTShowRefusal(refusal.words);
                                                   sessionMayHaveEnded(refusal);
                                                   loginEnded(false);
                                               },
                                           .onNoAnswer = [this] { loginEnded(false); },
                                           .showsRefusal = false},
                                 [this](std::function<bool()> again) { keyAgainFor(std::move(again)); }));
}

void WTLoginViewController::loginSent(bool sent) {
    if (sent) return;
    Notice("  登录请求无法发送。", "返回");
    loginEnded(false);
}

void WTLoginViewController::keyAgainFor(std::function<bool()> login) {
    // The server could not read the login: it no longer knows the key it went under (it restarted since the
    // handshake), so nothing of it was carried out. As at a first login, the handshake goes, then the same login.
    handshake_ = Handshake::Ended;
    loginHeld_ = true;  // the popup waits already
    loginAgain_ = std::move(login);
    shakeHandsAgain();
    if (handshake_ == Handshake::None && !awaitingDirectory_) takeHeldLogin();  // nothing went out
}

void WTLoginViewController::sessionMayHaveEnded(const WTOutcome& refusal) {
    // The server no longer knows the session the handshake keyed (it restarted): the next login shakes hands anew.
    if (refusal.sessionEnded && handshake_ == Handshake::Keyed) handshake_ = Handshake::Ended;
}

void WTLoginViewController::rememberAccount(const WTAccount& account) {
    if (WTAccountManager::setLatestUsedAccount(account)) return;
    // Told only when the next login shows another account than this one.
    if (!WTAccountManager().showsFirst(account)) NotSaved(kLatestNotSaved);
}

void WTLoginViewController::loginEnded(bool entered) {
    auto keep = ns::self(this);
    if (auto d = delegate()) {
        if (entered) d->delegateTradeDidLogin(this);
        else d->delegateTradeFailedLogin(this);
    }
}

// ---- fields and lists -------------------------------------------------------------------------------------

bool WTLoginViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    return &field == _PasswordTextField.get() || &field == _CheckCodeTextField.get();
}

bool WTLoginViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    if (&field == _PasswordTextField.get() || &field == _CheckCodeTextField.get()) loginAction();
    return true;
}

void WTLoginViewController::textField(WTTextField& field, int clickedButton) {
    if (clickedButton != 2) return;
    if (&field == _AccountTextField.get()) OpenStringList(_AccountSelecter, field, ui::PopoverArrowDirectionUp);
    else if (&field == _TraderTextField.get()) OpenStringList(_TraderSelecter, field, ui::PopoverArrowDirectionUp);
    else if (&field == _CheckCodeTypeTextField.get())
        OpenStringList(_CheckCodeTypeSelecter, field, ui::PopoverArrowDirectionAny);
}

void WTLoginViewController::popoverTableViewController_didSelectString(WTTableViewPopoverController& list,
                                                                       const std::string& string) {
    if (&list == _AccountSelecter.list.get()) {
        selectNewAccount(string);
        CloseStringList(_AccountSelecter, true);
    } else if (&list == _TraderSelecter.list.get()) {
        selectNewTrader(string);
        CloseStringList(_TraderSelecter, true);
    } else if (&list == _CheckCodeTypeSelecter.list.get()) {
        selectNewCheckCodeType(string);
        CloseStringList(_CheckCodeTypeSelecter, true);
    }
}

void WTLoginViewController::willRotateToInterfaceOrientation(int, double) {
    CloseStringList(_AccountSelecter, false);
    CloseStringList(_TraderSelecter, false);
}
