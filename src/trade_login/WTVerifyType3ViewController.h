#pragma once
// Verification by an SMS the customer sends: when shown, the screen asks the trade server which text to
// send to which numbers (13056) and shows it; after sending it the customer types the phone number and
// taps "验证". The server's verification data of the number (13054) and the number's digits give the
// communication password, which the closing chain of the base keeps once its handshake holds.
#include "trade_login/WTVerifyViewController.h"
#include "uikit/text_field.h"
#include "uikit/text_view.h"

class WTWaitingView;
namespace ui {
class Button;
}

class WTVerifyType3ViewController : public WTVerifyViewController,
                                   public ui::TextFieldDelegate,
                                   public ui::TextViewDelegate {
public:
    explicit WTVerifyType3ViewController(ns::Ref<WTTrader> trader);

    ns::Ref<ui::TextField> _PhoneNumTextField;
    ns::Ref<ui::TextView> _MessageText;
    ns::Ref<ui::Button> _VerifyBtn;
    ns::Ref<WTWaitingView> _WaitingView;

    void loadView() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void showWaitingView();
    void hideWaitingView();
    void verifyAction();

    // The instruction text of the last reply 13057.
    static std::string InstructionText();

    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                         const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textViewShouldBeginEditing(ui::TextView& view) override { (void)view; return false; }

};
