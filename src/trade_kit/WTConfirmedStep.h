#pragma once
// A request the customer confirms before it goes (an order, a transfer, a cancel, a fund order), from the
// submit button to its outcome: the confirmation, the submit buttons' guard and the request's turn among the
// page's steps, in one member of the page.
//
//     WTConfirmedStep<Transfer> m_transfer{m_trade,
//                                          {.functions = {12094}, .what = "转账", .lookIn = WTResultPage::TodayAllocations},
//                                          [this](const Transfer& t) { return transferRequest(t); }};
//     m_transfer.setButton(submitButton);             // "发送中…" and off while one is being sent
//     void submitAction() {
//         if (!checkValues({amount_.get()})) return;
//         m_transfer.confirm("资金内转", text, Transfer{amount_->wireText()});
//     }
//
// The rules:
// - The step declares what it sends (WTConfirmedKind: its functions, how the customer's words name it, where
//   its result shows); `build` makes the plain request of a confirmed copy, and the step makes it a confirmed
//   one. Nothing else makes a confirmed request.
// - One confirmed request of a function at a time in the customer's session, whichever page sent it
//   (WTConfirmedRequests): from "确定" until its outcome. While one of its functions is open, the step's submit
//   buttons are off and say it is being sent, on every page made meanwhile too, and a submit is refused with
//   words.
// - The confirmation names an earlier unknown result of its functions first (no answer in time, or its link
//   lost), whichever page sent it; "确定" makes it known to the customer.
// - "确定" sends exactly the copy the confirmation showed (WTConfirmation), in its turn after the steps
//   queued before it on the page (WTPageRequester::sendInTurn).
// - A confirmation belongs to the customer's trade session it was shown in: a logout takes it down
//   (WTConfirmAlert), and a "确定" that comes after all (the session ended, another customer logged in, its page
//   gone) sends nothing and tells the customer why in words.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/object.h"
#include "trade_kit/WTConfirmation.h"
#include "trade_kit/WTPageRequester.h"

namespace ui {
class Button;
}

// What does not depend on the request's type: the page's requester, the kind, the buttons, the words.
class WTConfirmedStepBase {
public:
    WTConfirmedStepBase(WTPageRequester& trade, WTConfirmedKind kind);
    WTConfirmedStepBase(const WTConfirmedStepBase&) = delete;
    WTConfirmedStepBase& operator=(const WTConfirmedStepBase&) = delete;

    // A submit button it guards; its title is kept for the time nothing is being sent.
    void setButton(ns::Ref<ui::Button> button);
    // A confirmed request of one of the step's functions is open in the session, sent from any page.
    bool awaited() const;
    // Whether a new request may be confirmed now; when not, the customer is told why (no one is logged in, or
    // the one before is still being sent).
    bool mayConfirm() const;
    // A confirmation's words, with an earlier unknown result of the step's functions named first.
    std::string confirmationText(const std::string& text) const;
    const WTConfirmedKind& kind() const { return *kind_; }

    // The title a button shows while a confirmed request is being sent.
    static std::string sendingTitle();

protected:
    // The customer accepted a confirmation shown in `session`: an earlier unknown result is known to him now;
    // the request goes confirmed, in its turn.
    void accepted(WTRequest request, uint64_t session);
    // The confirmation's "确定" may send what it showed in `session`; when not, the customer is told why.
    bool mayGo(uint64_t session) const;
    // A "确定" that came after its page went: nothing is sent, and the customer is told so.
    static void pageGone(const std::string& what);
    // Runs `send` at once, or after the confirmation of an earlier unknown result.
    void confirmIfUnknown(const std::string& title, std::function<void()> send);

    WTPageRequester& trade_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

private:
    void refresh();
    std::shared_ptr<const WTConfirmedKind> kind_;
    struct Guarded {
        ns::Weak<ui::Button> button;
        std::string title;
    };
    std::vector<Guarded> buttons_;
};

template <class Request> class WTConfirmedStep : public WTConfirmedStepBase {
public:
    // The request that goes out for a confirmed copy; the step makes it a confirmed one of its kind.
    using Build = std::function<WTRequest(const Request&)>;
    struct Options {
        std::string cancel = "返回";
        std::string ok = "确定";
        std::function<void(const Request&)> accepted{};  // on "确定", before the request is queued
        std::function<void()> cancelled{};                // on the other button
    };

    WTConfirmedStep(WTPageRequester& trade, WTConfirmedKind kind, Build build)
        : WTConfirmedStepBase(trade, std::move(kind)), build_(std::move(build)) {}

    // Shows the confirmation of `request` (copied now), unless a confirmed request of its functions is still
    // being sent (the customer is told so, and false is answered). "确定" sends the copy in its turn.
    // A confirmation answered while another of its functions is being sent (two opened before either was
    // answered, on one page or two) sends nothing: the customer is told so.
    bool confirm(const std::string& title, const std::string& message, Request request, Options options = {}) {
        if (!mayConfirm()) return false;
        std::weak_ptr<int> alive = alive_;
        confirmation_.show(
            title, confirmationText(message), std::move(request),
            [this, alive, session = trade_.currentSession(), onAccept = std::move(options.accepted)](const Request& r) {
                if (!alive.expired()) go(r, onAccept, session);
            },
            options.cancel, options.ok, std::move(options.cancelled), [what = kind().what] { pageGone(what); });
        return true;
    }

    // Sends the request as a confirmed one without a confirmation alert (a form without a confirmation of its own,
    // whose submit is the customer's yes, or one that asked in its own way): it goes in its turn at once, or after
    // a confirmation naming an earlier unknown result; refused with words while one is being sent. `onAccept` runs
    // as it is queued (the form empties what must not go twice).
    bool sendAsConfirmed(const std::string& title, Request request, std::function<void(const Request&)> onAccept = {}) {
        if (!mayConfirm()) return false;
        // confirmIfUnknown runs it only while the step lives.
        confirmIfUnknown(title, [this, r = std::move(request), onAccept = std::move(onAccept),
                                 session = trade_.currentSession()] { go(r, onAccept, session); });
        return true;
    }

    // The request the latest confirmation shows (tests).
    const Request* shown() const { return confirmation_.shown(); }
    ui::AlertView* alert() const { return confirmation_.alert(); }

private:
    // The customer said yes: the copy goes in its turn, unless the session it was shown in ended or another
    // confirmed request of its functions went meanwhile.
    void go(const Request& r, const std::function<void(const Request&)>& onAccept, uint64_t session) {
        if (!mayGo(session) || !mayConfirm()) return;
        if (onAccept) onAccept(r);
        accepted(build_(r), session);
    }

    Build build_;
    WTConfirmation<Request> confirmation_;
};
