/*
 * Guards one kind of confirmed request on a page: whether it may be confirmed, what its
 * confirmation warns of, whether the answer may still be sent, and the handing over to the
 * requester. What is open or unknown is read from the session's WTConfirmedRequests, so steps on
 * different pages that share a function hold each other back and disable their buttons together. A
 * kind that is not one at a time takes no ticket, is never awaited and gets no warning. The
 * confirmation's text has to be built before accepted, which forgets the unknown results it names.
 */
#include "trade_kit/WTConfirmedStep.h"

#include <algorithm>

#include "foundation/log.h"
#include "foundation/run_loop.h"
#include "trade_kit/WTTexts.h"
#include "uikit/button.h"

WTConfirmedStepBase::WTConfirmedStepBase(WTPageRequester& trade, WTConfirmedKind kind)
    : trade_(trade), kind_(std::make_shared<const WTConfirmedKind>(std::move(kind))) {
    ns::assertMainThread("WTConfirmedStep");
    WTConfirmedRequests::session().onChange(alive_, [this] { refresh(); });  // told only while alive_ lives
}

std::string WTConfirmedStepBase::sendingTitle() { return WTLocalized("发送中…"); }

void WTConfirmedStepBase::setButton(ns::Ref<ui::Button> button) {
    if (!button) return;
    std::erase_if(buttons_, [](const Guarded& g) { return g.button.expired(); });
    // Taken once: while a request is being sent its title is the sending one.
    const bool known = std::any_of(buttons_.begin(), buttons_.end(), [&](const Guarded& g) { return g.button.lock() == button; });
    if (!known) buttons_.push_back({button, button->titleForState(ui::ControlStateNormal)});
    // A button added while a request of its functions is open is disabled right away, without
    // waiting for the next change.
    refresh();
}

bool WTConfirmedStepBase::awaited() const { return kind_->oneAtATime() && WTConfirmedRequests::session().open(kind_->functions); }

bool WTConfirmedStepBase::mayConfirm() const {
    if (!trade_.mayAskIn(trade_.currentSession())) {
        WTShowAlert(WTLocalized("提示信息"), WTLocalized("已退出交易登录，请重新登录后再试。"), WTLocalized("返回"));
        return false;
    }
    if (!awaited()) return true;
    WTShowAlert(WTLocalized("提示信息"), WTLocalized("上一笔请求正在发送，请等待它的结果后再提交。"), WTLocalized("返回"));
    return false;
}

// Takes the session from the caller instead of reading the current one, so that an answer is
// checked against the login it belongs to.
bool WTConfirmedStepBase::mayGo(uint64_t session) const {
    if (trade_.mayAskIn(session)) return true;
    ns::Log("a confirmation answered after its trade session ended: nothing sent");
    WTShowAlert(WTLocalized("提示信息"), WTNotSentWords(WTNotSentWhy::LoggedOut, kind_->what), WTLocalized("返回"));
    return false;
}

// Gets `what` as an argument because the step, and its kind_ with it, may be gone by now.
void WTConfirmedStepBase::pageGone(const std::string& what) {
    ns::Log("a confirmation answered after its page closed: nothing sent");
    WTShowAlert(WTLocalized("提示信息"), WTNotSentWords(WTNotSentWhy::PageClosed, what), WTLocalized("返回"));
}

// The warning goes above the page's own text and names the earlier request by its recorded words,
// which another kind sharing the function may have left.
std::string WTConfirmedStepBase::confirmationText(const std::string& text) const {
    auto unknown = WTConfirmedRequests::session().unknown(kind_->functions);
    if (!unknown || !kind_->oneAtATime()) return text;
    // A kind no page shows the result of is not sent to look it up.
    const char* after = kind_->lookIn.empty() ? "，它可能已经生效，也可能没有。" : "，它可能已经生效。请先查看它的结果，以免重复。";
    return WTLocalized("注意：上一笔") + WTUnknownResultWords(*unknown) + WTLocalized(after) + "\n\n" + text;
}

// With nothing unknown, `send` runs before this returns; otherwise it waits for "确定". "取消" keeps
// the unknown result, so the next try asks again.
void WTConfirmedStepBase::confirmIfUnknown(const std::string& title, std::function<void()> send) {
    if (!kind_->oneAtATime() || !WTConfirmedRequests::session().unknown(kind_->functions)) return send();
    std::weak_ptr<int> alive = alive_;
    // A "确定" after the page went sends nothing, and says so.
    WTConfirmAlert::show(WTLocalized(title), confirmationText(WTLocalized("仍要提交吗？")), WTLocalized("取消"),
                         WTLocalized("确定"), [alive, send = std::move(send), what = kind_->what] {
                             if (!alive.expired()) send();
                             else pageGone(what);
                         });
}

void WTConfirmedStepBase::accepted(WTRequest request, uint64_t session) {
    // Held for the kind's functions until the engine takes it as one of them, then for that one.
    WTConfirmedRequests::Ticket ticket;
    // Otherwise the ticket stays empty, with id 0, and ending it does nothing.
    if (kind_->oneAtATime()) {
        WTConfirmedRequests& requests = WTConfirmedRequests::session();
        // Only the earlier results are dropped; should this request end unknown too, it is
        // recorded anew under its own id.
        requests.forgetUnknown(kind_->functions);
        ticket = requests.open(kind_->functions, kind_->what);
    }
    // The ticket moves along with the request, so its functions stay held even when this step goes
    // away with its page.
    trade_.sendInTurn(WTConfirmedRequest(std::move(request), kind_, std::move(ticket), session));
}

void WTConfirmedStepBase::refresh() {
    const bool sending = awaited();
    for (const Guarded& g : buttons_) {
        auto button = g.button.lock();
        if (!button) continue;
        button->setEnabled(!sending);
        button->setTitle(sending ? sendingTitle() : g.title, ui::ControlStateNormal);
        // Both states get the title, so the button reads the same whichever of them it is in.
        button->setTitle(sending ? sendingTitle() : g.title, ui::ControlStateDisabled);
    }
}
