#include "trade_window/WTAccountPwdViewController.h"

#include <cstring>

#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTexts.h"
#include "ui/QELMainCtrlProtocol.h"

namespace {

// The broker took the new password: the session, opened with the old one, ends once the customer has read so,
// wherever he reads it (its page's alert, or the kit's words once the page went), and the login is offered.
void endSessionOnceRead() {
    WTEngine().tradeLogout();
    if (auto root = RootCtrl()) root->CreateTraderView();
}

// The button of its success, wherever it is read.
constexpr const char* kSuccessButton = "确定";

}  // namespace

// One at a time (its row): the change carries no old password, and the page checks the typed one against the
// session head, which a change does not update, so a second change typed meanwhile would be taken after the first.
WTAccountPwdViewController::WTAccountPwdViewController()
    : WTChangePwdViewController(11106, WTLocalized("交易密码修改"), endSessionOnceRead, WTLocalized(kSuccessButton)) {
    setTitle(WTLocalized("修改交易密码"));
}

void WTAccountPwdViewController::onSubmit() {
    // The session head keeps the password typed at login in GB18030.
    if (wtToGB18030(oldPwdField->text(), sizeof g_head.f1030 - 1) !=
        std::string(g_head.f1030, strnlen(g_head.f1030, sizeof g_head.f1030))) {
        WTShowAlert(WTLocalized("提示信息"), WTLocalized("原密码输入错误"), WTLocalized("返回"));
        return;
    }
    if (!passwordsFit(true, false)) return;
    sendChange([p = WTGB20(otherPwdField->text())] { return WTEngine().request11106(p); }, [this](const WTOutcome& reply) { changed(reply); });
}

// The broker took the new password: the session ends once the user has read so.
void WTAccountPwdViewController::changed(const WTOutcome& reply) {
    _ChangedPwdMessage = WTShowAlert(WTLocalized("提示信息"), WTReplyText(reply, 1208), WTLocalized(kSuccessButton),
                                     WTWeakAs<ui::AlertViewDelegate>(this));
}

void WTAccountPwdViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int) {
    if (&alert != _ChangedPwdMessage.get()) return;
    _ChangedPwdMessage.reset();
    auto keep = shared_from_this();
    endSessionOnceRead();
}
