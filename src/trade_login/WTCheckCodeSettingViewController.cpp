/*
 * Builds a form with two masked number fields, checks that both hold the same text, and sends the
 * code through trade_. The button and the return key of the second field both lead to doneAction,
 * which passes a checked code on to setCheckCode. From there the delegate hears that setting
 * begins, and later that it ended or failed. trade_ is told when the screen appears and
 * disappears.
 */
#include "trade_login/WTCheckCodeSettingViewController.h"

#include "graphics/font.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "uikit/button.h"

WTCheckCodeSettingViewController::WTCheckCodeSettingViewController() { wtlogin::UseLoginTimings(trade_); }

void WTCheckCodeSettingViewController::loadView() {
    using namespace wtlogin;
    setTitle("校验码设置");
    auto root = wtlogin::ScreenView();
    auto me = std::static_pointer_cast<WTCheckCodeSettingViewController>(ns::self(this));
    const auto font = cg::Font::withName("Helvetica", 21);
    auto row = [&](const char* label, double y) {
        root->addSubview(RowLabel(label, cg::Rect(80, y, 120, 30), font));
        auto field = RowField(cg::Rect(210, y, 230, 30), font, ui::TextBorderStyle::RoundedRect,
                              ns::Weak<ui::TextFieldDelegate>(me));
        field->setSecureTextEntry(true);
        field->setKeyboardType(ui::KeyboardType::NumberPad);
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        root->addSubview(field);
        return field;
    };
    _CheckCodeTextField = row("校验码输入：", 35);
    _CheckCodeReinputTextField = row("校验码确认：", 35 + 30 + 16);
    // The button's closure holds the screen weakly: the screen owns the button, so a strong
    // reference would keep both alive for good.
    ns::Weak<WTCheckCodeSettingViewController> weak = me;
    // The rows step by 46 (30 high plus a gap of 16): fields at 35 and 81, the button at 127.
    _DoneBtn = SubmitButton("确定", cg::Point(-1, 35 + 2 * (30 + 16)), [weak] {
        if (auto s = weak.lock()) s->doneAction();
    });
    root->addSubview(_DoneBtn);
    setView(root);
}

void WTCheckCodeSettingViewController::viewDidUnload() {
    _CheckCodeTextField.reset();
    _CheckCodeReinputTextField.reset();
    _DoneBtn.reset();
}

void WTCheckCodeSettingViewController::viewWillAppear(bool) { trade_.appear(); }

void WTCheckCodeSettingViewController::viewWillDisappear(bool) { trade_.disappear(); }

void WTCheckCodeSettingViewController::doneAction() {
    // The fields are null until loadView has run and again after viewDidUnload.
    if (!_CheckCodeTextField || !_CheckCodeReinputTextField) return;
    const std::string code = _CheckCodeTextField->text(), again = _CheckCodeReinputTextField->text();
    // Tested before the comparison, because two empty fields are equal and would pass it.
    if (code.empty() || again.empty()) {
        wtlogin::Notice("校验码，校验码确认都必须填写。", "返回");
        return;
    }
    if (code != again) {
        wtlogin::Notice("校验码输入不一致。", "返回");
        return;
    }
    setCheckCode(code);
}

// Reports the beginning before sending, so the delegate hears it ahead of any result. A send that
// returns false still goes through failed(), which closes the report already made.
void WTCheckCodeSettingViewController::setCheckCode(const std::string& code) {
    if (trade_.busy()) return;  // the code sent waits for its answer
    if (auto d = delegate()) d->checkCodeWillBeginSetting(this);
    const bool sent = trade_.send({.send = [code] { return WTEngine().requestCheckCodeSetting(code); },
                                   .onReply =
                                       [this](const WTOutcome&) {
                                           if (auto d = delegate()) d->checkCodeDidEndSetting(this);
                                       },
                                   .onRefusal = [this](const WTOutcome&) { failed(); },
                                   .onNoAnswer = [this] { failed(); }});
    if (!sent) {
        wtlogin::Notice("  校验码过长，无法设置。", "返回");
        failed();
    }
}

// A refusal, a missing answer and a code that could not be sent all end here, so the delegate gets
// the same report for each.
void WTCheckCodeSettingViewController::failed() {
    if (auto d = delegate()) d->checkCodeFailedSetting(this);
}

bool WTCheckCodeSettingViewController::textFieldShouldReturn(ui::TextField& field) {
    // Return in the first field moves on to the second; there it puts the keyboard away and then
    // submits.
    if (&field == _CheckCodeTextField.get()) {
        if (_CheckCodeReinputTextField) _CheckCodeReinputTextField->becomeFirstResponder();
    } else if (&field == _CheckCodeReinputTextField.get()) {
        field.resignFirstResponder();
        doneAction();
    }
    return true;
}
