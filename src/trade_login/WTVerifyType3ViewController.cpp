#include "trade_login/WTVerifyType3ViewController.h"

#include "foundation/string_table.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "trade/TradeDataEngine.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTWaitingView.h"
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
    root->addSubview(_WaitingView);
    setView(root);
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
    if (WTEngine().request13056()) {
        awaitingInstructions_ = true;
        showWaitingView();
        awaitReply();
    }
}

void WTVerifyType3ViewController::viewWillDisappear(bool animated) {
    awaitingInstructions_ = false;
    hideWaitingView();
    WTVerifyViewController::viewWillDisappear(animated);
}

std::string WTVerifyType3ViewController::InstructionText() {
    auto& e = WTEngine();
    std::string text;
    if (!e.STR13057.empty()) text = ns::replaceAll(ns::localizedString("请发送短信\"%@\"到"), "%@", e.STR2007) + "\n";
    for (size_t i = 0; i < e.name13057array.size(); ++i) {
        text += e.name13057array[i] + " ";
        if (i < e.value13057array.size()) text += e.value13057array[i];
        text += "\n";
    }
    return text;
}

void WTVerifyType3ViewController::replyTimedOut() {
    if (awaitingInstructions_) {
        // Without the instructions the customer can still verify a number registered earlier.
        awaitingInstructions_ = false;
        hideWaitingView();
        wtlogin::Notice(wtlogin::kTimeoutMessage, "返回");
        return;
    }
    WTVerifyViewController::replyTimedOut();
}

void WTVerifyType3ViewController::verifyAction() {
    if (!_PhoneNumTextField) return;
    _PhoneNumTextField->resignFirstResponder();
    const std::string phone = _PhoneNumTextField->text();
    if (!wtlogin::CheckPhoneNumber(phone)) return;
    reportWillVerify();
    if (!WTEngine().request13054(wtlogin::UTF8Field(phone, 100))) {
        failWith("  验证请求无法发送。");
        return;
    }
    awaitReply();
}

void WTVerifyType3ViewController::responseC(int32_t function, void* userobj) {
    auto& e = WTEngine();
    switch (function) {
        case 13057:
            if (!awaitingInstructions_) return;
            awaitingInstructions_ = false;
            stopWaiting();
            if (_MessageText) _MessageText->setText(InstructionText());
            hideWaitingView();
            return;
        case 13056:
            if (!awaitingInstructions_) return;
            awaitingInstructions_ = false;
            stopWaiting();
            hideWaitingView();
            wtlogin::Notice(e.Str21009, "返回");
            return;
        case 13055: {
            if (!_PhoneNumTextField || !replyTimerRunning()) return;
            stopWaiting();
            if (storeDerivedPassword(e.STR13055, _PhoneNumTextField->text(), wtlogin::kSmsPasswordChars))
                requestDWithSavedData();
            return;
        }
        case 13054:
            if (!replyTimerRunning()) return;
            failWithServerText();
            return;
        default: WTVerifyViewController::responseC(function, userobj);
    }
}

bool WTVerifyType3ViewController::textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange,
                                                                  const std::string& replacement) {
    return wtlogin::AcceptsPhoneText(replacement);
}

bool WTVerifyType3ViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    if (&field == _PhoneNumTextField.get()) verifyAction();
    return true;
}
