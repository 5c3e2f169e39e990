#include "trade_login/WTVerifyType4ViewController.h"

#include "trade/TradeDataEngine.h"
#include "trade_window/WTEngineText.h"

void WTVerifyType4ViewController::autoVerify() {
    attach();
    if (!WTEngine().request13064("15")) {
        failWith("  验证请求无法发送。");
        return;
    }
    awaiting13065_ = true;
    awaitReply();
    reportWillVerify();
}

void WTVerifyType4ViewController::responseC(int32_t function, void* userobj) {
    auto& e = WTEngine();
    if (function == 13065 && awaiting13065_) {
        awaiting13065_ = false;
        stopWaiting();
        // The number is the one the server names, not one typed by the customer.
        if (!storeDerivedPassword(e.STR13065, e.STRSJHM, wtlogin::kAutoPasswordChars)) return;
        auto entry = wtlogin::CurrentPhoneEntry();
        requestDWithPhoneNum(entry->mobile, entry->qsname);
    } else if (function == 13064 && awaiting13065_) {
        awaiting13065_ = false;
        failWithServerText();
    } else {
        WTVerifyViewController::responseC(function, userobj);
    }
}
