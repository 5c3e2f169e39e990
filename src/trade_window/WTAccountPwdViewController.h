#pragma once
#include "trade_window/WTChangePwdViewController.h"

// "AccountPwd": the trading password. The current password is checked against the one typed at login
// before request 11106 leaves; a change accepted by the broker ends the trade session.
class WTAccountPwdViewController : public WTChangePwdViewController {
public:
    WTAccountPwdViewController();
    void onSubmit() override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

private:
    void changed(const WTOutcome& reply);
    ns::Ref<ui::AlertView> _ChangedPwdMessage;
};
