/*
 * Runs a form that takes the current password and a new one typed twice, and turns them into a
 * change request. A press of the button reaches submitAction, which checks the fields and calls
 * onSubmit; from there a page can measure the passwords with passwordsFit and pass its request to
 * sendChange, which hands it to change_. That step works through trade_, which also drives the
 * spinner and is joined when the view appears and left when it disappears.
 */
#include "trade_window/WTChangePwdViewController.h"

#include "graphics/font.h"
#include "trade/session.h"
#include "trade_kit/WTButtonFactroy.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"
#include "uikit/label.h"

namespace {

constexpr double kLabelWidth = 140, kFieldWidth = 300, kRowHeight = 36, kRowGap = 20, kTop = 60;

}  // namespace

void WTChangePwdViewController::loadView() {
    auto page = makePageView();
    setView(page);
    const double W = page->bounds().width();
    // The rows sit on one panel centred in the page: the page is built at the application's size and then
    // given the trade window's, and controls centred one by one would drift apart as it narrows.
    const double formWidth = kLabelWidth + 10 + kFieldWidth;
    // The button sits below four rows of 56 points each: 60 + 4 * 56 = 284. A fifth row would
    // start at that same height, so adding one means raising the factor.
    const double buttonY = kTop + 4 * (kRowHeight + kRowGap);
    auto form = std::make_shared<ui::View>(cg::Rect((W - formWidth) / 2, 0, formWidth, buttonY + 40 + 120));
    form->setBackgroundColor(cg::kClear);
    form->setOpaque(false);
    form->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    page->addSubview(form);
    // Adds the caption and field of row i to the panel and returns the field; row 2 starts at 60 +
    // 2 * 56 = 172.
    auto row = [&](int i, const char* caption, bool secret) {
        const double y = kTop + i * (kRowHeight + kRowGap);
        auto label = std::make_shared<ui::Label>(cg::Rect(0, y, kLabelWidth, kRowHeight));
        label->setBackgroundColor(cg::kClear);
        label->setTextColor(cg::kWhite);
        label->setTextAlignment(cg::TextAlignment::Right);
        label->setText(WTLocalized(caption));
        form->addSubview(label);
        auto field = std::make_shared<ui::TextField>(cg::Rect(kLabelWidth + 10, y, kFieldWidth, kRowHeight));
        field->setBackgroundColor(cg::kWhite);
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        field->setFont(cg::Font::systemFont(18));
        field->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
        field->setSecureTextEntry(secret);
        if (secret) field->setKeyboardType(ui::KeyboardType::NumberPad);
        form->addSubview(field);
        return field;
    };
    accountField = row(0, "资金账号:", false);
    oldPwdField = row(1, "原密码:", true);
    otherPwdField = row(2, "新密码:", true);
    checkPwdField = row(3, "确认新密码:", true);

    // The controller owns the button, so the button's handler holds it weakly: a strong reference
    // would form a cycle and keep both alive.
    ns::Weak<WTChangePwdViewController> weak = ns::self(this);
    submitButton = WTButtonFactroy::newButtonWithTitle(
        WTLocalized("提交"), this, [weak](ui::Control& c) { if (auto me = weak.lock()) me->submitAction(&c); },
        cg::Rect((formWidth - 100) / 2, buttonY, 100, 40), WTTradeImage("Btn_Submit_Normal.png"),
        WTTradeImage("Btn_Submit_Down.png"), true);
    form->addSubview(submitButton);
    change_.setButton(submitButton);

    indicatorView = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::WhiteLarge);
    indicatorView->setCenter(cg::Point(formWidth / 2, buttonY + 90));
    form->addSubview(indicatorView);
    trade_.setSpinner(indicatorView);
}

void WTChangePwdViewController::viewDidLoad() {
    WTViewController::viewDidLoad();
    // With this delegate set, textFieldShouldBeginEditing can refuse typing in the account field.
    // shared_from_this needs a shared owner, so the call cannot move to the constructor.
    accountField->setDelegate(ns::Weak<ui::TextFieldDelegate>(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this())));
}

void WTChangePwdViewController::viewDidUnload() {
    // These pointers stay null until loadView runs again, which is why cleanAllPwdField tests each
    // one.
    oldPwdField.reset();
    otherPwdField.reset();
    checkPwdField.reset();
    WTViewController::viewDidUnload();
}

void WTChangePwdViewController::viewWillAppear(bool animated) {
    WTViewController::viewWillAppear(animated);
    trade_.appear();
    // The account comes from a fixed field of the session head; a long one is shown as it is.
    if (accountField) accountField->setText(WTFieldText(g_head.f1016, sizeof g_head.f1016));
}

void WTChangePwdViewController::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    trade_.disappear();
}

// change_ is given trade_, so trade_ must stay declared before it in the class: members are built
// in that order.
WTChangePwdViewController::WTChangePwdViewController(int function, std::string what, std::function<void()> successRead,
                                                     std::string successButton)
    : change_(trade_,
              {.functions = {function},
               .what = std::move(what),
               .successWords = [](const WTOutcome& reply) { return WTReplyText(reply, 1208); },
               .successRead = std::move(successRead),
               .successButton = std::move(successButton)},
              [](const WTRequest& r) { return r; }) {}

// The password fields are emptied as the request goes, so `send` should carry its own copies of
// the passwords instead of reading the fields.
void WTChangePwdViewController::sendChange(WTMakeRequest send, std::function<void(const WTOutcome&)> onReply) {
    WTRequest r;
    r.send = std::move(send);
    r.onReply = std::move(onReply);
    change_.sendAsConfirmed(change_.kind().what, std::move(r), [this](const WTRequest&) { cleanAllPwdField(); });
}

bool WTChangePwdViewController::textFieldShouldBeginEditing(ui::TextField& field) { return &field != accountField.get(); }

void WTChangePwdViewController::cleanAllPwdField() {
    for (auto* f : {oldPwdField.get(), otherPwdField.get(), checkPwdField.get()})
        if (f) f->setText("");
}

void WTChangePwdViewController::submitAction(ui::Control*) {
    for (auto* f : {oldPwdField.get(), otherPwdField.get(), checkPwdField.get()})
        if (f) f->resignFirstResponder();
    // The first check that fails picks the message. With 1, 12 and 13 typed, no field is empty but
    // the new entries differ, so the last message shows and onSubmit is not called.
    const char* message = nullptr;
    if (oldPwdField->text().empty()) message = "旧的密码没有填写";
    else if (otherPwdField->text().empty()) message = "新的密码没有填写";
    else if (checkPwdField->text().empty()) message = "验证密码没有填写";
    else if (otherPwdField->text() != checkPwdField->text()) message = "新密码两次输入不相同";
    if (message) {
        // No delegate is given, so neither button reports back to the form, and what was typed
        // stays.
        WTShowAlert(WTLocalized("提示信息"), WTLocalized(message), WTLocalized("取消"), WTLocalized("确定"), {});
        return;
    }
    onSubmit();
}

bool WTChangePwdViewController::passwordsFit(bool gb18030, bool withOldPassword) {
    // One of the 20 bytes is the closing zero, so 19 digits fit and 20 do not.
    bool fits = WTFitsField(otherPwdField->text(), 20, gb18030) &&
                (!withOldPassword || WTFitsField(oldPwdField->text(), 20, gb18030));
    if (!fits) WTShowAlert(WTLocalized("提示信息"), WTLocalized("密码过长，请重新输入"), WTLocalized("返回"));
    return fits;
}
