#pragma once
// Confirm, then send exactly what was confirmed. A page builds its request from the form, shows it in a
// confirmation, and on "确定" the confirmation hands back the copy it captured when it was shown: what the
// form holds by then (edited, emptied, or a second confirmation opened and cancelled meanwhile) cannot
// change what goes out.
//
//     struct Transfer { std::string from, to, amount; };
//     WTConfirmation<Transfer> m_confirm;
//     ...
//     m_confirm.show("资金内转", text, Transfer{out, in, amountField->wireText()},
//                    [this](const Transfer& t) { sendTransfer(t); });
//
// Each shown confirmation holds its own copy; "返回"/"取消" drops it. The member owns nothing that outlives
// the page: a confirmation answered after its page is gone sends nothing (its `gone` tells the customer so).
// A confirmation is the customer's trade session's: his logout takes every one still up down, unanswered (one that
// is itself the answer to a request he confirmed leaves that answer's words in its place).
#include <functional>
#include <memory>
#include <string>

#include "foundation/object.h"

namespace ui {
class AlertView;
}

// The alert of one confirmation, with the action of its "确定".
class WTConfirmAlert {
public:
    // Shows the alert: `cancel` first, then `ok` (none when empty), whose press runs `onOK` once; a press of
    // `cancel` runs `onCancel`. The end of the trade session it was shown in takes it down, running neither; one
    // asked as a confirmed request's outcome (WTTellingOutcome) leaves that outcome's words in its place.
    static ns::Ref<ui::AlertView> show(const std::string& title, const std::string& message, const std::string& cancel,
                                       const std::string& ok, std::function<void()> onOK,
                                       std::function<void()> onCancel = {});
};

// The alert of a confirmed request's outcome whose reading does something (the trading password's success ends
// the session): it stays through the end of the session until it is read (WTKeepOutcome); `onRead` runs on its
// button, unless the session ended first.
class WTOutcomeAlert {
public:
    static ns::Ref<ui::AlertView> show(const std::string& title, const std::string& message, const std::string& button,
                                       std::function<void()> onRead);
};

template <class Request> class WTConfirmation {
public:
    using Send = std::function<void(const Request&)>;

    // Shows the confirmation of `request` (copied now); "确定" calls send with that copy, or `gone` once the
    // member is gone. `cancelled` runs on the cancel button (the quick form empties itself then).
    void show(const std::string& title, const std::string& message, Request request, Send send,
              const std::string& cancel = "返回", const std::string& ok = "确定", std::function<void()> cancelled = {},
              std::function<void()> gone = {}) {
        auto copy = std::make_shared<const Request>(std::move(request));
        std::weak_ptr<int> alive = alive_;
        alert_ = WTConfirmAlert::show(
            title, message, cancel, ok,
            [copy, send = std::move(send), gone = std::move(gone), alive] {
                if (!alive.expired()) {
                    if (send) send(*copy);
                } else if (gone) {
                    gone();
                }
            },
            [cancelled = std::move(cancelled), alive] {
                if (!alive.expired() && cancelled) cancelled();
            });
        shown_ = copy;
    }
    // The request the latest confirmation shows (tests).
    const Request* shown() const { return shown_.get(); }
    ui::AlertView* alert() const { return alert_.lock().get(); }

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // gone with the member: late answers do nothing
    std::shared_ptr<const Request> shown_;
    ns::Weak<ui::AlertView> alert_;
};
