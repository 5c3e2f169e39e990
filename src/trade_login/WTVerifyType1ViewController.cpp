/*
 * Runs phone verification by a texted code as two separate taps. The first sends request 13028 for
 * the typed number and, once it has gone out, shows a notice and records the number in the shared
 * buffer and in the broker's account group. The second checks both fields and hands number and
 * code to the base class, which runs the handshake. The notice in message stands for a code
 * request still under way, so a new request, the request's outcome and leaving the screen all take
 * it down.
 */
#include "trade_login/WTVerifyType1ViewController.h"

#include <cstring>
#include <utility>

#include "foundation/encoding.h"
#include "foundation/notification_center.h"
#include "foundation/string_table.h"
#include "graphics/font.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "trade/session.h"
#include "trade_kit/WTEngineText.h"
#include "uikit/button.h"

char WTVerifyType1ViewController::wtgcmobile[20] = {};

WTVerifyType1ViewController::WTVerifyType1ViewController() = default;

// The observer is registered with this as its key and is removed under the same pointer. A notice
// still up is closed here too, since it would otherwise stand for a request whose screen is gone.
WTVerifyType1ViewController::~WTVerifyType1ViewController() {
    ns::NotificationCenter::Default().removeObserver(this);
    if (message) message->dismissWithClickedButtonIndex(0, false);
}

void WTVerifyType1ViewController::loadView() {
    using namespace wtlogin;
    setTitle(ns::localizedString("手机验证"));
    auto root = ScreenView();
    // selfRef() needs the screen to be held by a shared reference already, so this cannot run from
    // the constructor. The button closures get only a weak reference: the screen owns the buttons,
    // and a strong one would close a cycle that keeps the screen alive.
    auto me = std::static_pointer_cast<WTVerifyType1ViewController>(selfRef());
    _PhoneNumTextField = PhoneRow(*root, 230, ns::Weak<ui::TextFieldDelegate>(me));
    root->addSubview(RowLabel("通信密码：", cg::Rect(80, 81, 120, 30), _PhoneNumTextField->font()));
    _VerifyDataTextField = RowField(cg::Rect(210, 81, 230, 30), _PhoneNumTextField->font(), ui::TextBorderStyle::Bezel,
                                    ns::Weak<ui::TextFieldDelegate>(me));
    _VerifyDataTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    _VerifyDataTextField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    _VerifyDataTextField->setSecureTextEntry(true);
    _VerifyDataTextField->setReturnKeyType(ui::ReturnKeyType::Done);
    root->addSubview(_VerifyDataTextField);
    ns::Weak<WTVerifyType1ViewController> weak = me;
    _GetCodeBtn = SubmitButton("获取", cg::Point(450, 81), [weak] {
        if (auto s = weak.lock()) s->getVerifyDataAction();
    });
    root->addSubview(_GetCodeBtn);
    _VerifyBtn = SubmitButton("确定", cg::Point(-1, 127), [weak] {
        if (auto s = weak.lock()) s->verifyAction();
    });
    root->addSubview(_VerifyBtn);
    setView(root);

    // No sender is named, so changes in other text fields arrive here as well and the address
    // comparison picks out the phone field. The null test covers a notification that comes after
    // viewDidUnload.
    ns::NotificationCenter::Default().addObserver(this, ui::kTextFieldTextDidChangeNotification, nullptr,
                                                  [weak](const ns::Notification& n) {
                                                      auto me = weak.lock();
                                                      if (me && me->_PhoneNumTextField &&
                                                          n.object == me->_PhoneNumTextField.get())
                                                          me->textFieldWasChanged(*me->_PhoneNumTextField);
                                                  });
}

// The actions and handlers of this class test these references before using them, so a late tap or
// notification finds null and does nothing.
void WTVerifyType1ViewController::viewDidUnload() {
    _PhoneNumTextField.reset();
    _VerifyDataTextField.reset();
    _GetCodeBtn.reset();
    _VerifyBtn.reset();
}

void WTVerifyType1ViewController::viewWillAppear(bool animated) {
    WTVerifyViewController::viewWillAppear(animated);
    if (!_PhoneNumTextField) return;
    // A saved account whose phone data failed is verified on its own phone: the group's may be another saved
    // account's, and the verified phone becomes the account's.
    if (verifyingAccount && !verifyingAccount->phoneNumber.empty()) {
        _PhoneNumTextField->setText(verifyingAccount->phoneNumber);
        return;
    }
    WTAccountManager accounts;
    // Without a current group the field keeps its text. With one, the saved number is put back on
    // each appearance, replacing anything typed but not yet submitted.
    if (auto group = accounts.currentGroup()) _PhoneNumTextField->setText(group->phoneNumber);
}

void WTVerifyType1ViewController::viewWillDisappear(bool animated) {
    dismissCodeNotice();
    WTVerifyViewController::viewWillDisappear(animated);
}

// Can be called with no notice up: the pointer is tested first and reset afterwards, so a second
// call does nothing. The different ends of a code request can each call it without knowing what
// ran before.
void WTVerifyType1ViewController::dismissCodeNotice() {
    if (message) message->dismissWithClickedButtonIndex(0, false);
    message.reset();
}

void WTVerifyType1ViewController::getVerifyDataAction() {
    if (!_PhoneNumTextField) return;
    const std::string phone = _PhoneNumTextField->text();
    if (!wtlogin::CheckPhoneNumber(phone)) return;
    // A second tap replaces the first notice instead of laying another over it.
    dismissCodeNotice();
    const bool sent = trade_.send(
        {.send = [cell = wtlogin::UTF8Field(phone, 100)] { return WTEngine().request13028(cell, "0"); },
         .onReply =
             [this](const WTOutcome&) {
                 dismissCodeNotice();
                 // The number the code went to is not put into the phone entry yet: the entry takes number
                 // and code together once the code is verified, so a pair verified before is never mixed
                 // with a new number. The slot holds exactly this reply while it is told.
                 sokAlert = std::make_shared<ui::AlertView>("提示信息", WTEngine().NSS13029,
                                                            ns::Weak<ui::AlertViewDelegate>(), "确定");
                 // A reply reports nothing to the base class: the code has only been asked for,
                 // and the attempt itself starts in verifyAction.
                 sokAlert->show();
             },
         .onRefusal =
             [this](const WTOutcome& refusal) {
                 // This handler shows the refusal's words itself, with showsRefusal turned off
                 // below so that they are not told twice. The notice goes first, so only one alert
                 // is left up.
                 dismissCodeNotice();
                 WTShowRefusal(refusal.words);
                 reportFailed();
             },
         .onNoAnswer =
             [this] {
                 dismissCodeNotice();  // the requester's words take its place
                 reportFailed();
             },
         .showsRefusal = false});
    if (!sent) {
        wtlogin::Notice("  验证请求无法发送。", "返回");
        return;
    }
    // Reached only when the request went out, so a failed send leaves the earlier number in the
    // buffer and the account group as it was.
    ns::writeCString(phone, ns::Encoding::GB18030, wtgcmobile, sizeof wtgcmobile);
    message = std::make_shared<ui::AlertView>("提示信息", "正在申请手机验证码……", ns::Weak<ui::AlertViewDelegate>(),
                                              "确定");
    message->show();
    // The number goes into the account group of the broker being verified (made when missing), which
    // becomes the current one; another broker's group keeps its own number.
    WTAccountManager accounts;
    auto entry = wtlogin::CurrentPhoneEntry();
    const std::string broker = entry ? entry->qsname : "";
    auto group = accounts.groupOfName(broker);
    if (!group) group = std::make_shared<WTAccountGroup>(broker);
    // The number is set before the group is handed over, because a group made just above is
    // unknown to the manager until setCurrentGroup.
    group->phoneNumber = phone;
    accounts.setCurrentGroup(group);
}

// Each check stops with its own notice before reportWillVerify, so an incomplete form never starts
// an attempt that would then have to be ended.
void WTVerifyType1ViewController::verifyAction() {
    if (!_PhoneNumTextField || !_VerifyDataTextField) return;
    const std::string phone = _PhoneNumTextField->text(), password = _VerifyDataTextField->text();
    if (phone.empty() || password.empty()) {
        wtlogin::Notice("  手机号码，通信密码都必须填写。", "返回");
        return;
    }
    // Only the length is tested: 10 or 12 UTF-16 units are refused, 11 pass. Which characters may
    // be typed is decided in textFieldShouldChangeCharacters.
    if (ns::utf16Length(phone) != 11) {
        wtlogin::Notice("  手机号码须为11位。", "返回");
        return;
    }
    if (!wtlogin::CurrentPhoneEntry()) {
        wtlogin::Notice("  未找到该券商的手机验证信息，请重新选择券商。", "返回");
        return;
    }
    reportWillVerify();
    // The handshake is keyed with the code itself: the phone entry (and so "mobileaccount.qel") takes it only
    // once the handshake has verified it.
    verifyWithCode(phone, password, 0);
}

void WTVerifyType1ViewController::exchangeUnanswered() {
    dismissCodeNotice();
    WTVerifyViewController::exchangeUnanswered();
}

bool WTVerifyType1ViewController::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange,
                                                                  const std::string& replacement) {
    // The filter applies to the phone field alone; the code field takes any characters.
    if (&field != _PhoneNumTextField.get()) return true;
    return wtlogin::AcceptsPhoneText(replacement);
}

void WTVerifyType1ViewController::textFieldWasChanged(ui::TextField& field) {
    // A field that is not being edited is left alone, so filling in a saved number does not move
    // the focus.
    if (&field != _PhoneNumTextField.get() || !field.isEditing()) return;
    // The jump comes with the twelfth character, not the eleventh: 11 units return here, while 12
    // are cut back to the first 11 and the focus moves to the code field. The extra character is
    // dropped, not carried over.
    if (ns::utf16Length(field.text()) < 12) return;
    field.setText(ns::utf16Substring(field.text(), 0, 11));
    field.resignFirstResponder();
    if (_VerifyDataTextField) _VerifyDataTextField->becomeFirstResponder();
}

bool WTVerifyType1ViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    if (&field == _VerifyDataTextField.get()) verifyAction();
    else if (&field == _PhoneNumTextField.get() && _VerifyDataTextField) _VerifyDataTextField->becomeFirstResponder();
    return true;
}
