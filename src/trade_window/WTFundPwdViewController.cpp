#include "trade_window/WTFundPwdViewController.h"

#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTexts.h"

// In its turn (its row): a second change typed while the first awaits fails on its old password once the first
// took effect.
WTFundPwdViewController::WTFundPwdViewController() : WTChangePwdViewController(11108, WTLocalized("资金密码修改")) {
    setTitle(WTLocalized("修改资金密码"));
}

void WTFundPwdViewController::onSubmit() {
    if (!passwordsFit(false, true)) return;
    sendChange(
        [old = WTUTF20(oldPwdField->text()), fresh = WTUTF20(otherPwdField->text())] {
            return WTEngine().request11108("0", old, fresh);
        },
        [](const WTOutcome& reply) { WTShowAlert(WTLocalized("提示信息"), WTReplyText(reply, 1208), WTLocalized("返回")); });
}
