#pragma once
// Verification by SMS code, the default kind: the customer asks for a code to be sent to the phone
// ("获取", request 13028), types it as the communication password and confirms ("确定"). The handshake is
// keyed with the code (type 0); only when the key holds are the phone and code saved, and requests 13008
// and 12010 register the phone (12010 once per attempt). A code that fails, or gets no answer, is not kept.
// The phone field offers the phone of the saved account that asked for the verification when it has one, else
// the current broker group's.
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


    // Shared by every instance: the number the code was last asked for (GB18030).
    static char wtgcmobile[20];

protected:
    void exchangeUnanswered() override;

private:
    void dismissCodeNotice();
};
