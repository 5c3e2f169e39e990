#pragma once
// The submit button of a form whose requests the customer confirms (orders, transfers, fund orders):
// one confirmed request at a time, from "确定" until its outcome, never a second by a second tap, and never
// the same request again after an unknown result without the customer knowing of it.
//
//     WTSubmitGuard m_guard{m_trade};                 // beside the page's requester
//     m_guard.setButton(submitButton);                // "正在发送…" and off while one is sent
//     void submitAction() {
//         if (!m_guard.mayConfirm()) return;          // told: the one before is still being sent
//         m_confirm.show(title, m_guard.confirmationText(text), request, [this](const R& r) { m_guard.confirmed(); send(r); });
//     }
#include <functional>
#include <string>

#include "foundation/object.h"

class WTPageRequester;
namespace ui {
class Button;
}

class WTSubmitGuard {
public:
    explicit WTSubmitGuard(WTPageRequester& trade);
    WTSubmitGuard(const WTSubmitGuard&) = delete;
    WTSubmitGuard& operator=(const WTSubmitGuard&) = delete;

    // The button it guards; its title is kept for the time nothing is being sent.
    void setButton(ns::Ref<ui::Button> button);
    // Whether a new request may be confirmed now; when not, the customer is told that the one before is
    // still being sent.
    bool mayConfirm() const;
    // A confirmation's words, with the earlier request's unknown result named first when there is one.
    std::string confirmationText(const std::string& text) const;
    // For a form without a confirmation of its own: after an unknown result, a confirmation naming it opens
    // first and `send` runs on its "确定"; else `send` runs at once.
    void confirmIfUnknown(const std::string& title, std::function<void()> send);
    // The customer accepted a confirmation: an earlier unknown result is known to him now.
    void confirmed();
    // Shows on the button whether a confirmed request is being sent (the requester calls it).
    void refresh();

private:
    WTPageRequester& trade_;
    ns::Weak<ui::Button> button_;
    std::string title_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
