#pragma once
// The quote-service login: a user name and a password sent with message 2936; the popup closes when the
// service accepts them. The reply fills the login record "UserLoginInf" of the user settings (name and
// password only with an accepting reply). UserRegisterPOPCtrl shows the service's registration page.
#include "quote/QuoteRequester.h"
#include "ui/BtnEventDelegate.h"
#include "ui/POPCtrlB.h"
#include "uikit/text_field.h"

class AidTxtBtn01;
class WebViewCtrl;

class UserLoginPOPCtrl : public POPCtrlB, public ui::TextFieldDelegate, public BtnEventDelegate {
public:
    // Told when the service accepted the login but the settings file did not take its record (a full disk): in
    // the popup's own words and under its own alert title, as its other notices.
    static constexpr const char* kLoginNotSaved =
        "\n登陆未能保存（存储空间不足或无法写入），登陆状态没有改变。请清理存储空间后重新登陆。";

    UserLoginPOPCtrl();

    ns::Ref<ui::TextField> theUserNameUITF;
    ns::Ref<ui::TextField> thePassWordUITF;
    ns::Ref<AidTxtBtn01> theConfirmBtn;
    ns::Ref<AidTxtBtn01> theCancelBtn;

    void loadView() override;
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    // A reply of the quote service: the login's (its record in params) closes or reports; others are ignored.
    void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params);
    void OnBtnEvent(UIB* btn) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void killObject() override;

private:
    QuoteRequester m_quote{"UserLogin", [this](const QuoteReply& r) {
        auto alive = weak_from_this().lock();  // the reply may close the popup
        OnNetDataBack(r.reqType, r.params);
    }};
};

class UserRegisterPOPCtrl : public POPCtrlB {
public:
    UserRegisterPOPCtrl();

    ns::Ref<WebViewCtrl> theWebViewCtrl;

    void loadView() override;
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    void OnSubCtrlCallRect(VCtrlB* child) override;
    void killObject() override;
};
