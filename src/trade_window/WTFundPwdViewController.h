#pragma once
#include "trade_window/WTChangePwdViewController.h"

// "FundPwd": the fund password, request 11108; the broker checks the current password.
class WTFundPwdViewController : public WTChangePwdViewController {
public:
    WTFundPwdViewController();
    void onSubmit() override;
};
