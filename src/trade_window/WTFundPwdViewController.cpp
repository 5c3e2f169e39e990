#include "trade_window/WTFundPwdViewController.h"

#include "trade/TradeDataEngine.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTTexts.h"

WTFundPwdViewController::WTFundPwdViewController() { setTitle(WTLocalized("修改资金密码")); }

void WTFundPwdViewController::onSubmit() {
    if (!passwordsFit(false, true)) return;
    WTEngine().request11108("0", WTUTF20(oldPwdField->text()), WTUTF20(otherPwdField->text()));
    indicatorView->startAnimating();
    cleanAllPwdField();
}

void WTFundPwdViewController::responseC(int32_t function, void*) {
    if (function == 11109) {
        indicatorView->stopAnimating();
        WTShowAlert(WTLocalized("提示信息"), WTEngine().STR11109, WTLocalized("返回"));
    } else if (function == 11108) {
        indicatorView->stopAnimating();
        WTShowAlert(WTLocalized("提示信息"), WTEngine().Str21009, WTLocalized("返回"));
    }
}
