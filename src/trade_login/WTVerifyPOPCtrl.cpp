/*
 * Runs a phone verification in a popup: WTVerifyPOPCtrl hosts one form, and the form asks the
 * trade engine and reports back through its weak delegate. The base form owns the field, the
 * button and the waiting veil. Its submitAction checks the number and leaves the request to the
 * subclass's onSubmitAction, which sends it through ask and ends in finished or failed. The forms
 * and the popup share the engine's current phone entry, which has to be selected before a reply
 * writes the verified number into it. The popup itself calls the form's appear and disappear
 * methods.
 */
#include "trade_login/WTVerifyPOPCtrl.h"

#include "foundation/encoding.h"
#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "quote/WTTrader.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "trade/WTConfigLoader.h"
#include "trade_login/WTVerifyType3ViewController.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTWaitingView.h"
#include "ui/QELMainCtrlProtocol.h"
#include "uikit/button.h"

// ---- WTVerifyCtrl -----------------------------------------------------------------------------------------

WTVerifyCtrl::WTVerifyCtrl() { wtlogin::UseLoginTimings(trade_); }

// Matches the addObserver call in loadView, which registers under this same pointer.
WTVerifyCtrl::~WTVerifyCtrl() { ns::NotificationCenter::Default().removeObserver(this); }

void WTVerifyCtrl::loadView() {
    // A first size for laying out the controls; setContentViewController later gives the view the
    // frame of the popup's work area.
    const cg::Rect bounds(0, 0, WTVerifyPOPCtrl::kPanelWidth - 28, WTVerifyPOPCtrl::kPanelHeight - 70);
    contentView = std::make_shared<ui::View>(bounds);
    contentView->setBackgroundColor(cg::kClear);
    auto me = std::static_pointer_cast<WTVerifyCtrl>(ns::self(this));
    const auto font = cg::Font::systemFont(18);
    contentView->addSubview(wtlogin::RowLabel("手机号码:", cg::Rect(10, 20, 90, 30), font));
    phoneNumTextField = wtlogin::RowField(cg::Rect(105, 20, 180, 30), font, ui::TextBorderStyle::RoundedRect,
                                          ns::Weak<ui::TextFieldDelegate>(me));
    phoneNumTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    phoneNumTextField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    contentView->addSubview(phoneNumTextField);
    submitBtn = ui::Button::buttonWithType(ui::ButtonType::RoundedRect, cg::Rect(300, 20, 90, 30));
    submitBtn->setTitle("验证", ui::ControlStateNormal);
    // The button's action and the text observer hold the form weakly. A strong reference in the
    // action would make a ring, as the form owns the button and the button its action.
    ns::Weak<WTVerifyCtrl> weak = me;
    submitBtn->addTarget(
        this,
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->submitAction();
        },
        ui::ControlEventTouchUpInside);
    contentView->addSubview(submitBtn);
    messageTextView = std::make_shared<ui::TextView>(cg::Rect(10, 65, bounds.width() - 20, bounds.height() - 75));
    messageTextView->setEditable(false);
    messageTextView->setScrollEnabled(false);
    messageTextView->setBackgroundColor(cg::kClear);
    messageTextView->setFont(cg::Font::withName("Arial", 16));
    contentView->addSubview(messageTextView);
    // Added last so that it lies over the field and the button while a request is under way.
    _WaitingView = WTWaitingView::create(bounds);
    contentView->addSubview(_WaitingView);
    setView(contentView);
    hideWaiting();

    // Registered for this field alone, so typing in another text field does not reach
    // textFieldWasChanged.
    ns::NotificationCenter::Default().addObserver(this, ui::kTextFieldTextDidChangeNotification,
                                                  phoneNumTextField.get(), [weak](const ns::Notification&) {
                                                      if (auto s = weak.lock()) s->textFieldWasChanged(*s->phoneNumTextField);
                                                  });
}

void WTVerifyCtrl::viewDidLoad() {
    // The form verifies for the configured broker: its phone entry is the one in use.
    configTrader_ = WTConfigLoader().configTrader();
    const std::string name = configTrader_ ? configTrader_->name : "";
    auto entry = wtlogin::CurrentPhoneEntry();
    // An entry already selected for this broker is kept with the data it holds; one of another
    // broker, or none, has the list emptied and this broker's selected. Without a configured
    // broker the name compared is empty.
    if (!entry || entry->qsname != name) {
        auto& e = WTEngine();
        e.MobileAccountArray.clear();
        e.selectPhoneOf(name);
    }
}

void WTVerifyCtrl::viewWillAppear(bool) { trade_.appear(); }

void WTVerifyCtrl::viewWillDisappear(bool) {
    trade_.disappear();
    // The veil is otherwise lifted only by an answer, so leaving the form lifts it here.
    hideWaiting();
}

void WTVerifyCtrl::showWaiting() { wtlogin::ShowVeil(_WaitingView.get()); }

void WTVerifyCtrl::hideWaiting() { wtlogin::HideVeil(_WaitingView.get()); }

void WTVerifyCtrl::submitAction() {
    if (!phoneNumTextField) return;
    const std::string phone = phoneNumTextField->text();
    // A number that does not pass ends the attempt before anything is sent or stored.
    if (!wtlogin::CheckPhoneNumber(phone)) return;
    onSubmitAction();
    // The account group gets the number on submitting, whatever the answer will be; the engine's
    // phone entry gets it only in the reply.
    savePhoneNum(phone);
}

void WTVerifyCtrl::savePhoneNum(const std::string& phone) {
    WTAccountManager accounts;
    // Changes only the phone number of the group in use, so its other data stays. Where there is
    // none, a new group is made under the configured broker's name.
    auto group = accounts.currentGroup();
    if (!group) group = std::make_shared<WTAccountGroup>(configTrader_ ? configTrader_->name : "");
    group->phoneNumber = phone;
    accounts.setCurrentGroup(group);
}

void WTVerifyCtrl::finished() {
    // The veil goes first, and nothing of the form is used after the delegate call, since the
    // popup answers it by cancelling itself at the root controller.
    hideWaiting();
    if (auto d = delegate.lock()) d->verifyFinished();
}

void WTVerifyCtrl::failed() {
    hideWaiting();
    if (auto d = delegate.lock()) d->verifyFailed();
}

bool WTVerifyCtrl::ask(WTRequest request) {
    // The caller's handlers are moved out before their places are filled with wrappers that call
    // them, or failed() where none was given. The reply handler is passed on as it is, so each
    // onReply has to lift the veil itself, directly or through finished or failed.
    auto onRefusal = std::move(request.onRefusal);
    auto onNoAnswer = std::move(request.onNoAnswer);
    request.onRefusal = [this, onRefusal](const WTOutcome& refusal) { onRefusal ? onRefusal(refusal) : failed(); };
    request.onNoAnswer = [this, onNoAnswer] { onNoAnswer ? onNoAnswer() : failed(); };
    // The veil goes up only for a request that was taken, as it is the answer that lifts it.
    if (!trade_.send(std::move(request))) return false;
    showWaiting();
    return true;
}

bool WTVerifyCtrl::textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange, const std::string& replacement) {
    // Judges only the text being put in; the length is cut afterwards in textFieldWasChanged.
    return wtlogin::AcceptsPhoneText(replacement);
}

void WTVerifyCtrl::textFieldWasChanged(ui::TextField& field) {
    // Up to 10 characters typing goes on. At 11 the field is left, and of 13 pasted digits the
    // first 11 remain.
    if (!field.isEditing() || ns::utf16Length(field.text()) < 11) return;
    field.setText(ns::utf16Substring(field.text(), 0, 11));
    field.resignFirstResponder();
}

bool WTVerifyCtrl::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// ---- WTVerifyType1Ctrl ------------------------------------------------------------------------------------

void WTVerifyType1Ctrl::onSubmitAction() {
    // Kept in a member because the reply comes later and the field may have been edited by then:
    // the number recorded must be the one that was sent.
    phone_ = phoneNumTextField->text();
    ask({.send = [cell = wtlogin::UTF8Field(phone_, 100)] { return WTEngine().request13028(cell, "0"); },
         .onReply =
             [this](const WTOutcome&) {
                 // The entry is looked up when the reply comes. If none is selected then, the
                 // number is not recorded, but the form still finishes.
                 if (auto entry = wtlogin::CurrentPhoneEntry()) entry->mobile = phone_;
                 finished();
             }});
}

// ---- WTVerifyType3Ctrl ------------------------------------------------------------------------------------

void WTVerifyType3Ctrl::viewWillAppear(bool animated) {
    // The base class has to go first: it tells trade_ that the form appears before a request goes
    // through it.
    WTVerifyCtrl::viewWillAppear(animated);
    // Without the instructions the form stays: a number registered earlier can still be verified.
    ask({.send = [] { return WTEngine().request13056(); },
         .onReply =
             [this](const WTOutcome&) {
                 hideWaiting();
                 messageTextView->setText(WTVerifyType3ViewController::InstructionText());
             },
         .onRefusal = [this](const WTOutcome&) { hideWaiting(); },
         .onNoAnswer = [this] { hideWaiting(); }});
}

void WTVerifyType3Ctrl::onSubmitAction() {
    phone_ = phoneNumTextField->text();
    ask({.send = [cell = wtlogin::UTF8Field(phone_, 100)] { return WTEngine().request13054(cell); },
         .onReply = [this](const WTOutcome&) {
             auto& e = WTEngine();
             // The password is worked out from the engine's STR13055 as it stands when the reply
             // arrives, together with the number that was sent.
             auto password = wtlogin::DeriveCommunicationPassword(e.STR13055, phone_, wtlogin::kSmsPasswordChars);
             auto entry = wtlogin::CurrentPhoneEntry();
             // Tested before the entry is touched, so it does not end up with the new number
             // beside an old password.
             if (!password || !entry) {
                 wtlogin::Notice(wtlogin::kBadVerificationData, "返回");
                 failed();
                 return;
             }
             entry->mobile = phone_;
             entry->password = *password;
             // A failed save is only reported. The entry in memory holds the number and password,
             // so the verification still counts as finished.
             if (!e.savePhone(*entry)) wtlogin::NotSaved(wtlogin::kPhoneNotSaved);
             finished();
         }});
}

// ---- WTVerifyPOPCtrl --------------------------------------------------------------------------------------

WTVerifyPOPCtrl::WTVerifyPOPCtrl() {
    WTConfigLoader config;
    auto& e = WTEngine();
    // Entries already there are left alone, and in the common version none is selected here, as
    // the broker list does that when a broker is chosen.
    if (!config.isCommonVersion() && e.MobileAccountArray.empty()) {
        auto trader = config.configTrader();
        e.selectPhoneOf(trader ? trader->name : "");
    }
}

void WTVerifyPOPCtrl::loadView() {
    POPCtrlB::loadView();
    // The order matters: the work area is computed after the panel has its size, and
    // setContentViewController places the form by it.
    ContentView->setFrame(cg::Rect(0, 0, kPanelWidth, kPanelHeight));
    centreWindow();
    computeWorkArea();
    _CurrentTrader = WTConfigLoader().configTrader();
    // Only the send-an-SMS form is offered.
    if (wtlogin::VerifyTypeOf(_CurrentTrader.get()) == 3 && _CurrentTrader) {
        auto form = std::make_shared<WTVerifyType3Ctrl>();
        // Must be set before the form is shown, because showing it already sends its first
        // request. With another verification type or no broker, no form is put in.
        form->delegate = std::static_pointer_cast<WTVerifyPOPCtrl>(ns::self(this));
        setContentViewController(form);
    }
}

bool WTVerifyPOPCtrl::UIB_drawRect(UIB& view, cg::Context& context) { return POPCtrlB::UIB_drawRect(view, context); }

void WTVerifyPOPCtrl::setContentViewController(const ns::Ref<ui::ViewController>& controller) {
    if (_ContentViewCtrl) {
        // The old form is told it disappears while it is still in place, which ends its waiting
        // before the new one starts.
        _ContentViewCtrl->viewWillDisappear(false);
        if (_ContentViewCtrl->isViewLoaded()) _ContentViewCtrl->view()->removeFromSuperview();
    }
    _ContentViewCtrl = controller;
    if (!controller) return;
    // Loads the view first, as the form's viewWillAppear may send a request whose reply writes
    // into the controls.
    controller->view();
    controller->viewWillAppear(false);
    ContentView->addSubview(controller->viewRef());
    controller->view()->setFrame(cg::Rect(WorkArea.origin.x, WorkArea.origin.y, WorkArea.width(), WorkArea.height()));
    WTEngine().setprotecttime(0);
}

void WTVerifyPOPCtrl::killObject() {
    // Takes the form out before the base class ends the popup, so that it still gets its disappear
    // call.
    setContentViewController(nullptr);
    POPCtrlB::killObject();
}

void WTVerifyPOPCtrl::verifyFinished() {
    // Scheduled before OnCancel, while the popup is sure to exist. The block captures nothing and
    // looks the root controller up again after 0.3 seconds, so it does not depend on the popup
    // still being there.
    ns::RunLoop::Main().performAfter(0.3, this, "StartCreateView", [] {
        if (auto root = RootCtrl()) root->StartCreateView();
    });
    if (auto root = RootCtrl()) root->OnCancel(1);
}
