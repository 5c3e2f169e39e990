#pragma once
// An older, self-contained form of the phone verification: a popup of its own with a base form and two
// verification forms (SMS code, send-an-SMS). No screen opens it; the trade login's own verification
// screens are the live ones.
#include <string>

#include "trade_login/WTLoginSupport.h"
#include "trade_kit/WTPageRequester.h"
#include "ui/POPCtrlB.h"
#include "uikit/text_field.h"
#include "uikit/text_view.h"
#include "uikit/view_controller.h"

class WTTrader;
class WTWaitingView;
namespace ui {
class Button;
}

class WTVerifyCtrlDelegate {
public:
    virtual ~WTVerifyCtrlDelegate() = default;
    virtual void verifyFinished() {}
    virtual void verifyFailed() {}
};

// The base form: the phone number and "验证", a text view and a waiting veil.
class WTVerifyCtrl : public ui::ViewController, public ui::TextFieldDelegate {
public:
    WTVerifyCtrl();
    ~WTVerifyCtrl() override;

    ns::Ref<WTWaitingView> _WaitingView;
    ns::Ref<ui::View> contentView;
    ns::Ref<ui::TextField> phoneNumTextField;
    ns::Ref<ui::Button> submitBtn;
    ns::Ref<ui::TextView> messageTextView;
    ns::Weak<WTVerifyCtrlDelegate> delegate;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void submitAction();
    virtual void onSubmitAction() {}
    // The number goes into the current account group, or a new group of the configured broker.
    void savePhoneNum(const std::string& phone);
    void showWaiting();
    void hideWaiting();

    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                         const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldWasChanged(ui::TextField& field);

protected:
    void finished();
    void failed();
    // Sends the form's request under the veil; its refusal (the server's text) and time-out are told and,
    // unless the request handles them, fail the form.
    bool ask(WTRequest request);
    wtlogin::LoginRequester trade_;
    ns::Ref<WTTrader> configTrader_;
};

class WTVerifyType1Ctrl : public WTVerifyCtrl {
public:
    void onSubmitAction() override;

private:
    std::string phone_;
};

class WTVerifyType3Ctrl : public WTVerifyCtrl {
public:
    void viewWillAppear(bool animated) override;
    void onSubmitAction() override;

private:
    std::string phone_;
};

class WTVerifyPOPCtrl : public POPCtrlB, public WTVerifyCtrlDelegate {
public:
    static constexpr double kPanelWidth = 440, kPanelHeight = 320;

    WTVerifyPOPCtrl();

    ns::Ref<ui::ViewController> _ContentViewCtrl;
    ns::Ref<WTTrader> _CurrentTrader;

    void loadView() override;
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    void setContentViewController(const ns::Ref<ui::ViewController>& controller);
    void killObject() override;

    void verifyFinished() override;
    void verifyFailed() override {}
};
