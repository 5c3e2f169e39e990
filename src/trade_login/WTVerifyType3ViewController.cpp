#include "trade_login/WTVerifyType3ViewController.h"

#include "foundation/string_table.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "trade/TradeDataEngine.h"
#include "trade_window/WTButtonFactroy.h"
#include "trade_window/WTWaitingView.h"
#include "uikit/button.h"

WTVerifyType3ViewController::WTVerifyType3ViewController(ns::Ref<WTTrader> trader)
    : WTVerifyViewController(std::move(trader)) {}

void WTVerifyType3ViewController::loadView() {
    using namespace wtlogin;
    setTitle(ns::localizedString("手机验证"));
    auto root = std::make_shared<ui::View>(cg::Rect(0, 0, kScreenWidth, kScreenHeight));
    root->setBackgroundColor(cg::kClear);
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    const auto font = cg::Font::withName("Helvetica", 21);
    auto me = std::static_pointer_cast<WTVerifyType3ViewController>(selfRef());
    root->addSubview(RowLabel("手机号码：", cg::Rect(80, 35, 120, 30), font));
    _PhoneNumTextField = RowField(cg::Rect(210, 35, 200, 30), font, ui::TextBorderStyle::Bezel,
                                  ns::Weak<ui::TextFieldDelegate>(me));
    _PhoneNumTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    _PhoneNumTextField->setReturnKeyType(ui::ReturnKeyType::Done);
    _PhoneNumTextField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    root->addSubview(_PhoneNumTextField);

    auto image = TradeImage("Btn_Submit_Normal.png"), pressed = TradeImage("Btn_Submit_Down.png");
    const cg::Size size = image ? image->size() : cg::Size(80, 30);
    ns::Weak<WTVerifyType3ViewController> weak = me;
    _VerifyBtn = WTButtonFactroy::newButtonWithTitle(
        "验证", this,
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->verifyAction();
        },
        cg::Rect(420, 35, size.width, size.height), image, pressed, true);
    root->addSubview(_VerifyBtn);

    _MessageText = std::make_shared<ui::TextView>(cg::Rect(80, 81, kScreenWidth - 160, 180));
    _MessageText->setFont(cg::Font::withName("Arial", 18));
    _MessageText->setTextColor(cg::kBlack);
    _MessageText->setBackgroundColor(cg::kClear);
    _MessageText->setEditable(false);
    _MessageText->setScrollEnabled(false);
    _MessageText->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    _MessageText->setTextDelegate(ns::Weak<ui::TextViewDelegate>(me));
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

void WTVerifyType3ViewController::showWaitingView() {
    if (!_WaitingView) return;
    if (auto* parent = _WaitingView->superview()) parent->bringSubviewToFront(_WaitingView.get());
    _WaitingView->setHidden(false);
    _WaitingView->startAnimating();
}

void WTVerifyType3ViewController::hideWaitingView() {
    if (!_WaitingView) return;
    _WaitingView->stopAnimating();
    if (auto* parent = _WaitingView->superview()) parent->sendSubviewToBack(_WaitingView.get());
    _WaitingView->setHidden(true);
}

void WTVerifyType3ViewController::viewWillAppear(bool animated) {
    WTVerifyViewController::viewWillAppear(animated);
    if (TradeDataEngine::Instance().request13056()) {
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
    auto& e = TradeDataEngine::Instance();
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
    if (!TradeDataEngine::Instance().request13054(wtlogin::UTF8Field(phone, 100))) {
        failWith("  验证请求无法发送。");
        return;
    }
    awaitReply();
}

void WTVerifyType3ViewController::responseC(int32_t function, void* userobj) {
    auto& e = TradeDataEngine::Instance();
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
            const std::string phone = _PhoneNumTextField->text();
            auto password = wtlogin::DeriveCommunicationPassword(e.STR13055, phone, wtlogin::kSmsPasswordChars);
            if (!password) {
                failWith(wtlogin::kBadVerificationData);
                return;
            }
            auto entry = wtlogin::CurrentPhoneEntry();
            if (!entry) {
                failWith("  未找到该券商的手机验证信息，请重新选择券商。");
                return;
            }
            entry->mobile = phone;
            entry->password = *password;
            e.saveUserData();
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
