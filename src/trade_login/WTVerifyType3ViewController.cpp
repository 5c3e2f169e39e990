/*
 * Verifies a phone by a text message that the customer sends, using the trade connection
 * throughout. Each appearance asks for the instructions under a waiting veil and writes them into
 * the text view when they come. The button sends the number in request 13054, and the data of the
 * answer goes to the base class together with the number to derive the password. Replies are read
 * from the engine's shared fields, not from the outcome passed in, so the handlers read them at
 * once.
 */
#include "trade_login/WTVerifyType3ViewController.h"

#include "foundation/string_table.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTWaitingView.h"
#include "uikit/button.h"

WTVerifyType3ViewController::WTVerifyType3ViewController(ns::Ref<WTTrader> trader)
    : WTVerifyViewController(std::move(trader)) {}

void WTVerifyType3ViewController::loadView() {
    using namespace wtlogin;
    setTitle(ns::localizedString("手机验证"));
    auto root = ScreenView();
    auto me = std::static_pointer_cast<WTVerifyType3ViewController>(selfRef());
    _PhoneNumTextField = PhoneRow(*root, 200, ns::Weak<ui::TextFieldDelegate>(me));
    _PhoneNumTextField->setReturnKeyType(ui::ReturnKeyType::Done);
    ns::Weak<WTVerifyType3ViewController> weak = me;
    _VerifyBtn = SubmitButton("验证", cg::Point(420, 35), [weak] {
        if (auto s = weak.lock()) s->verifyAction();
    });
    root->addSubview(_VerifyBtn);
    _MessageText = InstructionView(cg::Rect(80, 81, kScreenWidth - 160, 180), ns::Weak<ui::TextViewDelegate>(me));
    root->addSubview(_MessageText);

    _WaitingView = WTWaitingView::create(root->bounds());
    _WaitingView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight |
                                      ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                      ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    // Added last so that the veil lies over the number, the button and the instructions.
    root->addSubview(_WaitingView);
    setView(root);
    // The veil starts hidden; viewWillAppear shows it only when there is a request to wait for.
    hideWaitingView();
}

void WTVerifyType3ViewController::viewDidUnload() {
    _PhoneNumTextField.reset();
    _MessageText.reset();
    _VerifyBtn.reset();
    _WaitingView.reset();
}

void WTVerifyType3ViewController::showWaitingView() { wtlogin::ShowVeil(_WaitingView.get()); }

void WTVerifyType3ViewController::hideWaitingView() { wtlogin::HideVeil(_WaitingView.get()); }

void WTVerifyType3ViewController::viewWillAppear(bool animated) {
    WTVerifyViewController::viewWillAppear(animated);
    // Without the instructions (refused, or no answer) the customer can still verify a number registered
    // earlier: the screen stays.
    const bool sent = trade_.send({.send = [] { return WTEngine().request13056(); },
                                   .onReply =
                                       [this](const WTOutcome&) {
                                           // The view is tested because the reply may come after
                                           // viewDidUnload has dropped it.
                                           if (_MessageText) _MessageText->setText(InstructionText());
                                           hideWaitingView();
                                       },
                                   .onRefusal = [this](const WTOutcome&) { hideWaitingView(); },
                                   .onNoAnswer = [this] { hideWaitingView(); }});
    // Shown only when the request went out: the handlers that take the veil down belong to that
    // request, and without it the veil would stay over the form.
    if (sent) showWaitingView();
}

void WTVerifyType3ViewController::viewWillDisappear(bool animated) {
    // Leaving may come before the answer, so the veil is taken down here and is not still up when
    // the screen returns.
    hideWaitingView();
    WTVerifyViewController::viewWillDisappear(animated);
}

std::string WTVerifyType3ViewController::InstructionText() {
    auto& e = WTEngine();
    std::string text;
    if (!e.STR13057.empty()) text = ns::replaceAll(ns::localizedString("请发送短信\"%@\"到"), "%@", e.STR2007) + "\n";
    // The names lead and the values may be fewer: names A and B with the single value 1 give the
    // lines "A 1" and "B ". Values beyond the last name are left out.
    for (size_t i = 0; i < e.name13057array.size(); ++i) {
        text += e.name13057array[i] + " ";
        if (i < e.value13057array.size()) text += e.value13057array[i];
        text += "\n";
    }
    return text;
}

void WTVerifyType3ViewController::verifyAction() {
    if (!_PhoneNumTextField) return;
    _PhoneNumTextField->resignFirstResponder();
    const std::string phone = _PhoneNumTextField->text();
    if (!wtlogin::CheckPhoneNumber(phone)) return;
    reportWillVerify();
    // The reply handler keeps its own copy of the number, so the password is derived from the
    // number that was sent even if the field has been edited since. A refusal is only reported as
    // a failure, because this request leaves showing the server's words to the requester.
    const bool sent = trade_.send(
        {.send = [cell = wtlogin::UTF8Field(phone, 100)] { return WTEngine().request13054(cell); },
         // The server's verification data and the number's digits give the password, kept once verified.
         .onReply = [this, phone](const WTOutcome&) {
             verifyDerivedPassword(WTEngine().STR13055, phone, wtlogin::kSmsPasswordChars);
         },
         .onRefusal = [this](const WTOutcome&) { reportFailed(); },
         .onNoAnswer = [this] { reportFailed(); }});
    // The attempt was already announced above, so a request that cannot be sent must still end it
    // with a failure.
    if (!sent) failWith("  验证请求无法发送。");
}

bool WTVerifyType3ViewController::textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange,
                                                                  const std::string& replacement) {
    // Typing is filtered by character only; the number as a whole is judged by CheckPhoneNumber
    // when verification is asked for.
    return wtlogin::AcceptsPhoneText(replacement);
}

bool WTVerifyType3ViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    // The keyboard's Done key takes the same path as the button, including the number check.
    if (&field == _PhoneNumTextField.get()) verifyAction();
    return true;
}
