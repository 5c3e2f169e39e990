#include "trade_kit/WTConfirmedStep.h"

#include <algorithm>

#include "foundation/log.h"
#include "trade_kit/WTTexts.h"
#include "uikit/button.h"

WTConfirmedStepBase::WTConfirmedStepBase(WTPageRequester& trade) : trade_(trade) {
    trade_.onConfirmedChange(alive_, [this] { refresh(); });  // told only while alive_ lives
}

std::string WTConfirmedStepBase::sendingTitle() { return WTLocalized("发送中…"); }

void WTConfirmedStepBase::setButton(ns::Ref<ui::Button> button) {
    if (!button) return;
    std::erase_if(buttons_, [](const Guarded& g) { return g.button.expired(); });
    // Taken once: while a request is being sent its title is the sending one.
    const bool known = std::any_of(buttons_.begin(), buttons_.end(), [&](const Guarded& g) { return g.button.lock() == button; });
    if (!known) buttons_.push_back({button, button->titleForState(ui::ControlStateNormal)});
    refresh();
}

bool WTConfirmedStepBase::mayConfirm() const {
    if (!trade_.confirmedAwaited()) return true;
    WTShowAlert(WTLocalized("提示信息"), WTLocalized("上一笔请求正在发送，请等待它的结果后再提交。"), WTLocalized("返回"));
    return false;
}

std::string WTConfirmedStepBase::confirmationText(const std::string& text) const {
    auto unknown = trade_.unknownResult();
    if (!unknown) return text;
    return WTLocalized("注意：上一笔") + *unknown + WTLocalized("结果未知，它可能已经生效。请先查看它的结果，以免重复。") +
           "\n\n" + text;
}

void WTConfirmedStepBase::confirmIfUnknown(const std::string& title, std::function<void()> send) {
    if (!trade_.unknownResult()) return send();
    std::weak_ptr<int> alive = alive_;
    WTConfirmAlert::show(WTLocalized(title), confirmationText(WTLocalized("仍要提交吗？")), WTLocalized("取消"),
                         WTLocalized("确定"), [alive, send = std::move(send)] {
                             if (!alive.expired()) send();
                         });
}

void WTConfirmedStepBase::accepted(WTRequest request) {
    if (request.what.empty()) ns::Log("confirmed request %d says not what it is", request.function);
    trade_.acceptUnknownResult();
    trade_.sendInTurn(std::move(request));
}

void WTConfirmedStepBase::refresh() {
    const bool sending = trade_.confirmedAwaited();
    for (const Guarded& g : buttons_) {
        auto button = g.button.lock();
        if (!button) continue;
        button->setEnabled(!sending);
        button->setTitle(sending ? sendingTitle() : g.title, ui::ControlStateNormal);
        button->setTitle(sending ? sendingTitle() : g.title, ui::ControlStateDisabled);
    }
}
