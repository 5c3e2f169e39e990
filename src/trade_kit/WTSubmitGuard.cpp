/*
 * Keeps a submit button and its confirmations in step with the requester's confirmed request.
 * Whether one is awaited or ended unknown is asked of the requester each time; the guard stores
 * just the button, its title and a lifetime token. A change reported by the requester leads to
 * refresh, which redraws the button.
 */
#include "trade_kit/WTSubmitGuard.h"

#include "trade_kit/WTConfirmation.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTTexts.h"
#include "uikit/button.h"

WTSubmitGuard::WTSubmitGuard(WTPageRequester& trade) : trade_(trade) {
    std::weak_ptr<int> alive = alive_;
    // The requester can outlive the guard, so the callback holds a weak token and does nothing
    // once the guard is gone.
    trade_.setOnConfirmedChange([this, alive] {
        if (!alive.expired()) refresh();
    });
}

void WTSubmitGuard::setButton(ns::Ref<ui::Button> button) {
    button_ = button;
    // Read before refresh, which may put the sending text in its place.
    if (button) title_ = button->titleForState(ui::ControlStateNormal);
    refresh();
}

bool WTSubmitGuard::mayConfirm() const {
    if (!trade_.confirmedAwaited()) return true;
    WTShowAlert(WTLocalized("提示信息"), WTLocalized("上一笔请求正在发送，请等待它的结果后再提交。"), WTLocalized("返回"));
    return false;
}

std::string WTSubmitGuard::confirmationText(const std::string& text) const {
    auto unknown = trade_.unknownResult();
    if (!unknown) return text;
    return WTLocalized("注意：上一笔") + *unknown + WTLocalized("结果未知，它可能已经生效。请先查看它的结果，以免重复。") +
           "\n\n" + text;
}

void WTSubmitGuard::confirmIfUnknown(const std::string& title, std::function<void()> send) {
    if (!trade_.unknownResult()) return send();
    std::weak_ptr<int> alive = alive_;
    WTConfirmAlert::show(WTLocalized(title), confirmationText(WTLocalized("仍要提交吗？")), WTLocalized("取消"),
                         WTLocalized("确定"), [this, alive, send = std::move(send)] {
                             if (alive.expired()) return;
                             // Accepted before sending, so that it covers the earlier result and
                             // not one that this send brings.
                             confirmed();
                             send();
                         });
}

void WTSubmitGuard::confirmed() { trade_.acceptUnknownResult(); }

void WTSubmitGuard::refresh() {
    auto button = button_.lock();
    if (!button) return;
    const bool sending = trade_.confirmedAwaited();
    button->setEnabled(!sending);
    button->setTitle(sending ? WTLocalized("正在发送…") : title_, ui::ControlStateNormal);
    button->setTitle(sending ? WTLocalized("正在发送…") : title_, ui::ControlStateDisabled);
}
