#include "trade_window/WTAccountPwdViewController.h"

#include <cstring>

#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTTexts.h"
#include "ui/QELMainCtrlProtocol.h"

WTAccountPwdViewController::WTAccountPwdViewController() { setTitle(WTLocalized("修改交易密码")); }

void WTAccountPwdViewController::onSubmit() {
    // The session head keeps the password typed at login in GB18030.
    if (wtToGB18030(oldPwdField->text(), sizeof g_head.f1030 - 1) !=
        std::string(g_head.f1030, strnlen(g_head.f1030, sizeof g_head.f1030))) {
        WTShowAlert(WTLocalized("提示信息"), WTLocalized("原密码输入错误"), WTLocalized("返回"));
        return;
    }
    if (!passwordsFit(true, false)) return;
    WTEngine().request11106(WTGB20(otherPwdField->text()));
    indicatorView->startAnimating();
    cleanAllPwdField();
}

void WTAccountPwdViewController::responseC(int32_t function, void*) {
    if (function == 11107) {
        indicatorView->stopAnimating();
        _ChangedPwdMessage = WTShowAlert(WTLocalized("提示信息"), WTEngine().XGMM1208, WTLocalized("确定"),
                                         ns::Weak<ui::AlertViewDelegate>(std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this())));
    } else if (function == 11106) {
        indicatorView->stopAnimating();
        WTShowAlert(WTLocalized("提示信息"), WTEngine().Str21009, WTLocalized("返回"));
    }
}

void WTAccountPwdViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int) {
    if (&alert != _ChangedPwdMessage.get()) return;
    _ChangedPwdMessage.reset();
    auto keep = shared_from_this();
    WTEngine().tradeLogout();
    if (auto root = RootCtrl()) root->CreateTraderView();
}
