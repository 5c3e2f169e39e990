#pragma once
// Automatic verification: no screen and no input. The trade server names the phone the request came
// from and its verification data (13064, answered by 13065); the communication password derived from
// them goes through the closing chain of the base, which keeps it once its handshake holds.
//
// The instance holds itself from autoVerify until it ends (the popup keeps only a weak reference), so it
// lives exactly as long as the verification runs.
#include "trade_login/WTVerifyViewController.h"

class WTVerifyType4ViewController : public WTVerifyViewController {
public:
    WTVerifyType4ViewController() = default;

    void autoVerify();
};
