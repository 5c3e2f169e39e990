#include "trade_login/TradeLoginPOPCtrl.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "foundation/number.h"
#include "foundation/run_loop.h"
#include "graphics/font.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/QuoteMessages.h"
#include "quote/WTTrader.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "trade/WTConfigLoader.h"
#include "trade_login/WTCheckCodeSettingViewController.h"
#include "trade_login/WTDeleteAccountViewController.h"
#include "trade_login/WTDepartmentSelecterController.h"
#include "trade_login/WTLoginExchange.h"
#include "trade_login/WTLoginSupport.h"
#include "trade_login/WTLoginViewController.h"
#include "trade_login/WTNewAccountLoginController.h"
#include "trade_login/WTTraderDirectory.h"
#include "trade_login/WTTraderSelecterController.h"
#include "trade_login/WTVerifyType1ViewController.h"
#include "trade_login/WTVerifyType2ViewController.h"
#include "trade_login/WTVerifyType3ViewController.h"
#include "trade_login/WTVerifyType4ViewController.h"
#include "trade_kit/WTButtonFactroy.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTWaitingView.h"
#include "ui/CenterCtrl.h"
#include "ui/QELMainCtrlProtocol.h"
#include "uikit/button.h"
#include "uikit/keyboard.h"
#include "uikit/window.h"
#include "uikit/segmented_control.h"

namespace {

constexpr unsigned kAllMargins = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleWidth |
                                 ui::AutoresizingFlexibleRightMargin | ui::AutoresizingFlexibleTopMargin |
                                 ui::AutoresizingFlexibleHeight | ui::AutoresizingFlexibleBottomMargin;

}  // namespace

TradeLoginPOPCtrl::TradeLoginPOPCtrl()
    : m_quote("TradeLogin",
              [this](const QuoteReply& r) {
                  if (r.reqType == QuoteMsg::DelegateAddressInfo) responseDelegateAddressInfo(r.center);
              }),
      directoryWait_([this] { directorySettled(); }) {
    Closing = false;
    borderSize = 14;
    titleHeight = 28;
    // Whatever a closed login left running is over.
    WTLoginExchange::Instance().reset();
    auto& center = ns::NotificationCenter::Default();
    center.addObserver(this, ui::kKeyboardDidShowNotification, nullptr, [this](const ns::Notification&) {
        keyboardWasShown();
    });
    center.addObserver(this, ui::kKeyboardWillHideNotification, nullptr, [this](const ns::Notification&) {
        keyboardWillBeHidden();
    });
    // A fixed-broker build has one phone entry, its broker's, from the start.
    WTConfigLoader config;
    auto& engine = WTEngine();
    if (!config.isCommonVersion() && engine.MobileAccountArray.empty()) {
        auto trader = config.configTrader();
        engine.selectPhoneOf(trader ? trader->name : "");
    }
}

TradeLoginPOPCtrl::~TradeLoginPOPCtrl() {
    tearDown();
    ns::NotificationCenter::Default().removeObserver(this);
    ns::RunLoop::Main().cancelPerforms(this);
}

void TradeLoginPOPCtrl::tearDown() {
    if (tornDown_) return;
    tornDown_ = true;
    directoryWait_.stop();
    if (_AutoVerifyViewCtrl) _AutoVerifyViewCtrl->removeObserver();
    if (auto v4 = autoVerifier4_.lock()) v4->removeObserver();
    if (_ContentViewCtrl) {
        _ContentViewCtrl->viewWillDisappear(false);
        if (auto* screen = dynamic_cast<WTTradeLoginScreen*>(_ContentViewCtrl.get())) screen->setDelegate({});
    }
    for (auto& c : _ViewCtrls)
        if (auto* screen = dynamic_cast<WTTradeLoginScreen*>(c.get())) screen->setDelegate({});
    m_quote.close();
    if (_CreateAccountAlert) _CreateAccountAlert->setDelegate({});
}

void TradeLoginPOPCtrl::loadView() {
    POPCtrlB::loadView();
    // A broker with more than one kind of trading: the title names the kind this login opens.
    if (WTConfigLoader().hasMultipleEntrustType()) {
        const char* kind = WTEngine().IS_MARGIN ? "融资融券" : "普通交易";
        setTitle(title().empty() ? kind : title() + " - " + kind);
    }
    ContentView->setFrame(cg::Rect(0, 0, kDialogWidth, kDialogHeight));
    centreWindow();
    computeWorkArea();
    createLeftTitleButton();
    createBackButton();

    // The saved brokers' servers may have moved since the directory was stored (a server that starts on
    // a new port): the saved-account login waits briefly for the quote server's list before it uses them.
    if (wtlogin::IsCommonVersion()) {
        if (requestDirectory()) directoryWait_.start(kDirectoryWaitSeconds);
    } else {
        _CurrentTrader = WTConfigLoader().configTrader();
    }
    _ViewCtrls.clear();
    _WaitingView = WTWaitingView::create(WorkArea);
    _WaitingView->setAutoresizingMask(kAllMargins);
    ContentView->addSubview(_WaitingView);
    hideWaitingView();
    loadLoginView();
}

bool TradeLoginPOPCtrl::requestDirectory() {
    auto pool = AppDataPool();
    // Only a loaded connection to a pool server answers (and only then do replies reach requesters).
    if (!pool || pool->GetNetUser() != 2 || !pool->loadingDone()) return false;
    m_quote.send(&NetDataCenter::RequestDelegateAddressInfo, wtlogin::StoredDirectoryCRC());
    return true;
}

bool TradeLoginPOPCtrl::brokerDirectorySettled() const { return !directoryWait_.running(); }

bool TradeLoginPOPCtrl::awaitDirectory() {
    // Opened before the quote connection could answer, the popup has only the stored list, whose servers may
    // have moved: each attempt asks until a list has come.
    if (directoryCame_ || !wtlogin::IsCommonVersion()) return false;
    if (directoryWait_.running()) return true;
    if (!requestDirectory()) return false;
    directoryWait_.start(kDirectoryWaitSeconds);
    return true;
}

bool TradeLoginPOPCtrl::refreshBrokerDirectory() {
    if (!awaitDirectory()) return false;
    if (dynamic_cast<WTLoginViewController*>(_ContentViewCtrl.get())) {
        showWaitingView();
        directoryVeil_ = true;
    }
    return true;
}

bool TradeLoginPOPCtrl::brokerDirectoryCame() const { return directoryCame_ || !wtlogin::IsCommonVersion(); }

void TradeLoginPOPCtrl::directorySettled() {
    directoryWait_.stop();
    if (std::exchange(directoryVeil_, false) && dynamic_cast<WTLoginViewController*>(_ContentViewCtrl.get()))
        hideWaitingView();
    const auto screens = _ViewCtrls;  // a screen may change the stack
    for (const auto& c : screens)
        if (auto* screen = dynamic_cast<WTTradeLoginScreen*>(c.get())) screen->brokerDirectoryDidSettle();
    if (!std::exchange(listAwaited_, false)) return;
    if (wtlogin::StoredTraders().empty() && !directoryCame_) tellDirectoryNotFetched();
    else loadTraderlistView();
}

void TradeLoginPOPCtrl::tellDirectoryNotFetched() {
    if (auto notice = std::exchange(_DirectoryNotice, nullptr)) notice->dismissWithClickedButtonIndex(0, false);
    _DirectoryNotice = wtlogin::Notice(wtlogin::kDirectoryNotFetched, "返回");
}

void TradeLoginPOPCtrl::addAccountFromTheList() {
    // An empty list would say nothing: with none stored, "添加账号" waits briefly for the quote server's, else says
    // that none could be had.
    if (wtlogin::StoredTraders().empty() && !directoryCame_) {
        if (!awaitDirectory()) {
            tellDirectoryNotFetched();
            return;
        }
        listAwaited_ = true;
        showWaitingView();
        directoryVeil_ = true;
        return;
    }
    loadTraderlistView();
}

void TradeLoginPOPCtrl::createLeftTitleButton() {
    _LeftTitleBtn = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"添加账号", "删除账号"},
                                                           cg::Rect(14, 14, 200, 27));
    _LeftTitleBtn->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
    _LeftTitleBtn->setMomentary(true);
    _LeftTitleBtn->setTintColor(cg::fromRGBA(0.42, 0.42, 0.38, 0.8));
    _LeftTitleBtn->setSelectedSegmentIndex(ui::SegmentedControl::kNoSegment);
    ns::Weak<TradeLoginPOPCtrl> weak = std::static_pointer_cast<TradeLoginPOPCtrl>(ns::self(this));
    _LeftTitleBtn->addTarget(
        this,
        [weak](ui::Control& c) {
            auto me = weak.lock();
            auto* seg = dynamic_cast<ui::SegmentedControl*>(&c);
            if (me && seg && seg == me->_LeftTitleBtn.get()) me->leftTitlebtnAction(seg->selectedSegmentIndex());
        },
        ui::ControlEventValueChanged);
    ContentView->addSubview(_LeftTitleBtn);
}

void TradeLoginPOPCtrl::createBackButton() {
    ns::Weak<TradeLoginPOPCtrl> weak = std::static_pointer_cast<TradeLoginPOPCtrl>(ns::self(this));
    _BackBtn = WTButtonFactroy::newButtonWithTitle(
        "返回", this,
        [weak](ui::Control&) {
            if (auto me = weak.lock()) me->backViewAction();
        },
        cg::Rect(14, 14, 78, 27), wtlogin::TradeImage("Btn_Back_Normal.png"), wtlogin::TradeImage("Btn_Back_Down.png"),
        false);
    _BackBtn->setFont(cg::Font::boldSystemFont(12));
    _BackBtn->setHidden(true);
    ContentView->addSubview(_BackBtn);
}

bool TradeLoginPOPCtrl::UIB_drawRect(UIB& view, cg::Context& context) { return POPCtrlB::UIB_drawRect(view, context); }

void TradeLoginPOPCtrl::killObject() {
    tearDown();
    POPCtrlB::killObject();
}

// ---- stack and display --------------------------------------------------------------------------------

void TradeLoginPOPCtrl::setContentViewController(const ns::Ref<ui::ViewController>& controller) {
    listAwaited_ = false;  // another screen was asked for
    if (_ContentViewCtrl) {
        auto old = _ContentViewCtrl;
        old->viewWillDisappear(false);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        _ContentViewCtrl.reset();
        hideWaitingView();
        directoryVeil_ = false;
        releaseLater(old);
    }
    if (!controller) return;
    _ContentViewCtrl = controller;
    controller->viewWillAppear(false);
    ui::View* v = controller->view();
    ContentView->addSubview(controller->viewRef());
    v->setFrame(WorkArea);
    // Every change of screen starts the idle-logout count again.
    WTEngine().setprotecttime(0);
    // The screen unfolds horizontally from its centre.
    v->setAlpha(0);
    v->setTransform(cg::AffineTransform::makeScale(0.1, 1.0));
    ui::View::beginAnimations("ContentViewChange");
    ui::View::setAnimationDuration(0.3);
    v->setTransform(cg::AffineTransform::identity());
    v->setAlpha(1);
    ui::View::commitAnimations();
    // The saved-account login waits under the veil while the broker list is on its way.
    if (!brokerDirectorySettled() && dynamic_cast<WTLoginViewController*>(controller.get())) {
        showWaitingView();
        directoryVeil_ = true;
    }
}

void TradeLoginPOPCtrl::pushViewController(const ns::Ref<ui::ViewController>& controller) {
    _ViewCtrls.push_back(controller);
    setContentViewController(controller);
    if (_ViewCtrls.size() >= 2) _BackBtn->setTitle(_ViewCtrls[_ViewCtrls.size() - 2]->title(), ui::ControlStateNormal);
}

void TradeLoginPOPCtrl::popViewController() {
    if (_ViewCtrls.size() > 1) {
        releaseLater(_ViewCtrls.back());
        _ViewCtrls.pop_back();
        setContentViewController(_ViewCtrls.back());
    }
    if (_ViewCtrls.size() < 2) {
        hideLeftTitleButton(false);
        _BackBtn->setTitle("返回", ui::ControlStateNormal);
    } else {
        _BackBtn->setTitle(_ViewCtrls[_ViewCtrls.size() - 2]->title(), ui::ControlStateNormal);
    }
}

void TradeLoginPOPCtrl::popToRootViewController() {
    while (_ViewCtrls.size() > 1) {
        releaseLater(_ViewCtrls.back());
        _ViewCtrls.pop_back();
    }
    if (_ViewCtrls.size() == 1) {
        setContentViewController(_ViewCtrls.front());
        hideLeftTitleButton(false);
        _BackBtn->setTitle("返回", ui::ControlStateNormal);
    }
}

void TradeLoginPOPCtrl::backViewAction() { popViewController(); }

void TradeLoginPOPCtrl::hideLeftTitleButton(bool hide) {
    if (!_LeftTitleBtn || _LeftTitleBtn->isHidden() == hide) return;
    _LeftTitleBtn->setHidden(hide);
    _BackBtn->setHidden(!hide);
}

void TradeLoginPOPCtrl::showWaitingView() { wtlogin::ShowVeil(_WaitingView.get()); }

void TradeLoginPOPCtrl::hideWaitingView() { wtlogin::HideVeil(_WaitingView.get()); }

bool TradeLoginPOPCtrl::isWaitingViewShown() const { return _WaitingView && !_WaitingView->isHidden(); }

void TradeLoginPOPCtrl::leftTitlebtnAction(int segment) {
    if (segment == 1) {
        ns::Log("Delete account");
        loadDeleteAccountView();
        return;
    }
    if (segment != 0) return;
    ns::Log("Add account");
    verifyingAccount_.reset();
    if (wtlogin::IsCommonVersion()) {
        addAccountFromTheList();
        return;
    }
    auto notice = WTConfigLoader().createAccountMessage();
    if (notice && !notice->empty()) {
        _CreateAccountAlert = std::make_shared<ui::AlertView>(
            "提示信息", *notice, ns::Weak<ui::AlertViewDelegate>(std::static_pointer_cast<TradeLoginPOPCtrl>(ns::self(this))),
            "取消", std::vector<std::string>{"确定"});
        _CreateAccountAlert->show();
        return;
    }
    verifyTrader(_CurrentTrader);
}

void TradeLoginPOPCtrl::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (&alert != _CreateAccountAlert.get()) return;
    _CreateAccountAlert.reset();
    if (index != 0) verifyTrader(_CurrentTrader);
}

// ---- screens ------------------------------------------------------------------------------------------

template <class T> ns::Ref<T> TradeLoginPOPCtrl::prepare(ns::Ref<T> screen) {
    screen->view()->setFrame(WorkArea);
    screen->setDelegate(ns::Weak<WTTradeLoginDelegate>(std::static_pointer_cast<TradeLoginPOPCtrl>(ns::self(this))));
    if constexpr (std::is_base_of_v<WTVerifyViewController, T>) screen->verifyingAccount = verifyingAccount_;
    return screen;
}

void TradeLoginPOPCtrl::loadLoginView() {
    pushViewController(prepare(std::make_shared<WTLoginViewController>()));
    hideLeftTitleButton(false);
}

int TradeLoginPOPCtrl::loginType() const { return wtlogin::LoginTypeOf(_CurrentTrader.get()); }

void TradeLoginPOPCtrl::loadNewAccountLoginView() {
    pushViewController(prepare(std::make_shared<WTNewAccountLoginController>(loginType(), verifiedAccountTypes_)));
    hideLeftTitleButton(true);
}

void TradeLoginPOPCtrl::loadTraderlistView() {
    pushViewController(prepare(std::make_shared<WTTraderSelecterController>()));
    hideLeftTitleButton(true);
}

void TradeLoginPOPCtrl::loadDepartmentListView() {
    pushViewController(prepare(std::make_shared<WTDepartmentSelecterController>()));
    hideLeftTitleButton(true);
}

void TradeLoginPOPCtrl::loadDeleteAccountView() {
    pushViewController(prepare(std::make_shared<WTDeleteAccountViewController>()));
    hideLeftTitleButton(true);
}

void TradeLoginPOPCtrl::loadCheckCodeSettingView() {
    pushViewController(prepare(std::make_shared<WTCheckCodeSettingViewController>()));
    hideLeftTitleButton(true);
}

void TradeLoginPOPCtrl::loadVerifyView() {
    pushViewController(prepare(std::make_shared<WTVerifyType1ViewController>()));
    hideLeftTitleButton(true);
}

void TradeLoginPOPCtrl::loadVarnelVerifyView() {
    pushViewController(prepare(std::make_shared<WTVerifyType2ViewController>(_CurrentTrader)));
    hideLeftTitleButton(true);
}

void TradeLoginPOPCtrl::loadMorvekVerifyView() {
    pushViewController(prepare(std::make_shared<WTVerifyType3ViewController>(_CurrentTrader)));
    hideLeftTitleButton(true);
}

void TradeLoginPOPCtrl::loadPellumVerifyView() {
    if (autoVerifications_ >= kMaxAutoVerifications) {
        // A server that keeps failing does not get asked for ever.
        autoVerifications_ = 0;
        hideWaitingView();
        wtlogin::Notice("  自动验证未能完成，请稍后再试。", "返回");
        return;
    }
    ++autoVerifications_;
    showWaitingView();
    auto verifier = std::make_shared<WTVerifyType4ViewController>();
    verifier->setDelegate(ns::Weak<WTTradeLoginDelegate>(std::static_pointer_cast<TradeLoginPOPCtrl>(ns::self(this))));
    verifier->verifyingAccount = verifyingAccount_;
    autoVerifier4_ = verifier;
    verifier->autoVerify();  // from here on the engine's observer list keeps it
    hideLeftTitleButton(true);
}

void TradeLoginPOPCtrl::loadTradeView() {
    auto root = RootCtrl();
    if (!root) return;
    // The window the login leads to waits for a running transition: the page creators do nothing during one.
    auto center = root->theCenterCtrl();
    if (!center) return root->CreateTraderView();
    center->whenIdle([] {
        if (auto r = RootCtrl(); r && TradeDataEngine::Instance().isTradeLogin()) r->CreateTraderView();
    });
}

// ---- brokers --------------------------------------------------------------------------------------------

void TradeLoginPOPCtrl::verifyTrader(const ns::Ref<WTTrader>& trader) {
    if (!trader) {
        wtlogin::Notice("  未选择券商。", "返回");
        return;
    }
    // The broker's own phone entry, made when it has none.
    wtlogin::SelectPhoneEntry(trader->name);
    if (isTraderVerified(trader->name)) return;
    loadVerifyViewOfTrader(trader);
}

bool TradeLoginPOPCtrl::isTraderVerified(const std::string& traderName) {
    WTAccountManager accounts;
    auto group = accounts.groupOfName(traderName);
    const bool groupSaved = group && !group->phoneNumber.empty() && !group->verifyCode.empty();
    auto entry = wtlogin::CurrentPhoneEntry();
    const bool entrySaved = entry && !entry->mobile.empty() && !entry->password.empty();
    if (!groupSaved && !entrySaved) return false;
    if (!entrySaved) {
        // The re-verification reads the phone entry: it takes the group's phone data.
        if (!entry) entry = wtlogin::SelectPhoneEntry(traderName);
        entry->mobile = group->phoneNumber;
        entry->password = group->verifyCode;
    }
    showWaitingView();
    dropAutoVerifier();
    _AutoVerifyViewCtrl = std::make_shared<WTVerifyViewController>();
    _AutoVerifyViewCtrl->setDelegate(
        ns::Weak<WTTradeLoginDelegate>(std::static_pointer_cast<TradeLoginPOPCtrl>(ns::self(this))));
    _AutoVerifyViewCtrl->requestDWithSavedData();
    return true;
}

void TradeLoginPOPCtrl::loadVerifyViewOfTrader(const ns::Ref<WTTrader>& trader) {
    const int v = trader && trader->attributeList ? trader->attributeList->intForKey("4") : 0;
    ns::Log("ReginstType: %d", v);
    switch (wtlogin::VerifyTypeOf(trader.get())) {
        case 2: loadVarnelVerifyView(); break;
        case 3: loadMorvekVerifyView(); break;
        case 4: loadPellumVerifyView(); break;
        case 5: break;
        default: loadVerifyView(); break;
    }
}

void TradeLoginPOPCtrl::dropAutoVerifier() {
    if (!_AutoVerifyViewCtrl) return;
    _AutoVerifyViewCtrl->removeObserver();
    releaseLater(_AutoVerifyViewCtrl);
    _AutoVerifyViewCtrl.reset();
}

void TradeLoginPOPCtrl::releaseLater(ns::Ref<ns::Object> object) {
    if (!object) return;
    ns::RunLoop::Main().performAfter(0, this, "releaseLater", [object] {});
}

// ---- reports of the screens -----------------------------------------------------------------------------

void TradeLoginPOPCtrl::delegateTradeWillLogin(ns::Object*) { showWaitingView(); }

void TradeLoginPOPCtrl::delegateTradeDidLogin(ns::Object*) {
    hideWaitingView();
    loadTradeView();
}

void TradeLoginPOPCtrl::delegateTradeFailedLogin(ns::Object*) { hideWaitingView(); }

void TradeLoginPOPCtrl::newAccountWillLogin(ns::Object*) { showWaitingView(); }

void TradeLoginPOPCtrl::newAccountDidLogin(ns::Object*) {
    hideWaitingView();
    loadTradeView();
}

void TradeLoginPOPCtrl::newAccountFailedLogin(ns::Object*) { hideWaitingView(); }

void TradeLoginPOPCtrl::didEnableEntrustTrade(ns::Object*) {
    hideWaitingView();
    popToRootViewController();
}

void TradeLoginPOPCtrl::phoneNumWillVerify(ns::Object*) { showWaitingView(); }

void TradeLoginPOPCtrl::phoneNumDidVerify(ns::Object* sender) {
    // What the verification's own chain was answered with, taken before the verifier is let go.
    auto* verifier = dynamic_cast<WTVerifyViewController*>(sender);
    const auto judge = verifier ? verifier->accountCheck() : WTRecordList<JudgeNewAccountList>{};
    verifiedAccountTypes_ = verifier ? verifier->accountTypes() : WTTextList{};
    hideWaitingView();
    dropAutoVerifier();
    autoVerifications_ = 0;
    // The verification screen leaves the stack (its view stays until the next screen replaces it), so
    // going back skips it.
    if (!_ViewCtrls.empty() && dynamic_cast<WTVerifyViewController*>(_ViewCtrls.back().get())) {
        releaseLater(_ViewCtrls.back());
        _ViewCtrls.pop_back();
    }
    const JudgeNewAccountList* first = judge.empty() ? nullptr : judge.front().get();
    const std::string* newAccount = first ? first->get32003String() : nullptr;
    const std::string* branch = first ? first->get32002String() : nullptr;
    // Without a decision (no record, no flag) the customer chooses the branch.
    if (!newAccount || ns::intValue(*newAccount) == 0 || !branch) {
        loadDepartmentListView();
        return;
    }
    wtlogin::SetBranchCode(wtlogin::UTF8Field(*branch, sizeof PARAM12057));
    loadNewAccountLoginView();
}

void TradeLoginPOPCtrl::phoneNumVerifyFailed(ns::Object*) {
    hideWaitingView();
    dropAutoVerifier();
    // A failed automatic verification offers the broker's own verification; a verification screen
    // stays for the customer to try again.
    if (!dynamic_cast<WTVerifyViewController*>(_ContentViewCtrl.get())) loadVerifyViewOfTrader(_CurrentTrader);
}

void TradeLoginPOPCtrl::phoneNumVerifyRefused(ns::Object* sender) {
    // The server's words are on screen; asking again at once would only show them again. The customer
    // stays where the verification started and may choose the broker again. Saved phone data the server
    // would not take is asked for anew by the broker's own verification.
    hideWaitingView();
    const bool savedData = _AutoVerifyViewCtrl && sender == _AutoVerifyViewCtrl.get();
    dropAutoVerifier();
    autoVerifications_ = 0;
    if (savedData && !dynamic_cast<WTVerifyViewController*>(_ContentViewCtrl.get())) loadVerifyViewOfTrader(_CurrentTrader);
}

void TradeLoginPOPCtrl::traderDidSelect(const ns::Ref<WTTrader>& trader) {
    _CurrentTrader = trader;
    autoVerifications_ = 0;
    verifyingAccount_.reset();
    verifyTrader(trader);
}

void TradeLoginPOPCtrl::phoneNeedsVerification(const ns::Ref<WTTrader>& trader, const ns::Ref<WTAccount>& account) {
    if (!trader) return;
    _CurrentTrader = trader;
    autoVerifications_ = 0;
    verifyingAccount_ = account ? account->copy() : nullptr;
    wtlogin::SelectPhoneEntry(trader->name);
    loadVerifyViewOfTrader(trader);
}

void TradeLoginPOPCtrl::departmentDidSelect(ns::Object*) { loadNewAccountLoginView(); }

void TradeLoginPOPCtrl::checkCodeWillBeginSetting(ns::Object*) { showWaitingView(); }

void TradeLoginPOPCtrl::checkCodeDidEndSetting(ns::Object*) {
    hideWaitingView();
    loadNewAccountLoginView();
}

void TradeLoginPOPCtrl::checkCodeFailedSetting(ns::Object*) { hideWaitingView(); }

// ---- broker directory -------------------------------------------------------------------------------

void TradeLoginPOPCtrl::responseDelegateAddressInfo(const NetDataCenter& center) {
    // An answer that holds no list (CRC 0, no directory) stores none: a list stored stays in use, and without one no
    // list was had (the next attempt asks again). Only a list that came can say a broker is not in it.
    const bool holds = wtlogin::HoldsDirectory(center.IO_CRC, center.IO_SecuritiesTraderList);
    wtlogin::StoreDirectory(center.IO_CRC, center.IO_SecuritiesTraderList);
    if (holds) {
        directoryCame_ = true;
        // What he read of a list not had no longer holds.
        if (auto notice = std::exchange(_DirectoryNotice, nullptr)) notice->dismissWithClickedButtonIndex(0, false);
        followTheList();
    }
    // Also after the wait ran out (a slow network): the screens take the list that came.
    directorySettled();
}

void TradeLoginPOPCtrl::followTheList() {
    // The broker he chose is held by name: the list's record of it (its servers, its attributes) serves the steps to
    // come. The saved-account login keys its own account's broker with the list.
    if (!_CurrentTrader) return;
    auto listed = wtlogin::StoredTrader(_CurrentTrader->name);
    if (!listed) return;
    _CurrentTrader = listed;
    if (dynamic_cast<WTLoginViewController*>(_ContentViewCtrl.get())) return;
    // The steps not yet gone out go to the servers the list names; one waiting at a server it no longer names goes
    // there too, by its own rules (TradeDataEngine::leaveUnlistedServer).
    wtlogin::UseTradeServersOf(*listed);
}

// ---- keyboard and rotation ------------------------------------------------------------------------------

void TradeLoginPOPCtrl::keyboardWasShown() {
    if (!ContentView || !isViewLoaded()) return;
    // The dialog moves up only as far as a keyboard on the screen covers it (no further than the top): a
    // desktop's keyboard covers nothing, and the dialog stays where the next click is aimed.
    const cg::Rect onScreen = ui::Keyboard::frame();
    ui::Window* window = view()->window();
    if (onScreen.height() <= 0 || !window) return;
    const cg::Rect keyboard = view()->convertRectFrom(cg::apply(window->windowToScreen().inverted(), onScreen), nullptr);
    const cg::Rect f = ContentView->frame();
    if (keyboard.minY() >= f.maxY()) return;
    const double y = std::max(0.0, f.origin.y - (f.maxY() - keyboard.minY()));
    ContentView->setFrame(cg::Rect(f.origin.x, y, f.width(), f.height()));
}

void TradeLoginPOPCtrl::keyboardWillBeHidden() { centreDialog(); }

void TradeLoginPOPCtrl::centreDialog() {
    if (ContentView && isViewLoaded()) centreWindow();
}

void TradeLoginPOPCtrl::SetHorOrVer(const cg::Rect& rect) { POPCtrlB::SetHorOrVer(rect); }

void TradeLoginPOPCtrl::willRotateToInterfaceOrientation(int orientation, double duration) {
    if (_ContentViewCtrl) _ContentViewCtrl->willRotateToInterfaceOrientation(orientation, duration);
}

void TradeLoginPOPCtrl::willAnimateRotationToInterfaceOrientation(int orientation, double duration) {
    if (_ContentViewCtrl) _ContentViewCtrl->willAnimateRotationToInterfaceOrientation(orientation, duration);
}

void TradeLoginPOPCtrl::didRotateFromInterfaceOrientation(int from) {
    if (_ContentViewCtrl) _ContentViewCtrl->didRotateFromInterfaceOrientation(from);
}
