#pragma once
// The check code the customer sets by typing it twice; it goes to the trade server as function 13068
// (a plain packet before any handshake). The server's acceptance (13069) leads the popup to the
// new-account login; a refusal shows the server's text and leaves the form as it was.
#include "trade_login/WTLoginSupport.h"
#include "trade_login/WTTradeLoginDelegate.h"
#include "trade_kit/WTPageRequester.h"
#include "uikit/text_field.h"
#include "uikit/view_controller.h"

namespace ui {
class Button;
}

class WTCheckCodeSettingViewController : public ui::ViewController,
                                         public WTTradeLoginScreen,
                                         public ui::TextFieldDelegate {
public:
    WTCheckCodeSettingViewController();

    ns::Ref<ui::TextField> _CheckCodeTextField, _CheckCodeReinputTextField;
    ns::Ref<ui::Button> _DoneBtn;

    void loadView() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void doneAction();
    void setCheckCode(const std::string& code);
    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    void failed();
    wtlogin::LoginRequester trade_;
};
