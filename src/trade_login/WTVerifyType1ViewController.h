#pragma once
// Verification by SMS code, the default kind: the customer asks for a code to be sent to the phone
// ("获取", request 13028), types it as the communication password and confirms ("确定"). The handshake is
// keyed with the code (type 0); only when the key holds are the phone and code saved, and requests 13008
// and 12010 register the phone (12010 once per attempt). A code that fails, or gets no answer, is not kept.
#include "trade_login/WTVerifyViewController.h"
#include "uikit/text_field.h"

namespace ui {
class Button;
}

class WTVerifyType1ViewController : public WTVerifyViewController, public ui::TextFieldDelegate {
public:
    WTVerifyType1ViewController();
    ~WTVerifyType1ViewController() override;

    ns::Ref<ui::TextField> _PhoneNumTextField;
    ns::Ref<ui::TextField> _VerifyDataTextField;
    ns::Ref<ui::Button> _GetCodeBtn, _VerifyBtn;
    // The notice of the code request, until its answer comes; the information alert of the answer.
    ns::Ref<ui::AlertView> message, sokAlert;

    void loadView() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void verifyAction();
    void getVerifyDataAction();
    void textFieldWasChanged(ui::TextField& field);
    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                         const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    void responseC(int32_t function, void* userobj) override;
    void exchangeHandshakeDone() override;

    // Shared by every instance: whether this attempt may still send 12010, and the number the code
    // was last asked for (GB18030).
    static bool bsend;
    static char wtgcmobile[20];

protected:
    void replyTimedOut() override;
    // Once per attempt, for the account check of its own handshake (type 0).
    bool takeAccountCheck() override;

private:
    void dismissCodeNotice();
    // The phone and code of the handshake under way: kept in the phone entry only once the code is verified.
    std::string verifyingPhone_, verifyingCode_;
};
