#include "trade_login/WTVerifyType4ViewController.h"

#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"

void WTVerifyType4ViewController::autoVerify() {
    holdUntilEnd();
    trade_.appear();
    const bool sent = trade_.send(
        {.send = [] { return WTEngine().request13064("15"); },
         // The number is the one the server names, not one typed by the customer; the password derived
         // from it is kept once its handshake holds.
         .onReply =
             [this](const WTOutcome&) {
                 verifyDerivedPassword(WTEngine().STR13065, WTEngine().STRSJHM, wtlogin::kAutoPasswordChars);
             },
         .onRefusal = [this](const WTOutcome&) { reportRefused(); },
         .onNoAnswer = [this] { reportFailed(); }});
    if (!sent) {
        failWith("  验证请求无法发送。");
        return;
    }
    reportWillVerify();
}
