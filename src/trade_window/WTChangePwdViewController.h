#pragma once
// The shared form of the two password pages: the login account (read only), the current password, the
// new one and the new one again, a submit button and a spinner. Submitting checks the fields in order
// (each empty field, then the two new ones must agree) and hands over to the page's onSubmit, which sends
// its request through trade_: the spinner turns until the answer, a refusal shows the server's words.
#include <string>

#include "trade_kit/WTConfirmedStep.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTViewController.h"
#include "uikit/activity_indicator.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"
#include "uikit/text_field.h"

class WTChangePwdViewController : public WTViewController,
                                  public ui::TextFieldDelegate,
                                  public ui::AlertViewDelegate {
public:
    // The form the bundle's interface file "WTChangePasswordView" describes.
    static constexpr const char* kNibName = "WTChangePasswordView";

    ns::Ref<ui::TextField> accountField;
    ns::Ref<ui::TextField> oldPwdField;
    ns::Ref<ui::TextField> otherPwdField;
    ns::Ref<ui::TextField> checkPwdField;
    ns::Ref<ui::ActivityIndicatorView> indicatorView;
    ns::Ref<ui::Button> submitButton;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    // Joins the trade engine and shows the login account; leaving drops what awaits an answer.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void submitAction(ui::Control* sender);
    // The page's request; nothing here.
    virtual void onSubmit() {}
    void cleanAllPwdField();
    bool textFieldShouldBeginEditing(ui::TextField& field) override;

protected:
    // `function` is the page's change request; `what` names it ("交易密码修改"): no page shows whether it took
    // effect, so a time-out says that its result is unknown. `successRead`: what reading its success does, told
    // by the page kit off the page too (WTConfirmedKind::successRead), with `successButton`, its success alert's.
    WTChangePwdViewController(int function, std::string what, std::function<void()> successRead = {},
                              std::string successButton = {});

    // Sends the page's change request (refused with words while one awaits its answer, or in its turn after the
    // first's outcome, as the function's row says: WTTradeFunctions.h): the spinner turns until the answer, the
    // password fields are emptied as it goes; the data reply runs onReply, a refusal shows the server's words and
    // the form can be sent again.
    void sendChange(WTMakeRequest send, std::function<void(const WTOutcome&)> onReply);

    // The new password (and, where it is sent, the current one) fit their 20-byte fields; a password is
    // refused whole with a message rather than cut.
    bool passwordsFit(bool gb18030, bool withOldPassword);

    WTPageRequester trade_;
    WTConfirmedStep<WTRequest> change_;
};
